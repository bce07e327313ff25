#pragma once

#include <QCursor>
#include <QGuiApplication>

#include <QPoint>
#include <QRect>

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

/// Where `window`'s frame goes so that it leaves `mainWindow`'s frame uncovered: to its right,
/// else to its left, else below it, as far as `screen` holds it; else centred over it.
QPoint PlaceBeside(const QRect& frame, const QRect& mainFrame, const QRect& screen);

/// ShowSecondaryWindow, but a window that was hidden opens beside `mainWindow` (PlaceBeside),
/// for a window whose results appear in the main window.
void ShowBesideWindow(QWidget& window, const QWidget* mainWindow);

/// Escape closes (hides) `window`, whichever of its controls has the focus, as it does every
/// secondary window.
void CloseOnEscape(QWidget& window);

/// The hourglass cursor over the whole application while an operation runs on the user-interface
/// thread; the previous cursor comes back when it ends, also when it ends by an error.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
