#include "uPathSearch.h"

#include "uFileSearch.h"
#include "uThreads.h"

#include <utility>

TPathSearch::TPathSearch(std::shared_ptr<TFileQueue> queue, THandlers handlers)
    : FileQueue(std::move(queue)), Handlers(std::move(handlers)) {}

TPathSearch::~TPathSearch() {
    {
        std::lock_guard lock(Lock);
        Quit = true;
        Stopped = true;
        Lists.clear();
    }
    ListAdded.notify_all();
    if (Thread.joinable())
        Thread.join();
}

void TPathSearch::Add(std::vector<TPath> paths) {
    {
        std::lock_guard lock(Lock);
        Lists.push_back(std::move(paths));
        if (!Thread.joinable())
            Thread = std::thread([this] { Execute(); });
    }
    ListAdded.notify_all();
}

void TPathSearch::Stop() {
    std::lock_guard lock(Lock);
    Lists.clear();
    Stopped = true;
}

bool TPathSearch::Busy() const {
    std::lock_guard lock(Lock);
    return Searching || !Lists.empty();
}

bool TPathSearch::Queue(const std::string& path) {
    // Under the lock, so that no file of a stopped search follows Stop into the queue.
    std::lock_guard lock(Lock);
    if (Stopped)
        return false;
    FileQueue->Add(path);
    return true;
}

void TPathSearch::Execute() {
    for (;;) {
        std::vector<TPath> paths;
        {
            std::unique_lock lock(Lock);
            ListAdded.wait(lock, [this] { return Quit || !Lists.empty(); });
            if (Quit)
                return;
            paths = std::move(Lists.front());
            Lists.pop_front();
            Searching = true;
            Stopped = false;
        }
        // Nothing may end the thread: a path that fails is reported, the others still go.
        for (const auto& [given, path] : paths) {
            try {
                switch (GetPathKind(path)) {
                case pkFile:
                    Queue(path);
                    break;
                case pkFolder:
                    SearchFolder(
                        path, [this](const std::string& file) { Queue(file); },
                        [this](const std::string& folder, const std::string& reason) {
                            if (Handlers.FolderError)
                                Handlers.FolderError(folder, reason);
                        },
                        [this] { return Stopped.load(); });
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
            if (Stopped)
                break;
        }
        {
            std::lock_guard lock(Lock);
            if (!Lists.empty()) {
                Searching = false;
                continue;
            }
        }
        // Busy until what Finished posts is on its way, so that whoever waits for the search to
        // end finds it there.
        if (Handlers.Finished)
            Handlers.Finished();
        std::lock_guard lock(Lock);
        Searching = false;
    }
}
