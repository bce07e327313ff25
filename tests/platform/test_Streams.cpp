#include "../platform/TestFiles.h"

#include "Exception.h"
#include "Streams.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

// Replacing a file must never cost the file that was there, and never put a regular file in the
// place of something that is not one.
TEST(ReplaceFileContent, RefusesWhatIsNoRegularFileBeforeWritingAnything) {
    TTempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder");
    const std::string cases[] = {"", folder / "folder", fifo, "/dev/null"};
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        bool written = false;
        EXPECT_THROW(ReplaceFileContent(target, [&](TStream&) { written = true; }), EFOpenError);
        EXPECT_FALSE(written);
    }
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ReplaceFileContent, AnErrorWhileWritingKeepsTheOldFile) {
    TTempFolder folder;
    const std::string path = folder.Write("sums.sfv", "old\r\n");
    EXPECT_THROW(ReplaceFileContent(path,
                                    [](TStream& stream) {
                                        stream.WriteBuffer("new", 3);
                                        throw Exception("Not supported verification format (0)");
                                    }),
                 Exception);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              1);

    ReplaceFileContent(path, [](TStream& stream) { stream.WriteBuffer("new\r\n", 5); });
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// The new file is written under a temporary name beside the target; what goes wrong is told of
// the file the user chose.
TEST(ReplaceFileContent, ErrorsNameTheChosenFile) {
    TTempFolder folder;
    const std::string closed = folder / "closed";
    std::filesystem::create_directory(closed);
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    const std::string inClosed = closed + "/sums.sfv";
    const std::string full = folder / "full.sfv";
    const auto message = [](const std::string& path, auto&& write) -> std::string {
        try {
            ReplaceFileContent(path, write);
        } catch (const Exception& error) {
            return error.what();
        }
        return "no error";
    };
    {
        const TOrdinaryFileAccess access;
        if (access.Holds()) {
            EXPECT_EQ(message(inClosed, [](TStream&) {}),
                      "Cannot create file \"" + inClosed + "\". Permission denied");
        }
    }
    // The file may not grow past a few bytes: a write beyond fails as on a full disk.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string written =
        message(full, [](TStream& stream) { stream.WriteBuffer("0123456789", 10); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(written, "Cannot write to file \"" + full + "\". File too large");
    ::chmod(closed.c_str(), 0755);
}

// Short writes reach the stream below in blocks, in order and byte for byte; a write larger than
// a block passes whole; an error of the stream below surfaces at Flush and drops the block.
TEST(BufferedWriteStream, GathersShortWritesIntoBlocksAndKeepsTheBytes) {
    struct TCountingStream : TMemoryStream {
        int Writes = 0;
        bool Failing = false;
        void WriteBuffer(const void* data, std::size_t size) override {
            ++Writes;
            if (Failing) {
                throw EWriteError("full");
            }
            TMemoryStream::WriteBuffer(data, size);
        }
    } target;
    std::string expected;
    {
        TBufferedWriteStream buffered(target, 64);
        for (int i = 0; i < 100; ++i) {
            const std::string line = "line " + std::to_string(i) + "\r\n";
            buffered.WriteBuffer(line.data(), line.size());
            expected += line;
        }
        const std::string large(200, 'x');
        buffered.WriteBuffer(large.data(), large.size());
        expected += large;
        buffered.WriteBuffer("end", 3);
        expected += "end";
        buffered.Flush();
        buffered.Flush();
    }
    EXPECT_EQ(target.Data, expected);
    EXPECT_LT(target.Writes, static_cast<int>(expected.size() / 32));

    target.Failing = true;
    TBufferedWriteStream buffered(target, 64);
    buffered.WriteBuffer("lost", 4);
    EXPECT_THROW(buffered.Flush(), EWriteError);
    target.Failing = false;
    buffered.Flush();
    EXPECT_EQ(target.Data, expected);
}

// A save killed before its rename leaves its temporary file; the next save of the same file
// removes those whose process is gone, and nothing else.
TEST(ReplaceFileContent, RemovesTheStaleTemporaryFilesOfKilledSaves) {
    TTempFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(::getpid());
    const struct {
        std::string Name;
        bool Stays;
    } rows[] = {
        {"sums.sfv.tmp-" + gone + "-1", false},
        {"sums.sfv.tmp-" + gone + "-27", false},
        {"sums.sfv.tmp-" + running + "-1", true}, // a save of this process, perhaps under way
        {"sums.sfv.tmp-1-1", true},               // its process still runs
        {"other.sfv.tmp-" + gone + "-1", true},   // another file's
        {"sums.sfv.tmp-" + gone + "-1x", true},   // not a name we give
        {"sums.sfv.tmp-" + gone, true},
        {"sums.sfv.tmp-" + gone + "-2/", true}, // a folder
    };
    for (const auto& row : rows) {
        if (row.Name.ends_with('/')) {
            std::filesystem::create_directory(folder / row.Name);
        } else {
            folder.Write(row.Name, "half written");
        }
    }
    ReplaceFileContent(folder / "sums.sfv", "new\r\n");
    EXPECT_EQ(ReadBytes(folder / "sums.sfv"), "new\r\n");
    for (const auto& row : rows) {
        EXPECT_EQ(std::filesystem::exists(folder / row.Name), row.Stays) << row.Name;
    }
}
