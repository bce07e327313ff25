#include "uHashRun.h"

#include "Exception.h"
#include "uThreads.h"

#include <QElapsedTimer>

/// Receives the worker's messages on the worker's thread and hands them to the run's list.
class THashRun::TReceiver final : public TMessageReceiver {
public:
    explicit TReceiver(THashRun& run) : Run(run) {}

    void ReceiveMessage(TMessage message) override {
        bool wake = false;
        {
            std::lock_guard lock(Run.PendingLock);
            Run.Pending.push_back(std::move(message));
            wake = !Run.WakeUpPosted;
            Run.WakeUpPosted = true;
        }
        if (wake)
            Run.WakeUp->Signal();
    }

private:
    THashRun& Run;
};

THashRun::THashRun(std::shared_ptr<TFileQueue> queue, QObject* parent)
    : QObject(parent), FileQueue(std::move(queue)),
      WakeUp(std::make_unique<TWakeUp>([this] { Drain(); })) {}

THashRun::~THashRun() {
    Stop();
}

void THashRun::Start(THashTypes types) {
    Stop();
    FileLog = std::make_unique<THashFileList>();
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
        // A wake-up already posted finds nothing to do.
    }
    Backlog.clear();
    FileLog.reset();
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
}

void THashRun::ClearLog() {
    if (FileLog)
        FileLog->Clear();
    emit LogCleared();
}

bool THashRun::IsInLog(const THashFilePtr& record) const {
    if (!record || !FileLog)
        return false;
    const int index = record->LogItem;
    return index >= 0 && index < FileLog->Count() && FileLog->Items(index) == record;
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
            for (TMessage& message : Pending)
                Backlog.push_back(std::move(message));
            Pending.clear();
        }
    }
    if (Backlog.empty() || !FileLog)
        return;

    QElapsedTimer slice;
    slice.start();
    Guarded([this] { emit BatchStarted(); });
    // At least one message per slice, so that the run always moves on.
    do {
        // Taken out first: a handler may stop the run, which clears the backlog.
        const TMessage message = std::move(Backlog.front());
        Backlog.pop_front();
        // A failing handler loses its own step only; the following events are still delivered.
        Guarded([&] { Deliver(message); });
    } while (!Backlog.empty() && FileLog && slice.elapsed() < SliceMilliseconds);
    Guarded([this] { emit BatchEnded(); });

    // The rest waits for the next turn of the event loop, after input and painting.
    if (!Backlog.empty() && FileLog)
        PostWakeUp();
}

void THashRun::Deliver(const TMessage& message) {
    if (message.Message != WM_WORKER_EVENT)
        return;
    switch (static_cast<int>(message.WParam)) {
    case weError: {
        const auto text = message.LParam.Get<TStringObject>();
        emit ErrorReported(text ? text->Text : std::string());
        break;
    }
    case weFileStarted: {
        const auto record = message.LParam.Get<THashFile>();
        if (!record)
            break;
        ++Started;
        record->LogItem = FileLog->Add(record);
        emit FileStarted(record);
        break;
    }
    case weFileHashed: {
        if (const auto record = message.LParam.Get<THashFile>())
            emit FileHashed(record);
        break;
    }
    case weFileProperties: {
        if (const auto record = message.LParam.Get<THashFile>())
            emit PropertiesRead(record);
        break;
    }
    case weProgress:
        emit ProgressChanged(static_cast<int>(message.LParam.Number));
        break;
    case weFileCancelled: {
        const auto text = message.LParam.Get<TStringObject>();
        emit FileCancelled(text ? text->Text : std::string());
        break;
    }
    case weWorking:
        emit WorkingChanged(true);
        break;
    case weFinished:
        emit WorkingChanged(false);
        break;
    default: // weStarted and unknown kinds
        break;
    }
}
