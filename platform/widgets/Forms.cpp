#include "Forms.h"

#include <QDialog>
#include <QWidget>

void SetFixedDialogFrame(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(dialog.size());
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
}

void CenterOver(QWidget& window, const QWidget* mainWindow) {
    if (!mainWindow)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(mainWindow->frameGeometry().center());
    window.move(frame.topLeft());
}

void ShowSecondaryWindow(QWidget& window, const QWidget* mainWindow) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    if (!window.isVisible())
        CenterOver(window, mainWindow);
    window.show();
    window.raise();
    window.activateWindow();
}
