// A short soak of the worker: twenty seconds of random files, hostile entries and steering, in
// every build, so that the sanitizers watch the threads and the records while it runs.

#include "Soak.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(Soak, ShortRunLosesNoOutcomeAndNoRecord) {
    TSoakOptions options;
    options.Seconds = 20;
    options.SettleSeconds = 8;
    // The sanitizers' allocators keep freed memory for a while; their builds get more room.
    options.MemorySlackMiB = 64;
    const TSoakReport report = RunSoak(options);
    EXPECT_TRUE(report.Ok()) << report.Text();
    EXPECT_GT(report.Hashed, 0u) << report.Text();
    EXPECT_GT(report.Failed, 0u) << report.Text();
    EXPECT_GT(report.Cancelled, 0u) << report.Text();
    std::printf("%s", report.Text().c_str());
}
