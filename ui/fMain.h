#pragma once

#include "uDigestor.h"
#include "uUserMessage.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPainter;
class QTimer;
class QToolButton;
class TAnchorLayout;
class TCore;
class TFormAbout;
class TFormCompare;
class TFormCompareFiles;
class TFormHelp;
class TFormLog;
class TFormMoreHashTypes;
class TFormSaveLog;
class TFormText;
class TFormVerify;
struct TFileComparison;
struct TUserMessage;

namespace Ui {
class TFormMain;
}

/// The controls of one hash type's row of the main window; the form owns them.
struct THashRow {
    QLineEdit* Edit = nullptr;
    QCheckBox* CheckBox = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* CompareButton = nullptr;
    QToolButton* SelectButton = nullptr;
};

/// The main window: passes what the user asks for (files and folders to add, the hash types, Skip,
/// Cancel, saving the log) to the core, and shows what the core and its run report: the current
/// file, the status bar and the messages list.
///
/// The run reports a burst of events in slices. Within a slice the file display, the progress
/// and the counts are only noted; they reach the widgets once, when the slice ends, so that a
/// folder of thousands of small files costs the window a few microseconds a file.
class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    /// Creates the window and runs FormCreate: loads the settings into `core` and starts its
    /// worker. The window shows what `core` reports and asks it to do what the user asks for.
    explicit TFormMain(TCore& core, QWidget* parent = nullptr);
    ~TFormMain() override;

    /// The windows this one shows; given once they exist, after this window.
    void SetFormLog(TFormLog* formLog);
    void SetFormText(TFormText* formText);
    void SetFormCompare(TFormCompare* formCompare);
    void SetFormVerify(TFormVerify* formVerify);
    void SetFormCompareFiles(TFormCompareFiles* formCompareFiles);
    void SetFormSaveLog(TFormSaveLog* formSaveLog);
    void SetFormAbout(TFormAbout* formAbout);
    void SetFormMoreHashTypes(TFormMoreHashTypes* formMoreHashTypes);
    void SetFormHelp(TFormHelp* formHelp);

    /// The controls of one hash type's row; a type beyond the ten has its controls whether its
    /// row is shown or not.
    const THashRow& HashRow(int type) const { return HashRows.at(static_cast<std::size_t>(type)); }
    /// The actions the log viewer's buttons trigger.
    QAction* SaveLogAction() const;
    QAction* ClearLogAction() const;

    /// True while the run has work that the window has not shown yet: the worker is busy or its
    /// events wait to be delivered.
    bool IsShowingWork() const;
    bool AreMessagesVisible() const { return MessagesVisible; }
    /// 0 none, 1 information, 2 warning, 3 error: the worst kind in the messages list.
    int GetMessageSeverity() const { return MessageSeverity; }
    /// Height of the area below the menu bar, tool bar and status bar included.
    int ClientHeight() const;
    /// Closes the window because the session ends or the system asks the program to end: nobody
    /// may be there to answer a question, so a problem is told on the standard error stream and
    /// in the messages list, never in a box that waits.
    void CloseForSessionEnd();
    /// The types whose digest field is marked as the digest on the clipboard.
    THashTypes ClipboardMarks() const { return MarkedTypes; }

