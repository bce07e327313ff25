#include "uThreads.h"

#include "../engine/PublishedDigests.h"
#include "../platform/TestFiles.h"
#include "EventCollector.h"
#include "TestDigestors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr THashTypes CRC32AndMD5 = HashTypeBit(htCRC32) | HashTypeBit(htMD5);
constexpr std::size_t Buffer = 262144;

void ExpectSameHashes(const THashList& actual, const THashList& expected) {
    EXPECT_EQ(actual.Types, expected.Types);
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        EXPECT_EQ(actual.GetHash(THashType(type)), expected.GetHash(THashType(type)))
            << HashTypeToName(THashType(type));
    }
}

std::vector<TWorkerEvent> Kinds(const std::vector<TEvent>& events) {
    std::vector<TWorkerEvent> kinds;
    for (const auto& event : events) {
        kinds.push_back(event.Kind);
    }
    return kinds;
}

// The events that concern one file: from its weFileStarted up to the next weFileStarted, with
// the worker's own state changes (weWorking, weFinished) left out.
std::vector<TEvent> EventsOf(const std::vector<TEvent>& events, const std::string& path) {
    std::vector<TEvent> mine;
    bool inside = false;
    for (const auto& event : events) {
        if (event.Kind == weFileStarted) {
            inside = event.Record->FileName == path;
        }
        if (inside && event.Kind != weWorking && event.Kind != weFinished) {
            mine.push_back(event);
        }
    }
    return mine;
}

// "S" started, "P" properties, numbers progress, "H" hashed, "E" error: a file's story in one
// line, so that a table can say what each file must go through.
std::string Story(const std::vector<TEvent>& events) {
    std::string story;
    for (const auto& event : events) {
        if (!story.empty()) {
            story += ' ';
        }
        switch (event.Kind) {
        case weFileStarted:
            story += 'S';
            break;
        case weFileProperties:
            story += 'P';
            break;
        case weProgress:
            story += std::to_string(event.Percent);
            break;
        case weFileHashed:
            story += 'H';
            break;
        case weError:
            story += 'E';
            break;
        case weFileCancelled:
            story += 'C';
            break;
        default:
            story += '?';
        }
    }
    return story;
}

THashFilePtr RecordOf(const std::vector<TEvent>& events, const std::string& path) {
    for (const auto& event : events) {
        if (event.Kind == weFileStarted && event.Record->FileName == path) {
            return event.Record;
        }
    }
    return nullptr;
}

std::string ErrorOf(const std::vector<TEvent>& events) {
    for (const auto& event : events) {
        if (event.Kind == weError) {
            return event.Text;
        }
    }
    return {};
}

std::string ReasonOf(const std::vector<TEvent>& events) {
    for (const auto& event : events) {
        if (event.Kind == weError) {
            return event.Reason;
        }
    }
    return {};
}

class Worker : public ::testing::Test {
protected:
    ~Worker() override {
        // Stops and waits for the body before the collector it posts to goes.
        Thread.reset();
    }

    void Start(THashTypes types) {
        Thread = std::make_unique<TDigestorThread>();
        Thread->Priority = tpNormal;
        Thread->WindowHandle = Collector.Handle;
        Thread->FileQueue = Queue;
        Thread->HashTypes = types;
        Thread->LaneCount = LaneCount;
        Thread->Start();
    }

    /// Queues the paths and waits until the worker has been through them.
    std::vector<TEvent> Run(THashTypes types, const std::vector<std::string>& paths) {
        for (const auto& path : paths) {
            Queue->Add(path);
        }
        Start(types);
        EXPECT_TRUE(Collector.WaitFor(weFinished));
        return Collector.Events();
    }

    TTempFolder Folder;
    std::shared_ptr<TFileQueue> Queue = std::make_shared<TFileQueue>();
    TEventCollector Collector;
    std::unique_ptr<TDigestorThread> Thread;
    unsigned LaneCount = 0; ///< for the next Start
};

} // namespace

TEST(FileQueue, PathsLeaveInTheOrderTheyCame) {
    TFileQueue queue;
    std::string path = "left over";
    EXPECT_FALSE(queue.Pop(path));
    EXPECT_EQ(path, "");
    for (const char* name : {"A", "B", "C"}) {
        queue.Add(name);
    }
    ASSERT_TRUE(queue.Pop(path));
    EXPECT_EQ(path, "A");
    EXPECT_EQ(queue.Count(), 2u);
    ASSERT_TRUE(queue.Pop(path));
    EXPECT_EQ(path, "B");
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(queue.Pop(path));
}

TEST(FileQueue, TwoThreadsAddWhileAThirdTakes) {
    TFileQueue queue;
    constexpr int PerThread = 2000;
    auto producer = [&queue](char tag) {
        for (int i = 0; i < PerThread; ++i) {
            queue.Add(tag + std::to_string(i));
        }
    };
    std::thread first(producer, 'a');
    std::thread second(producer, 'b');
    int nextA = 0;
    int nextB = 0;
    std::string path;
    while (nextA + nextB < 2 * PerThread) {
        if (!queue.Pop(path)) {
            std::this_thread::yield();
            continue;
        }
        int& next = path[0] == 'a' ? nextA : nextB;
        ASSERT_EQ(path.substr(1), std::to_string(next)); // each producer's order is kept
        ++next;
    }
    first.join();
    second.join();
    EXPECT_EQ(queue.Count(), 0u);
}

