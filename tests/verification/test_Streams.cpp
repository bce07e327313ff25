/*
 * Tests ReplaceFileContent, which calls a writer callback with a stream and puts its output in
 * place of a file. A target that is not a regular file is refused with EFOpenError before the
 * callback runs. A callback that throws leaves the old content in place and no other file beside
 * it.
 */
#include "../platform/TestFiles.h"

#include "Exception.h"
#include "uStreams.h"

#include <sys/stat.h>

#include <filesystem>

// Replacing a file must never cost the file that was there, and never put a regular file in the
// place of something that is not one.
TEST(ReplaceFileContent, RefusesWhatIsNoRegularFileBeforeWritingAnything) {
    TTempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder");
    // An empty path, a folder, a fifo and a character device must each throw without calling the
    // writer.
    const std::string cases[] = {"", folder / "folder", fifo, "/dev/null"};
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        bool written = false;
        EXPECT_THROW(ReplaceFileContent(target, [&](TStream&) { written = true; }), EFOpenError);
        EXPECT_FALSE(written);
    }
    // The device must still be a character device afterwards, not replaced by a regular file.
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // Only the fifo and the folder remain, so no file was left behind by a refused replacement.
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
    // One entry means the partly written "new" left no extra file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              1);

    // A writer that returns normally does replace the content.
    ReplaceFileContent(path, [](TStream& stream) { stream.WriteBuffer("new\r\n", 5); });
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}