signals:
    /// The close request was granted: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up and shut-down.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void BuildHashRows();
    THashRow BuildMoreHashRow(THashType type);
    /// Shows the rows of the more types the core has rows for, below the ten, and moves what
    /// lies below them; the window's height follows.
    void LayOutHashRows();
    bool HasHashRow(int type) const;
    void LockWindowSize();
    void LoadWindowSettings();
    void SaveWindowSettings();

    // Hash types.
    THashTypes GetTickedHashTypes() const;
    void SetTickedHashTypes(THashTypes types);
    void TickAllHashTypes(bool ticked);
    void HandleHashTypeChange();
    void HandleHashSelectClick(QObject* sender);
    void HandleHashCompareClick(QObject* sender);

    // Adding paths.
    void HideHintPanels();
    void ArmCompareModes();
    void WMAfterShow();

    // What the core and the run report, and the file display.
    void HandleError();
    void HandleFileStarted(const THashFilePtr& record);
    void HandlePropertiesRead(const THashFilePtr& record);
    void HandleFileHashed(const THashFilePtr& record);
    void HandleProgress(int percent);
    void HandleFileCancelled();
    void HandleWorkingChanged(bool working);
    void HandleTextHashed(const THashList& hashes);
    void HandleFilesCompared(const TFileComparison& comparison);
    void HandleCompareModesChanged();
    void HandleVerificationStarted();
    void BringToFront();
    void ClearFileDisplay();
    void ClearHashFields();
    void ShowFileName(const std::string& path);
    void ShowFileProperties(const TFileProperties& properties);
    void ShowHashes(const THashList& hashes);

    // Messages list.
    void ShowUserMessage(const TUserMessage& message);
    void AddMessage(TMessageKind kind, const QString& text);
    void AddMessageDetail(const QString& text);
    void ShowMessages(bool visible, bool force);
    void ClearMessages();
    void UpdateMessageSeverity();

    // Status bar.
    void SetStatusText(const QString& text);
    /// "Working...", translated and set only when the status panel does not show it already: a
    /// burst of small files starts thousands of files a second.
    void SetStatusWorking();
    void SetProgress(int percent);
    void SetSpeed(std::int64_t bytesPerSecond);
    void UpdateCountsPanel();
    void RepaintStatusBar();
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    void StatusBarClick();
    void StatusBarMouseMove(int x, int y);
    QString StatusBarPanelHint(int panel) const;
    void TimerSpeedTimer();

    // Actions.
    void ActionAddFilesExecute();
    void ActionAddFolderExecute();
    void ActionTextHashExecute();
    void ActionVerifyFileExecute();
    void ActionExitExecute();
    void ActionViewLogExecute();
    void ActionClearLogExecute();
    void ActionToggleMessagesExecute();
    void ActionCopyMessagesExecute();
    void ActionClearMessagesExecute();
    void ActionSkipExecute();
    void ActionCancelExecute();
    void ActionSkipUpdate();
    void ActionCancelUpdate();
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionMoreHashTypesExecute();
    void ActionSaveLogExecute();
    void ActionHelpExecute();
    void ActionForumExecute();
    void ActionHistoryExecute();
    void ActionCopyrightsExecute();
    void ActionAboutExecute();
    void HandleHashCopyClick(QObject* sender);
    void ActionUpperCaseHashExecute();
    void RecaseHashFields(bool upper);
    void ActionExportToClipboardExecute();
    void ActionMatchClipboardExecute();
    void CheckClipboard();
    void CheckClipboardSoon();
    void MarkClipboardMatch(THashTypes matching);

    /// What the file display, the progress and the counts are to show, noted during a slice of
    /// the run's events and shown when it ends.
    struct TStagedDisplay {
        enum TPart { dpKeep, dpClear, dpShow };
        bool Active = false;
        bool NameSet = false;
        std::string Name;
        TPart Properties = dpKeep;
        TFileProperties ShownProperties;
        TPart Hashes = dpKeep;
        THashList ShownHashes;
        bool ProgressSet = false;
        int Progress = -1;
        bool CountsChanged = false;
        bool ClipboardCheck = false;
        /// Shown when the slice ends, however soon after the last: the run has ended.
        bool Now = false;

        bool HasContent() const {
            return NameSet || Properties != dpKeep || Hashes != dpKeep || ProgressSet ||
                   CountsChanged || ClipboardCheck;
        }
    };
    static constexpr qint64 DisplayIntervalMs = 40;

    void SetupForm();
    void ConnectActions();
    void ConnectCore();
    void CondenseHashTypeCaptions();
    void SetClientHeight(int height);
    void EditFileKeyPress(int key);
    void AddMessageLine(const QString& text, TMessageKind kind);
    void BeginStaging();
    void ShowStaged();
    /// Whether a display operation is to be staged; shows what an earlier slice left first.
    bool Staging();
    void ShowStagedNow();
    void ShowFileNameNow(const std::string& path);
    void ShowFilePropertiesNow(const TFileProperties& properties);
    void ShowHashesNow(const THashList& hashes);
    void ClearFilePropertiesNow();
    void ClearHashFieldsNow();
    void SetProgressNow(int percent);
    void UpdateCountsPanelNow();

    std::unique_ptr<Ui::TFormMain> ui;
    TCore& Core;
    bool SettingsSaveFailureShown = false;
    bool EndingSession = false;
    std::array<THashRow, HashTypeCount> HashRows{};
    /// The file the display shows: the one the worker started last.
    THashFilePtr ShownRecord;
    TStagedDisplay Staged;

    bool MessagesVisible = false;
    /// A scroll to the messages list's newest line is on its way.
    bool MessagesScrollPending = false;
    int InfoCount = 0;
    int WarningCount = 0;
    int ErrorCount = 0;
    int MessageSeverity = 0;
    THashTypes MarkedTypes = 0;

    TAnchorLayout* Anchors = nullptr;
    /// Where the form puts the progress bar and the messages list, below the ten rows.
    QRect ProgressBarDesign;
    QRect MessagesDesign;
    QMenu* PopupMenu_HashTypes = nullptr;
    QMenu* PopupMenu_Messages = nullptr;
    QTimer* TimerSpeed = nullptr;
    /// Shows what the last slices left once DisplayInterval has passed.
    QTimer* StagedTimer = nullptr;
    QElapsedTimer LastShown;
    bool StatusWorking = false; ///< the status panel shows "Working..."
    /// The worker went idle while a folder search went on: "Finished" waits for the search.
    bool FinishWhenSearched = false;
    QPointer<TFormLog> FormLog;
    QPointer<TFormText> FormText;
    QPointer<TFormCompare> FormCompare;
    QPointer<TFormSaveLog> FormSaveLog;
    QPointer<TFormAbout> FormAbout;
    QPointer<TFormVerify> FormVerify;
    QPointer<TFormCompareFiles> FormCompareFiles;
    QPointer<TFormMoreHashTypes> FormMoreHashTypes;
    QPointer<TFormHelp> FormHelp;
    bool Shown = false;
};