// The worker's read-ahead takes items without removing them: they wait (Count) until started,
// Clear drops them, and whatever was taken and not started in its turn is taken again.
TEST(FileQueue, ItemsTakenAheadWaitUntilStarted) {
    TFileQueue queue;
    queue.Add("A");
    queue.Add(TFileQueueItem{"B", HashTypeBit(htMD5), 7});
    TFileQueueItem item;
    TQueueTicket a;
    TQueueTicket b;
    ASSERT_TRUE(queue.TakeAhead(item, a));
    EXPECT_EQ(item.Path, "A");
    ASSERT_TRUE(queue.TakeAhead(item, b));
    EXPECT_EQ(item.Path, "B");
    EXPECT_EQ(item.HashTypes, HashTypeBit(htMD5));
    EXPECT_EQ(item.Tag, 7u);
    EXPECT_FALSE(queue.TakeAhead(item, b));
    EXPECT_EQ(queue.Count(), 2u);
    // Out of turn: B cannot start before A; both are given back and taken again.
    EXPECT_FALSE(queue.Start(b));
    ASSERT_TRUE(queue.TakeAhead(item, a));
    EXPECT_EQ(item.Path, "A");
    EXPECT_TRUE(queue.Start(a));
    EXPECT_EQ(queue.Count(), 1u);
    ASSERT_TRUE(queue.TakeAhead(item, b));
    queue.Clear();
    EXPECT_FALSE(queue.Start(b));
    EXPECT_EQ(queue.Count(), 0u);

    queue.Add("C");
    ASSERT_TRUE(queue.TakeAhead(item, a));
    queue.Rewind();
    EXPECT_FALSE(queue.Start(a));
    ASSERT_TRUE(queue.TakeAhead(item, a));
    EXPECT_EQ(item.Path, "C");
    EXPECT_TRUE(queue.Start(a));
    EXPECT_EQ(queue.Count(), 0u);
}

// Paths are kept as bytes in chunks: many paths, one longer than a chunk, all come out whole
// and in order, taken ahead or popped.
TEST(FileQueue, ManyPathsComeOutWholeAndInOrder) {
    TFileQueue queue;
    std::vector<std::string> paths;
    for (int i = 0; i < 30000; ++i) {
        paths.push_back("/folder/" + std::string(static_cast<std::size_t>(i % 200), 'x') +
                        std::to_string(i));
    }
    paths[12345] = std::string(200000, 'y');
    for (const auto& path : paths)
        queue.Add(path);
    TFileQueueItem item;
    TQueueTicket ticket;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i % 2 == 0) {
            ASSERT_TRUE(queue.TakeAhead(item, ticket));
            ASSERT_TRUE(queue.Start(ticket));
        } else {
            ASSERT_TRUE(queue.Pop(item));
        }
        ASSERT_EQ(item.Path, paths[i]) << i;
    }
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(queue.Pop(item));
}

TEST_F(Worker, FilesAreHashedInOrderWithOneProgressEventPerBuffer) {
    const std::string empty = Folder.Write("A empty", "");
    const std::string exact = Folder.Write("B exact", PatternBytes(Buffer));
    const std::string over = Folder.Write("C over", PatternBytes(Buffer + 1));
    const auto events = Run(CRC32AndMD5, {empty, exact, over});

    const std::vector<TWorkerEvent> expected = {
        weStarted,    weWorking,     weFileStarted,    weFileProperties, weProgress, weProgress,
        weFileHashed, weFileStarted, weFileProperties, weProgress,       weProgress, weProgress,
        weFileHashed, weFileStarted, weFileProperties, weProgress,       weProgress, weProgress,
        weProgress,   weFileHashed,  weFinished,
    };
    EXPECT_EQ(Kinds(events), expected);
    EXPECT_EQ(Story(EventsOf(events, empty)), "S P 0 100 H");
    EXPECT_EQ(Story(EventsOf(events, exact)), "S P 0 100 100 H");
    EXPECT_EQ(Story(EventsOf(events, over)), "S P 0 99 100 100 H");

    for (const auto& [path, size] :
         {std::pair{empty, 0}, std::pair{exact, int(Buffer)}, std::pair{over, int(Buffer + 1)}}) {
        SCOPED_TRACE(path);
        const auto record = RecordOf(events, path);
        ASSERT_NE(record, nullptr);
        // One record per file, named by each of its events.
        for (const auto& event : EventsOf(events, path)) {
            if (event.Record) {
                EXPECT_EQ(event.Record, record);
            }
        }
        EXPECT_TRUE(record->Properties.Valid);
        EXPECT_EQ(record->Properties.Size, size);
        EXPECT_EQ(record->ErrorMessage, "");
        ExpectSameHashes(record->Hashes,
                         DigestsAtOnce(CRC32AndMD5, PatternBytes(std::size_t(size))));
    }
    EXPECT_EQ(Thread->TotalBytes.load(), std::int64_t(2 * Buffer + 1));
    EXPECT_FALSE(Thread->Working);
}

