// The program without its windows: adding paths, the messages it reports, text hashing, the
// comparison of consecutive files, saving the log and the speed, each seen through the core's
// signals only.

#include "uCore.h"

#include "../platform/TestFiles.h"
#include "BuildSettings.h"
#include "Clock.h"
#include "CoreTestSupport.h"
#include "uCommandLine.h"
#include "uHashRun.h"
#include "uThreads.h"

#include <QObject>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr THashTypes CRC32AndMD5 = HashTypeBit(htCRC32) | HashTypeBit(htMD5);

/// Every line a core puts into the messages list, the headline first, in order.
class TMessageRecorder {
public:
    explicit TMessageRecorder(TCore& core) {
        QObject::connect(&core, &TCore::MessageAdded, &Context, [this](const TUserMessage& m) {
            Lines.push_back(std::to_string(m.Kind) + " " + m.Text);
            for (const std::string& detail : m.Details)
                Lines.push_back(detail);
            if (!m.Reason.empty())
                Lines.push_back(m.Reason);
        });
    }
    std::vector<std::string> Lines;
    QObject Context;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        Core = std::make_unique<TCore>(Folder / "Settings.ini");
        Messages = std::make_unique<TMessageRecorder>(*Core);
    }
    void TearDown() override {
        Messages.reset();
        Core.reset();
        EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
    }

    /// The paths waiting in the queue, taken out of it.
    std::vector<std::string> TakeQueued() const {
        // Checksum files are read and a folder's files queued on threads of their own, whose
        // reports then arrive.
        EXPECT_TRUE(WaitFor([this] { return !Core->Verifier().IsReading(); }));
        EXPECT_TRUE(WaitFor([this] { return !Core->IsSearching(); }));
        QCoreApplication::processEvents();
        std::vector<std::string> paths;
        std::string path;
        while (Core->Queue().Pop(path))
            paths.push_back(path);
        return paths;
    }
    /// Starts the worker and waits until it has finished everything queued and the core has
    /// delivered all of it.
    /// Waits until the queue is done and at least `files` records are logged and settled: the
    /// worker may have taken the last path without having reported it yet.
    bool HashQueued(int files = 0) const {
        if (!Core->Run().Worker())
            Core->Start();
        return WaitFor([this, files] {
            if (Core->IsSearching() || Core->Verifier().IsReading() ||
                Core->Run().LoggedCount() < files)
                return false;
            for (int i = 0; i < Core->Run().LoggedCount(); ++i) {
                if (Core->Run().Log().Items(i)->State == rsStarted)
                    return false;
            }
            return Core->Queue().Count() == 0 && !Core->Run().IsWorking() &&
                   !Core->Run().HasBacklog() && Core->Run().RecordInProgress() == nullptr;
        });
    }
    std::vector<std::string> Logged() const {
        std::vector<std::string> files;
        for (int i = 0; i < Core->Run().LoggedCount(); ++i)
            files.push_back(Core->Run().Log().Items(i)->FileName);
        return files;
    }

    TTempFolder Folder;
    std::unique_ptr<TCore> Core;
    std::unique_ptr<TMessageRecorder> Messages;
};

// ---------------------------------------------------------------------------------------------
// Adding paths

TEST_F(CoreTest, FilesAndFoldersAreQueuedInOrderAndMissingPathsReported) {
    const std::string first = Folder.Write("first", "1");
    std::filesystem::create_directories(Folder / "a/s");
    const std::string inner = Folder.Write("a/x", "x");
    const std::string deeper = Folder.Write("a/s/y", "y");
    const std::string odd = Folder.Write("odd \xE9\n name", "z"); // not UTF-8, a line break
    int added = 0;
    QObject::connect(Core.get(), &TCore::PathsAdded, &Messages->Context, [&] { ++added; });

    Core->AddPaths({first, Folder / "a", Folder / "missing", odd});
    EXPECT_EQ(TakeQueued(), (std::vector<std::string>{first, inner, deeper, odd}));
    EXPECT_EQ(Messages->Lines, (std::vector<std::string>{"2 File not found", Folder / "missing"}));
    // Once for the call, once more when the search has queued the folder's files.
    EXPECT_EQ(added, 2);

    // A dropped list of URIs: the exact bytes of every local file, nothing of other schemes.
    Core->AddDroppedFiles("file://" + QByteArray::fromStdString(first) + "\r\nhttp://x/y\r\n" +
                          "file://" + QByteArray::fromStdString(Folder.Path) +
                          "/odd%20%E9%0A%20name\r\n");
    EXPECT_EQ(TakeQueued(), (std::vector<std::string>{first, odd}));

    // A file added while a folder is searched waits for the folder's files; Cancel drops what
    // the search has not queued yet, and it queues nothing afterwards.
    Core->AddPaths({Folder / "a"});
    Core->AddPaths({odd});
    EXPECT_EQ(TakeQueued(), (std::vector<std::string>{inner, deeper, odd}));
    Core->AddPaths({Folder / "a", odd});
    Core->Cancel();
    EXPECT_EQ(TakeQueued(), std::vector<std::string>{});
}

