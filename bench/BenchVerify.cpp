// digestor-bench verify: the checksum file reader and the real worker, without a window, over
// checksum files: the time from reading each file to its last entry's outcome, as a user waits.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "uVerificationRun.h"

namespace {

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
