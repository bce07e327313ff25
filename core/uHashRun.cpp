#include "uHashRun.h"

#include "Exception.h"
#include "GuardedConnect.h"
#include "uThreads.h"

#include <QElapsedTimer>
#include <QThread>

/// Receives the worker's reports on the worker's thread and hands them to the run's list.
class THashRun::TReceiver final : public TWorkerReceiver {
public:
    explicit TReceiver(THashRun& run) : Run(run) {}

protected:
    void ReceiveReport(TWorkerReport report) override { Run.Report(std::move(report)); }

private:
    THashRun& Run;
};

THashRun::THashRun(std::shared_ptr<TFileQueue> queue, QObject* parent)
    : QObject(parent), FileQueue(std::move(queue)),
      WakeUp(std::make_unique<TWakeUp>([this] { Drain(); })), GatherTimer(new QTimer(this)) {
    GatherTimer->setSingleShot(true);
    GatherTimer->setTimerType(Qt::PreciseTimer);
    GatherTimer->setInterval(GatherMilliseconds);
    GuardedConnect(GatherTimer, &QTimer::timeout, this, &THashRun::Drain);
}

THashRun::~THashRun() {
    Stop();
}

void THashRun::Start(THashTypes types) {
    Stop();
    Running = true;
    {
        std::lock_guard lock(PendingLock);
        Accepting = true;
    }
    Receiver = std::make_unique<TReceiver>(*this);
    Registration = std::make_unique<TReceiverRegistration>(*Receiver);
    auto* worker = new TDigestorThread();
    worker->FreeOnTerminate = true;
    worker->Priority = tpNormal;
    worker->WindowHandle = Registration->Handle;
    worker->FileQueue = FileQueue;
    worker->HashTypes = types;
    DigestorThread = worker;
    worker->Start();
}

void THashRun::Stop() {
    // A worker that waits for room goes on (its reports are dropped from now on), so that it can
    // be let go of below.
    {
        std::lock_guard lock(PendingLock);
        Accepting = false;
    }
    RoomForReports.notify_all();
    if (DigestorThread != nullptr) {
        DigestorThread->DetachWindow();
        DigestorThread->Terminate();
        // The thread frees itself once it notices; it holds the records and the queue it uses.
        DigestorThread = nullptr;
    }
    // When the registration is gone no delivery to the receiver is under way or will follow.
    Registration.reset();
    Receiver.reset();
    {
        std::lock_guard lock(PendingLock);
        Pending.clear();
        BacklogSize = 0;
        // A wake-up already posted finds nothing to do.
    }
    Backlog.clear();
    Running = false;
    InProgress.reset();
    Guarded([this] { emit LogClearing(); });
    FileLog.Clear();
}

void THashRun::Report(TWorkerReport report) {
    bool wake = false;
    {
        std::unique_lock lock(PendingLock);
        // This object's own thread announces the reports: it must never wait for itself.
        if (Accepting && Pending.size() + BacklogSize >= MostReportsWaiting &&
            QThread::currentThread() != thread()) {
            ReporterWaits = true;
            RoomForReports.wait(lock, [this] {
                return !Accepting || Pending.size() + BacklogSize < MostReportsWaiting / 2;
            });
            ReporterWaits = false;
        }
        Pending.push_back(std::move(report));
        wake = !WakeUpPosted;
        WakeUpPosted = true;
    }
    if (wake)
        WakeUp->Signal();
}

void THashRun::SetHashTypes(THashTypes types) {
    if (DigestorThread != nullptr)
        DigestorThread->HashTypes = types;
}

void THashRun::SkipFile() {
    if (DigestorThread != nullptr)
        DigestorThread->SkipFile();
}

void THashRun::Cancel() {
    FileQueue->Clear();
    SkipFile();
    emit QueueCleared();
}

void THashRun::ClearLog() {
    emit LogClearing();
    FileLog.Clear();
    emit LogCleared();
}

bool THashRun::IsWorking() const {
    return DigestorThread != nullptr && DigestorThread->Working;
}