// Many small files in two folders, with entries that cannot be hashed among them: whichever
// thread opened, read and hashed each, the worker reports them one after another in the queue's
// order, each with all its events and its own digests. The window is slow now and then, so that
// the thread reading ahead gets far ahead, and the types change while files it hashed with the
// old ones wait; a file skipped as it starts keeps no digests, whichever types it was hashed
// with.
TEST_F(Worker, ManySmallFilesKeepTheQueueOrderTheirEventsAndTheirDigests) {
    ASSERT_EQ(mkdir((Folder / "sub").c_str(), 0755), 0);
    struct TFile {
        std::string Path;
        std::string Content;
        const char* Story;
    };
    std::vector<TFile> files;
    for (int i = 0; i < 600; ++i) {
        const std::string name = (i < 300 ? "file" : "sub/file") + std::to_string(i);
        const std::string content = std::to_string(i) + PatternBytes(std::size_t(i % 70));
        files.push_back({Folder.Write(name, content), content, "S P 0 100 100 H"});
    }
    ASSERT_EQ(symlink("file5", (Folder / "link").c_str()), 0);
    files.insert(files.begin() + 100, {Folder / "missing", "", "S E"});
    files.insert(files.begin() + 200, {Folder / "link", files[5].Content, "S P 0 100 100 H"});
    files.insert(files.begin() + 400, {Folder / "sub", "", "S P E"});
    std::vector<std::string> paths;
    for (const TFile& file : files) {
        paths.push_back(file.Path);
    }
    constexpr std::size_t Changed = 300;
    const THashTypes later = HashTypeBit(htSHA1);
    const std::array<std::size_t, 2> skipped = {5, Changed + 10};
    for (const std::size_t i : skipped) {
        files[i].Story = "S P 0 C";
    }
    Collector.Hook = [&](const TEvent& event) {
        if (event.Kind != weFileStarted) {
            return;
        }
        const std::string& path = event.Record->FileName;
        const bool changing = path == paths[Changed];
        if (changing || path == paths[0]) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (changing) {
            Thread->HashTypes = later;
        }
        if (path == paths[skipped[0]] || path == paths[skipped[1]]) {
            Thread->SkipFile();
        }
    };
    LaneCount = 2; // the read-ahead works with two threads or more
    const auto events = Run(CRC32AndMD5, paths);

    // The events split at each file's start, in the order the files started.
    std::vector<std::vector<TEvent>> started;
    for (const TEvent& event : events) {
        if (event.Kind == weFileStarted) {
            started.emplace_back();
        }
        if (!started.empty() && event.Kind != weWorking && event.Kind != weFinished) {
            started.back().push_back(event);
        }
    }
    ASSERT_EQ(started.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].Path);
        const THashFilePtr record = started[i].front().Record;
        ASSERT_EQ(record->FileName, files[i].Path);
        EXPECT_EQ(Story(started[i]), files[i].Story);
        if (started[i].back().Kind == weFileHashed) {
            ExpectSameHashes(record->Hashes,
                             DigestsAtOnce(i < Changed ? CRC32AndMD5 : later, files[i].Content));
            EXPECT_EQ(record->Properties.Size, std::int64_t(files[i].Content.size()));
        } else {
            EXPECT_EQ(record->Hashes.Types, 0u);
        }
    }
}

TEST_F(Worker, WithNoTypeTheFileIsStillReadToItsEnd) {
    const std::string path = Folder.Write("file", PatternBytes(Buffer + 1));
    const auto events = Run(0, {path});
    EXPECT_EQ(Story(EventsOf(events, path)), "S P 0 99 100 100 H");
    EXPECT_EQ(RecordOf(events, path)->Hashes.Types, 0u);
    EXPECT_EQ(Thread->TotalBytes.load(), std::int64_t(Buffer + 1));
}

