#pragma once

#include <memory>
#include <vector>

class QWidget;

class TCore;
class TFormAbout;
class TFormCompare;
class TFormCompareFiles;
class TFormHelp;
class TFormLog;
class TFormMain;
class TFormMoreHashTypes;
class TFormSaveLog;
class TFormText;
class TFormVerify;

/// The program's windows, created once in their order over the core and wired to each other
/// here; afterwards they are only shown and hidden.
class TWindows {
public:
    /// Creates and wires the windows, which show `core` and call it; `core` outlives them.
    explicit TWindows(TCore& core);
    /// The other windows go first, the main window last (it stops the worker).
    ~TWindows();
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;

    TFormMain& Main() const { return *FormMain; }
    TFormText& Text() const { return *FormText; }
    TFormLog& Log() const { return *FormLog; }
    TFormAbout& About() const { return *FormAbout; }
    TFormCompare& Compare() const { return *FormCompare; }
    TFormSaveLog& SaveLog() const { return *FormSaveLog; }
    TFormVerify& Verify() const { return *FormVerify; }
    TFormCompareFiles& CompareFiles() const { return *FormCompareFiles; }
    TFormMoreHashTypes& MoreHashTypesDialog() const { return *FormMoreHashTypes; }
    TFormHelp& Help() const { return *FormHelp; }
    /// Every window, the main window first.
    std::vector<QWidget*> AllWindows() const;

private:
    std::unique_ptr<TFormMain> FormMain;
    std::unique_ptr<TFormText> FormText;
    std::unique_ptr<TFormLog> FormLog;
    std::unique_ptr<TFormAbout> FormAbout;
    std::unique_ptr<TFormCompare> FormCompare;
    std::unique_ptr<TFormCompareFiles> FormCompareFiles;
    std::unique_ptr<TFormSaveLog> FormSaveLog;
    std::unique_ptr<TFormVerify> FormVerify;
    std::unique_ptr<TFormMoreHashTypes> FormMoreHashTypes;
    std::unique_ptr<TFormHelp> FormHelp;
};
