#pragma once

#include "WakeUp.h"
#include "uDigestor.h"
#include "uHashFileList.h"
#include "uThreads.h"
#include "uWorkerEvents.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class TDigestorThread;

/// The run of the program, without any window: the log of every file the worker started and the
/// worker itself. It takes the worker's reports, keeps the log and each record's state and
/// announces what happened through typed signals, on the thread that owns it, in the order the
/// worker posted them.
///
/// The worker can report tens of thousands of small files a second. Its events therefore do not
/// go through Qt's event queue one by one, where each would be one more entry that every event Qt
/// posts to itself is compared with: they gather in a list of this object, and one wake-up of
/// the owner's event loop drains them. One drain delivers events for at most one time slice and
/// then posts itself again, so input and painting get their turn between slices however long the
/// backlog is; BatchStarted and BatchEnded frame each slice, so that a window can show the outcome
/// of a slice once instead of once per file.
class THashRun : public QObject {
    Q_OBJECT

public:
    explicit THashRun(std::shared_ptr<TFileQueue> queue, QObject* parent = nullptr);
    ~THashRun() override;
    THashRun(const THashRun&) = delete;
    THashRun& operator=(const THashRun&) = delete;

    /// Starts the worker (idle until paths are queued) with `types` and an empty log.
    void Start(THashTypes types);
    /// Detaches and terminates the worker, which frees itself, and empties the log. Queued events
    /// are dropped; nothing is announced any more.
    void Stop();

    /// Takes a report as the worker posts it, to be announced on this object's thread; safe from
    /// any thread. Reports of a run that is not started are dropped. A thread other than this
    /// object's waits while MostReportsWaiting reports wait to be announced, so that a worker
    /// faster than the windows does not pile up its reports (and the records they hold) without
    /// a bound.
    void Report(TWorkerReport report);

    /// The types for the next file the worker starts.
    void SetHashTypes(THashTypes types);
    /// Abandons the file being read.
    void SkipFile();
    /// Drops the waiting paths and abandons the file being read.
    void Cancel();
    /// Empties the log; the records live on where the worker or an event still holds them.
    void ClearLog();

    /// The log: every record of the run, in the order the worker started on them. The same
    /// object for the life of the run object; empty before Start and after Stop.
    const THashFileList& Log() const { return FileLog; }
    /// True when `record` is a record of the log.
    bool IsInLog(const THashFilePtr& record) const { return FileLog.Contains(record.get()); }
    /// Number of records in the log.
    int LoggedCount() const { return FileLog.Count(); }
    /// The record the worker may still be writing into: started, and not yet reported hashed,
    /// failed or cancelled; null when there is none.
    const THashFilePtr& RecordInProgress() const { return InProgress; }
    /// Number of files started since Start, the cleared ones included.
    std::size_t StartedFiles() const { return Started; }

    TFileQueue& Queue() const { return *FileQueue; }
    /// Paths waiting for the worker.
    std::size_t WaitingCount() const { return FileQueue->Count(); }
    /// True while the worker works through the queue.
    bool IsWorking() const;
    /// True while events of the worker wait to be delivered.
    bool HasBacklog() const;
    /// Bytes the worker read and hashed since it started.
    std::int64_t TotalBytes() const;
    /// The worker, or null before Start and after Stop; it frees itself once terminated.
    TDigestorThread* Worker() const { return DigestorThread; }

    /// The most time one slice of delivering events may take.
    static constexpr int SliceMilliseconds = 8;
    /// After a slice that delivered everything, the next reports are taken this much later
    /// instead of at once: a burst of small files then wakes the window's thread a few hundred
    /// times a second, not once a file.
    static constexpr int GatherMilliseconds = 4;
    /// Reports that may wait to be announced before the worker waits: a few slices' worth.
    static constexpr std::size_t MostReportsWaiting = 16384;

signals:
    /// A slice of events begins; every signal below comes between BatchStarted and BatchEnded.
    void BatchStarted();
    /// The slice's events are delivered.
    void BatchEnded();
    /// The worker reported an error: of `record`'s file, or of none (null). `text` is "[" class
    /// name "] " message, `reason` the system's reason or empty.
    void ErrorReported(const THashFilePtr& record, const std::string& text,
                       const std::string& reason);
    /// The worker started a file; the record has just been added to the log.
    void FileStarted(const THashFilePtr& record);
    /// The record's properties were read. Also for a record that is no longer in the log.
    void PropertiesRead(const THashFilePtr& record);
    /// The record's digests are stored. Also for a record that is no longer in the log.
    void FileHashed(const THashFilePtr& record);
    /// Percent of the current file read and hashed.
    void ProgressChanged(int percent);
    /// The file of `record` was skipped or cancelled. Also for a record no longer in the log.
    void FileCancelled(const THashFilePtr& record);
    /// Cancel dropped the waiting paths.
    void QueueCleared();
    /// The worker took a path while idle (true) or found the queue empty (false).
    void WorkingChanged(bool working);
    /// The log is about to be emptied: whoever reads its bytes elsewhere stops now.
    void LogClearing();
    /// The log was emptied.
    void LogCleared();

private:
    class TReceiver;

    void Deliver(const TWorkerReport& report);
    void Settle(const THashFilePtr& record, TRecordState state);
    void Drain();
    void PostWakeUp();

    const std::shared_ptr<TFileQueue> FileQueue;
    THashFileList FileLog;
    THashFilePtr InProgress;
    TDigestorThread* DigestorThread = nullptr;
    /// Between Start and Stop: events are delivered.
    bool Running = false;
    std::size_t Started = 0;

    // Reports the worker posted that no drain has taken yet; the worker appends under the lock,
    // a drain takes them all at once.
    mutable std::mutex PendingLock;
    std::deque<TWorkerReport> Pending;
    // Set, under the lock, by whoever signals the wake-up and cleared by the drain that answers
    // it, so that a burst of messages costs one signal, not one each.
    bool WakeUpPosted = false;
    // Under the lock: reports are taken (between Start and Stop), the Backlog's size as the last
    // slice left it, and whether the worker waits for room.
    bool Accepting = false;
    std::size_t BacklogSize = 0;
    bool ReporterWaits = false;
    std::condition_variable RoomForReports;
    // Taken from Pending, waiting for the next slice; touched by this object's thread only.
    std::deque<TWorkerReport> Backlog;

    // Declared before the receiver: it must outlive every delivery that may signal it.
    std::unique_ptr<TWakeUp> WakeUp;
    // Drains after GatherMilliseconds while WakeUpPosted holds the worker's signals back; a child.
    QTimer* GatherTimer = nullptr;
    std::unique_ptr<TReceiver> Receiver;
    std::unique_ptr<TReceiverRegistration> Registration;
};
