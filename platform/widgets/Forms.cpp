#include "Forms.h"

#include <QWidget>

void ShowOverMainForm(QWidget& form, const QWidget* mainForm) {
    if (form.isMinimized())
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    if (!form.isVisible() && mainForm) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(mainForm->frameGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    form.raise();
    form.activateWindow();
}
