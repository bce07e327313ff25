#pragma once

#include "uJobThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TFileQueue;

/// Queues the files of the paths it is given on a thread of its own, so that a folder of a
/// million files costs the window nothing while it is searched: each path in turn, a file as it
/// is, a folder with every file beneath it (SearchFolder), in the order given and one list after
/// another.
///
/// What it cannot queue goes to the handlers, called on the search's thread.
class TPathSearch {
public:
    struct THandlers {
        /// A path given names nothing (as it was given).
        std::function<void(const std::string& path)> NotFound;
        /// A folder cannot be listed, wholly or in part (its path ends with "/"), and why.
        std::function<void(const std::string& folder, const std::string& reason)> FolderError;
        /// Every list given so far is queued (or was dropped by Stop).
        std::function<void()> Finished;
    };

    /// A path as the user gave it (for the messages) and from the root.
    struct TPath {
        std::string Given;
        std::string Path;
    };

    TPathSearch(std::shared_ptr<TFileQueue> queue, THandlers handlers);
    /// Stops the search and waits for its thread.
    ~TPathSearch();
    TPathSearch(const TPathSearch&) = delete;
    TPathSearch& operator=(const TPathSearch&) = delete;

    /// Queues the files of `paths` after those of the lists given before.
    void Add(std::vector<TPath> paths);
    /// Drops the lists not yet searched; the search in hand queues nothing once this returns.
    void Stop();
    /// A list is being searched or waits.
    bool Busy() const;

private:
    void Search(const std::vector<TPath>& paths, std::uint64_t generation);
    /// Queues `path` unless Stop came since its list was given.
    bool Queue(const std::string& path, std::uint64_t generation);

    const std::shared_ptr<TFileQueue> FileQueue;
    const THandlers Handlers;
    mutable std::mutex Lock;
    /// Lists given and not yet done; written under Lock.
    std::size_t Lists = 0;
    /// Changes with every Stop: a list given before is dropped. Written under Lock.
    std::atomic<std::uint64_t> Generation{0};
    /// Last, so that its thread has ended before anything it uses goes.
    TJobThread Thread;
};