// A folder that cannot be listed leaves its files out of the log: the user is told which folder
// and why, and the rest of the tree is added.
TEST_F(CoreTest, UnlistableFolderIsReportedAndTheRestOfTheTreeIsAdded) {
    std::filesystem::create_directories(Folder / "tree/closed");
    std::filesystem::create_directories(Folder / "tree/open");
    Folder.Write("tree/closed/secret", "s");
    const std::string kept = Folder.Write("tree/open/kept", "k");
    ASSERT_EQ(::chmod((Folder / "tree/closed").c_str(), 0), 0);
    std::vector<std::string> queued;
    {
        const TOrdinaryFileAccess access;
        if (!access.Holds()) {
            ::chmod((Folder / "tree/closed").c_str(), 0755);
            GTEST_SKIP() << "the super-user's file access rights would not go";
        }
        Core->AddPath(Folder / "tree");
        queued = TakeQueued();
    }
    ::chmod((Folder / "tree/closed").c_str(), 0755);
    EXPECT_EQ(queued, std::vector<std::string>{kept});
    EXPECT_EQ(Messages->Lines,
              (std::vector<std::string>{"2 Folder cannot be listed", Folder / "tree/closed/",
                                        "Permission denied"}));
}

TEST_F(CoreTest, CommandLineChecksItsChecksumFilesAndAddsItsPaths) {
    const std::string file = Folder.Write("f", "abc");
    const std::string sums = Folder.Write("list.md5", "900150983cd24fb0d6963f7d28e17f72  f\n");
    TCommandLine commandLine;
    commandLine.Paths = {file};
    commandLine.VerifyFiles = {sums};
    int verifications = 0;
    int choices = 0;
    QObject::connect(Core.get(), &TCore::VerificationStarted, &Messages->Context,
                     [&] { ++verifications; });
    QObject::connect(Core.get(), &TCore::ChecksumFilesWanted, &Messages->Context,
                     [&] { ++choices; });
    Core->SetCommandLine(commandLine);
    EXPECT_EQ(Core->Queue().Count(), 0u);
    Core->ProcessCommandLine();
    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(choices, 0);
    // The checksum file's entry first, then the path.
    EXPECT_EQ(TakeQueued(), (std::vector<std::string>{file, file}));

    // "--verify" without a file: the user is asked for the checksum files.
    commandLine.VerifyFiles.clear();
    commandLine.ChooseVerifyFiles = true;
    EXPECT_FALSE(Core->Verifier().LeavesOutMissing());
    commandLine.IgnoreMissing = true;
    Core->SetCommandLine(commandLine);
    EXPECT_TRUE(Core->Verifier().LeavesOutMissing());
    Core->ProcessCommandLine();
    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(choices, 1);
}

// ---------------------------------------------------------------------------------------------
// What the worker reports

