#pragma once

#include <memory>
#include <string>
#include <vector>

class TFormCompareFiles;
class TFormLog;
class TFormMain;

/// The program's windows, created once in their order and wired to each other here, through
/// typed pointers and signals; afterwards they are only shown and hidden.
class TWindows {
public:
    /// Creates and wires the windows; the main window loads and saves `settingsFile`.
    explicit TWindows(const std::string& settingsFile);
    /// The other windows go first, the main window last (it stops the worker).
    ~TWindows();
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;

    TFormMain& Main() const { return *FormMain; }
    TFormLog& Log() const { return *FormLog; }
    TFormCompareFiles& CompareFiles() const { return *FormCompareFiles; }

private:
    std::unique_ptr<TFormMain> FormMain;
    std::unique_ptr<TFormLog> FormLog;
    std::unique_ptr<TFormCompareFiles> FormCompareFiles;
};
