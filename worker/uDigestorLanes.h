#pragma once

#include "uDigestor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

/// Threads ("lanes") that hash the same buffer at once, each with its own share of the active
/// digestors of a TDigestorList, so that a file read once keeps several cores busy.
///
/// One thread drives it: Assign at the start of each file, then Post and Finish for each buffer.
/// From Post until Finish (or Drain) returns, the buffer and the shared digestors belong to the
/// lanes; the driver may meanwhile read the next buffer into other memory.
class TDigestorLanes {
public:
    /// Starts `count` threads (at least one, at most one per hash type), which sleep until a
    /// buffer is posted.
    explicit TDigestorLanes(unsigned count);
    /// Waits for a posted buffer, then stops and joins the threads.
    ~TDigestorLanes();
    TDigestorLanes(const TDigestorLanes&) = delete;
    TDigestorLanes& operator=(const TDigestorLanes&) = delete;

    /// Shares the active members of `list` over the lanes, balanced by their cost per byte; the
    /// list must stay until the next Assign. Only while no buffer is posted.
    void Assign(TDigestorList& list);
    /// Hands `size` bytes at `data` to every lane with a share and returns at once.
    void Post(const std::uint8_t* data, std::uint32_t size);
    /// Waits until every lane is done with the posted buffer, then raises the first error a lane
    /// met in it.
    void Finish();
    /// Waits until every lane is done with the posted buffer and leaves any error unraised: for
    /// a driver that is already unwinding.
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
    // Apart from its neighbours in memory, so that one lane's ticket and error do not bounce a
    // cache line between the cores of the others.
    struct alignas(64) TLane {
        /// Moved on by the driver for each buffer posted to this lane.
        std::atomic<std::uint32_t> Ticket{0};
        std::array<TDigestor*, HashTypeCount> Share{};
        unsigned ShareCount = 0;
        std::exception_ptr Error;
        std::thread Thread;
    };

    void Run(TLane& lane);
    /// Ends and joins the first `running` lanes.
    void Stop(unsigned running) noexcept;

    unsigned LaneCount;
    std::unique_ptr<TLane[]> Lanes;
    unsigned BusyCount = 0;
    // Written by the driver before it moves the tickets on, read by the lanes after.
    const std::uint8_t* Data = nullptr;
    std::uint32_t Size = 0;
    /// Lanes still hashing the posted buffer; the last one wakes the driver.
    std::atomic<unsigned> Pending{0};
    std::atomic<bool> Stopping{false};
};