TEST_F(CoreTest, ErrorsAndCancelsOfTheWorkerBecomeMessages) {
    const std::string big = Folder.Write("big", PatternBytes(8 << 20));
    Core->SetHashTypes(HashTypeBit(htMD2));
    bool skipped = false;
    QObject::connect(&Core->Run(), &THashRun::ProgressChanged, &Messages->Context, [&](int p) {
        if (!skipped && p > 0 && p < 100) {
            skipped = true;
            Core->SkipFile();
        }
    });
    Core->Queue().Add(Folder / "gone");
    Core->Queue().Add(big);
    ASSERT_TRUE(HashQueued(2));
    // One line for the file that failed: its name and the system's reason.
    EXPECT_EQ(Messages->Lines, (std::vector<std::string>{"3 File not hashed",
                                                         Folder / "gone: No such file or directory",
                                                         "2 File cancelled", big}));
    EXPECT_EQ(Core->Run().Log().Items(0)->State, rsFailed);
    EXPECT_EQ(Core->Run().Log().Items(1)->State, rsCancelled);
}

// A checksum file of many missing files: the first hundred problems get their lines, the rest
// one line with their count when the file is done.
TEST_F(CoreTest, ProblemsOfAChecksumFileBeyondAHundredAreCounted) {
    std::string sums;
    for (int i = 0; i < 150; ++i)
        sums += "900150983cd24fb0d6963f7d28e17f72  gone" + std::to_string(i) + "\n";
    Core->Start();
    Core->VerifyFiles({Folder.Write("list.md5", sums)});
    ASSERT_TRUE(WaitFor([this] { return Core->Verifier().AllDone(); }));
    const auto count = [this](const std::string& line) {
        return std::count(Messages->Lines.begin(), Messages->Lines.end(), line);
    };
    EXPECT_EQ(count("2 File missing"), 100);
    EXPECT_EQ(count("2 50 more problems not listed"), 1);
    ASSERT_GE(Messages->Lines.size(), 2u);
    EXPECT_EQ(Messages->Lines.back(), Folder / "list.md5" + ": 0 OK, 150 missing");
}

// A checksum file is read on a thread of its own; Cancel before its entries came drops them.
TEST_F(CoreTest, CancelDropsTheChecksumFilesBeingRead) {
    const std::string sums = Folder.Write("list.md5", "900150983cd24fb0d6963f7d28e17f72  f\n");
    Core->VerifyFiles({sums});
    EXPECT_TRUE(Core->Verifier().IsReading());
    Core->Cancel();
    EXPECT_EQ(TakeQueued(), std::vector<std::string>{});
    EXPECT_TRUE(Core->Verifier().Runs().empty());

    Core->VerifyFiles({sums});
    EXPECT_EQ(TakeQueued(), std::vector<std::string>{Folder / "f"});
    ASSERT_EQ(Core->Verifier().Runs().size(), 1u);
}

