#include "uHashRun.h"

#include "../platform/TestFiles.h"
#include "CoreTestSupport.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr THashTypes CRC32AndMD5 = HashTypeBit(htCRC32) | HashTypeBit(htMD5);

/// Everything a run announces, as one line of text each, in order.
class TRunRecorder {
public:
    explicit TRunRecorder(THashRun& run) {
        QObject::connect(&run, &THashRun::BatchStarted, &Context, [this] {
            EXPECT_FALSE(InBatch) << "slices do not nest";
            InBatch = true;
            ++Batches;
        });
        QObject::connect(&run, &THashRun::BatchEnded, &Context, [this] {
            EXPECT_TRUE(InBatch);
            InBatch = false;
        });
        Connect(run, &THashRun::ErrorReported,
                [](const THashFilePtr& record, const std::string& text, const std::string& reason) {
                    return "E " + (record ? record->FileName + ": " : std::string()) + text +
                           (reason.empty() ? "" : " / " + reason);
                });
        Connect(run, &THashRun::FileStarted,
                [](const THashFilePtr& record) { return "S " + record->FileName; });
        Connect(run, &THashRun::PropertiesRead,
                [](const THashFilePtr& record) { return "P " + record->FileName; });
        Connect(run, &THashRun::FileHashed, [](const THashFilePtr& record) {
            return "H " + record->FileName + " " + record->Hashes.GetHash(htMD5);
        });
        Connect(run, &THashRun::FileCancelled,
                [](const THashFilePtr& record) { return "C " + record->FileName; });
        Connect(run, &THashRun::WorkingChanged,
                [](bool working) { return std::string(working ? "working" : "finished"); });
        Connect(run, &THashRun::LogCleared, [] { return std::string("cleared"); });
    }

    /// The lines, without the progress events, whose number depends on the file sizes.
    std::vector<std::string> Lines;
    int Batches = 0;
    bool InBatch = false;
    QObject Context;

private:
    template <class TSignal, class TFormat>
    void Connect(THashRun& run, TSignal signal, TFormat format) {
        QObject::connect(&run, signal, &Context, [this, format](const auto&... args) {
            std::string line = format(args...);
            // Events arrive within slices; clearing the log is the user's, whenever it comes.
            if (line != "cleared") {
                EXPECT_TRUE(InBatch) << line;
            }
            Lines.push_back(std::move(line));
        });
    }
};

class HashRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        Queue = std::make_shared<TFileQueue>();
        Run = std::make_unique<THashRun>(Queue);
        Recorder = std::make_unique<TRunRecorder>(*Run);
    }
    void TearDown() override {
        Run->Stop();
        Recorder.reset();
        Run.reset();
        EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
    }

    bool WaitUntilFinished() {
        return WaitFor([this] {
            return !Recorder->Lines.empty() && Recorder->Lines.back() == "finished" &&
                   !Run->HasBacklog();
        });
    }

    TTempFolder Folder;
    std::shared_ptr<TFileQueue> Queue;
    std::unique_ptr<THashRun> Run;
    std::unique_ptr<TRunRecorder> Recorder;
};

TEST_F(HashRunTest, EventsBecomeSignalsInOrderAndTheLogHoldsEveryStartedFile) {
    const std::string a = Folder.Write("a", "abc");
    const std::string missing = Folder / "missing";
    const std::string b = Folder.Write("b", "");
    Queue->Add(a);
    Queue->Add(missing);
    Queue->Add(b);
    Run->Start(CRC32AndMD5);
    ASSERT_TRUE(WaitUntilFinished());

    EXPECT_EQ(
        Recorder->Lines,
        (std::vector<std::string>{
            "working", "S " + a, "P " + a, "H " + a + " 900150983cd24fb0d6963f7d28e17f72",
            "S " + missing,
            "E " + missing +
                ": [EDigestorError] Failed to read file properties / No such file or directory",
            "S " + b, "P " + b, "H " + b + " d41d8cd98f00b204e9800998ecf8427e", "finished"}));
    ASSERT_EQ(Run->LoggedCount(), 3);
    const TRecordState states[] = {rsHashed, rsFailed, rsHashed};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Run->Log().Items(i)->LogItem, i);
        EXPECT_TRUE(Run->IsInLog(Run->Log().Items(i)));
        EXPECT_EQ(Run->Log().Items(i)->State, states[i]);
    }
    EXPECT_EQ(Run->RecordInProgress(), nullptr);
    EXPECT_EQ(Run->StartedFiles(), 3u);
    EXPECT_FALSE(Run->IsWorking());
}

