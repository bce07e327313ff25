/*
 * Loads the user's guide into a text browser and shows the window beside the main one. ShowHelp
 * picks a file with GuidePath and reads it afresh through LoadDocument on each call. When the file
 * cannot be read, a warning is shown instead of the window. Link clicks reach HandleLinkClick: a
 * fragment-only link scrolls within the guide, and any other link goes to ShellOpenOrWarn.
 */
#include "fHelp.h"
#include "ui_fHelp.h"

#include "Forms.h"
#include "GuardedConnect.h"
#include "MessageBox.h"
#include "Streams.h"
#include "uConfig.h"
#include "uGuiFunctions.h"

#include <QUrl>

#include <sys/stat.h>

namespace {

// A guide of a few pages; the limit keeps a wrong file from filling the memory.
constexpr std::size_t MaxDocumentSize = 4 << 20;

} // namespace

TFormHelp::TFormHelp(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TFormHelp>()) {
    ui->setupUi(this);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    GuardedConnect(ui->TextBrowserHelp, &QTextBrowser::anchorClicked, this,
                   &TFormHelp::HandleLinkClick);
}

TFormHelp::~TFormHelp() = default;

bool TFormHelp::LoadDocument(const std::string& path, std::string& failure) {
    std::string text;
    try {
        // A file that cannot be read, or that passes MaxDocumentSize, ends in an exception whose
        // reason goes back in `failure`. The browser then keeps whatever it showed before.
        text = ReadFileContent(path, MaxDocumentSize);
    } catch (const std::exception& error) {
        failure = FailureReason(error);
        return false;
    }
    QTextBrowser* browser = ui->TextBrowserHelp;
    if (path.ends_with(".md")) {
        // The file's bytes are read as UTF-8.
        browser->setMarkdown(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } else {
        browser->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // Each showing starts at the top of the guide.
    browser->moveCursor(QTextCursor::Start);
    return true;
}

std::string TFormHelp::GuidePath() {
    // A translation names the guide in its language; where that file is missing, the English
    // one serves.
    const std::string translated =
        ProgramDocumentPath(tr("Help.md", "The file of the user's guide in this language, beside "
                                          "Help.md (for example Help.de.md)")
                                .toStdString());
    const std::string english = ProgramDocumentPath("Help.md");
    struct stat entry {};
    // stat succeeds only when the translated file exists. Where the string has no translation, tr
    // returns "Help.md", and both paths are the same.
    return ::stat(translated.c_str(), &entry) == 0 ? translated : english;
}

void TFormHelp::ShowHelp(QWidget* mainWindow) {
    const std::string path = GuidePath();
    std::string failure;
    if (!LoadDocument(path, failure)) {
        MessageDlg(mainWindow, mtWarning,
                   tr("The help cannot be shown: its file cannot be read.") + "\n\n" +
                       ToDisplayText(path) + "\n" + ToDisplayText(failure));
        return;
    }
    ShowBesideWindow(*this, mainWindow);
}

void TFormHelp::HandleLinkClick(const QUrl& link) {
    // A link such as "#install" has no scheme and no path, only a fragment, so the browser scrolls
    // to the anchor "install".
    if (link.scheme().isEmpty() && link.path().isEmpty()) {
        ui->TextBrowserHelp->scrollToAnchor(link.fragment());
        return;
    }
    ShellOpenOrWarn(link.toEncoded().toStdString());
}
