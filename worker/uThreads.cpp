#include "uThreads.h"

#include "Translations.h"

#include "uArena.h"
#include "uDigestorLanes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <typeinfo>
#include <vector>

// ---------------------------------------------------------------------------------------------
// File queue

// The items, each as its bytes: the path's length and bytes, a byte of flags, then the types and
// the tag where they are not 0. Items are read from the front; the worker's cursor runs ahead of
// the front over the items it has taken ahead.
class TFileQueue::TStore {
public:
    void Push(const TFileQueueItem& item) {
        const std::string& path = item.Path;
        const std::size_t size = TextLengthBytes(path.size()) + path.size() + 1 +
                                 (item.HashTypes != 0 ? sizeof(THashTypes) : 0) +
                                 (item.Tag != 0 ? sizeof(std::uint64_t) : 0) +
                                 (item.LogSerial != 0 ? LogPlaceBytes : 0);
        if (Chunks.empty() || Chunks.back().Capacity - Chunks.back().Used < size) {
            const std::size_t capacity = std::max(size, TByteArena::ChunkSize);
            Chunks.push_back(
                {std::make_unique_for_overwrite<std::uint8_t[]>(capacity), capacity, 0});
        }
        TChunk& chunk = Chunks.back();
        std::uint8_t* at = WriteTextLength(chunk.Data.get() + chunk.Used, path.size());
        std::copy_n(path.data(), path.size(), at);
        at += path.size();
        *at++ = static_cast<std::uint8_t>((item.HashTypes != 0 ? 1 : 0) | (item.Tag != 0 ? 2 : 0) |
                                          (item.LogSerial != 0 ? 4 : 0));
        if (item.HashTypes != 0) {
            std::memcpy(at, &item.HashTypes, sizeof(THashTypes));
            at += sizeof(THashTypes);
        }
        if (item.Tag != 0) {
            std::memcpy(at, &item.Tag, sizeof(std::uint64_t));
            at += sizeof(std::uint64_t);
        }
        if (item.LogSerial != 0) {
            std::memcpy(at, &item.LogSerial, sizeof(std::uint64_t));
            std::memcpy(at + sizeof(std::uint64_t), &item.LogItem, sizeof(std::int32_t));
            at += LogPlaceBytes;
        }
        chunk.Used += size;
        ++Total;
    }

    std::size_t Count() const { return Total; }
    std::size_t Untaken() const { return Total - Ahead; }
    std::size_t AheadCount() const { return Ahead; }
    std::uint64_t FrontSequence() const { return Front; }

    /// Removes the oldest item, into `item` unless null.
    void PopFront(TFileQueueItem* item) {
        while (FrontOffset == Chunks.front().Used && Chunks.size() > 1) {
            Chunks.pop_front();
            FrontOffset = 0;
            if (CursorChunk > 0) {
                --CursorChunk;
            } else {
                CursorOffset = 0;
            }
        }
        FrontOffset = Decode(Chunks.front().Data.get(), FrontOffset, item);
        --Total;
        ++Front;
        if (Ahead > 0) {
            --Ahead;
        } else {
            CursorChunk = 0;
            CursorOffset = FrontOffset;
        }
        if (Total == 0) {
            // The last chunk is kept for the next paths; a long queue's others are gone already.
            Chunks.front().Used = 0;
            FrontOffset = CursorOffset = CursorChunk = 0;
        }
    }

    /// The item at the cursor, which moves past it; returns the item's sequence number.
    std::uint64_t TakeAhead(TFileQueueItem& item) {
        while (CursorOffset == Chunks[CursorChunk].Used && CursorChunk + 1 < Chunks.size()) {
            ++CursorChunk;
            CursorOffset = 0;
        }
        CursorOffset = Decode(Chunks[CursorChunk].Data.get(), CursorOffset, &item);
        return Front + Ahead++;
    }

    void Rewind() {
        CursorChunk = 0;
        CursorOffset = FrontOffset;
        Ahead = 0;
        ++Generation;
    }

    void Clear() {
        std::deque<TChunk>().swap(Chunks);
        FrontOffset = CursorOffset = CursorChunk = 0;
        Front += Total;
        Total = Ahead = 0;
        ++Generation;
    }

    /// Changes with every Clear and Rewind: items taken ahead before are no longer taken.
    std::uint64_t Generation = 0;

private:
    static constexpr std::size_t LogPlaceBytes = sizeof(std::uint64_t) + sizeof(std::int32_t);

