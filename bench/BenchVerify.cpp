// digestor-bench verify: the checksum file reader and the real worker, without a window, over
// checksum files: the time from reading each file to its last entry's outcome, as a user waits.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "uThreads.h"
#include "uVerificationRun.h"

namespace {

using TClock = std::chrono::steady_clock;

/// Takes the worker's reports for one checksum file straight on the worker's thread, without an
/// event loop, so that the time measured is the reader's and the worker's alone.
class TOwnWorkerReceiver : public TWorkerReceiver {
public:
    TOwnWorkerReceiver(TVerificationRun& run, TFileQueue& queue) : Run(run), Queue(queue) {}

    /// Starts the clock and queues the run's entries. From the first one on the worker thread
    /// owns the run, so that this thread only reads the entries it queues.
    void Start() {
        Started = TClock::now();
        if (Run.Items.empty()) {
            Notify();
        } else {
            Run.Enqueue(Queue);
        }
    }

    double Wait() {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [this] { return Done; });
        return std::chrono::duration<double>(Ended - Started).count();
    }

protected:
    void ReceiveReport(TWorkerReport report) override {
        if (!report.Record) {
            return;
        }
        if (report.Kind == weFileStarted) {
            Run.FileStarted(*report.Record);
        } else if (report.Kind == weFileHashed) {
            Run.FileHashed(*report.Record);
            Notify();
        } else if (report.Kind == weError) {
            Run.FileFailed(*report.Record);
            Notify();
        }
    }

private:
    void Notify() {
        if (!Run.Done()) {
            return;
        }
        std::lock_guard lock(Lock);
        Ended = TClock::now();
        Done = true;
        Changed.notify_all();
    }

    TVerificationRun& Run;
    TFileQueue& Queue;
    TClock::time_point Started;

    std::mutex Lock;
    std::condition_variable Changed;
    TClock::time_point Ended;
    bool Done = false;
};

/// Checks `run` on a hashing worker of its own and returns once every entry has its outcome: the
/// seconds from queueing the entries to the last outcome.
double VerifyWithOwnWorker(TVerificationRun& run) {
    const auto queue = std::make_shared<TFileQueue>();
    TOwnWorkerReceiver receiver(run, *queue);
    TReceiverRegistration registration(receiver);
    TDigestorThread worker;
    worker.WindowHandle = registration.Handle;
    worker.FileQueue = queue;
    worker.Start();
    // The idle worker wakes as soon as the first entry is queued.
    receiver.Start();
    const double seconds = receiver.Wait();
    // Stops posting before the receiver goes; the worker is waited for as it is destroyed.
    worker.DetachWindow();
    return seconds;
}

int RunVerify(const std::vector<std::string>& args) {
    bool csv = false;
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "--csv") {
            csv = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        throw std::invalid_argument("usage: verify [--csv] CHECKSUMFILE...");
    }
    std::size_t entries = 0;
    std::size_t counts[VerifyResultCount] = {};
    std::int64_t unread = 0;
    double seconds = 0;
    for (const std::string& file : files) {
        const auto started = std::chrono::steady_clock::now();
        TVerificationRun run(ReadVerificationFile(file));
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        seconds += VerifyWithOwnWorker(run);
        entries += run.Items.size();
        unread += run.UnreadLines;
        for (int result = 0; result < VerifyResultCount; ++result) {
            counts[result] += run.Count(static_cast<TVerifyResult>(result));
        }
    }
    if (csv) {
        std::printf("entries,ok,failed,missing,errors,unread_lines,seconds\n"
                    "%zu,%zu,%zu,%zu,%zu,%lld,%.4f\n",
                    entries, counts[vrOK], counts[vrFailed], counts[vrMissing], counts[vrError],
                    static_cast<long long>(unread), seconds);
    } else {
        std::printf("entries:      %zu\nok:           %zu\nfailed:       %zu\nmissing:      %zu\n"
                    "errors:       %zu\nunread lines: %lld\nseconds:      %.4f\n",
                    entries, counts[vrOK], counts[vrFailed], counts[vrMissing], counts[vrError],
                    static_cast<long long>(unread), seconds);
    }
    return 0;
}

const TBenchRegistrar Registrar({"verify", "[--csv] CHECKSUMFILE...",
                                 "the checksum file reader and the hashing worker over every "
                                 "entry, from reading to the last outcome, without a window",
                                 RunVerify});

} // namespace
