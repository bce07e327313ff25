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
class TDigestorThread;
class TFormLog;
class TFormVerify;
class TWindowMessages;
struct TMessage;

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

/// The main window: adds files and folders to the file queue, starts and steers the worker, shows
/// the file the worker hashes, the status bar and the messages list, and keeps the log.
class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    /// Creates the window and runs FormCreate. `settingsFile` is where the settings are loaded
    /// from and saved to.
    explicit TFormMain(std::string settingsFile = SettingsFilePath(), QWidget* parent = nullptr);
    ~TFormMain() override;

    /// The log viewer that shows the log; given once it exists, after this window.
    void SetFormLog(TFormLog* formLog);
    /// The verification window, which checks the records the worker reports with its tag.
    void SetFormVerify(TFormVerify* formVerify);
    /// Checks the checksum files' entries on the worker and shows the verification window: the
    /// entry point of "Verify checksum file..." and of the command line's "--verify FILE...".
    void VerifyFiles(const std::vector<std::string>& checksumFiles);
    /// The command-line arguments, as the system passed them, processed after the first show.
    std::vector<std::string> CommandLine;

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

    // Worker events and the file display.
    void WMWorkerEvent(const TMessage& message);
    void WMAfterShow();
    void ClearFileDisplay();
    void ClearHashFields();
    void ShowFileName(const std::string& path);
    void ShowFileProperties(const TFileProperties& properties);
    void ShowHashes(const THashList& hashes);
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

    /// Height of the area below the menu bar, tool bar and status bar included.
    int ClientHeight() const;

    std::unique_ptr<THashFileList> Log;
    /// Frees itself once terminated; null after StopWorker.
    TDigestorThread* Worker = nullptr;
    std::array<THashRow, HashTypeCount> HashRows{};

    bool MessagesVisible = false;
    int InfoCount = 0;
    int WarningCount = 0;
    int ErrorCount = 0;
    int MessageSeverity = 0;

    std::chrono::system_clock::time_point LastSpeedTime;
    std::int64_t LastSpeedBytes = 0;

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
    void SetupForm();
    void ConnectActions();
    void CondenseHashTypeCaptions();
    void SetClientHeight(int height);
    bool IsInLog(const THashFilePtr& record) const;
    void EditFileKeyPress(int key);

    std::unique_ptr<Ui::TFormMain> ui;
    const std::string SettingsFile;
    std::unique_ptr<TWindowMessages> Messages;
    TAnchorLayout* Anchors = nullptr;
    QMenu* PopupMenu_HashTypes = nullptr;
    QMenu* PopupMenu_Messages = nullptr;
    QTimer* TimerSpeed = nullptr;
    QPointer<TFormLog> FormLog;
    QPointer<TFormVerify> FormVerify;
    /// The record of the file the worker works on, for its error report, which names no record.
    std::weak_ptr<THashFile> CurrentRecord;
    bool Shown = false;
};
