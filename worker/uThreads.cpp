#include "uThreads.h"

#include "uDigestorLanes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

// ---------------------------------------------------------------------------------------------
// File queue

void TFileQueue::Add(std::string path) {
    Add(TFileQueueItem{std::move(path)});
}

void TFileQueue::Add(TFileQueueItem item) {
    {
        std::lock_guard lock(Lock);
        Queue.push_back(std::move(item));
    }
    PathAdded.notify_all();
}

bool TFileQueue::Pop(std::string& path) {
    TFileQueueItem item;
    const bool popped = Pop(item);
    path = std::move(item.Path);
    return popped;
}

bool TFileQueue::Pop(TFileQueueItem& item) {
    std::lock_guard lock(Lock);
    if (Queue.empty()) {
        item = TFileQueueItem();
        return false;
    }
    item = std::move(Queue.front());
    Queue.pop_front();
    return true;
}

bool TFileQueue::WaitForPath(std::chrono::milliseconds timeout) {
    std::unique_lock lock(Lock);
    return PathAdded.wait_for(lock, timeout, [this] { return !Queue.empty(); });
}

void TFileQueue::Clear() {
    std::lock_guard lock(Lock);
    Queue.clear();
}

std::size_t TFileQueue::Count() {
    std::lock_guard lock(Lock);
    return Queue.size();
}

// ---------------------------------------------------------------------------------------------
// Hashing thread

namespace {

// How long the idle worker waits for a path before it looks at its termination request again: an
// idle program wakes up only five times a second, and a path added wakes it at once.
constexpr std::chrono::milliseconds IdleSleep{200};

// The kernel copies file data fastest into a page-aligned buffer; an ordinary allocation of this
// size sits a few bytes past a page start and costs about a quarter more time per byte read.
constexpr std::align_val_t BufferAlignment{4096};

struct TBufferFree {
    void operator()(std::uint8_t* buffer) const { ::operator delete[](buffer, BufferAlignment); }
};
using TBuffer = std::unique_ptr<std::uint8_t[], TBufferFree>;

TBuffer AllocateBuffer(std::size_t size) {
    return TBuffer(static_cast<std::uint8_t*>(::operator new[](size, BufferAlignment)));
}

struct TDrainLanes {
    TDigestorLanes& Lanes;
    ~TDrainLanes() { Lanes.Drain(); }
};

} // namespace

// Two buffers: the lanes hash one while the worker reads the next file bytes into the other.
struct TDigestorThread::TPipeline {
    TPipeline(std::uint32_t bufferSize, unsigned laneCount)
        : Buffers{AllocateBuffer(bufferSize), AllocateBuffer(bufferSize)}, Lanes(laneCount) {}

    std::array<TBuffer, 2> Buffers;
    // After the buffers, so that it goes first and its lanes let go of them.
    TDigestorLanes Lanes;
};

TDigestorThread::TDigestorThread() : Digestors(std::make_unique<TDigestorList>()) {}

TDigestorThread::~TDigestorThread() {
    // The body uses Digestors; it must have ended before they go.
    TerminateAndWait();
}

void TDigestorThread::Execute() {
    PostEvent(weStarted);
    if (!FileQueue) {
        PostWorkerReport(WindowHandle,
                         TWorkerReport{weError, 0, nullptr, "Thread queues are not assigned", {}});
        return;
    }
    // Made once for all files: threads started or buffers allocated per file would be a cost
    // that shows on many small files.
    Pipeline = std::make_unique<TPipeline>(
        BufferSize, LaneCount > 0 ? LaneCount : TDigestorLanes::DefaultCount());
    while (!Terminated) {
        FileQueue->WaitForPath(IdleSleep);
        TFileQueueItem item;
        while (!Terminated && FileQueue->Count() > 0) {
            // Working before a path leaves the queue: whoever looks at the queue first and then
            // at Working sees a queued path or a working thread, never neither.
            SetWorking(true);
            if (!FileQueue->Pop(item)) {
                break;
            }
            // A skip asked for meanwhile was meant for the file before, not for this one.
            SetWorking(true);
            ProcessFile(item);
        }
        if (!Terminated) {
            SetWorking(false);
        }
    }
    // The lanes end with the body, so that waiting for the thread waits for them too.
    Pipeline.reset();
}

void TDigestorThread::SetWorking(bool working) {
    // A skip stops the file being read at the next buffer and is acknowledged here, naming that
    // file, which is still the current one. A request that reached an idle worker (Skip pressed
    // as the last file ended) skipped nothing and names nothing.
    THashFilePtr skipped;
    if (SkipRequested.exchange(false)) {
        skipped = CurrentRecord;
    }
    // An idle worker holds no record: whoever sees it idle may count on that.
    if (!working) {
        CurrentRecord.reset();
    }
    if (working != Working) {
        Working = working;
        PostEvent(working ? weWorking : weFinished);
    }
    if (skipped) {
        const std::string path = skipped->FileName;
        PostWorkerReport(WindowHandle,
                         TWorkerReport{weFileCancelled, 0, std::move(skipped), path, {}});
    }
}