// Whatever a path turns out to be, it gets its one outcome and the worker goes on with the rest.
TEST_F(Worker, BadEntriesEachGetTheirOutcomeAndTheRestOfTheQueueIsHashed) {
    struct TCase {
        std::string Path;
        std::string Story;
        std::string Error; // empty: hashed, with the digests of Content
        std::string Content;
        std::string Reason = {}; // the system's, shown below the error
    };
    std::vector<TCase> cases;
    auto openError = [](const std::string& path) {
        return "[EFOpenError] Unable to open file \"" + path + "\"";
    };

    const std::string deleted = Folder.Write("deleted", "gone before its turn");
    cases.push_back({deleted, "S E", "[EDigestorError] Failed to read file properties", "",
                     "No such file or directory"});

    const std::string locked = Folder.Write("locked", "written by someone else");
    const TLockHolder lock(locked, F_WRLCK);
    cases.push_back({locked, "S P E", openError(locked), "",
                     "The file is locked for writing by another program"});

    const std::string folder = Folder / "folder";
    mkdir(folder.c_str(), 0755);
    cases.push_back({folder, "S P E", openError(folder), "", "Is a directory"});

    const std::string brokenLink = Folder / "broken link";
    symlink((Folder / "nowhere").c_str(), brokenLink.c_str());
    cases.push_back({brokenLink, "S P E", openError(brokenLink), "", "No such file or directory"});

    const std::string loop = Folder / "link loop";
    symlink(loop.c_str(), loop.c_str());
    cases.push_back({loop, "S P E", openError(loop), "", "Too many levels of symbolic links"});

    const std::string fifo = Folder / "fifo";
    mkfifo(fifo.c_str(), 0600);
    cases.push_back({fifo, "S P 0 100 H", "", ""});

    const std::string socketPath = MakeSocketFile(Folder / "socket");
    cases.push_back({socketPath, "S P E", openError(socketPath), "", "No such device or address"});

    cases.push_back({"/dev/null", "S P 0 100 H", "", ""});

    // A pseudo-file says its size is 0 and holds text all the same.
    std::ifstream versionFile("/proc/version", std::ios::binary);
    const std::string version((std::istreambuf_iterator<char>(versionFile)),
                              std::istreambuf_iterator<char>());
    ASSERT_FALSE(version.empty());
    cases.push_back({"/proc/version", "S P 0 99 100 H", "", version});

    const std::string oddName = Folder.Write("\xff\xfe line\nfeed\\", "odd");
    cases.push_back({oddName, "S P 0 100 100 H", "", "odd"});

    // The worker thread is started inside this scope, so it inherits the reduced rights.
    const TOrdinaryFileAccess access;
    if (access.Holds()) {
        const std::string secret = Folder.Write("secret", "data");
        chmod(secret.c_str(), 0);
        cases.push_back({secret, "S P E", openError(secret), "", "Permission denied"});
    }

    const std::string last = Folder.Write("last", "still hashed");
    cases.push_back({last, "S P 0 100 100 H", "", "still hashed"});

    std::vector<std::string> paths;
    for (const auto& testCase : cases) {
        paths.push_back(testCase.Path);
    }
    for (const auto& path : paths) {
        Queue->Add(path);
    }
    unlink(deleted.c_str());
    Start(CRC32AndMD5);
    ASSERT_TRUE(Collector.WaitFor(weFinished));
    const auto events = Collector.Events();

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Path);
        const auto mine = EventsOf(events, testCase.Path);
        EXPECT_EQ(Story(mine), testCase.Story);
        const auto record = RecordOf(events, testCase.Path);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(ErrorOf(mine), testCase.Error);
        EXPECT_EQ(record->ErrorMessage, testCase.Error);
        EXPECT_EQ(ReasonOf(mine), testCase.Reason);
        EXPECT_EQ(record->ErrorReason, testCase.Reason);
        if (testCase.Error.empty()) {
            ExpectSameHashes(record->Hashes, DigestsAtOnce(CRC32AndMD5, testCase.Content));
        } else {
            EXPECT_EQ(record->Hashes.Types, 0u);
        }
    }
    EXPECT_EQ(Kinds(events).front(), weStarted);
    EXPECT_EQ(Kinds(events)[1], weWorking);
    EXPECT_EQ(Kinds(events).back(), weFinished);
    if (!access.Holds()) {
        GTEST_SKIP() << "the super-user's file access rights would not go: no unreadable file";
    }
}

// The file changes size between two buffers: the worker is held inside the event of the first
// buffer while the test shrinks or grows it.
TEST_F(Worker, AFileThatShrinksFailsAndOneThatGrowsIsHashedAsItWasOpened) {
    const std::string content = PatternBytes(3 * Buffer);
    const std::string shrinking = Folder.Write("shrinking", content);
    const std::string growing = Folder.Write("growing", content);
    const std::string next = Folder.Write("next", "next");
    std::string current;
    Collector.Hook = [&](const TEvent& event) {
        if (event.Kind == weFileStarted) {
            current = event.Record->FileName;
        } else if (event.Kind == weProgress && event.Percent == 33) {
            if (current == shrinking) {
                ASSERT_EQ(truncate(shrinking.c_str(), Buffer + 10), 0);
            } else if (current == growing) {
                std::ofstream(growing, std::ios::binary | std::ios::app) << PatternBytes(Buffer);
            }
        }
    };
    const auto events = Run(CRC32AndMD5, {shrinking, growing, next});

    const auto shrunk = EventsOf(events, shrinking);
    EXPECT_EQ(Story(shrunk), "S P 0 33 E");
    EXPECT_EQ(ErrorOf(shrunk), "[EReadError] Stream read error");
    EXPECT_EQ(RecordOf(events, shrinking)->ErrorMessage, "[EReadError] Stream read error");
    EXPECT_EQ(RecordOf(events, shrinking)->Hashes.Types, 0u);
    // The second buffer was read ahead, before the file shrank; the third is missing.
    EXPECT_EQ(ReasonOf(shrunk), "The file ended after 524288 of 786432 bytes");

    EXPECT_EQ(Story(EventsOf(events, growing)), "S P 0 33 66 100 100 H");
    ExpectSameHashes(RecordOf(events, growing)->Hashes, DigestsAtOnce(CRC32AndMD5, content));

    EXPECT_EQ(Story(EventsOf(events, next)), "S P 0 100 100 H");
}

