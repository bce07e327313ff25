#pragma once

#include "uCommandLine.h"
#include "uConfig.h"
#include "uDigestor.h"
#include "uPathSearch.h"
#include "uUserMessage.h"
#include "uVerificationFile.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileQueue;
class TMailbox;
class THashRun;
class TVerifier;

/// The comparison of a hashed file with the one logged before it.
struct TFileComparison {
    THashFilePtr File;
    THashFilePtr Previous;
    /// Every compared digest matched (also when there was nothing to compare).
    bool Matched = true;
    THashTypes Matching = 0;
    THashTypes Differing = 0;
};

/// What "Save Log" writes, and where.
struct TSaveLogRequest {
    /// As the user gave it: bytes, a relative path taken from the program's current folder.
    std::string TargetPath;
    TVerificationFormat Format = vfSFV;
    /// htNone: the first digest each record holds.
    THashType HashType = htNone;
    TNameStyle Names = nsFileName;
};

/// The program without its windows: made before any window and handed to each, it owns the
/// settings, the file queue and the run (the worker and the log), and does the program's work:
/// adding files, folders, dropped files and the command line, hashing typed text, comparing
/// consecutive files, saving the log and checking checksum files. It reports through typed
/// signals only; a window calls it and shows what it reports.
class TCore : public QObject {
    Q_OBJECT

public:
    /// `settingsFile`: where the settings are loaded from and saved to.
    explicit TCore(std::string settingsFile, QObject* parent = nullptr);
    /// Stops the worker.
    ~TCore() override;
    TCore(const TCore&) = delete;
    TCore& operator=(const TCore&) = delete;

    // Settings, and the run's start and end.

    /// The settings; a window that changes one of them (the save-log choices) writes it here.
    TConfig& Config() { return Settings; }
    const TConfig& Config() const { return Settings; }
    const std::string& SettingsFile() const { return SettingsPath; }
    /// Sets the defaults and reads the settings file. A file that cannot be read leaves the
    /// defaults in place and raises its error, for the user to learn why.
    void LoadSettings();
    /// Writes the settings file; false, with the reason in `failure`, when it cannot be written.
    bool SaveSettings(std::string* failure = nullptr);
    /// Starts the worker, idle until paths are queued, with the settings' hash types.
    void Start();
    /// Detaches and terminates the worker; queued paths it has not taken are dropped.
    void Stop();

    THashRun& Run() const { return *HashRun; }
    TFileQueue& Queue() const { return *FileQueue; }
    TVerifier& Verifier() const { return *FileVerifier; }

    // Hash types and the letter case of digests.

    /// The types for the next file the worker starts, and for text. A type beyond the ten gets
    /// its row too.
    void SetHashTypes(THashTypes types);
    THashTypes HashTypes() const { return Settings.HashTypes; }
    /// The types beyond the ten that have a row in the main window; every such type that is
    /// ticked has one.
    void SetMoreHashRows(THashTypes types);
    THashTypes MoreHashRows() const { return Settings.MoreHashRows; }
    /// The letter case of every digest the windows show or copy; the checksum files keep the
    /// case their layout's tools write.
    void SetUpperCaseHash(bool upper);
    bool UpperCaseHash() const { return Settings.UpperCaseHash; }
    /// Whether a digest on the clipboard is compared with the digests shown.
    void SetMatchClipboard(bool on) { Settings.MatchClipboard = on; }
    bool MatchClipboard() const { return Settings.MatchClipboard; }
    /// `digest` in the letter case the settings ask for: every window that shows or copies a
    /// digest shows it through this.
    std::string ApplyHashCase(const std::string& digest) const;

    // Adding files.

    /// Queues a file, or every file of a folder (searched recursively, on a thread of its own:
    /// the paths from the first folder on are queued after the call, in their order, and
    /// PathsAdded comes again when they are), or reports that the path names nothing. A relative
    /// path is taken from the current working folder at the call.
    void AddPath(const std::string& path);
    void AddPaths(const std::vector<std::string>& paths);
    /// Adds the local files of a dropped "text/uri-list".
    void AddDroppedFiles(const QByteArray& uriList);
    /// The command line's paths and checksum files, processed by ProcessCommandLine.
    void SetCommandLine(const TCommandLine& commandLine);
    /// Checks the command line's checksum files (or asks for them) and adds its paths; once,
    /// after the main window has been shown. Then the command lines that later starts handed
    /// over meanwhile.
    void ProcessCommandLine();
    /// The command line of a later start of the program, which handed it over and ended: the
    /// windows are asked to come to the front, and it is processed as this program's own, once
    /// that has been.
    void AddCommandLine(const TCommandLine& commandLine);

    // Steering the worker.

