// digestor-bench pipeline: the real worker, without a window, over the given files: the time from
// queueing the paths to the last file's outcome, as a user waits for it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchRegistry.h"
#include "BenchTree.h"
#include "uDigestor.h"
#include "uFileSearch.h"
#include "uThreads.h"

namespace {

using TClock = std::chrono::steady_clock;

// The worker polls its queue every 200 ms when idle. To time the work and not the poll, the
// paths are queued while the worker is busy with a first file of no length: as that file starts
// (the receiver runs on the worker thread, which waits for it), the clock starts and the paths
// go into the queue, so the worker takes them without a pause.
const std::string LeadFile = "/dev/null";

class TPipelineReceiver : public TWorkerReceiver {
public:
    TPipelineReceiver(TFileQueue& queue, const std::vector<std::string>& paths)
        : Queue(queue), Paths(paths) {}

    /// Waits for the outcome of every file; returns the seconds from queueing to the last one.
    double Wait() {
        std::unique_lock lock(Lock);
        AllDone.wait(lock, [this] { return Done == Paths.size(); });
        return std::chrono::duration<double>(Ended - Started).count();
    }

    std::size_t Failed = 0; ///< read after Wait

protected:
    void ReceiveReport(TWorkerReport report) override {
        const TWorkerEvent kind = report.Kind;
        if (kind == weFileStarted && !Lead) {
            Lead = report.Record;
            Started = TClock::now();
            for (const auto& path : Paths) {
                Queue.Add(path);
            }
            return;
        }
        // By the record, not its name: the name would cost the bench a look into every record.
        const bool measured = report.Record && report.Record != Lead;
        if (measured && kind == weError) {
            ++Failed;
            if (Failed <= 5) {
                std::fprintf(stderr, "%s: %s%s%s\n", report.Record->FileName.c_str(),
                             report.Text.c_str(), report.Reason.empty() ? "" : ": ",
                             report.Reason.c_str());
            }
        }
        if (measured && (kind == weFileHashed || kind == weError)) {
            std::lock_guard lock(Lock);
            ++Done;
            // The clock is read once: reading it for every file would be the bench's own cost.
            if (Done == Paths.size()) {
                Ended = TClock::now();
                AllDone.notify_all();
            }
        }
    }

private:
    TFileQueue& Queue;
    const std::vector<std::string>& Paths;
    // Touched by the worker thread only, until Wait has seen Done complete under the lock.
    /// The lead file's record, once it started; held, so that no other record takes its place.
    THashFilePtr Lead;
    TClock::time_point Started;

    std::mutex Lock;
    std::condition_variable AllDone;
    TClock::time_point Ended;
    std::size_t Done = 0;
};

std::int64_t FileBytes(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

// Drops the file's pages from the page cache, so that the run reads it from the disk, as `dd
// iflag=nocache` would; dirty pages are written first, since only clean ones can be dropped.
void EvictFromPageCache(const std::string& path) {
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        return;
    }
    fdatasync(handle);
    posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
    close(handle);
}

int RunPipeline(const std::vector<std::string>& args) {
    // The switches of this subcommand alone; the options all timings share are read from the rest.
    bool cold = false;
    unsigned threads = 0;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--cold") {
            cold = true;
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
            threads = static_cast<unsigned>(std::stoul(args[++i]));
        } else {
            rest.push_back(args[i]);
        }
    }
    const TBenchOptions options = ParseBenchOptions(rest);
    const bool csv = options.Csv;
    const THashTypes types = options.Types;
    std::vector<std::string> folders = options.Paths;
    std::unique_ptr<TBenchTree> tree;
    if (options.Files > 0) {
        tree = std::make_unique<TBenchTree>(options.Files);
        folders.push_back(tree->Path());
    }
    std::vector<std::string> paths;
    for (const std::string& path : folders) {
        if (GetPathKind(path) == pkFolder) {
            SearchFolder(path, [&paths](const std::string& file) { paths.push_back(file); });
        } else {
            paths.push_back(path);
        }
    }
    if (!options.HaveTypes || paths.empty()) {
        throw std::invalid_argument(
            "usage: pipeline [--csv] [--cold] [--threads N] [--files N] --types LIST FILE...");
    }
    std::int64_t bytes = 0;
    for (const auto& path : paths) {
        bytes += FileBytes(path);
        if (cold) {
            EvictFromPageCache(path);
        }
    }

    const auto queue = std::make_shared<TFileQueue>();
    TPipelineReceiver receiver(*queue, paths);
    TReceiverRegistration registration(receiver);
    double seconds = 0;
    {
        TDigestorThread worker;
        worker.WindowHandle = registration.Handle;
        worker.FileQueue = queue;
        worker.HashTypes = types;
        worker.LaneCount = threads;
        queue->Add(LeadFile);
        worker.Start();
        seconds = receiver.Wait();
        worker.DetachWindow();
    } // the worker stops and is waited for here

    const double mbps = seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
    if (csv) {
        std::printf("files,bytes,seconds,mbps\n%zu,%lld,%.4f,%.1f\n", paths.size(),
                    static_cast<long long>(bytes), seconds, mbps);
    } else {
        std::printf("types:   %s\nfiles:   %zu\nbytes:   %lld\nseconds: %.4f\nMB/s:    %.1f\n",
                    HashTypesToText(types).c_str(), paths.size(), static_cast<long long>(bytes),
                    seconds, mbps);
    }
    if (receiver.Failed > 0) {
        std::fprintf(stderr, "%zu file(s) failed\n", receiver.Failed);
    }
    return 0;
}

const TBenchRegistrar Registrar({"pipeline",
                                 "[--csv] [--cold] [--threads N] [--files N] --types LIST "
                                 "FILE|FOLDER...",
                                 "the hashing worker over files (folders searched), from queueing "
                                 "to the last file's digests, without a window; --cold: each file "
                                 "dropped from the page cache first; --threads: hashing threads, "
                                 "the reading one included (default one per core); --files: the "
                                 "small-files case, a temporary tree of N files of 1 KiB made, "
                                 "measured and removed",
                                 RunPipeline});

} // namespace
