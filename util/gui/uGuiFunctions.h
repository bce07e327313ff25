#pragma once

#include <QString>

#include <string>
#include <string_view>

class QWidget;
class TStatusBar;

/// Whether Shift, respectively Ctrl, is held, as of the input event being handled.
bool IsShiftDown();
bool IsCtrlDown();

/// Index of the panel of `statusBar` under (x, y) in the bar's coordinates, or -1; counts the
/// nominal panel widths (the stretched part of the last panel gives -1).
int PanelAtPoint(const TStatusBar& statusBar, int x, int y);
/// PanelAtPoint of the mouse cursor's current position.
int PanelAtCursor(const TStatusBar& statusBar);

/// Asks the desktop to open `target`: a web address (anything of the form "scheme:..." that is
/// not a path) or a file or folder path, given as bytes. Returns whether the desktop accepted it;
/// the empty target returns false without asking. No shell command line is ever built.
bool ShellOpen(const std::string& target);
/// ShellOpen, and on failure the warning "Could not open the following path:", an empty line,
/// the target and why (ShellOpenFailure), through the message box seam (MessageBox.h). Returns
/// ShellOpen's result.
bool ShellOpenOrWarn(const std::string& target);
/// Why ShellOpen could not open `target`: the system's reason for a path that cannot be looked
/// up, else that no program is set up to open it; empty for the empty target.
std::string ShellOpenFailure(const std::string& target);

/// A UTF-8 text or a path of bytes as display text. Bytes that are not UTF-8 show as U+FFFD; the
/// result is for showing only and never turned back into a path.
QString ToDisplayText(std::string_view text);
