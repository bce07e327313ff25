#pragma once

#include <QCursor>
#include <QGuiApplication>

class QDialog;
class QWidget;

/// Gives `dialog` a fixed-size dialog frame (title and close box, no minimise or maximise box) at
/// its designed size, and keeps it from holding the program open once the main window closed.
void SetFixedDialogFrame(QDialog& dialog);

/// Moves `window` so that its frame is centred over `mainWindow`'s (no-op for a null one).
void CenterOver(QWidget& window, const QWidget* mainWindow);

/// Shows a secondary window that is created once and otherwise hidden: restores it when
/// minimised, centres it over `mainWindow` when it was hidden, and brings it to the front.
void ShowSecondaryWindow(QWidget& window, const QWidget* mainWindow);

/// The hourglass cursor over the whole application while an operation runs on the user-interface
/// thread; the previous cursor comes back when it ends, also when it ends by an error.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