namespace {

// The files whose reads go wrong, by inode: the worker reads them on its own thread.
std::atomic<ino_t> FailingFile{0};   // EIO once the first buffer is in
std::atomic<ino_t> EndingFile{0};    // ends after the first buffer, as sysfs files end short
std::atomic<ino_t> TricklingFile{0}; // never more than a few bytes per call, but all of them

ssize_t FaultyRead(int handle, void* buffer, std::size_t count) {
    struct stat status {};
    if (fstat(handle, &status) == 0 && status.st_ino != 0) {
        const bool pastFirst = lseek(handle, 0, SEEK_CUR) >= off_t(Buffer);
        if (status.st_ino == FailingFile && pastFirst) {
            errno = EIO;
            return -1;
        }
        if (status.st_ino == EndingFile && pastFirst) {
            return 0;
        }
        if (status.st_ino == TricklingFile) {
            count = std::min<std::size_t>(count, 1000);
        }
    }
    return read(handle, buffer, count);
}

ino_t InodeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_ino;
}

} // namespace

TEST_F(Worker, ReadFaultsEndOnlyTheirFileWithTheSystemsReason) {
    const std::string content = PatternBytes(2 * Buffer);
    const std::string failing = Folder.Write("failing", content);
    const std::string ending = Folder.Write("ending", content);
    const std::string trickling = Folder.Write("trickling", content);
    const std::string next = Folder.Write("next", "next");
    FailingFile = InodeOf(failing);
    EndingFile = InodeOf(ending);
    TricklingFile = InodeOf(trickling);
    TFileStream::SetReadCall(FaultyRead);
    const auto events = Run(CRC32AndMD5, {failing, ending, trickling, next});
    Thread.reset();
    TFileStream::SetReadCall(nullptr);

    const struct {
        std::string Path;
        std::string Story;
        std::string Error;
        std::string Reason;
    } rows[] = {
        // The second buffer is read while the first is hashed: its fault ends the file before
        // the first buffer's progress is posted.
        {failing, "S P 0 E", "[EReadError] Stream read error", "Input/output error"},
        // Its size did not change: it was only a guess, as a sysfs file's page is.
        {ending, "S P 0 50 100 H", "", ""},
        {trickling, "S P 0 50 100 100 H", "", ""},
        {next, "S P 0 100 100 H", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Path);
        const auto mine = EventsOf(events, row.Path);
        EXPECT_EQ(Story(mine), row.Story);
        EXPECT_EQ(ErrorOf(mine), row.Error);
        EXPECT_EQ(ReasonOf(mine), row.Reason);
    }
    ExpectSameHashes(RecordOf(events, trickling)->Hashes, DigestsAtOnce(CRC32AndMD5, content));
    ExpectSameHashes(RecordOf(events, ending)->Hashes,
                     DigestsAtOnce(CRC32AndMD5, content.substr(0, Buffer)));
}

namespace {

// Where the test steps in while file A (three buffers) is being hashed, with B and C waiting.
enum TMoment { moMidFile, moBetweenFiles };

struct TStopCase {
    const char* Name;
    TMoment Moment;
    bool Cancel; // clear the queue first, as the Cancel action does
    std::vector<TWorkerEvent> Kinds;
    const char* StoryOfA;
    const char* StoryOfB;
};

} // namespace