// A checksum file named relative to the working folder, with an entry whose file is gone: one
// message names that file and what became of it, none speaks of the program's inner workings.
TEST_F(CoreTest, AMissingEntryOfAChecksumFileIsToldOnce) {
    Folder.Write("here", "abc");
    Folder.Write("list.md5", "900150983cd24fb0d6963f7d28e17f72  here\n"
                             "900150983cd24fb0d6963f7d28e17f72  gone\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder.Path);
    Core->VerifyFiles({"list.md5"});
    std::filesystem::current_path(previous);
    ASSERT_TRUE(HashQueued());
    ASSERT_TRUE(WaitFor([this] { return Core->Verifier().AllDone(); }));
    const auto mentions = [this](const std::string& text) {
        return std::ranges::count_if(Messages->Lines, [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(mentions("gone"), 1) << testing::PrintToString(Messages->Lines);
    EXPECT_EQ(mentions("["), 0) << testing::PrintToString(Messages->Lines);
}

// With every type unticked nothing is read: the user hears why.
TEST_F(CoreTest, NoTickedTypeAddsNothingAndSaysWhy) {
    Core->SetHashTypes(0);
    Core->AddPaths({Folder.Write("f", "abc")});
    EXPECT_TRUE(TakeQueued().empty());
    ASSERT_FALSE(Messages->Lines.empty());
    EXPECT_EQ(Messages->Lines.front(), "2 No hash type is ticked");
    EXPECT_FALSE(Core->HashText("abc"));
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(CoreTest, TextIsHashedWithTheTickedTypesApartFromTheLog) {
    Core->Start();
    Core->SetHashTypes(CRC32AndMD5);
    std::vector<THashList> hashed;
    QObject::connect(Core.get(), &TCore::TextHashed, &Messages->Context,
                     [&](const THashList& hashes) { hashed.push_back(hashes); });
    Core->HashText("abc");
    ASSERT_EQ(hashed.size(), 1u);
    EXPECT_EQ(hashed[0].Types, CRC32AndMD5);
    EXPECT_EQ(hashed[0].GetHash(htCRC32), "352441C2");
    EXPECT_EQ(hashed[0].GetHash(htMD5), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Core->Run().LoggedCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Comparing consecutive files

TEST_F(CoreTest, ComparisonOptionsCompareTheNextFilesWithTheirPredecessors) {
    struct TCase {
        const char* Name;
        bool Shift;
        bool Ctrl;
        int Files;
        /// File and predecessor of each comparison, by their place in the log.
        std::vector<std::pair<int, int>> Comparisons;
    };
    const TCase cases[] = {
        {"Shift, one file: no predecessor, the option waits", true, false, 1, {}},
        {"Shift, three files", true, false, 3, {{1, 0}}},
        {"Ctrl, three files", false, true, 3, {{1, 0}}},
        {"both, three files", true, true, 3, {{1, 0}}},
    };
    int made = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Core->ClearLog();
        Messages->Lines.clear();
        std::vector<TFileComparison> comparisons;
        QObject context;
        QObject::connect(
            Core.get(), &TCore::FilesCompared, &context,
            [&](const TFileComparison& comparison) { comparisons.push_back(comparison); });
        Core->ArmCompareModes(c.Shift, c.Ctrl);
        for (int i = 0; i < c.Files; ++i) {
            ++made;
            Core->AddPath(Folder.Write("f" + std::to_string(made), std::to_string(made)));
        }
        ASSERT_TRUE(HashQueued());
        ASSERT_EQ(comparisons.size(), c.Comparisons.size());
        for (std::size_t i = 0; i < comparisons.size(); ++i) {
            const auto [file, previous] = c.Comparisons[i];
            EXPECT_EQ(comparisons[i].File->FileName, Core->Run().Log().FileName(file));
            EXPECT_EQ(comparisons[i].Previous->FileName, Core->Run().Log().FileName(previous));
            EXPECT_FALSE(comparisons[i].Matched);
            EXPECT_EQ(comparisons[i].Differing, Core->HashTypes());
            EXPECT_EQ(Messages->Lines.at(3 * i), "2 Hashes of files do not match");
        }
        EXPECT_EQ(Core->CompareToNextFile(), c.Comparisons.empty());
        EXPECT_FALSE(Core->CompareNextTwoFiles());
        Core->SetCompareToNextFile(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Saving the log

TEST_F(CoreTest, SaveWritesEveryRecordInLogOrderAndTheFileInProgressWithoutDigests) {
    const std::string good = Folder.Write("good.txt", "good");
    const std::string locked = Folder.Write("locked.txt", "locked");
    const std::string big = Folder.Write("big.bin", PatternBytes(32 << 20));
    // Another program writes the file, so the worker cannot open it.
    TLockHolder holder(locked, F_WRLCK);
    Core->SetHashTypes(HashTypeBit(htMD2) | HashTypeBit(htCRC32));
    std::vector<std::string> saved;
    QObject::connect(Core.get(), &TCore::LogSaved, &Messages->Context,
                     [&](const std::string& path) { saved.push_back(path); });
    bool savedDuring = false;
    QObject::connect(&Core->Run(), &THashRun::ProgressChanged, &Messages->Context, [&](int p) {
        if (!savedDuring && p > 0 && p < 100 && Core->Run().LoggedCount() == 3) {
            savedDuring = true;
            Core->SaveLog({Folder / "during.sfv", vfSFV, htNone, nsFileName});
            Core->Cancel();
        }
    });
    Core->AddPaths({good, locked, big});
    ASSERT_TRUE(HashQueued());
    ASSERT_TRUE(savedDuring);
    ASSERT_EQ(Logged(), (std::vector<std::string>{good, locked, big}));
    const std::string crc = Core->Run().Log().Items(0)->Hashes.GetHash(htCRC32);
    // Sum files carry lower case, as their tools write them.
    const std::string lowerCrc = QString::fromStdString(crc).toLower().toStdString();
    const std::string header =
        std::string("; Generated by Digestor (") + DIGESTOR_MAKER_HOST + ") on ";

    const struct {
        TSaveLogRequest Request;
        std::vector<std::string> Lines;
    } cases[] = {
        // Saved while the worker read the big file: it is written, without digests.
        {{Folder / "during.sfv", vfSFV, htNone, nsFileName},
         {"good.txt " + crc, "; locked.txt ", "; big.bin "}},
        {{Folder / "paths.sfv", vfSFV, htCRC32, nsFullPath},
         {good + " " + crc, "; " + locked + " ", "; " + big + " "}},
        {{Folder / "auto.sum", vfSum, htNone, nsFileName},
         {lowerCrc + "  good.txt", "#   locked.txt", "#   big.bin"}},
        // From the checksum file's folder: what lies below it by its path from there.
        {{Folder / "relative.sum", vfSum, htCRC32, nsRelative},
         {lowerCrc + "  good.txt", "#   locked.txt", "#   big.bin"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Request.TargetPath);
        if (row.Request.TargetPath != Folder / "during.sfv")
            Core->SaveLog(row.Request);
        std::string content = ReadBytes(row.Request.TargetPath);
        // A comment of the layout's readers: "#" in sum files.
        const std::string comment = row.Request.Format == vfSum ? "#" : ";";
        ASSERT_TRUE(content.starts_with(comment + header.substr(1))) << content;
        content.erase(0, content.find("\r\n") + 2);
        std::string expected;
        for (const std::string& line : row.Lines)
            expected += line + "\r\n";
        EXPECT_EQ(content, expected);
    }
    EXPECT_EQ(saved, (std::vector<std::string>{Folder / "during.sfv", Folder / "paths.sfv",
                                               Folder / "auto.sum", Folder / "relative.sum"}));
}

TEST_F(CoreTest, AFailedSaveSaysWhyAndKeepsTheFileThatWasThere) {
    const std::string target = Folder.Write("kept.sfv", "old content");
    ASSERT_EQ(::chmod(Folder.Path.c_str(), 0555), 0);
    std::vector<std::string> failures;
    QObject::connect(
        Core.get(), &TCore::LogSaveFailed, &Messages->Context,
        [&](const std::string& path, const std::string& text, const std::string& reason) {
            failures = {path, text, reason};
        });
    {
        const TOrdinaryFileAccess access;
        if (!access.Holds()) {
            ::chmod(Folder.Path.c_str(), 0755);
            GTEST_SKIP() << "the super-user's file access rights would not go";
        }
        Core->SaveLog({target, vfSFV, htNone, nsFileName});
    }
    ::chmod(Folder.Path.c_str(), 0755);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0], target);
    EXPECT_NE(failures[1].find(target), std::string::npos) << failures[1];
    EXPECT_EQ(failures[2], "Permission denied");
    EXPECT_EQ(ReadBytes(target), "old content");
}

// ---------------------------------------------------------------------------------------------
// Speed

/// A steady clock that moves only when the test says so.
class TSteppedClock : public TClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return At; }
    std::chrono::steady_clock::time_point At = std::chrono::steady_clock::now();
};

// The bytes hashed since the last sample over the steady clock's time between the two samples.
TEST_F(CoreTest, SpeedIsTheBytesHashedOverTheTimeSinceTheLastSample) {
    auto owned = std::make_unique<TSteppedClock>();
    TSteppedClock* clock = owned.get();
    SetClock(std::move(owned));
    EXPECT_EQ(Core->SampleSpeed(), -1); // no worker yet
    Core->SetHashTypes(HashTypeBit(htCRC32));
    Core->Start();
    EXPECT_EQ(Core->SampleSpeed(), 0);
    Core->AddPath(Folder.Write("three", std::string(3 << 20, 'x')));
    const bool hashed = HashQueued();
    clock->At += std::chrono::seconds(2);
    const std::int64_t speed = Core->SampleSpeed();
    clock->At += std::chrono::seconds(1);
    const std::int64_t idle = Core->SampleSpeed();
    SetClock(nullptr);
    ASSERT_TRUE(hashed);
    EXPECT_EQ(speed, (3 << 20) / 2);
    EXPECT_EQ(idle, 0);
}

} // namespace
