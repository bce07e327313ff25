#include "FileStream.h"

#include "Exception.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadAll(TFileStream& stream) {
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

TEST(FileStream, ReadsTheWholeFileAndKnowsItsSize) {
    TTempFolder folder;
    const std::string content = PatternBytes(300000);
    const auto path = folder.Write("data.bin", content);
    TFileStream stream(path);
    EXPECT_EQ(stream.Size(), 300000);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(ReadAll(stream), content);
    EXPECT_EQ(stream.Position(), 300000);
    char extra = 0;
    EXPECT_EQ(stream.Read(&extra, 1), 0u);
}

TEST(FileStream, NameBytesAreUsedUnchanged) {
    TTempFolder folder;
    // Not UTF-8, with a line feed and a backslash.
    const auto path = folder.Write("\xff\xfe\n\\name", "abc");
    TFileStream stream(path);
    EXPECT_EQ(ReadAll(stream), "abc");
}

// Entries that cannot be opened as files to hash, each with the message the user will read.
TEST(FileStream, RefusesWhatCannotBeOpened) {
    TTempFolder folder;
    struct TCase {
        const char* Name;
        std::function<std::string()> Make; // returns the path to open
    };
    const TCase cases[] = {
        {"missing", [&] { return folder / "missing"; }},
        {"folder",
         [&] {
             mkdir((folder / "sub").c_str(), 0755);
             return folder / "sub";
         }},
        {"broken symbolic link",
         [&] {
             symlink((folder / "nowhere").c_str(), (folder / "link").c_str());
             return folder / "link";
         }},
        {"socket", [&] { return MakeSocketFile(folder / "sock"); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const std::string path = testCase.Make();
        try {
            TFileStream stream(path);
            ADD_FAILURE() << "opened";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message, "Unable to open file \"" + path + "\"");
        }
    }
}

TEST(FileStream, AWriteLockOfAnotherProgramRefusesTheOpenAReadLockDoesNot) {
    TTempFolder folder;
    const auto path = folder.Write("locked", "data");
    {
        TLockHolder writer(path, F_WRLCK);
        EXPECT_THROW(TFileStream{path}, EFOpenError);
    }
    TLockHolder reader(path, F_RDLCK);
    TFileStream stream(path);
    EXPECT_EQ(ReadAll(stream), "data");
}

// A file opened once by its path, for its properties and then its stream, is the file the path
// names; a path that ends with a link, or that cannot be opened, is left to the ordinary open.
TEST(FileStream, AFileOpenedForItsPropertiesBecomesItsStream) {
    TTempFolder folder;
    const std::string odd = folder.Write("\xff\xfe\n\\name", "abc");
    const std::string other = folder.Write("other", "0123456789");
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    const std::string inSub = folder.Write("sub/inner", "xyz");
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("other", (folder / "link").c_str()), 0);
    TOpenFolder openFolder;
    const struct {
        std::string Path;
        const char* Content; ///< null: Open fails
    } cases[] = {
        {odd, "abc"},
        {other, "0123456789"}, // the same folder, kept open
        {inSub, "xyz"},        // another folder
        {fifo, ""},
        {folder / "link", nullptr},
        {folder / "missing", nullptr},
        {other + std::string("\0tail", 5), nullptr},
        {odd, "abc"},
    };
    for (const bool inFolder : {false, true}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(row.Path + (inFolder ? " in its folder" : ""));
            TOpenFile file;
            const bool opened = inFolder ? file.Open(row.Path, openFolder) : file.Open(row.Path);
            ASSERT_EQ(opened, row.Content != nullptr);
            if (!opened) {
                EXPECT_EQ(file.Handle(), -1);
                continue;
            }
            struct stat status {};
            ASSERT_EQ(stat(row.Path.c_str(), &status), 0);
            EXPECT_EQ(file.Status().stx_ino, status.st_ino);
            EXPECT_EQ(file.Status().stx_mode, status.st_mode);
            TFileStream stream(row.Path, std::move(file));
            // NOLINTNEXTLINE(bugprone-use-after-move): the stream took the descriptor over
            EXPECT_EQ(file.Handle(), -1);
            EXPECT_EQ(ReadAll(stream), row.Content);
        }
    }
    // What the ordinary open refuses, this one does too, with the same message.
    const std::string locked = folder.Write("locked", "data");
    const TLockHolder writer(locked, F_WRLCK);
    for (const std::string& path : {folder / "sub", locked}) {
        SCOPED_TRACE(path);
        TOpenFile file;
        ASSERT_TRUE(file.Open(path, openFolder));
        try {
            TFileStream stream(path, std::move(file));
            ADD_FAILURE() << "opened";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message, "Unable to open file \"" + path + "\"");
        }
    }
}