TEST_F(Worker, SkipAndCancelStopTheCurrentFileAndNameIt) {
    const std::string content = PatternBytes(3 * Buffer);
    const TStopCase cases[] = {
        {"skip mid-file",
         moMidFile,
         false,
         {weStarted,  weWorking,       weFileStarted, weFileProperties, weProgress,
          weProgress, weFileCancelled, weFileStarted, weFileProperties, weProgress,
          weProgress, weProgress,      weFileHashed,  weFileStarted,    weFileProperties,
          weProgress, weProgress,      weProgress,    weFileHashed,     weFinished},
         "S P 0 33 C",
         "S P 0 100 100 H"},
        {"cancel mid-file",
         moMidFile,
         true,
         {weStarted, weWorking, weFileStarted, weFileProperties, weProgress, weProgress, weFinished,
          weFileCancelled},
         "S P 0 33 C",
         ""},
        {"skip between files",
         moBetweenFiles,
         false,
         {weStarted,       weWorking,     weFileStarted,    weFileProperties, weProgress,
          weProgress,      weProgress,    weProgress,       weProgress,       weFileHashed,
          weFileCancelled, weFileStarted, weFileProperties, weProgress,       weProgress,
          weProgress,      weFileHashed,  weFileStarted,    weFileProperties, weProgress,
          weProgress,      weProgress,    weFileHashed,     weFinished},
         "S P 0 33 66 100 100 H C",
         "S P 0 100 100 H"},
        {"cancel between files",
         moBetweenFiles,
         true,
         {weStarted, weWorking, weFileStarted, weFileProperties, weProgress, weProgress, weProgress,
          weProgress, weProgress, weFileHashed, weFinished, weFileCancelled},
         "S P 0 33 66 100 100 H C",
         ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        TTempFolder folder;
        const std::string a = folder.Write("A", content);
        const std::string b = folder.Write("B", "b");
        const std::string c = folder.Write("C", "c");
        TEventCollector collector;
        auto queue = std::make_shared<TFileQueue>();
        TDigestorThread thread;
        collector.Hook = [&](const TEvent& event) {
            const bool now = testCase.Moment == moMidFile
                                 ? event.Kind == weProgress && event.Percent == 33
                                 : event.Kind == weFileHashed && event.Record->FileName == a;
            if (now) {
                if (testCase.Cancel) {
                    queue->Clear();
                }
                thread.SkipFile();
            }
        };
        thread.WindowHandle = collector.Handle;
        thread.FileQueue = queue;
        thread.HashTypes = CRC32AndMD5;
        for (const auto& path : {a, b, c}) {
            queue->Add(path);
        }
        thread.Start();
        ASSERT_TRUE(collector.WaitFor(weFileCancelled));
        if (!testCase.Cancel) {
            ASSERT_TRUE(collector.WaitFor(weFinished));
        }
        thread.Terminate();
        thread.WaitFor();
        const auto events = collector.Events();

        EXPECT_EQ(Kinds(events), testCase.Kinds);
        // The acknowledgement names A, and B (where it was waiting) is hashed all the same.
        EXPECT_EQ(Story(EventsOf(events, a)), testCase.StoryOfA);
        EXPECT_EQ(Story(EventsOf(events, b)), testCase.StoryOfB);
        for (const auto& event : events) {
            if (event.Kind == weFileCancelled) {
                EXPECT_EQ(event.Text, a);
            }
        }
        const auto recordOfA = RecordOf(events, a);
        ASSERT_NE(recordOfA, nullptr);
        EXPECT_EQ(recordOfA->Hashes.Types == 0, testCase.Moment == moMidFile);
        EXPECT_EQ(recordOfA->ErrorMessage, "");
        EXPECT_FALSE(thread.SkipRequested);
    }
}

TEST_F(Worker, NewTypesApplyFromTheNextFile) {
    const std::string a = Folder.Write("A", PatternBytes(3 * Buffer));
    const std::string b = Folder.Write("B", "b");
    const THashTypes later = HashTypeBit(htSHA1) | HashTypeBit(htED2K);
    Collector.Hook = [this](const TEvent& event) {
        if (event.Kind == weProgress && event.Percent == 33) {
            Thread->HashTypes = later;
        }
    };
    const auto events = Run(CRC32AndMD5, {a, b});
    ExpectSameHashes(RecordOf(events, a)->Hashes,
                     DigestsAtOnce(CRC32AndMD5, PatternBytes(3 * Buffer)));
    ExpectSameHashes(RecordOf(events, b)->Hashes, DigestsAtOnce(later, "b"));
}

TEST_F(Worker, TheMoreTypesGiveThePublishedDigestsOfFiles) {
    // A million "a" spans four buffers, which the lanes share out among themselves; CRC32 is
    // beside them, as a user would hash.
    const auto content = [](const TKnownAnswer& row) {
        std::string bytes;
        for (int i = 0; i < row.Repeat; ++i) {
            bytes += row.Piece;
        }
        return bytes;
    };
    const auto name = [](const TKnownAnswer& row) {
        return std::to_string(row.Repeat) + " x \"" + std::string(row.Piece) + "\"";
    };
    std::vector<std::string> paths;
    for (const TKnownAnswer& row : kMoreTypesAnswers) {
        if (std::find(paths.begin(), paths.end(), Folder / name(row)) == paths.end()) {
            paths.push_back(Folder.Write(name(row), content(row)));
        }
    }
    const THashTypes types = MoreHashTypes() | HashTypeBit(htCRC32);
    const auto events = Run(types, paths);
    for (const TKnownAnswer& row : kMoreTypesAnswers) {
        const THashFilePtr record = RecordOf(events, Folder / name(row));
        ASSERT_NE(record, nullptr) << name(row);
        EXPECT_EQ(record->Hashes.Types, types);
        EXPECT_EQ(record->Hashes.GetHash(row.Type), row.Expected)
            << HashTypeToName(row.Type) << " of " << name(row);
    }
}

TEST_F(Worker, AnItemWithItsOwnTypesIsHashedWithThemAndItsRecordCarriesItsTag) {
    const std::string a = Folder.Write("A", "a");
    const THashTypes own = HashTypeBit(htSHA256) | HashTypeBit(htRIPEMD160);
    Queue->Add(TFileQueueItem{a, own, 42});
    Queue->Add(a);
    const auto events = Run(CRC32AndMD5, {});
    std::vector<THashFilePtr> records;
    for (const auto& event : events) {
        if (event.Kind == weFileHashed) {
            records.push_back(event.Record);
        }
    }
    ASSERT_EQ(records.size(), 2u);
    ExpectSameHashes(records[0]->Hashes, DigestsAtOnce(own, "a"));
    EXPECT_EQ(records[0]->Tag, 42u);
    ExpectSameHashes(records[1]->Hashes, DigestsAtOnce(CRC32AndMD5, "a"));
    EXPECT_EQ(records[1]->Tag, 0u);
}

TEST_F(Worker, TerminationWhileReadingStopsAtTheNextBufferAndTakesNothingMore) {
    const std::string a = Folder.Write("A", PatternBytes(3 * Buffer));
    const std::string b = Folder.Write("B", "b");
    Collector.Hook = [this](const TEvent& event) {
        if (event.Kind == weProgress && event.Percent == 33) {
            Thread->Terminate();
        }
    };
    Queue->Add(a);
    Queue->Add(b);
    Start(CRC32AndMD5);
    ASSERT_TRUE(Collector.WaitFor(weProgress, 2));
    Thread->WaitFor();
    const auto events = Collector.Events();
    EXPECT_EQ(Kinds(events), (std::vector{weStarted, weWorking, weFileStarted, weFileProperties,
                                          weProgress, weProgress}));
    EXPECT_EQ(RecordOf(events, a)->Hashes.Types, 0u);
    EXPECT_EQ(Queue->Count(), 1u);
}

TEST_F(Worker, TerminationWhileIdleEndsTheBodyWithoutFinished) {
    const auto events = Run(CRC32AndMD5, {Folder.Write("A", "a")});
    Thread->Terminate();
    Thread->WaitFor();
    EXPECT_EQ(Collector.Events().size(), events.size());

    // And before any file at all.
    Collector.Clear();
    Start(CRC32AndMD5);
    ASSERT_TRUE(Collector.WaitFor(weStarted));
    Thread->Terminate();
    Thread->WaitFor();
    EXPECT_EQ(Kinds(Collector.Events()), std::vector{weStarted});
}

// Skip pressed while the worker has no file (Skip pressed just as the last file ended reaches
// it the same way): nothing is acknowledged, and the next file is hashed in full.
TEST_F(Worker, ASkipThatReachesAnIdleWorkerSkipsNothing) {
    Start(CRC32AndMD5);
    ASSERT_TRUE(Collector.WaitFor(weStarted));
    Thread->SkipFile();
    Queue->Add(Folder.Write("B", "b"));
    ASSERT_TRUE(Collector.WaitFor(weFinished));
    EXPECT_EQ(Kinds(Collector.Events()),
              (std::vector{weStarted, weWorking, weFileStarted, weFileProperties, weProgress,
                           weProgress, weProgress, weFileHashed, weFinished}));
}

TEST_F(Worker, WithoutAQueueTheThreadReportsAndEnds) {
    Thread = std::make_unique<TDigestorThread>();
    Thread->WindowHandle = Collector.Handle;
    Thread->Start();
    Thread->WaitFor();
    const auto events = Collector.Events();
    ASSERT_EQ(Kinds(events), (std::vector{weStarted, weError}));
    EXPECT_EQ(events[1].Text, "Thread queues are not assigned");
}

// The log is cleared and the window goes while a file is read: the worker keeps the record
// alive to the end of the file, posts to no one, and then lets it go.
TEST_F(Worker, ARecordOutlivesTheLogAndTheWindowUntilTheWorkerIsDoneWithIt) {
    const std::string a = Folder.Write("A", PatternBytes(3 * Buffer));
    std::weak_ptr<THashFile> record;
    std::promise<void> detached;
    Collector.Hook = [this, &record, &detached](const TEvent& event) {
        if (event.Kind == weFileStarted) {
            record = event.Record;
        } else if (event.Kind == weProgress && event.Percent == 33) {
            Collector.Clear(); // "Clear Log": the events held the record
            Thread->DetachWindow();
            detached.set_value();
        }
    };
    Queue->Add(a);
    Start(CRC32AndMD5);
    detached.get_future().wait();
    // Nothing more is posted; the worker's busy flag shows when it has drained the queue.
    while (Thread->Working || !record.expired()) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(Collector.Events().empty());
    EXPECT_EQ(Thread->TotalBytes.load(), std::int64_t(3 * Buffer));
}

// Each file takes the types set as it starts, and every lane hashes with its share of them: the
// lanes are three, so that they share even where the machine has fewer cores.
TEST_F(Worker, TypesChangedBetweenFilesReachEveryLane) {
    const std::string content = PatternBytes(2 * Buffer + 1);
    const std::vector<THashTypes> sets = {
        AllHashTypes(),
        HashTypeBit(htCRC32),
        HashTypeBit(htMD2) | HashTypeBit(htSHA512),
        0,
        AllHashTypes() & ~HashTypeBit(htMD2),
        HashTypeBit(htSHA1),
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        paths.push_back(Folder.Write(std::to_string(i), content));
    }
    Collector.Hook = [&](const TEvent& event) {
        if (event.Kind == weFileStarted) {
            const auto found = std::find(paths.begin(), paths.end(), event.Record->FileName);
            Thread->HashTypes = sets[std::size_t(found - paths.begin())];
        }
    };
    LaneCount = 3;
    const auto events = Run(0, paths);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(HashTypesToText(sets[i]));
        EXPECT_EQ(Story(EventsOf(events, paths[i])), "S P 0 49 99 100 100 H");
        ExpectSameHashes(RecordOf(events, paths[i])->Hashes, DigestsAtOnce(sets[i], content));
    }
}