bool THashRun::HasBacklog() const {
    if (!Backlog.empty())
        return true;
    std::lock_guard lock(PendingLock);
    return !Pending.empty();
}

std::int64_t THashRun::TotalBytes() const {
    return DigestorThread != nullptr ? DigestorThread->TotalBytes.load() : 0;
}

void THashRun::PostWakeUp() {
    {
        std::lock_guard lock(PendingLock);
        if (WakeUpPosted)
            return;
        WakeUpPosted = true;
    }
    WakeUp->Signal();
}

void THashRun::Drain() {
    {
        std::lock_guard lock(PendingLock);
        WakeUpPosted = false;
        if (Backlog.empty()) {
            Backlog.swap(Pending);
        } else {
            for (TWorkerReport& report : Pending)
                Backlog.push_back(std::move(report));
            Pending.clear();
        }
        BacklogSize = Backlog.size();
    }
    if (!Running)
        Backlog.clear();
    if (Backlog.empty())
        return;

    QElapsedTimer slice;
    slice.start();
    Guarded([this] { emit BatchStarted(); });
    // At least one message per slice, so that the run always moves on. The clock is read every
    // few messages: most take a microsecond.
    std::size_t delivered = 0;
    do {
        // Taken out first: a handler may stop the run, which clears the backlog.
        const TWorkerReport report = std::move(Backlog.front());
        Backlog.pop_front();
        // A failing handler loses its own step only; the following events are still delivered.
        Guarded([&] { Deliver(report); });
    } while (!Backlog.empty() && Running &&
             (++delivered % 8 != 0 || slice.elapsed() < SliceMilliseconds));
    Guarded([this] { emit BatchEnded(); });

    bool room = false;
    {
        std::lock_guard lock(PendingLock);
        BacklogSize = Backlog.size();
        room = ReporterWaits && Pending.size() + BacklogSize < MostReportsWaiting / 2;
    }
    if (room)
        RoomForReports.notify_all();

    // The rest waits for the next turn of the event loop, after input and painting.
    if (!Backlog.empty() && Running) {
        PostWakeUp();
    } else if (Running) {
        // Everything is delivered: what the worker reports next is gathered for a moment, its
        // signals held back, so that a burst of small files does not wake this thread for each.
        // A drain that then finds nothing lets the next report signal again.
        {
            std::lock_guard lock(PendingLock);
            WakeUpPosted = true;
        }
        GatherTimer->start();
    }
}

void THashRun::Settle(const THashFilePtr& record, TRecordState state) {
    // A file reported hashed stays hashed: a skip acknowledged after its end changes nothing.
    if (record && record->State == rsStarted) {
        record->State = state;
        FileLog.Update(*record);
    }
    if (record == InProgress)
        InProgress.reset();
}

void THashRun::Deliver(const TWorkerReport& report) {
    switch (report.Kind) {
    case weError:
        Settle(report.Record, rsFailed);
        emit ErrorReported(report.Record, report.Text, report.Reason);
        break;
    case weFileStarted:
        if (!report.Record)
            break;
        // A file read again fills its record's place in the log anew and is counted once.
        if (!report.Record->FillsLogItem || !FileLog.Contains(report.Record.get()))
            ++Started;
        FileLog.Add(*report.Record);
        // The worker works on one file at a time and reports its end before it starts the next.
        InProgress = report.Record;
        emit FileStarted(report.Record);
        break;
    case weFileHashed:
        if (!report.Record)
            break;
        Settle(report.Record, rsHashed);
        emit FileHashed(report.Record);
        break;
    case weFileProperties:
        if (report.Record)
            emit PropertiesRead(report.Record);
        break;
    case weProgress:
        emit ProgressChanged(report.Percent);
        break;
    case weFileCancelled:
        if (!report.Record)
            break;
        Settle(report.Record, rsCancelled);
        emit FileCancelled(report.Record);
        break;
    case weWorking:
        emit WorkingChanged(true);
        break;
    case weFinished:
        InProgress.reset();
        emit WorkingChanged(false);
        break;
    default: // weStarted and unknown kinds
        break;
    }
}
