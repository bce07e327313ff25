#pragma once

#include "uUserMessage.h"
#include "uVerificationRun.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class THashRun;
class TJobThread;
class TMailbox;

/// The checks of checksum files over the run's worker: their entries go into the run's file
/// queue, each with its own hash types and a tag, and the worker hashes them like any file
/// (progress, Skip, Cancel, the log). The run's reports of every record come back here; records
/// without a tag of a file of this verifier are ignored. Every entry's outcome and the messages
/// about it are announced through typed signals.
class TVerifier : public QObject {
    Q_OBJECT

public:
    explicit TVerifier(THashRun& run, QObject* parent = nullptr);
    ~TVerifier() override;
    TVerifier(const TVerifier&) = delete;
    TVerifier& operator=(const TVerifier&) = delete;

    /// The type an entry gets whose digest length several types share and nothing else names.
    void SetAmbiguousType(THashType type) { Ambiguous = type; }
    THashType AmbiguousType() const { return Ambiguous; }

    /// Whether the entries of files that do not exist are left out of the checks, as the GNU
    /// tools' --ignore-missing leaves them out (a download checked against a mirror's whole list).
    void SetLeaveOutMissing(bool leaveOut) { LeaveOutMissing = leaveOut; }
    bool LeavesOutMissing() const { return LeaveOutMissing; }

    /// Reads each checksum file and queues its entries; files that are done are cleared first,
    /// files still being checked stay. The files are read on a thread of their own: each is
    /// added (RunAdded) once it is read, in the order given. A file that cannot be read is
    /// reported, the others are still checked; Cancel drops those not yet read.
    void VerifyFiles(const std::vector<std::string>& checksumFiles);
    /// Checks again every file that is done.
    void VerifyAgain();

    /// The files being checked or checked, in the order they were given.
    const std::vector<std::unique_ptr<TVerificationRun>>& Runs() const { return FileRuns; }
    /// Every file given is read and every entry of every file has its outcome (and there is at
    /// least one file).
    bool AllDone() const;
    /// Checksum files given are still being read.
    bool IsReading() const { return ReadsPending > 0; }
    /// VerificationSummary over every file.
    std::string Summary() const;

    /// The problems (mismatches, missing files, errors) that get a line of their own in the
    /// messages list, counted from the last clearing; the rest are summed up as each file ends.
    static constexpr std::size_t ListedProblems = 100;

signals:
    /// The files that were done were cleared to make room for new ones.
    void RunsCleared();
    /// A file was read; its entries, all pending, follow the earlier files' entries.
    void RunAdded(const TVerificationRun* run);
    /// Every checksum file given so far is read (its entries queued) or reported unreadable.
    void FilesRead();
    /// The entry `index` of `run` has its outcome.
    void EntrySettled(const TVerificationRun* run, int index);
    /// Every pending entry of `run` was skipped at once (Cancel).
    void RunAbandoned(const TVerificationRun* run);
    /// Every entry of every file has its outcome.
    void Finished();
    /// A line for the messages list.
    void MessageAdded(const TUserMessage& message);

private:
    /// A checksum file as the reader's thread made it into entries, or why it could not.
    struct TReadChecksumFile {
        std::string FileName;
        std::uint64_t Generation = 0;
        std::unique_ptr<TVerificationRun> Run;
        std::string Error;
        std::string Reason;
    };

    void AddRun(TReadChecksumFile& read);
    using TSettle = int (TVerificationRun::*)(const THashFile&);
    void FileStarted(const THashFilePtr& record);
    void Settle(const THashFilePtr& record, TSettle settle);
    void FileCancelled();
    void QueueCleared();
    void AbandonCancelled();
    void Report(const TVerificationRun& run, int index);
    void Message(TMessageKind kind, std::string text, std::string detail, std::string reason = {});

    QPointer<THashRun> Run;
    THashType Ambiguous = htMD5;
    bool LeaveOutMissing = false;
    std::vector<std::unique_ptr<TVerificationRun>> FileRuns;
    /// Files whose waiting entries Cancel dropped, until the worker's reports are all in.
    std::vector<TVerificationRun*> Cancelled;
    /// Problems since the last clearing, and of each file those beyond the list.
    std::size_t Problems = 0;
    std::unordered_map<const TVerificationRun*, std::size_t> Unlisted;
    /// Files given to the reader whose entries have not come back yet.
    std::size_t ReadsPending = 0;
    /// Changes with every Cancel: what the reader made of a file given before is dropped.
    std::uint64_t ReadGeneration = 0;
    /// What the reader made of each file, delivered on the verifier's thread.
    std::unique_ptr<TMailbox> Mail;
    std::unique_ptr<TJobThread> Reader;
};
