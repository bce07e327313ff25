/*
 * Helpers for the windows: they read the held modifier keys, find the status bar panel under a
 * point or under the cursor, and hand a web address or a path to the desktop to open. ShellOpen
 * uses IsWebAddress to choose how to build the QUrl. A web address is parsed from its text as
 * given. A path is made absolute under the current folder, and its raw bytes are percent-encoded,
 * so no text conversion touches the name. ShellOpenOrWarn asks ShellOpenFailure for a reason only
 * after ShellOpen has failed, and shows it through ToDisplayText.
 */
#include "uGuiFunctions.h"

#include "Translations.h"

#include "Exception.h"
#include "MessageBox.h"
#include "StatusBar.h"
#include "uFunctions.h"
#include "uGeometry.h"
#include "uText.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <sys/stat.h>

namespace {

// "scheme:" as URLs begin (RFC 3986): a letter, then letters, digits, "+", "-" or ".". A path
// with a colon ("a:b") would match too, so paths with "/" before the colon are kept as paths.
bool IsWebAddress(const std::string& target) {
    // A leading colon leaves no scheme, so ":x" counts as a path.
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        const bool letter = IsAsciiLetter(static_cast<char>(c));
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Only the first character must be a letter, so "http:x" and "a+b:x" pass, while "1a:x",
        // "./a:b" and "dir/a:b" fail at the "1", "." or "/".
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

// A file URL of the path's exact bytes: percent-encoding keeps names that are not UTF-8 intact,
// where a detour through QString would replace their bytes.
QUrl FileUrl(const std::string& path) {
    QByteArray absolute(path.data(), static_cast<qsizetype>(path.size()));
    if (!absolute.startsWith('/')) {
        QByteArray folder = QFile::encodeName(QDir::currentPath());
        if (!folder.endsWith('/'))
            folder += '/';
        absolute.prepend(folder);
    }
    // Every byte except "/" that is not unreserved is percent-encoded, so the strict parse sees no
    // raw byte that is not ASCII.
    return QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace

bool IsShiftDown() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsCtrlDown() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

int PanelAtPoint(const TStatusBar& statusBar, int x, int y) {
    const std::vector<int> widths = statusBar.PanelWidths();
    // The global-scope call picks the overload that takes the widths; without it, this function
    // would call itself.
    return ::PanelAtPoint(widths, statusBar.width(), statusBar.height(), x, y);
}

int PanelAtCursor(const TStatusBar& statusBar) {
    // The cursor position is in screen coordinates and has to be mapped into the bar's coordinates
    // first.
    const QPoint pos = statusBar.mapFromGlobal(QCursor::pos());
    return PanelAtPoint(statusBar, pos.x(), pos.y());
}

bool ShellOpen(const std::string& target) {
    if (target.empty())
        return false;
    // Tolerant mode accepts an address as a user would type it, spaces included.
    const QUrl url = IsWebAddress(target)
                         ? QUrl::fromEncoded(QByteArray::fromStdString(target), QUrl::TolerantMode)
                         : FileUrl(target);
    // A URL that does not parse is reported as not opened, and the desktop is never asked.
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool ShellOpenOrWarn(const std::string& target) {
    const bool opened = ShellOpen(target);
    if (!opened) {
        QString text =
            TrQ("ShellOpen", "Could not open the following path:") + "\n\n" + ToDisplayText(target);
        // The reason is looked up after the failure, so it describes the path as it is then.
        const QString reason = ToDisplayText(ShellOpenFailure(target));
        if (!reason.isEmpty())
            text += "\n\n" + reason;
        MessageDlg(QApplication::activeWindow(), mtWarning, text);
    }
    return opened;
}

std::string ShellOpenFailure(const std::string& target) {
    if (target.empty())
        return {};
    if (IsWebAddress(target))
        return Tr("ShellOpen", "No web browser or other program is set up to open the address.");
    struct stat entry {};
    // stat follows links, and errno is read right after the call, before anything can change it.
    if (::stat(target.c_str(), &entry) != 0)
        return SystemErrorText(errno);
    return Tr("ShellOpen", "No program is set up to open this kind of file.");
}

QString ToDisplayText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