// A record that "Clear Log" removed while its file was read is still announced as hashed, so
// that a window can show it; the log no longer holds it.
TEST_F(HashRunTest, ClearingTheLogWhileAFileIsReadKeepsItsAnnouncement) {
    const std::string big = Folder.Write("big", PatternBytes(8 << 20));
    bool cleared = false;
    QObject::connect(Run.get(), &THashRun::ProgressChanged, &Recorder->Context, [&](int percent) {
        if (!cleared && percent > 0 && percent < 100) {
            cleared = true;
            Run->ClearLog();
        }
    });
    Queue->Add(big);
    Run->Start(HashTypeBit(htMD2) | HashTypeBit(htMD5));
    ASSERT_TRUE(WaitUntilFinished());
    ASSERT_TRUE(cleared);
    const auto& lines = Recorder->Lines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "cleared");
    EXPECT_EQ(lines[4].rfind("H " + big + " ", 0), 0u);
    EXPECT_EQ(Run->LoggedCount(), 0);
}

// The file being read is the record in progress until the worker reports its end: a skipped file
// is cancelled, not hashed, and its record says so.
TEST_F(HashRunTest, ASkippedFileIsInProgressUntilItsCancelIsReported) {
    const std::string big = Folder.Write("big", PatternBytes(8 << 20));
    const std::string small = Folder.Write("small", "abc");
    THashFilePtr inProgress;
    QObject::connect(Run.get(), &THashRun::ProgressChanged, &Recorder->Context, [&](int percent) {
        if (!inProgress && percent > 0 && percent < 100) {
            inProgress = Run->RecordInProgress();
            Run->SkipFile();
        }
    });
    Queue->Add(big);
    Queue->Add(small);
    Run->Start(HashTypeBit(htMD2));
    ASSERT_TRUE(WaitUntilFinished());
    ASSERT_NE(inProgress, nullptr);
    EXPECT_EQ(inProgress->FileName, big);
    EXPECT_EQ(inProgress->State, rsCancelled);
    EXPECT_NE(std::find(Recorder->Lines.begin(), Recorder->Lines.end(), "C " + big),
              Recorder->Lines.end());
    EXPECT_EQ(Run->Log().Items(1)->State, rsHashed);
    EXPECT_EQ(Run->RecordInProgress(), nullptr);
}

// However long the backlog, the run hands the event loop back after each slice: something else
// posted meanwhile (a click, a repaint) does not wait for the backlog to be delivered.
TEST_F(HashRunTest, ABacklogIsDeliveredInSlicesThatLetOtherEventsThrough) {
    constexpr int Files = 400;
    for (int i = 0; i < Files; ++i)
        Queue->Add(Folder.Write("f" + std::to_string(i), std::to_string(i)));
    // A slow window: every started file costs the slot a millisecond.
    QObject::connect(Run.get(), &THashRun::FileStarted, &Recorder->Context, [] {
        QElapsedTimer busy;
        busy.start();
        while (!busy.hasExpired(1)) {
        }
    });
    Run->Start(HashTypeBit(htCRC32));
    ASSERT_TRUE(WaitFor([&] { return Run->StartedFiles() > 0; }));
    int startedWhenOtherEventRan = -1;
    QTimer::singleShot(0, &Recorder->Context,
                       [&] { startedWhenOtherEventRan = static_cast<int>(Run->StartedFiles()); });
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_GE(startedWhenOtherEventRan, 0);
    EXPECT_LT(startedWhenOtherEventRan, Files);
    EXPECT_GT(Recorder->Batches, 1);
    EXPECT_EQ(Run->LoggedCount(), Files);
}