namespace {

// A worker whose digestor of one type is a probe (TestDigestors.h).
class TProbedWorker : public TDigestorThread {
public:
    TProbedWorker(THashType type, std::function<void(int)> onUpdate) {
        Digestors->Items[type] = std::make_unique<TProbeDigestor>(std::move(onUpdate));
    }
};

struct TLaneCase {
    const char* Name;
    bool Cancel; // clear the queue, then skip, as the Cancel action does
    bool Terminate;
    bool Fail; // the probe's library fails
    const char* StoryOfA;
    const char* StoryOfB;
};

} // namespace

// What reaches the worker while its lanes hash the second of A's three buffers (and the worker
// reads the third): the probe in one lane steps in there, while the other lanes hash the same
// bytes. A lane may run a buffer ahead of the worker, so the probe waits until the first buffer
// is reported before it acts. The file ends within a buffer, with its one outcome (the worker may
// or may not have looked for a request before the second buffer's report), and the queue goes
// on or stops as the request says.
TEST(WorkerLanes, SkipCancelTerminationOrAnErrorWhileTheLanesAreBusy) {
    const TLaneCase cases[] = {
        {"skip", false, false, false, "S P 0 33 C", "S P 0 100 100 H"},
        {"cancel", true, false, false, "S P 0 33 C", ""},
        {"terminate", false, true, false, "S P 0 33", ""},
        {"error", false, false, true, "S P 0 33 E", "S P 0 100 100 H"},
    };
    const std::string content = PatternBytes(3 * Buffer);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        TTempFolder folder;
        const std::string a = folder.Write("A", content);
        const std::string b = folder.Write("B", "b");
        TEventCollector collector;
        auto queue = std::make_shared<TFileQueue>();
        TDigestorThread* self = nullptr;
        std::promise<void> firstReported;
        collector.Hook = [&](const TEvent& event) {
            if (event.Kind == weProgress && event.Percent == 33) {
                firstReported.set_value();
            }
        };
        TProbedWorker thread(htMD2, [&](int call) {
            if (call != 2) {
                return;
            }
            firstReported.get_future().wait();
            if (testCase.Fail) {
                throw EDigestorError("probe failed");
            }
            if (testCase.Terminate) {
                self->Terminate();
                return;
            }
            if (testCase.Cancel) {
                queue->Clear();
            }
            self->SkipFile();
        });
        self = &thread;
        thread.WindowHandle = collector.Handle;
        thread.FileQueue = queue;
        thread.HashTypes = AllHashTypes();
        thread.LaneCount = 3;
        queue->Add(a);
        queue->Add(b);
        thread.Start();
        if (testCase.Terminate) {
            thread.WaitFor();
            EXPECT_EQ(queue->Count(), 1u);
        } else {
            ASSERT_TRUE(collector.WaitFor(testCase.Cancel ? weFileCancelled : weFinished));
        }
        thread.Terminate();
        thread.WaitFor();
        const auto events = collector.Events();

        std::string storyOfA = Story(EventsOf(events, a));
        if (const auto second = storyOfA.find(" 66"); second != std::string::npos) {
            storyOfA.erase(second, 3);
        }
        EXPECT_EQ(storyOfA, testCase.StoryOfA);
        EXPECT_EQ(Story(EventsOf(events, b)), testCase.StoryOfB);
        const auto recordOfA = RecordOf(events, a);
        ASSERT_NE(recordOfA, nullptr);
        EXPECT_EQ(recordOfA->Hashes.Types, 0u);
        EXPECT_EQ(recordOfA->ErrorMessage, testCase.Fail ? "[EDigestorError] probe failed" : "");
        EXPECT_FALSE(thread.SkipRequested);
    }
}

// Wired as the run wires it: a shared queue, freeing itself, and at the end of the program
// detached, asked to stop and waited for; the queue lives on in the worker's hands.
TEST(WorkerAtProgramEnd, TheSelfFreeingWorkerEndsBeforeTheQueueIsFreed) {
    TTempFolder folder;
    TEventCollector collector;
    auto FileQueue = std::make_shared<TFileQueue>();
    auto* thread = new TDigestorThread;
    thread->FreeOnTerminate = true;
    thread->Priority = tpNormal;
    thread->WindowHandle = collector.Handle;
    thread->FileQueue = FileQueue;
    thread->Start();
    thread->HashTypes = CRC32AndMD5;
    FileQueue->Add(folder.Write("A", "a"));
    ASSERT_TRUE(collector.WaitFor(weFinished));
    FileQueue->Add(folder.Write("B", PatternBytes(Buffer)));
    thread->DetachWindow();
    thread->Terminate();
    EXPECT_TRUE(TThread::WaitForAll(std::chrono::minutes(1)));
    FileQueue->Clear();
}
