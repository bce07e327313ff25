#pragma once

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
