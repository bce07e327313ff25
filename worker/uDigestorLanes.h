#pragma once

#include "uDigestor.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

/// Lanes that hash the same buffer at once, each with its own share of the active digestors of
/// a TDigestorList, so that a file read once keeps several cores busy. The thread that drives
/// them is the first lane; every other lane is a thread of its own.
///
/// The driver calls Assign at the start of each file, then Post and Finish for each buffer. From
/// Post until Finish (or Drain) returns, the buffer and the shared digestors belong to the
/// lanes; in between, the driver reads the next buffer into other memory, and Finish then hashes
/// the driver's own share before it waits for the others.
class TDigestorLanes {
public:
    /// Makes `count` lanes (at least one, at most one per hash type): the driver and `count - 1`
    /// threads, which sleep until a buffer is posted.
    explicit TDigestorLanes(unsigned count);
    /// Waits for a posted buffer, then stops and joins the threads.
    ~TDigestorLanes();
    TDigestorLanes(const TDigestorLanes&) = delete;
    TDigestorLanes& operator=(const TDigestorLanes&) = delete;

    /// Shares the active members of `list` over the lanes, balanced by their cost per byte and
    /// the driver's cost of reading; the list must stay until the next Assign. Only while no
    /// buffer is posted.
    void Assign(TDigestorList& list);
    /// Hands `size` bytes at `data` to every other lane with a share and returns at once.
    void Post(const std::uint8_t* data, std::uint32_t size);
    /// Hashes the driver's share of the posted buffer, waits until every lane is done with it,
    /// then raises the first error a lane met in it.
    void Finish();
    /// Waits until every other lane is done with the posted buffer and leaves any error
    /// unraised: for a driver that is already unwinding.
    void Drain() noexcept;

    unsigned Count() const { return LaneCount; }
    /// Lanes with a share since the last Assign.
    unsigned Busy() const { return BusyCount; }

    /// One lane per core, at least one.
    static unsigned DefaultCount();
    /// Whether lanes hash `types` sooner than the reading thread alone: not when the set is so
    /// cheap (CRC32 alone) that waking a lane costs about as much as hashing the buffer.
    static bool Gain(THashTypes types);

private:
    struct TLane {
        /// Moved on by the driver for each buffer posted to this lane (not the driver's own).
        std::atomic<std::uint64_t> Ticket{0};
        std::condition_variable Posted;
        std::array<TDigestor*, HashTypeCount> Share{};
        unsigned ShareCount = 0;
        std::exception_ptr Error;
        std::thread Thread; ///< none for the first lane, the driver's
    };

    void Run(TLane& lane);
    /// Feeds the buffer to every digestor of the share; the first error is kept, not raised.
    static std::exception_ptr HashShare(const TLane& lane, const std::uint8_t* data,
                                        std::uint32_t size);
    /// Ends and joins the first `running` lanes.
    void Stop(unsigned running) noexcept;

    unsigned LaneCount;
    std::unique_ptr<TLane[]> Lanes;
    unsigned BusyCount = 0;

    // The tickets, Pending and Stopping change only under Lock, so that a thread waiting on a
    // condition misses no change; a thread that spins before it waits reads them without it.
    // Lock also hands the buffer, the shares and the errors between the driver and the lanes.
    std::mutex Lock;
    std::condition_variable Done;
    const std::uint8_t* Data = nullptr;
    std::uint32_t Size = 0;
    /// Threads still hashing the posted buffer; the last one wakes the driver.
    std::atomic<unsigned> Pending{0};
    std::atomic<bool> Stopping{false};
};
