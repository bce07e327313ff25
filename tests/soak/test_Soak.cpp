// A short soak of the worker: twenty seconds of random files, hostile entries and steering, in
// every build, so that the sanitizers watch the threads and the records while it runs.

#include "Soak.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The sanitizers' allocators keep freed memory in quarantine (AddressSanitizer up to 256 MiB), so
// their builds' memory grows for a while whatever the program does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double AllowedGrowthMiB = 300;
#else
constexpr double AllowedGrowthMiB = 16;
#endif

} // namespace

TEST(Soak, ShortRunLosesNoOutcomeAndNoRecord) {
    TSoakOptions options;
    options.Seconds = 20;
    options.SettleSeconds = 8;
    options.MemorySlackMiB = AllowedGrowthMiB;
    const TSoakReport report = RunSoak(options);
    EXPECT_TRUE(report.Ok()) << report.Text();
    EXPECT_GT(report.Hashed, 0u) << report.Text();
    EXPECT_GT(report.Failed, 0u) << report.Text();
    EXPECT_GT(report.Cancelled, 0u) << report.Text();
    std::printf("%s", report.Text().c_str());
}
