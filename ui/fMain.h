#pragma once

#include "uConfig.h"
#include "uDigestor.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <chrono>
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
class TFormAbout;
class TFormCompare;
class TFormCompareFiles;
class TFormLog;
class TFormSaveLog;
class TFormText;
class TFormVerify;
class THashRun;
class TWindowMessages;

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

/// Kind of a line of the messages list, kept with the line.
enum TMessageKind : int {
    mkNone = 0, ///< a detail line
    mkInformation = 1,
    mkWarning = 2,
    mkError = 3,
};

/// `text` with ASCII letters in upper case when Config.UpperCaseHash is set, else in lower case.
std::string ApplyHashCase(const std::string& text);

/// The main window: adds files and folders to the file queue, steers the run (the log and the
/// worker, owned by a THashRun) and shows what the run reports: the current file, the status bar
/// and the messages list.
///
/// The run reports a burst of events in slices. Within a slice the file display, the progress
/// and the counts are only noted; they reach the widgets once, when the slice ends, so that a
/// folder of thousands of small files costs the window a few microseconds a file.
class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    /// Creates the window and runs FormCreate. `settingsFile` is where the settings are loaded
    /// from and saved to.
    explicit TFormMain(std::string settingsFile = SettingsFilePath(), QWidget* parent = nullptr);
    ~TFormMain() override;

    /// The log viewer that shows the log; given once it exists, after this window.
    void SetFormLog(TFormLog* formLog);
    /// The hash text and compare hash windows; given once they exist.
    void SetFormText(TFormText* formText);
    void SetFormCompare(TFormCompare* formCompare);
    /// The verification window; given once it exists, after this window.
    void SetFormVerify(TFormVerify* formVerify);
    /// Checks the checksum files' entries on the worker and shows the verification window: the
    /// entry point of "Verify checksum file..." and of the command line's "--verify FILE...".
    void VerifyFiles(const std::vector<std::string>& checksumFiles);
    /// The window that shows comparisons of consecutive files; given once it exists.
    void SetFormCompareFiles(TFormCompareFiles* formCompareFiles);
    /// The command-line arguments, as the system passed them, processed after the first show.
    void SetCommandLine(std::vector<std::string> arguments);

    /// The run: the log, the worker and their events.
    THashRun& Run() const { return *HashRun; }
    /// The controls of one hash type's row.
    const THashRow& HashRow(int type) const { return HashRows.at(static_cast<std::size_t>(type)); }
    /// The actions other windows trigger.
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

    // Start-up and shut-down.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void BuildHashRows();
    void LockWindowSize();
    void LoadWindowSettings();
    void SaveWindowSettings();
    void StartWorker();
    void StopWorker();

    // Hash types.
    THashTypes GetTickedHashTypes() const;
    void SetTickedHashTypes(THashTypes types);
    void TickAllHashTypes(bool ticked);
    void UpdateWorkerHashTypes();
    void HandleHashTypeChange();
    void HandleHashSelectClick(QObject* sender);
    void HandleHashCompareClick(QObject* sender);

    // Adding paths.
    void AddPath(const std::string& path);
    void AddPaths(const std::vector<std::string>& paths);
    void AddPathList(const std::vector<std::string>& list);
    void QueueFile(const std::string& path);
    void FileFound(const std::string& path);
    void HideHintPanels();
    void ArmCompareModes();
    void ProcessCommandLine();
    void FormDropFiles(const std::vector<std::string>& fileNames);

    // The run's events and the file display.
    void WMAfterShow();
    void HandleError(const std::string& text, const std::string& reason);
    void HandleFileStarted(const THashFilePtr& record);
    void HandlePropertiesRead(const THashFilePtr& record);
    void HandleFileHashed(const THashFilePtr& record);
    void HandleProgress(int percent);
    void HandleFileCancelled(const std::string& path);
    void HandleWorkingChanged(bool working);
    void ClearFileDisplay();
    void ClearHashFields();
    void ShowFileName(const std::string& path);
    void ShowFileProperties(const TFileProperties& properties);
    void ShowHashes(const THashList& hashes);
    /// Shows the digests of `bytes` (a text hashed on this thread) in place of a file's.
    void HashTextBytes(const std::string& bytes);
    /// The comparison of consecutive files: run on every hashed file.
    void CompareWithPrevious(const THashFilePtr& record);

    // Messages list.
    void AddMessage(TMessageKind kind, const QString& text);
    void AddMessageDetail(const QString& text);
    void ShowMessages(bool visible, bool force);
    void ClearMessages();
    void UpdateMessageSeverity();

    // Status bar.
    void SetStatusText(const QString& text);
    void SetProgress(int percent);
    void SetSpeed(std::int64_t bytesPerSecond);
    void UpdateCountsPanel();
    void RepaintStatusBar();
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    void StatusBarClick();
    void StatusBarMouseMove(int x, int y);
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

    // Saving the log, and the Help menu.
    /// The save-log dialog and the About window; given once they exist, after this window.
    void SetFormSaveLog(TFormSaveLog* formSaveLog);
    void SetFormAbout(TFormAbout* formAbout);
    void ActionSaveLogExecute();
    /// Hands the writer the log's records one by one, in log order, from SaveLogIndex on.
    bool GetNextLogItem(THashFilePtr& item);
    void ActionHelpExecute();
    void ActionForumExecute();
    void ActionHistoryExecute();
    void ActionCopyrightsExecute();
    void ActionAboutExecute();
    // Digest fields and export.
    void HandleHashCopyClick(QObject* sender);
    void ActionUpperCaseHashExecute();
    void RecaseHashFields(bool upper);
    void ActionExportToClipboardExecute();

