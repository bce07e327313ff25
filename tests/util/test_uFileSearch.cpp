/*
 * Tests the folder search on real files in a temporary folder. SearchFolder walks a folder and
 * hands each entry that is not a folder to one callback. It reports each folder it cannot list,
 * with the reason, to another, and ends when an optional stop function returns true. The fixture
 * builds a tree under Root, and Search gathers the files and errors of one call. GetPathKind and
 * AbsolutePath, which classify and complete a single path, are tested at the end.
 */
#include "uFileSearch.h"

#include "../platform/TestFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TempDir.isValid());
        // Root is a fresh subfolder of the temporary folder, created empty by MakeFolder("").
        Root = TempDir.path().toStdString() + "/root";
        MakeFolder("");
    }

    void MakeFolder(const std::string& relative) {
        ASSERT_EQ(mkdir((Root + "/" + relative).c_str(), 0755), 0) << relative;
    }
    void MakeFile(const std::string& relative) { std::ofstream(Root + "/" + relative) << "data"; }
    void MakeLink(const std::string& target, const std::string& relative) {
        ASSERT_EQ(symlink(target.c_str(), (Root + "/" + relative).c_str()), 0) << relative;
    }

    std::vector<std::string> Search(const std::string& path) {
        std::vector<std::string> found;
        // Cleared first, so Errors holds only this call's reports.
        Errors.clear();
        SearchFolder(
            path, [&found](const std::string& file) { found.push_back(file); },
            [this](const std::string& folder, const std::string& reason) {
                Errors.push_back(folder + ": " + reason);
            });
        return found;
    }

    // The names of a folder's entries in the order the file system lists them.
    static std::vector<std::string> ListFolder(const std::string& folder) {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        // readdir's order becomes the expected order in KeepsTheFileSystemsOrderWithoutSorting.
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
        return names;
    }

    QTemporaryDir TempDir;
    std::string Root;
    std::vector<std::string> Errors; ///< of the last Search
};

TEST_F(FileSearchTest, FilesOfAFolderComeBeforeItsSubfolders) {
    MakeFile("x");
    MakeFolder("s");
    MakeFile("s/y");
    MakeFolder("s/t");
    MakeFile("s/t/z");
    // x comes before s/y and s/y before s/t/z: each folder's files precede its subfolders.
    EXPECT_EQ(Search(Root),
              (std::vector<std::string>{Root + "/x", Root + "/s/y", Root + "/s/t/z"}));
}

