/*
 * Gives dialogs a fixed frame, closes windows on Escape, and shows secondary windows either
 * centred over the main window or placed beside it. PlaceBeside does the geometry alone; the two
 * Show functions first restore a minimized window, position it only while it is not yet visible,
 * then show, raise and activate it.
 */
#include "Forms.h"

#include <QDialog>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

void SetFixedDialogFrame(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Freezes the size the dialog has now, so it must be laid out or resized before this call.
    dialog.setFixedSize(dialog.size());
    // Closing the dialog then never quits the application, even when it is the last window shown.
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
}

void CenterOver(QWidget& window, const QWidget* mainWindow) {
    // Without a main window the window keeps its position.
    if (!mainWindow)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(mainWindow->frameGeometry().center());
    window.move(frame.topLeft());
}

namespace {

void Restore(QWidget& window) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

void Raise(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void ShowSecondaryWindow(QWidget& window, const QWidget* mainWindow) {
    Restore(window);
    // A window already visible keeps where the user put it; only a hidden one is centred.
    if (!window.isVisible())
        CenterOver(window, mainWindow);
    Raise(window);
}

QPoint PlaceBeside(const QRect& frame, const QRect& mainFrame, const QRect& screen) {
    // Level with the main window's top, kept on the screen where it would run below it.
    const int top = std::clamp(mainFrame.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    // Right of the main window first: with main right 899, frame width 300 and screen right 1279,
    // 1200 <= 1280 fits and x is 900.
    if (mainFrame.right() + 1 + frame.width() <= screen.right() + 1)
        return {mainFrame.right() + 1, top};
    // Otherwise left of it, if the whole frame width stays on the screen.
    if (mainFrame.left() - frame.width() >= screen.left())
        return {mainFrame.left() - frame.width(), top};
    // Below the main window, the left edge is clamped onto the screen just as top was.
    const int left = std::clamp(mainFrame.left(), screen.left(),
                                std::max(screen.left(), screen.right() + 1 - frame.width()));
    if (mainFrame.bottom() + 1 + frame.height() <= screen.bottom() + 1)
        return {left, mainFrame.bottom() + 1};
    // When no side fits, the window is centred over the main window and covers part of it.
    QRect centred = frame;
    centred.moveCenter(mainFrame.center());
    return centred.topLeft();
}

void ShowBesideWindow(QWidget& window, const QWidget* mainWindow) {
    Restore(window);
    if (!window.isVisible() && mainWindow) {
        const QScreen* screen = mainWindow->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        // A window not yet shown has no frame: its size stands for it, with room for the
        // title bar that the window manager will add.
        QRect frame = window.frameGeometry();
        // The 32 pixels added to the height stand for the title bar; equal frame and client sizes
        // mean a created window has no frame yet.
        if (!window.testAttribute(Qt::WA_WState_Created) || frame.size() == window.size())
            frame.setHeight(frame.height() + 32);
        // An invalid available rectangle, when the main window has no screen, leaves the window at
        // its current position.
        const QPoint place = available.isValid()
                                 ? PlaceBeside(frame, mainWindow->frameGeometry(), available)
                                 : frame.topLeft();
        window.move(place);
    }
    Raise(window);
}

void CloseOnEscape(QWidget& window) {
    // With WindowShortcut context, Escape acts only while this window is the active one.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setObjectName("EscapeCloses");
    escape->setContext(Qt::WindowShortcut);
    // The shortcut is a child of the window and the connection has the window as context, so the
    // lambda ends with the window.
    QObject::connect(escape, &QShortcut::activated, &window, [&window] { window.close(); });
}