signals:
    /// The close request was granted: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    };

    void SetupForm();
    void ConnectActions();
    void ConnectRun();
    void FollowRecordInProgress();
    void CondenseHashTypeCaptions();
    void SetClientHeight(int height);
    void EditFileKeyPress(int key);
    void AddMessageLine(const QString& text, TMessageKind kind);
    void BeginStaging();
    void ShowStaged();
    void ShowFileNameNow(const std::string& path);
    void ShowFilePropertiesNow(const TFileProperties& properties);
    void ShowHashesNow(const THashList& hashes);
    void ClearFilePropertiesNow();
    void ClearHashFieldsNow();
    void SetProgressNow(int percent);
    void UpdateCountsPanelNow();

    std::unique_ptr<Ui::TFormMain> ui;
    const std::string SettingsFile;
    bool SettingsSaveFailureShown = false;
    std::unique_ptr<TWindowMessages> Messages;
    std::unique_ptr<THashRun> HashRun;
    std::array<THashRow, HashTypeCount> HashRows{};
    std::vector<std::string> CommandLine;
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

    std::chrono::steady_clock::time_point LastSpeedTime;
    std::int64_t LastSpeedBytes = 0;

    TAnchorLayout* Anchors = nullptr;
    QMenu* PopupMenu_HashTypes = nullptr;
    QMenu* PopupMenu_Messages = nullptr;
    QTimer* TimerSpeed = nullptr;
    QPointer<TFormLog> FormLog;
    QPointer<TFormText> FormText;
    QPointer<TFormCompare> FormCompare;
    QPointer<TFormSaveLog> FormSaveLog;
    QPointer<TFormAbout> FormAbout;
    /// The index of the next record GetNextLogItem hands out during a save.
    int SaveLogIndex = 0;
    /// The record the worker may still be writing into: started, and not yet reported hashed,
    /// cancelled or failed. A save writes it without digests rather than read them meanwhile.
    THashFilePtr RecordInProgress;
    QPointer<TFormVerify> FormVerify;
    QPointer<TFormCompareFiles> FormCompareFiles;
    bool Shown = false;
};
