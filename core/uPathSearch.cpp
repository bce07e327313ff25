#include "uPathSearch.h"

#include "uFileSearch.h"
#include "uThreads.h"

#include <utility>

TPathSearch::TPathSearch(std::shared_ptr<TFileQueue> queue, THandlers handlers)
    : FileQueue(std::move(queue)), Handlers(std::move(handlers)) {}

TPathSearch::~TPathSearch() {
    Stop();
}

void TPathSearch::Add(std::vector<TPath> paths) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(Lock);
        ++Lists;
        generation = Generation;
    }
    Thread.Post([this, paths = std::move(paths), generation] { Search(paths, generation); });
}

void TPathSearch::Stop() {
    std::lock_guard lock(Lock);
    ++Generation;
}

bool TPathSearch::Busy() const {
    std::lock_guard lock(Lock);
    return Lists > 0;
}

bool TPathSearch::Queue(const std::string& path, std::uint64_t generation) {
    // Under the lock, so that no file of a stopped search follows Stop into the queue.
    std::lock_guard lock(Lock);
    if (Generation != generation)
        return false;
    FileQueue->Add(path);
    return true;
}

void TPathSearch::Search(const std::vector<TPath>& paths, std::uint64_t generation) {
    const auto stopped = [this, generation] { return Generation != generation; };
    // Nothing may end the thread: a path that fails is reported, the others still go.
    for (const auto& [given, path] : paths) {
        if (stopped())
            break;
        try {
            switch (GetPathKind(path)) {
            case pkFile:
                Queue(path, generation);
                break;
            case pkFolder:
                SearchFolder(
                    path, [this, generation](const std::string& file) { Queue(file, generation); },
                    [this](const std::string& folder, const std::string& reason) {
                        if (Handlers.FolderError)
                            Handlers.FolderError(folder, reason);
                    },
                    stopped);
                break;
            case pkNone:
                if (Handlers.NotFound)
                    Handlers.NotFound(given);
                break;
            }
        } catch (const std::exception& error) {
            if (Handlers.FolderError)
                Handlers.FolderError(given, error.what());
        }
    }
    {
        std::lock_guard lock(Lock);
        if (Lists > 1) {
            --Lists;
            return;
        }
    }
    // Busy until what Finished posts is on its way, so that whoever waits for the search to end
    // finds it there.
    if (Handlers.Finished)
        Handlers.Finished();
    std::lock_guard lock(Lock);
    --Lists;
}