void TDigestorThread::ProcessFile(const TFileQueueItem& item) {
    // The events hold the record too; whoever lets go last frees it. Without a window that is
    // this thread, once it has taken the next file or gone idle.
    const auto record = std::make_shared<THashFile>(item.Path);
    record->Tag = item.Tag;
    CurrentRecord = record;
    FileTypes = item.HashTypes;
    PostEvent(weFileStarted, record);
    try {
        record->ReadProperties();
        PostEvent(weFileProperties, record);
        HashFileContents(*record);
        if (!Terminated && !SkipRequested) {
            Digestors->CollectHashes(record->Hashes);
            PostEvent(weFileHashed, record);
        }
    } catch (const std::exception& error) {
        ReportError(error, record);
    } catch (...) {
        ReportError(Exception("Unknown error"), record);
    }
}

void TDigestorThread::HashFileContents(THashFile& record) {
    TFileStream stream(record.FileName);
    HashStream(stream);
}

void TDigestorThread::HashStream(TFileStream& stream) {
    PostProgress(0);
    // htNone has no digestor; the window never sets it, but nothing it sets may break the list.
    Digestors->Start((FileTypes != 0 ? FileTypes : HashTypes.load()) & AllHashTypes());
    // Only a guide for the progress: the file is read to its end, which a pseudo-file does not
    // report (/proc says 0).
    const std::int64_t total = stream.Size() - stream.Position();
    // A file of one buffer leaves no read to overlap, and waking the lanes would be a cost that
    // shows on many small files: this thread hashes it alone, as it does the cheapest types.
    const bool onLanes = total > BufferSize && TDigestorLanes::Gain(Digestors->Types);
    TDigestorLanes& lanes = Pipeline->Lanes;
    if (onLanes) {
        lanes.Assign(*Digestors);
    }
    // Whatever ends the file (a read error, a digestor's exception), no buffer is read into again
    // or freed while a lane still hashes it.
    const TDrainLanes drain{lanes};
    const auto readInto = [&](const TBuffer& buffer) {
        return static_cast<std::uint32_t>(stream.Read(buffer.get(), BufferSize));
    };

    std::int64_t hashed = 0;
    std::size_t current = 0;
    std::uint32_t size = !Terminated && !SkipRequested ? readInto(Pipeline->Buffers[0]) : 0;
    if (onLanes && size > 0) {
        lanes.Post(Pipeline->Buffers[0].get(), size);
    }
    while (size > 0 && !Terminated && !SkipRequested) {
        if (!onLanes) {
            Digestors->Update(Pipeline->Buffers[current].get(), size);
        }
        // The other buffer is free: every lane is done with the one before the current. A short
        // read was the end; a read past it would only learn that again.
        const std::uint32_t nextSize =
            size == BufferSize ? readInto(Pipeline->Buffers[1 - current]) : 0;
        if (onLanes) {
            if (nextSize > 0) {
                lanes.Post(Pipeline->Buffers[1 - current].get(), nextSize);
            }
            lanes.Finish();
        }
        hashed += size;
        TotalBytes += size;
        // Past the size the file gave, the end is near but unknown.
        const double done =
            hashed <= total ? static_cast<double>(hashed) / static_cast<double>(total) : 0.99;
        PostProgress(static_cast<int>(done * 100));
        size = nextSize;
        current = 1 - current;
    }
    if (!Terminated && !SkipRequested) {
        Digestors->Finalize();
        PostProgress(100);
    }
}

void TDigestorThread::ReportError(const std::exception& error, const THashFilePtr& record) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + std::string.
    std::string text = "[";
    text += ExceptionClassName(error);
    text += "] ";
    text += error.what();
    std::string reason = ExceptionReason(error);
    if (record) {
        record->ErrorMessage = text;
        record->ErrorReason = reason;
    }
    PostWorkerReport(WindowHandle,
                     TWorkerReport{weError, 0, record, std::move(text), std::move(reason)});
}

void TDigestorThread::PostEvent(TWorkerEvent kind, THashFilePtr record) {
    // Without a receiver the report is released at once (a record lives on in this thread's hands
    // until its file is done with).
    PostWorkerReport(WindowHandle, TWorkerReport{kind, 0, std::move(record), {}, {}});
}

void TDigestorThread::PostProgress(int percent) {
    PostWorkerReport(WindowHandle, TWorkerReport{weProgress, percent, nullptr, {}, {}});
}
