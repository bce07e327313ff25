#pragma once

#include <QCursor>
#include <QGuiApplication>

class QWidget;

/// Shows `form` without making it modal: a minimised form is restored, a hidden one is first
/// centred over `mainForm` (when given), then it is shown, raised and activated. A form that is
/// already on screen stays where the user put it.
void ShowOverMainForm(QWidget& form, const QWidget* mainForm);

/// The hourglass cursor over the whole application while an operation runs on the user-interface
/// thread; the previous cursor comes back when it ends, also when it ends by an error.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