TEST_F(FileSearchTest, StopsWhenAskedTo) {
    MakeFile("x");
    MakeFile("y");
    MakeFolder("s");
    MakeFile("s/z");
    std::vector<std::string> found;
    SearchFolder(
        Root, [&](const std::string& path) { found.push_back(path); }, {},
        [&] { return !found.empty(); });
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(FileSearchTest, TrailingDelimiterIsNotDoubled) {
    MakeFile("x");
    // A trailing "/" on the path still gives Root + "/x", with no doubled delimiter.
    EXPECT_EQ(Search(Root + "/"), std::vector<std::string>{Root + "/x"});
}

TEST_F(FileSearchTest, KeepsTheFileSystemsOrderWithoutSorting) {
    for (int i = 0; i < 200; ++i) {
        // Appending, rather than "f" + std::to_string(...), keeps GCC 12's optimiser from a false
        // -Wrestrict on the inlined concatenation.
        std::string name = "f";
        name += std::to_string((i * 7919) % 200);
        MakeFile(name);
    }
    std::vector<std::string> expected;
    // The expected order comes from listing the folder itself, so the test holds on any file
    // system and fails only if the search reorders.
    for (const std::string& name : ListFolder(Root))
        expected.push_back(Root + "/" + name);
    EXPECT_EQ(Search(Root), expected);
}

TEST_F(FileSearchTest, ReportsEveryKindOfEntryThatIsNotAFolder) {
    MakeFile(".hidden");
    MakeFile("plain");
    MakeLink("plain", "link-to-file");
    MakeLink("nowhere", "dangling-link");
    ASSERT_EQ(mkfifo((Root + "/fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Root + "/socket";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // bind creates the socket's entry in the folder, which stays after the socket is closed.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(sock);

    std::vector<std::string> found = Search(Root);
    // Sorted here because the search keeps the file system's order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    // Hidden files, both links (the dangling one included), the FIFO and the socket are all
    // reported.
    for (const char* name : {".hidden", "dangling-link", "fifo", "link-to-file", "plain", "socket"})
        expected.push_back(Root + "/" + name);
    EXPECT_EQ(found, expected);
}

TEST_F(FileSearchTest, NamesAreBytes) {
    // A byte that is not UTF-8, a line feed, a backslash and spaces must pass through unchanged.
    const std::vector<std::string> names = {"latin1-\xE9", "line\nfeed", "back\\slash", " blank "};
    for (const std::string& name : names)
        MakeFile(name);
    std::vector<std::string> found = Search(Root);
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(Root + "/" + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(FileSearchTest, LinkToAFolderIsSearchedButALoopEnds) {
    MakeFolder("a");
    MakeFile("a/x");
    MakeLink("..", "a/up");  // back to the root: on the search path, never entered
    MakeLink("a", "also-a"); // a folder not on the search path of this branch: searched again
    std::vector<std::string> found = Search(Root);
    std::sort(found.begin(), found.end());
    // The folder reached as also-a is searched under its own path, so x is found twice; a/up leads
    // back to the root and is not entered.
    EXPECT_EQ(found, (std::vector<std::string>{Root + "/a/x", Root + "/also-a/x"}));
}

TEST_F(FileSearchTest, SelfLinkDoesNotRecurse) {
    MakeFile("x");
    MakeLink(".", "self");
    // The self link is not entered, so x appears once.
    EXPECT_EQ(Search(Root), std::vector<std::string>{Root + "/x"});
}

TEST_F(FileSearchTest, UnlistableFoldersAreReportedAndTheSearchGoesOn) {
    EXPECT_TRUE(Search(Root).empty()); // empty folder
    EXPECT_TRUE(Errors.empty());
    // Gone between the check of the path and the search.
    EXPECT_TRUE(Search(Root + "/missing").empty());
    // A folder that cannot be listed is reported with a trailing "/" and the system's error text.
    EXPECT_EQ(Errors, std::vector<std::string>{Root + "/missing/: No such file or directory"});

    const TOrdinaryFileAccess access;
    // Skipped where file access rights do not bind, as for the super-user.
    if (!access.Holds()) {
        GTEST_SKIP() << "the super-user's file access rights would not go";
    }
    MakeFile("x");
    MakeFolder("closed");
    MakeFile("closed/secret");
    MakeFolder("open");
    MakeFile("open/y");
    ASSERT_EQ(chmod((Root + "/closed").c_str(), 0), 0);
    std::vector<std::string> found = Search(Root);
    // Rights are restored before any check, so the temporary folder can be removed even if a check
    // fails.
    chmod((Root + "/closed").c_str(), 0755);
    std::sort(found.begin(), found.end());
    // The closed folder's file is missed, and the search goes on to open/y.
    EXPECT_EQ(found, (std::vector<std::string>{Root + "/open/y", Root + "/x"}));
    EXPECT_EQ(Errors, std::vector<std::string>{Root + "/closed/: Permission denied"});
}

} // namespace

namespace {

TEST_F(FileSearchTest, PathKindFollowsFinalLinks) {
    MakeFile("file");
    MakeFolder("folder");
    MakeLink("folder", "link-to-folder");
    MakeLink("file", "link-to-file");
    MakeLink("nowhere", "dangling");
    ASSERT_EQ(mkfifo((Root + "/fifo").c_str(), 0644), 0);
    const struct {
        std::string Path;
        TPathKind Kind;
    } cases[] = {
        {Root + "/file", pkFile},
        {Root + "/folder", pkFolder},
        {Root + "/folder/", pkFolder},
        {Root + "/link-to-folder", pkFolder},
        {Root + "/link-to-file", pkFile},
        {Root + "/fifo", pkFile},
        {"/dev/null", pkFile},
        {Root + "/dangling", pkNone},
        {Root + "/missing", pkNone},
        {Root + "/file/below-a-file", pkNone},
        {"", pkNone},
    };
    // Final links are followed; a FIFO and /dev/null count as files, while a dangling link, a
    // missing path, a path below a file and the empty path are pkNone.
    for (const auto& c : cases)
        EXPECT_EQ(GetPathKind(c.Path), c.Kind) << c.Path;
}

} // namespace

// A relative path is taken from the working folder, without "." parts and doubled "/".
TEST(AbsolutePathTest, JoinsTheWorkingFolder) {
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::string Path;
        std::string Absolute;
    } cases[] = {
        {"/already/absolute", "/already/absolute"},
        {"", ""},
        {"-dash.txt", here + "/-dash.txt"},
        {"./sub//inner.bin", here + "/sub/inner.bin"},
        {"sub/", here + "/sub/"},
        {"../up", here + "/../up"},
        {".", here},
    };
    // Only "." parts and doubled "/" go: ".." and a trailing "/" stay, "." alone is the working
    // folder, and the empty path stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(AbsolutePath(c.Path), c.Absolute) << c.Path;
}