    struct TChunk {
        std::unique_ptr<std::uint8_t[]> Data;
        std::size_t Capacity = 0;
        std::size_t Used = 0;
    };

    static std::size_t Decode(const std::uint8_t* data, std::size_t offset, TFileQueueItem* item) {
        const std::uint8_t* at = data + offset;
        const std::size_t length = ReadTextLength(at);
        const std::uint8_t* path = at;
        at += length;
        const std::uint8_t flags = *at++;
        THashTypes types = 0;
        std::uint64_t tag = 0;
        std::uint64_t logSerial = 0;
        std::int32_t logItem = 0;
        if ((flags & 1) != 0) {
            std::memcpy(&types, at, sizeof(THashTypes));
            at += sizeof(THashTypes);
        }
        if ((flags & 2) != 0) {
            std::memcpy(&tag, at, sizeof(std::uint64_t));
            at += sizeof(std::uint64_t);
        }
        if ((flags & 4) != 0) {
            std::memcpy(&logSerial, at, sizeof(std::uint64_t));
            std::memcpy(&logItem, at + sizeof(std::uint64_t), sizeof(std::int32_t));
            at += LogPlaceBytes;
        }
        if (item != nullptr) {
            item->Path.assign(reinterpret_cast<const char*>(path), length);
            item->HashTypes = types;
            item->Tag = tag;
            item->LogItem = logItem;
            item->LogSerial = logSerial;
        }
        return static_cast<std::size_t>(at - data);
    }

    std::deque<TChunk> Chunks;
    std::size_t FrontOffset = 0; ///< of the oldest item, in the first chunk
    std::size_t CursorChunk = 0; ///< where the next item to take ahead is
    std::size_t CursorOffset = 0;
    std::size_t Total = 0;   ///< items in the queue, those taken ahead included
    std::size_t Ahead = 0;   ///< the oldest items, taken ahead
    std::uint64_t Front = 0; ///< the sequence number of the oldest item
};

TFileQueue::TFileQueue() : Items(std::make_unique<TStore>()) {}

TFileQueue::~TFileQueue() = default;

void TFileQueue::Add(std::string path) {
    Add(TFileQueueItem{std::move(path)});
}

