#pragma once

#include "FileStream.h"
#include "Messages.h"
#include "Thread.h"
#include "uDigestor.h"
#include "uFunctions.h"
#include "uWorkerEvents.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

// ---------------------------------------------------------------------------------------------
// File queue

/// A file waiting to be hashed. An entry of a checksum file being verified names the types it is
/// checked with, whatever the window has ticked, and a tag that its record carries back.
struct TFileQueueItem {
    std::string Path;
    THashTypes HashTypes = 0; ///< 0: the worker's types
    std::uint64_t Tag = 0;    ///< copied to THashFile::Tag
    /// A file read again: the log place its record fills anew (THashFile::LogItem and
    /// LogSerial); LogSerial 0 for a file read for the first time.
    std::int32_t LogItem = 0;
    std::uint64_t LogSerial = 0;
};

/// Names an item taken ahead of its turn (TFileQueue::TakeAhead).
struct TQueueTicket {
    std::uint64_t Generation = 0; ///< changes with every Clear and Rewind
    std::uint64_t Sequence = 0;   ///< the item's place among every item ever added
};

/// The files waiting to be hashed, first in, first out, safe for the window and the worker.
///
/// A million queued paths are kept as their bytes in chunks (a few bytes more per path), and the
/// chunks go back as the paths leave, so that the queue of a big folder costs about what its
/// paths are long and the memory moves on to the log as the files are hashed.
///
/// The worker may take paths ahead of their turn to open and read them on another core while it
/// hashes the file before (TakeAhead); such a path still waits (Count) until the worker starts
/// it (Start), and Clear drops it like any other.
class TFileQueue {
public:
    TFileQueue();
    ~TFileQueue();
    TFileQueue(const TFileQueue&) = delete;
    TFileQueue& operator=(const TFileQueue&) = delete;

    void Add(std::string path);
    void Add(const TFileQueueItem& item);
    /// Takes the oldest path; false (and `path` empty) when none waits.
    bool Pop(std::string& path);
    /// Takes the oldest item; false (and `item` empty) when none waits.
    bool Pop(TFileQueueItem& item);
    /// Waits until a path waits or `timeout` has passed; true when one waits.
    bool WaitForPath(std::chrono::milliseconds timeout);
    void Clear();
    /// Paths waiting, those taken ahead included.
    std::size_t Count();

    /// The oldest item not yet taken ahead, which stays in the queue; false when there is none.
    /// Clear and Rewind make its ticket stale.
    bool TakeAhead(TFileQueueItem& item, TQueueTicket& ticket);
    /// Waits until an item that is not taken ahead waits, `stop` is set (see Wake) or `timeout`
    /// has passed.
    bool WaitForUntaken(std::chrono::milliseconds timeout, const std::atomic<bool>& stop);
    /// The item taken ahead with `ticket` leaves the queue now: true when it is the oldest. False
    /// when Clear or Rewind came between, or when an older item was taken ahead by someone who
    /// did not start it (every item is then given back, as by Rewind); the item is then not to
    /// be worked on.
    bool Start(const TQueueTicket& ticket);
    /// Gives every item taken ahead back: they are taken again in their turn.
    void Rewind();
    /// Wakes whoever waits in WaitForUntaken, to look at its `stop` again.
    void Wake();

private:
    class TStore;

    // Held for one queue operation at a time and never while calling out, so no lock order
    // arises.
    std::mutex Lock;
    // Signalled when a path arrives, so that an idle worker starts at once instead of at its
    // next look.
    std::condition_variable PathAdded;
    std::unique_ptr<TStore> Items;
    /// Items->Count() as the last operation left it, for Count, which the worker asks for every
    /// file: read without taking the lock that the thread reading ahead takes as often.
    std::atomic<std::size_t> Waiting{0};
};

// ---------------------------------------------------------------------------------------------
// Hashing thread

/// The worker: hashes the paths of its file queue one after another with the types set when each
/// file starts, and reports every step by posting WM_WORKER_EVENT to WindowHandle.
///
/// The window steers it through single values read and written whole by both threads: the types,
/// the skip request, the termination request and the handle; it reads back Working and
/// TotalBytes. Records are shared (THashFilePtr): the worker holds a file's record until it has
/// finished that file, and each event naming it holds it until handled or dropped, so neither
/// "Clear Log", the end of the window nor posting to no window frees a record in use.
class TDigestorThread : public TThread {
public:
    /// Created suspended, not freeing itself, with no types, queue or window.
    TDigestorThread();
    /// For a thread that does not free itself: stops the body and waits for it first.
    ~TDigestorThread() override;

    /// Abandons the current file at the next buffer.
    void SkipFile() { SkipRequested = true; }
    /// Posts nothing from now on.
    void DetachWindow() { WindowHandle = 0; }

    /// The types for the next file; read once at the start of each file.
    std::atomic<THashTypes> HashTypes{0};
    /// Set before Start, read only by the worker afterwards.
    std::shared_ptr<TFileQueue> FileQueue;
    std::atomic<THandle> WindowHandle{0};
    /// The most bytes read and hashed in one step; set before Start.
    std::uint32_t BufferSize = 0x40000;
    /// Threads that share the hashing, this one (which also reads) included; 0 for one per
    /// core. Set before Start.
    unsigned LaneCount = 0;
    /// Bytes read and hashed since the start, over all files; only grows.
    std::atomic<std::int64_t> TotalBytes{0};
    std::atomic<bool> SkipRequested{false};
    /// From taking a file while idle until finding the queue empty.
    std::atomic<bool> Working{false};

protected:
    void Execute() override;

    /// One digestor per type, each used by one thread at a time; a derived class may put its own
    /// in before Start (the tests put in digestors that act or fail at a chosen buffer).
    std::unique_ptr<TDigestorList> Digestors;

private:
    struct TPreparedFile;
    struct THashAhead;
    class TReadAhead;

    void SetWorking(bool working);
    void ProcessFile(TPreparedFile& file);
    /// Hashes the file, or reports it as hashed where it was read ahead; true when its record
    /// holds its digests so, false when Digestors hold them.
    bool HashFileContents(TPreparedFile& file);
    /// Reports a file hashed where it was read ahead, hashing its bytes anew when `types` are not
    /// the ones it was hashed with; returns as HashFileContents.
    bool HashKeptBytes(TPreparedFile& file, THashTypes types);
    void HashStream(TFileStream& stream, THashTypes types);
    void ReportError(const std::exception& error, const THashFilePtr& record);
    void PostEvent(TWorkerEvent kind, THashFilePtr record = nullptr);
    void PostProgress(int percent);

    /// The queued item's own types for the file being hashed, 0 for HashTypes; only the worker
    /// touches it.
    THashTypes FileTypes = 0;
    /// The hashing lanes, the read buffers and the read-ahead of the next files, made once for
    /// the life of the body.
    struct TPipeline;
    std::unique_ptr<TPipeline> Pipeline;
    /// The record of the file last taken while working; only the worker touches it.
    THashFilePtr CurrentRecord;
};