    void SkipFile();
    /// Drops the waiting paths, stops the folder search and abandons the file being read.
    void Cancel();
    /// Paths given are still being searched for their files.
    bool IsSearching() const;
    void ClearLog();
    /// Bytes per second the worker read since the previous sample, by the program's clock; -1
    /// while there is no worker.
    std::int64_t SampleSpeed();

    // Comparing consecutive files.

    /// Compare the next file to finish with the one before it.
    void SetCompareToNextFile(bool on);
    bool CompareToNextFile() const { return CompareNext; }
    /// Compare the next two files to finish with each other.
    void SetCompareNextTwoFiles(bool on);
    bool CompareNextTwoFiles() const { return CompareNextTwo; }
    /// Shift arms the comparison with the next file, Ctrl that of the next two.
    void ArmCompareModes(bool shift, bool ctrl);

    // Text, the log file, checksum files.

    /// Hashes `bytes` with the ticked types, on this thread, apart from the worker; false, and
    /// the user told why, when no type is ticked.
    bool HashText(const std::string& bytes);
    /// Whether the save would write a file in which no record verifies (there are records, and
    /// each lacks the digest, or its name would not lead a reader to it); `found` then tells how
    /// many and why the first would not.
    bool NothingWouldVerify(const TSaveLogRequest& request, TUnverifiable& found) const;
    /// Writes every record of the log into a checksum file; the file that was there stays as it
    /// was when the save fails. The records that will not verify are told in the messages.
    /// Returns false, with what failed and the system's reason, when the file was not written.
    bool SaveLog(const TSaveLogRequest& request, std::string* failure = nullptr,
                 std::string* reason = nullptr);
    /// Checks the entries of the checksum files on the worker.
    void VerifyFiles(const std::vector<std::string>& checksumFiles);

    /// Announces a line for the messages list.
    void AddMessage(const TUserMessage& message);

signals:
    void MessageAdded(const TUserMessage& message);
    /// "Use upper case hashes" changed: the digests on show take the new case.
    void HashCaseChanged();
    /// Paths were added to the queue, reported missing or handed to the folder search; again
    /// when the search has queued them. Not for an empty list.
    void PathsAdded();
    /// The digests of a text.
    void TextHashed(const THashList& hashes);
    /// A hashed file was compared with the one logged before it.
    void FilesCompared(const TFileComparison& comparison);
    /// The comparison options changed.
    void CompareModesChanged();
    void LogSaved(const std::string& path);
    /// `text` says what failed, `reason` is the system's reason or empty.
    void LogSaveFailed(const std::string& path, const std::string& text, const std::string& reason);
    /// Checksum files were given to be checked.
    void VerificationStarted();
    /// The command line asked for checksum files without naming any: the user chooses them.
    void ChecksumFilesWanted();
    /// A later start handed its command line over: the user looks for the window.
    void ActivationWanted();

private:
    void RunCommandLine(const TCommandLine& commandLine);
    void FileFailed(const THashFilePtr& record, const std::string& text, const std::string& reason);
    void FileHashed(const THashFilePtr& record);
    void CompareWithPrevious(const THashFilePtr& record);
    /// A writer of the log as `request` asks, the target's folder and the log's records set.
    TVerificationWriter LogWriter(const TSaveLogRequest& request, int& index) const;
    /// Hands `paths` to the search's thread, made with the first.
    void SearchPaths(std::vector<TPathSearch::TPath> paths);
    void Message(TMessageKind kind, std::string text, std::vector<std::string> details,
                 std::string reason = {});

    const std::string SettingsPath;
    TConfig Settings;
    const std::shared_ptr<TFileQueue> FileQueue;
    std::unique_ptr<THashRun> HashRun;
    std::unique_ptr<TVerifier> FileVerifier;
    TCommandLine OwnCommandLine;
    bool CommandLineProcessed = false;
    /// Handed over by later starts before this program's own command line was processed.
    std::vector<TCommandLine> WaitingCommandLines;
    bool CompareNext = false;
    bool CompareNextTwo = false;
    /// Files were logged without digests because no type was ticked, and the user was told.
    bool NoHashTypeTold = false;
    std::chrono::steady_clock::time_point LastSpeedTime;
    std::int64_t LastSpeedBytes = 0;
    /// What the folder search reports, delivered on the core's thread.
    std::unique_ptr<TMailbox> Mail;
    /// Ends of searches posted but not yet delivered.
    std::atomic<int> SearchEndsPosted{0};
    /// Paths of a command line that wait for its checksum files to be read.
    std::vector<std::string> PathsAfterReading;
    /// Last, so that its thread has ended before anything it reports to goes.
    std::unique_ptr<TPathSearch> Search;
};