void TFileQueue::Add(const TFileQueueItem& item) {
    {
        std::lock_guard lock(Lock);
        Items->Push(item);
        Waiting = Items->Count();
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
    if (Items->Count() == 0) {
        item = TFileQueueItem();
        return false;
    }
    // Whoever took items ahead takes them again: the oldest is this caller's now.
    if (Items->AheadCount() > 0) {
        Items->Rewind();
    }
    Items->PopFront(&item);
    Waiting = Items->Count();
    return true;
}

bool TFileQueue::WaitForPath(std::chrono::milliseconds timeout) {
    std::unique_lock lock(Lock);
    return PathAdded.wait_for(lock, timeout, [this] { return Items->Count() > 0; });
}

void TFileQueue::Clear() {
    std::lock_guard lock(Lock);
    Items->Clear();
    Waiting = 0;
}

std::size_t TFileQueue::Count() {
    return Waiting;
}

bool TFileQueue::TakeAhead(TFileQueueItem& item, TQueueTicket& ticket) {
    std::lock_guard lock(Lock);
    if (Items->Untaken() == 0) {
        return false;
    }
    ticket.Sequence = Items->TakeAhead(item);
    ticket.Generation = Items->Generation;
    return true;
}

bool TFileQueue::WaitForUntaken(std::chrono::milliseconds timeout, const std::atomic<bool>& stop) {
    std::unique_lock lock(Lock);
    return PathAdded.wait_for(lock, timeout, [&] { return Items->Untaken() > 0 || stop; });
}

bool TFileQueue::Start(const TQueueTicket& ticket) {
    {
        std::lock_guard lock(Lock);
        if (ticket.Generation != Items->Generation || Items->AheadCount() == 0) {
            return false;
        }
        if (ticket.Sequence == Items->FrontSequence()) {
            Items->PopFront(nullptr);
            Waiting = Items->Count();
            return true;
        }
        // An older item was taken ahead and never started (by a worker that was ending as
        // another began): every item is taken again in its turn.
        Items->Rewind();
    }
    PathAdded.notify_all();
    return false;
}

void TFileQueue::Rewind() {
    {
        std::lock_guard lock(Lock);
        Items->Rewind();
    }
    PathAdded.notify_all();
}

void TFileQueue::Wake() {
    { std::lock_guard lock(Lock); }
    PathAdded.notify_all();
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

// How many files, and how many bytes of them, may be read ahead: enough that neither thread
// waits for the other while the window or another program takes a core for a while, little
// enough that the memory they hold does not count.
constexpr std::size_t MostFilesAhead = 64;
constexpr std::size_t MostBytesAhead = 4 << 20;
// The thread reading ahead, once it waits for room, is woken when there is room for a batch of
// files, not for each: on a busy machine every wake-up costs a switch of threads, which takes
// longer than a small file. (The worker waits only when it has no file left to read itself.)
constexpr std::size_t FilesPerWakeUp = 16;
// The thread reading ahead claims this many files at a time (its room may then hold their bytes
// beyond MostBytesAhead, a few buffers at most).
constexpr std::size_t ClaimsAtOnce = 4;

// How long the thread that reads ahead waits for a path before it looks at its stop request
// again; a path added wakes it at once.
constexpr std::chrono::milliseconds ReadAheadIdleSleep{50};

// A small file's first bytes are read ahead into a buffer that goes from file to file; a larger
// one gets a buffer of its own for the while. Every place the read-ahead has keeps one at most.
constexpr std::size_t KeptAheadBytes = 8 << 10;

// The percentage of a file's progress once `hashed` of the `total` bytes it gave are hashed.
int ProgressPercent(std::int64_t hashed, std::int64_t total) {
    // Past the size the file gave, the end is near but unknown.
    const double done =
        hashed <= total ? static_cast<double>(hashed) / static_cast<double>(total) : 0.99;
    return static_cast<int>(done * 100);
}

} // namespace

// What the thread reading ahead hashes small files with: its own digestors, and the worker's
// types, which a file takes unless its item names its own.
struct TDigestorThread::THashAhead {
    explicit THashAhead(const std::atomic<THashTypes>& types) : Types(types) {}

    TDigestorList Digestors;
    const std::atomic<THashTypes>& Types;
};

// A file taken from the queue and made ready to hash: its record with its properties read and its
// stream opened with its first bytes read, or the error either step met, to be raised when the
// file's turn comes, in the order the file would have met it. The object serves file after file,
// so that a small file costs no allocations but its record's.
struct TDigestorThread::TPreparedFile {
    TFileQueueItem Item;
    TQueueTicket Ticket;
    THashFilePtr Record;
    std::exception_ptr PropertiesError;
    std::optional<TFileStream> Stream;
    std::exception_ptr OpenError;
    std::size_t BytesAhead = 0;
    /// Of KeptAheadBytes, kept while no stream reads into it.
    std::unique_ptr<char[]> AheadBuffer;
    /// The file was read to its end (its BytesAhead kept in AheadBuffer), closed and hashed
    /// where it was prepared, with HashedTypes, into its record; the worker reports it so, or
    /// hashes the bytes kept anew when the types changed meanwhile.
    bool HashedAhead = false;
    THashTypes HashedTypes = 0;
    /// The size the file gave, of a file HashedAhead.
    std::int64_t WholeSize = 0;

    /// `folder`: the folder of the file prepared before, kept open for this one; null for none.
    /// `hasher`: to hash a small file where it is read; null to leave it to the worker.
    void Prepare(std::uint32_t bufferSize, TOpenFolder* folder, THashAhead* hasher = nullptr) {
        // The events hold the record too; whoever lets go last frees it. Without a window that
        // is the worker, once it has taken the next file or gone idle.
        // A copy: the item's path keeps its room for the next path taken from the queue, which
        // is copied into it while the queue is locked.
        Record = std::make_shared<THashFile>(Item.Path);
        Record->Tag = Item.Tag;
        Record->LogItem = Item.LogItem;
        Record->LogSerial = Item.LogSerial;
        Record->FillsLogItem = Item.LogSerial != 0;
        // The path is looked up once for the properties and the stream; a link at its end, or a
        // file that cannot be opened, is examined by the path first and opened then, as the
        // properties and the error of the open each say something of their own.
        TOpenFile opened;
        const bool open = folder != nullptr ? opened.Open(Record->FileName, *folder)
                                            : opened.Open(Record->FileName);
        try {
            if (open) {
                Record->ReadProperties(opened);
            } else {
                Record->ReadProperties();
            }
        } catch (...) {
            PropertiesError = std::current_exception();
            return;
        }
        try {
            if (open) {
                Stream.emplace(Record->FileName, std::move(opened));
            } else {
                Stream.emplace(Record->FileName);
            }
            // A regular file's first buffer; a FIFO or device is read when its turn comes.
            if (Stream->IsRegular()) {
                const std::int64_t left = Stream->Size() - Stream->Position();
                // A byte more than the size of a file that fits in a buffer: its end is seen
                // here, and the worker reads nothing.
                const bool whole = left < bufferSize;
                const auto count = static_cast<std::size_t>(
                    whole ? left + 1 : std::min<std::int64_t>(bufferSize, left));
                if (count <= KeptAheadBytes) {
                    if (!AheadBuffer) {
                        AheadBuffer = std::make_unique_for_overwrite<char[]>(KeptAheadBytes);
                    }
                    BytesAhead = Stream->ReadAhead(count, std::move(AheadBuffer), KeptAheadBytes);
                } else {
                    BytesAhead = Stream->ReadAhead(count);
                }
                if (hasher != nullptr && whole && count <= KeptAheadBytes &&
                    Stream->HoldsWholeFile()) {
                    HashWhole(*hasher);
                }
            }
        } catch (...) {
            OpenError = std::current_exception();
        }
    }

    /// Hashes the file, read whole into AheadBuffer, into its record, and closes it.
    void HashWhole(THashAhead& hasher) noexcept {
        try {
            const THashTypes types =
                (Item.HashTypes != 0 ? Item.HashTypes : hasher.Types.load()) & AllHashTypes();
            const std::string_view bytes = Stream->AheadBytes();
            hasher.Digestors.Start(types);
            hasher.Digestors.Update(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::uint32_t>(bytes.size()));
            hasher.Digestors.Finalize();
            hasher.Digestors.CollectHashes(Record->Hashes);
            HashedTypes = types;
            WholeSize = Stream->Size();
            HashedAhead = true;
            CloseStream();
        } catch (...) {
            // The worker hashes the file as any other and meets the error in its turn.
            Record->Hashes.Clear();
        }
    }

    /// Closes the file, keeping the buffer its first bytes were read into.
    void CloseStream() noexcept {
        if (Stream) {
            std::size_t capacity = 0;
            std::unique_ptr<char[]> buffer = Stream->TakeAheadBuffer(capacity);
            if (capacity == KeptAheadBytes) {
                AheadBuffer = std::move(buffer);
            }
            Stream.reset();
        }
    }

    /// Lets go of the file (the stream, the record, the errors), to serve the next one.
    void Finish() noexcept {
        CloseStream();
        Record.reset();
        PropertiesError = nullptr;
        OpenError = nullptr;
        BytesAhead = 0;
        HashedAhead = false;
    }
};

namespace {

// Finishes the file the worker has taken when its turn ends, whichever way it ends.
template <class TFile> struct TFinishFile {
    TFile& File;
    ~TFinishFile() { File.Finish(); }
};

} // namespace

// The other core's share of many small files: while the worker hashes a file and reports it,
// this thread takes the next paths of the queue in their order, opens them, reads their
// properties and their first buffer. The worker then takes them in the same order and reports
// each file as if it had done all of it itself. A path taken ahead stays in the queue until the
// worker starts it, so the queue's count and Cancel see it as waiting.
//
// The files go round a ring of places, claimed in the queue's order: a place is claimed with the
// path it takes ahead, filled, then ready. The worker takes the oldest place once it is ready and
// keeps it until it takes the next, so that neither allocates a place per file. A worker that
// finds the oldest place not ready yet fills the next unclaimed one itself rather than wait:
// opening and examining files costs more than hashing small ones, and so both threads share it.
// Whichever thread fills a place reads a small file to its end, hashes it and closes it, leaving
// the worker only its report: a file is then handled on one core from its opening to its
// digests, as its descriptor, its bytes and its digests handed from core to core would cost more
// than hashing it.
class TDigestorThread::TReadAhead {
public:
    /// `ended`: the worker's termination request; nothing is taken ahead once it is set.
    /// `hasher`: to hash small files with; null to leave every file to the worker.
    TReadAhead(std::shared_ptr<TFileQueue> queue, std::uint32_t bufferSize,
               const std::atomic<bool>& ended, std::unique_ptr<THashAhead> hasher)
        : Queue(std::move(queue)), BufferSize(bufferSize), Ended(ended), Hasher(std::move(hasher)),
          WorkerHasher(Hasher ? std::make_unique<THashAhead>(Hasher->Types) : nullptr),
          Places(MostFilesAhead + 1), Filled(MostFilesAhead + 1, 0), Thread([this] { Run(); }) {}

    ~TReadAhead() {
        {
            std::lock_guard lock(Lock);
            Stopping = true;
        }
        Room.notify_all();
        Queue->Wake();
        Thread.join();
        // What was read ahead and not started goes back to the queue, to be taken again in its
        // turn by whoever takes it next.
        for (TPreparedFile& place : Places) {
            place.Finish();
        }
        Queue->Rewind();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    /// The next file of the queue, made ready, the worker's until it takes the next or calls
    /// Release; null when no path waits any more or `stop` is set. Called by the worker only.
    TPreparedFile* Take(const std::atomic<bool>& stop) {
        std::unique_lock lock(Lock);
        for (;;) {
            if (Claimed > 0 && Filled[First] != 0) {
                TPreparedFile& file = Places[First];
                Filled[First] = 0;
                First = (First + 1) % Places.size();
                --Claimed;
                Bytes -= file.BytesAhead;
                const bool wake = ReaderWaits && Claimed <= MostFilesAhead - FilesPerWakeUp;
                lock.unlock();
                if (wake) {
                    Room.notify_one();
                }
                return &file;
            }
            if (stop || Queue->Count() == 0) {
                return nullptr;
            }
            if (TPreparedFile* place = Claim()) {
                const std::size_t at = static_cast<std::size_t>(place - Places.data());
                lock.unlock();
                place->Prepare(BufferSize, &WorkerFolder, WorkerHasher.get());
                lock.lock();
                Complete(at);
                continue;
            }
            // Short waits: Cancel empties the queue without telling this object.
            WorkerWaits = true;
            Ready.wait_for(lock, std::chrono::milliseconds(2));
            WorkerWaits = false;
        }
    }

    /// Lets go of every file read ahead (they are read again in their turn) and of the buffers
    /// kept: for an idle worker, whose files must not stay open. Called by the worker only.
    void Release() {
        std::unique_lock lock(Lock);
        // A place still being filled is the other thread's; the ready ones are let go of where
        // they are, and the worker takes them later as places of no file (their tickets are
        // stale once the queue is rewound).
        bool filesReady = false;
        for (std::size_t k = 0; k < Claimed; ++k) {
            const std::size_t at = (First + k) % Places.size();
            if (Filled[at] != 0) {
                Bytes -= Places[at].BytesAhead;
                Places[at].Finish();
                filesReady = true;
            }
        }
        for (std::size_t at = 0; at < Places.size(); ++at) {
            if (!IsFilling(at)) {
                Places[at].AheadBuffer.reset();
            }
        }
        WorkerFolder.Close();
        if (!filesReady) {
            return;
        }
        lock.unlock();
        Queue->Rewind();
        Room.notify_one();
    }

private:
    /// Claims the place after the claimed ones with the next path of the queue; null when there
    /// is no room or no path to take ahead. Lock held: places are claimed in the queue's order.
    TPreparedFile* Claim() {
        if (Claimed >= MostFilesAhead || Bytes >= MostBytesAhead) {
            return nullptr;
        }
        TPreparedFile& place = Places[(First + Claimed) % Places.size()];
        if (!Queue->TakeAhead(place.Item, place.Ticket)) {
            return nullptr;
        }
        ++Claimed;
        return &place;
    }

    /// The place at `at` is filled. Lock held.
    void Complete(std::size_t at) {
        Filled[at] = 1;
        Bytes += Places[at].BytesAhead;
    }

    /// Whether the place at `at` is claimed and not yet filled. Lock held.
    bool IsFilling(std::size_t at) const {
        const std::size_t k = (at + Places.size() - First) % Places.size();
        return k < Claimed && Filled[at] == 0;
    }

    void Run() {
        std::unique_lock lock(Lock);
        for (;;) {
            ReaderWaits = true;
            Room.wait(lock, [this] {
                return Stopping || (Claimed < MostFilesAhead && Bytes < MostBytesAhead);
            });
            ReaderWaits = false;
            if (Stopping) {
                return;
            }
            // A worker that ends takes nothing more; a new one may already take from the queue.
            if (Ended) {
                lock.unlock();
                Folder.Close();
                Queue->WaitForUntaken(ReadAheadIdleSleep, Stopping);
                lock.lock();
                continue;
            }
            // A few places at a time: each taking of the lock is one the worker may wait for.
            std::array<std::size_t, ClaimsAtOnce> claimed{};
            std::size_t count = 0;
            while (count < ClaimsAtOnce) {
                TPreparedFile* const place = Claim();
                if (place == nullptr) {
                    break;
                }
                claimed[count++] = static_cast<std::size_t>(place - Places.data());
            }
            if (count == 0) {
                // The worker gets what there is before this thread waits for more.
                const bool wake = WorkerWaits && Claimed > 0 && Filled[First] != 0;
                lock.unlock();
                if (wake) {
                    Ready.notify_one();
                }
                Folder.Close();
                Queue->WaitForUntaken(ReadAheadIdleSleep, Stopping);
                lock.lock();
                continue;
            }
            for (std::size_t k = 0; k < count; ++k) {
                lock.unlock();
                Places[claimed[k]].Prepare(BufferSize, &Folder, Hasher.get());
                lock.lock();
                Complete(claimed[k]);
                if (WorkerWaits && Filled[First] != 0) {
                    lock.unlock();
                    Ready.notify_one();
                    lock.lock();
                }
            }
        }
    }

    const std::shared_ptr<TFileQueue> Queue;
    const std::uint32_t BufferSize;
    const std::atomic<bool>& Ended;
    /// This thread's alone.
    const std::unique_ptr<THashAhead> Hasher;
    /// The worker's alone, for the small files it reads itself: hashed where they are read too.
    const std::unique_ptr<THashAhead> WorkerHasher;
    std::mutex Lock;
    std::condition_variable Ready; ///< the oldest place is filled, for the worker
    std::condition_variable Room;  ///< there is room for the next file
    /// One place more than may be claimed: the one the worker holds.
    std::vector<TPreparedFile> Places;
    /// By place: 1 once a claimed place is filled.
    std::vector<std::uint8_t> Filled;
    std::size_t First = 0;   ///< the oldest claimed place
    std::size_t Claimed = 0; ///< places claimed, from First on, filled or being filled
    std::size_t Bytes = 0;   ///< read ahead into the places filled
    bool WorkerWaits = false;
    bool ReaderWaits = false;
    std::atomic<bool> Stopping{false};
    /// The folder of the file this thread read ahead last; its alone.
    TOpenFolder Folder;
    /// The folder of the file the worker read ahead last; the worker's alone.
    TOpenFolder WorkerFolder;
    // Last: it starts once everything it uses is there.
    std::thread Thread;
};

// Two buffers: the lanes hash one while the worker reads the next file bytes into the other.
struct TDigestorThread::TPipeline {
    TPipeline(std::uint32_t bufferSize, unsigned laneCount,
              const std::shared_ptr<TFileQueue>& queue, const std::atomic<bool>& ended,
              std::unique_ptr<THashAhead> hasher)
        : Buffers{AllocateBuffer(bufferSize), AllocateBuffer(bufferSize)}, Lanes(laneCount),
          // One core reads nothing ahead: the thread would only take turns with the worker.
          ReadAhead(laneCount > 1
                        ? std::make_unique<TReadAhead>(queue, bufferSize, ended, std::move(hasher))
                        : nullptr) {}

    std::array<TBuffer, 2> Buffers;
    // After the buffers, so that it goes first and its lanes let go of them.
    TDigestorLanes Lanes;
    std::unique_ptr<TReadAhead> ReadAhead;
    /// The file being hashed when none is read ahead.
    TPreparedFile File;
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
    // A derived class's own digestors (the tests' probes) are to see every byte: nothing is
    // hashed ahead with others then.
    auto hasher = std::make_unique<THashAhead>(HashTypes);
    for (std::size_t t = 0; t < HashTypeCount; ++t) {
        const TDigestor* const own = Digestors->Items[t].get();
        const TDigestor* const other = hasher->Digestors.Items[t].get();
        if ((own == nullptr) != (other == nullptr) ||
            (own != nullptr && typeid(*own) != typeid(*other))) {
            hasher.reset();
            break;
        }
    }
    // Made once for all files: threads started or buffers allocated per file would be a cost
    // that shows on many small files.
    Pipeline = std::make_unique<TPipeline>(
        BufferSize, LaneCount > 0 ? LaneCount : TDigestorLanes::DefaultCount(), FileQueue,
        Terminated, std::move(hasher));
    TReadAhead* readAhead = Pipeline->ReadAhead.get();
    while (!Terminated) {
        FileQueue->WaitForPath(IdleSleep);
        while (!Terminated && FileQueue->Count() > 0) {
            // Working before a path leaves the queue: whoever looks at the queue first and then
            // at Working sees a queued path or a working thread, never neither.
            SetWorking(true);
            TPreparedFile* file = nullptr;
            if (readAhead != nullptr) {
                file = readAhead->Take(Terminated);
                if (file == nullptr) {
                    break;
                }
            } else {
                file = &Pipeline->File;
                if (!FileQueue->Pop(file->Item)) {
                    break;
                }
            }
            const TFinishFile<TPreparedFile> finish{*file};
            if (readAhead != nullptr) {
                // A file of a queue that Cancel emptied meanwhile is not worked on.
                if (!FileQueue->Start(file->Ticket)) {
                    continue;
                }
            } else {
                file->Prepare(BufferSize, nullptr);
            }
            // A skip asked for meanwhile was meant for the file before, not for this one.
            SetWorking(true);
            ProcessFile(*file);
        }
        if (!Terminated) {
            if (readAhead != nullptr) {
                readAhead->Release();
            }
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

void TDigestorThread::ProcessFile(TPreparedFile& file) {
    const THashFilePtr record = file.Record;
    CurrentRecord = record;
    FileTypes = file.Item.HashTypes;
    PostEvent(weFileStarted, record);
    try {
        if (file.PropertiesError) {
            std::rethrow_exception(file.PropertiesError);
        }
        PostEvent(weFileProperties, record);
        const bool hashedAhead = HashFileContents(file);
        if (!Terminated && !SkipRequested) {
            if (!hashedAhead) {
                Digestors->CollectHashes(record->Hashes);
            }
            PostEvent(weFileHashed, record);
        } else if (hashedAhead) {
            // Stored where the file was read; a file that did not end hashed holds none.
            record->Hashes.Clear();
        }
    } catch (const std::exception& error) {
        ReportError(error, record);
    } catch (...) {
        ReportError(Exception(Tr("TDigestorThread", "Unknown error")), record);
    }
}

bool TDigestorThread::HashFileContents(TPreparedFile& file) {
    if (file.OpenError) {
        std::rethrow_exception(file.OpenError);
    }
    // htNone has no digestor; the window never sets it, but nothing it sets may break the list.
    const THashTypes types = (FileTypes != 0 ? FileTypes : HashTypes.load()) & AllHashTypes();
    if (file.HashedAhead) {
        return HashKeptBytes(file, types);
    }
    HashStream(*file.Stream, types);
    // Closed here rather than with the next file, so that the file is free once reported.
    file.CloseStream();
    return false;
}

bool TDigestorThread::HashKeptBytes(TPreparedFile& file, THashTypes types) {
    // Reported as HashStream reports a file of one buffer; hashed anew with types changed since.
    const bool same = file.HashedTypes == types;
    if (!same) {
        file.Record->Hashes.Clear();
        Digestors->Start(types);
    }
    PostProgress(0);
    if (Terminated || SkipRequested) {
        return same;
    }
    const auto size = static_cast<std::uint32_t>(file.BytesAhead);
    if (size > 0) {
        if (!same) {
            Digestors->Update(reinterpret_cast<const std::uint8_t*>(file.AheadBuffer.get()), size);
        }
        TotalBytes += size;
        PostProgress(ProgressPercent(size, file.WholeSize));
    }
    if (!Terminated && !SkipRequested) {
        if (!same) {
            Digestors->Finalize();
        }
        PostProgress(100);
    }
    return same;
}

void TDigestorThread::HashStream(TFileStream& stream, THashTypes types) {
    PostProgress(0);
    Digestors->Start(types);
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
        PostProgress(ProgressPercent(hashed, total));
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
