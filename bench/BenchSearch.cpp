// digestor-bench search: the folder search of the main window's "add path", without a window,
// from the start of the search until every file found is in a file queue.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "uFileSearch.h"
#include "uThreads.h"

namespace {

int BenchSearch(const std::vector<std::string>& args) {
    bool csv = false;
    std::vector<std::string> folders;
    for (const std::string& arg : args) {
        if (arg == "--csv") {
            csv = true;
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 1 || GetPathKind(folders.front()) != pkFolder) {
        std::fprintf(stderr, "usage: digestor-bench search [--csv] DIR (one existing folder)\n");
        return 2;
    }

    const std::string& folder = folders.front();
    TFileQueue queue;
    std::size_t files = 0;
    // The clock covers only the search and the queue additions, not the argument checks or the
    // printing.
    const auto started = std::chrono::steady_clock::now();
    SearchFolder(folder, [&](const std::string& path) {
        queue.Add(path);
        ++files;
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A zero duration, which an almost empty folder can give within the clock's resolution, yields
    // a rate of 0 instead of a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(files) / seconds : 0.0;

    // The callback's own tally is compared with what the queue reports holding; if they differ,
    // nothing is printed to stdout and the exit code is 1, apart from 2 for usage.
    if (queue.Count() != files) {
        std::fprintf(stderr, "queue holds %zu paths, %zu were found\n", queue.Count(), files);
        return 1;
    }
    if (csv) {
        std::printf("files,seconds,files_per_s\n%zu,%.4f,%.0f\n", files, seconds, rate);
    } else {
        std::printf("files:   %zu\nseconds: %.4f\nfiles/s: %.0f\n", files, seconds, rate);
    }
    return 0;
}

const TBenchRegistrar Registrar({"search", "[--csv] DIR",
                                 "the recursive folder search of adding a folder, until every "
                                 "file is queued, without a window",
                                 BenchSearch});

} // namespace
