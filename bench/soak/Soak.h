#pragma once

// The soak run: the real worker and the run that owns it (THashRun), steered as a user would for
// minutes on end, over a random mix of files and hostile entries. digestor-bench soak runs it at
// length; a short form runs in the tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TSoakOptions {
    double Seconds = 600;
    /// The random sequence; the same seed repeats the same choices (not the same timing).
    std::uint32_t Seed = 1;
    /// From this many seconds on, the process's memory must not grow any more.
    double SettleSeconds = 60;
    /// Growth allowed after settling, in MiB: allocator caches and the sanitizers' own pools.
    double MemorySlackMiB = 16;
    /// Called about once a second with a line of progress; may be empty.
    std::function<void(const std::string& line)> Progress;
};

struct TSoakReport {
    std::size_t Queued = 0;  ///< paths put into the queue
    std::size_t Dropped = 0; ///< taken back out by Cancel before the worker took them
    std::size_t Started = 0; ///< files the worker took
    std::size_t Hashed = 0;
    std::size_t Failed = 0;
    std::size_t Cancelled = 0; ///< skipped or cancelled while being read
    std::size_t Verified = 0;  ///< hashed files whose digests were checked against their content
    std::size_t Skips = 0;
    std::size_t LateSkips = 0; ///< skips acknowledged after their file had its outcome
    std::size_t Cancels = 0;
    std::size_t TypeChanges = 0;
    std::size_t LogClears = 0;
    std::int64_t Bytes = 0;
    double SettledMiB = 0; ///< resident memory once settled
    double LastMiB = 0;    ///< resident memory at the end
    double Seconds = 0;
    std::vector<std::string> Problems;

    bool Ok() const { return Problems.empty(); }
    /// The figures, one per line.
    std::string Text() const;
};

/// Runs the soak; throws only when the run cannot be set up.
TSoakReport RunSoak(const TSoakOptions& options);