TEST(FileStream, ANotReadableFileIsRefused) {
    const TOrdinaryFileAccess access;
    if (!access.Holds()) {
        GTEST_SKIP() << "the super-user's file access rights would not go";
    }
    TTempFolder folder;
    const auto path = folder.Write("secret", "data");
    chmod(path.c_str(), 0);
    EXPECT_THROW(TFileStream{path}, EFOpenError);
}

TEST(FileStream, FifosAndDevicesNeverBlockAndHoldNothing) {
    TTempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        TFileStream stream(path);
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(ReadAll(stream), "");
    }
    // A FIFO whose writer has sent nothing yet: the read ends short instead of waiting.
    TFileStream stream(fifo);
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    char byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_THROW(stream.ReadBuffer(&byte, 1), EReadError);
    close(writer);
}

TEST(FileStream, TheLengthAtOpeningIsTheStream) {
    TTempFolder folder;
    const std::string content = PatternBytes(1000);
    const auto path = folder.Write("changing", content);

    TFileStream grown(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << "appended later";
    EXPECT_EQ(grown.Size(), 1000);
    EXPECT_EQ(ReadAll(grown), content);

    TFileStream shrunk(path);
    ASSERT_EQ(truncate(path.c_str(), 10), 0);
    std::string bytes(static_cast<std::size_t>(shrunk.Size()), '\0');
    try {
        shrunk.ReadBuffer(bytes.data(), bytes.size());
        ADD_FAILURE() << "read past the new end";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message, "Stream read error");
    }
}

// Bytes read ahead (on another thread than the one that hashes) come back in their turn and
// count as not read yet; a fault met while reading ahead is raised by the read that reaches it.
TEST(FileStream, BytesReadAheadComeBackInTheirTurn) {
    TTempFolder folder;
    const std::string content = PatternBytes(5000);
    const auto path = folder.Write("data", content);
    TFileStream stream(path);
    EXPECT_EQ(stream.ReadAhead(3000), 3000u);
    EXPECT_EQ(stream.Position(), 0);
    std::string bytes(4000, '\0');
    stream.ReadBuffer(bytes.data(), 1000);
    EXPECT_EQ(stream.Position(), 1000);
    stream.ReadBuffer(bytes.data() + 1000, 3000); // across the end of what was read ahead
    EXPECT_EQ(bytes, content.substr(0, 4000));
    std::string rest(2000, '\0');
    EXPECT_EQ(stream.Read(rest.data(), rest.size()), 1000u);
    EXPECT_EQ(rest.substr(0, 1000), content.substr(4000));
    EXPECT_EQ(stream.Position(), 5000);

    // A pseudo-file says its size is 0: the byte to spare is read ahead, the rest in its turn.
    TFileStream pseudo("/proc/version");
    ASSERT_EQ(pseudo.Size(), 0);
    EXPECT_EQ(pseudo.ReadAhead(1), 1u);
    std::string text(4096, '\0');
    EXPECT_GT(pseudo.Read(text.data(), text.size()), 1u);

    // Asked for a byte more than the file holds, the read-ahead has seen its end: the reads that
    // follow ask the system for nothing.
    TFileStream whole(path);
    EXPECT_EQ(whole.ReadAhead(content.size() + 1), content.size());
    TFileStream::SetReadCall([](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    std::string all(content.size() + 10, '\0');
    EXPECT_EQ(whole.Read(all.data(), all.size()), content.size());
    EXPECT_EQ(all.substr(0, content.size()), content);
    EXPECT_EQ(whole.Read(all.data(), all.size()), 0u);

    TFileStream failing(path);
    EXPECT_EQ(failing.ReadAhead(100), 0u);
    TFileStream::SetReadCall(nullptr);
    char byte = 0;
    EXPECT_THROW(failing.ReadBuffer(&byte, 1), EReadError);

    // A buffer lent for the read-ahead holds the bytes and goes back for the next stream; one too
    // small for them is not used.
    auto lent = std::make_unique<char[]>(8000);
    const char* const lentAt = lent.get();
    TFileStream borrower(path);
    EXPECT_EQ(borrower.ReadAhead(content.size() + 1, std::move(lent), 8000), content.size());
    std::string again(content.size(), '\0');
    EXPECT_EQ(borrower.Read(again.data(), again.size()), content.size());
    EXPECT_EQ(again, content);
    std::size_t capacity = 0;
    const std::unique_ptr<char[]> back = borrower.TakeAheadBuffer(capacity);
    EXPECT_EQ(back.get(), lentAt);
    EXPECT_EQ(capacity, 8000u);
    TFileStream small(path);
    EXPECT_EQ(small.ReadAhead(3000, std::make_unique<char[]>(10), 10), 3000u);
    EXPECT_NE(small.TakeAheadBuffer(capacity), nullptr);
    EXPECT_EQ(capacity, 3000u);
}
