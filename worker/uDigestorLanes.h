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

/// Lanes that hash the same buffers, each with its own share of the active digestors of a
/// TDigestorList, so that a file read once keeps several cores busy. The thread that drives them
/// is the first lane; every other lane is a thread of its own.
///
/// The driver calls Assign at the start of each file, then Post for each buffer it has read and
/// Finish for each buffer in turn. At most two buffers are posted and not yet finished: the
/// driver reads the next buffer while the lanes hash the current one, and a lane that is ahead
/// may start on the next one while another still hashes the current one. A posted buffer belongs
/// to the lanes until Finish for it (or Drain) returns.
class TDigestorLanes {
public:
    /// Makes `count` lanes (at least one, at most one per hash type): the driver and `count - 1`
    /// threads, which sleep until a buffer is posted.
    explicit TDigestorLanes(unsigned count);
    /// Waits for the posted buffers, then stops and joins the threads.
    ~TDigestorLanes();
    TDigestorLanes(const TDigestorLanes&) = delete;
    TDigestorLanes& operator=(const TDigestorLanes&) = delete;

    /// Shares the active members of `list` over the lanes, balanced by their cost per byte and
    /// the driver's cost of reading; the list must stay until the next Assign. Only while no
    /// buffer is posted and not finished.
    void Assign(TDigestorList& list);
    /// Hands `size` bytes at `data` to the other lanes and returns at once; at most one buffer may
    /// wait for Finish before.
    void Post(const std::uint8_t* data, std::uint32_t size);
    /// Hashes the driver's share of the oldest posted buffer that is not finished, waits until
    /// every lane is done with it, then raises the first error a lane met in it.
    void Finish();
    /// Waits until the other lanes are done with every posted buffer and leaves any error
    /// unraised: for a driver that stops early or is already unwinding.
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
    static constexpr std::uint64_t NoError = ~std::uint64_t{0};

    struct TLane {
        /// Buffers this lane is done with, counted like Posted.
        std::atomic<std::uint64_t> Done{0};
        std::array<TDigestor*, HashTypeCount> Share{};
        unsigned ShareCount = 0;
        /// The first error of the file, met in buffer ErrorAt; the lane hashes no more after it.
        /// Written under Lock; read without it only by the lane itself.
        std::exception_ptr Error;
        std::uint64_t ErrorAt = NoError;
        std::thread Thread; ///< none for the first lane, the driver's
    };
    struct TSlot {
        const std::uint8_t* Data = nullptr;
        std::uint32_t Size = 0;
    };

    void Run(TLane& lane);
    /// Feeds buffer `number` to every digestor of the share, unless an earlier buffer failed.
    void HashShare(TLane& lane, std::uint64_t number);
    /// Waits until every lane but the driver is done with `count` buffers.
    void WaitForLanes(std::uint64_t count) noexcept;
    bool LanesDone(std::uint64_t count) const;
    /// Ends and joins the first `running` lanes.
    void Stop(unsigned running) noexcept;

    unsigned LaneCount;
    std::unique_ptr<TLane[]> Lanes;
    unsigned BusyCount = 0;
    /// Buffers finished by Finish, counted like Posted; only the driver touches it.
    std::uint64_t Finished = 0;

    // Posted, the lanes' Done counts and Stopping change only under Lock, so that a thread
    // waiting on a condition misses no change; a thread that spins before it waits reads them
    // without it. A slot is written before Posted counts it, and rewritten only once every lane
    // is done with it.
    std::mutex Lock;
    std::condition_variable PostedChanged;
    std::condition_variable DoneChanged;
    std::array<TSlot, 2> Slots;
    /// Buffers posted since the lanes were made; buffer n sits in Slots[n % 2].
    std::atomic<std::uint64_t> Posted{0};
    std::atomic<bool> Stopping{false};
};