// A worker that outpaces the window waits once MostReportsWaiting reports wait to be delivered,
// goes on as they are, and is let go by Stop.
TEST_F(HashRunTest, AReporterFasterThanTheWindowWaitsForItAndStopLetsItGo) {
    Run->Start(0);
    constexpr std::size_t Bound = THashRun::MostReportsWaiting;
    std::atomic<std::size_t> posted{0};
    const auto report = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Run->Report({weProgress, 1, nullptr, {}, {}});
            ++posted;
        }
    };
    // The count once it stands still: a reporter that waits.
    const auto standing = [&] {
        std::size_t before = posted;
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::size_t now = posted;
            if (now == before)
                break;
            before = now;
        }
        return before;
    };
    std::thread fast(report, 3 * Bound);
    // Without the event loop nothing is delivered: the reporter stops at the bound, which the
    // worker's own first reports share.
    const std::size_t stopped = standing();
    EXPECT_LE(stopped, Bound);
    EXPECT_GE(stopped, Bound - 8);
    ASSERT_TRUE(WaitFor([&] { return posted == 3 * Bound && !Run->HasBacklog(); }));
    fast.join();

    posted = 0;
    std::thread waiting(report, 2 * Bound);
    EXPECT_LT(standing(), 2 * Bound);
    Run->Stop();
    waiting.join();
    EXPECT_EQ(posted.load(), 2 * Bound);
}

// A handler that fails costs its own step only: the error goes to the general error handling
// once, and the following events are delivered.
TEST_F(HashRunTest, AFailingHandlerIsReportedOnceAndTheRunGoesOn) {
    static std::vector<std::string> handled;
    handled.clear();
    SetErrorHandler([](const std::exception& error) { handled.push_back(error.what()); });
    const std::string a = Folder.Write("a", "a");
    const std::string b = Folder.Write("b", "b");
    QObject::connect(Run.get(), &THashRun::FileStarted, &Recorder->Context,
                     [&](const THashFilePtr& record) {
                         if (record->FileName == a)
                             throw Exception("handler failed");
                     });
    Queue->Add(a);
    Queue->Add(b);
    Run->Start(CRC32AndMD5);
    const bool finished = WaitUntilFinished();
    SetErrorHandler(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(handled, std::vector<std::string>{"handler failed"});
    EXPECT_EQ(Run->LoggedCount(), 2);
    EXPECT_EQ(Recorder->Lines.at(Recorder->Lines.size() - 2).rfind("H " + b, 0), 0u);
}

// A handler may stop the run (the window closes): nothing is announced after that, and the
// records still queued are released.
TEST_F(HashRunTest, StoppingWhileDeliveringEndsTheAnnouncements) {
    for (int i = 0; i < 50; ++i)
        Queue->Add(Folder.Write("f" + std::to_string(i), "x"));
    std::weak_ptr<THashFile> first;
    QObject::connect(Run.get(), &THashRun::FileStarted, &Recorder->Context,
                     [&](const THashFilePtr& record) {
                         first = record;
                         Run->Stop();
                     });
    Run->Start(CRC32AndMD5);
    ASSERT_TRUE(WaitFor([&] { return Run->Worker() == nullptr; }));
    const std::size_t lines = Recorder->Lines.size();
    EXPECT_EQ(Run->LoggedCount(), 0);
    EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    EXPECT_EQ(Recorder->Lines.size(), lines);
    EXPECT_TRUE(first.expired());
}

} // namespace
