// The main window with the real worker: files hashed end to end, errors, Skip and Cancel, changes
// of the hash types and "Clear Log" while a file is hashed, and closing during hashing.
#include "test_fMainFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cstring>

namespace {

// Drives the main window over the real worker and checks what each file leaves behind: the path,
// size, access and time fields, the digest fields, the status panels, the progress bar, the log
// rows and the messages list. Each test queues paths with Core->AddPaths and reads the window only
// after a fixture helper has run the event loop until the asynchronous reports arrive. Tests that
// must act in the middle of a file hash a big file and wait with WaitUntilHashing, so that Cancel,
// Skip, Select None, Clear Log or closing land while the file is still being read. Settings
// written before CreateWindows choose the hash types and the case.
TEST_F(MainWindowTest, OneFileHashedEndToEnd) {
    struct TCase {
        const char* Name;
        const char* Content;
        const char* CRC32;
        const char* MD5;
        const char* SHA256;
    };
    // Two files whose digests are well-known values: "abc" and an empty file, whose CRC32 is eight
    // zeros.
    const TCase cases[] = {
        {"abc", "abc", "352441c2", "900150983cd24fb0d6963f7d28e17f72",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"empty", "", "00000000", "d41d8cd98f00b204e9800998ecf8427e",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    CreateWindows();
    // Counts the records expected so far; waiting for this count, not just "Finished", keeps the
    // second case from passing on the status the first file left.
    int logged = 0;
    for (const TCase& c : cases) {
        const std::string path = MakeFile(c.Name, c.Content);
        Core->AddPaths({path});
        ++logged;
        ASSERT_TRUE(WaitFor([&] {
            return Core->Run().Log().Count() == logged && Panel(5) == "Finished";
        })) << c.Name;

        EXPECT_EQ(Control("EditFile")->text(), QString::fromStdString(path));
        EXPECT_EQ(Control("EditFileSize")->text(),
                  QString::fromStdString(SizeToText(static_cast<int>(strlen(c.Content)))));
        // Permissions, owner and group, as "ls -l" shows them.
        TFileProperties properties;
        // The expected access text comes from the same properties, since owner and group differ
        // between machines; only the "-rw" start is fixed here.
        ASSERT_TRUE(GetFileProperties(path, properties));
        EXPECT_EQ(Control("EditAttributes")->text(),
                  QString::fromStdString(AccessToText(properties)));
        EXPECT_TRUE(Control("EditAttributes")->text().startsWith("-rw")) << c.Name;
        const QRegularExpression dateTime(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)");
        EXPECT_TRUE(dateTime.match(Control("EditFileTimeModified")->text()).hasMatch());
        EXPECT_TRUE(dateTime.match(Control("EditFileTimeCreated")->text()).hasMatch());

        // Lower case by default, also for the types whose digestors write upper case.
        EXPECT_EQ(Digest(htCRC32), c.CRC32);
        EXPECT_EQ(Digest(htMD5), c.MD5);
        EXPECT_EQ(Digest(htSHA256), c.SHA256);
        // No HashTypes setting is written, and every standard type gets a digest, each already in
        // lower case.
        for (int t = FirstHashType; t <= LastStandardHashType; ++t) {
            EXPECT_FALSE(Digest(static_cast<THashType>(t)).isEmpty()) << t;
            EXPECT_EQ(Digest(static_cast<THashType>(t)),
                      Digest(static_cast<THashType>(t)).toLower());
        }

        // Panel 2 counts the logged files: 1 after the first case, 2 after the second.
        EXPECT_EQ(Panel(2), QString::number(logged));
        EXPECT_EQ(Panel(4), "100%");
        EXPECT_EQ(Control<QProgressBar>("ProgressBar")->value(), 100);
        ASSERT_EQ(FormLog->RowCount(), logged);
        const std::string row = FormLog->GetRowText(logged - 1);
        // rfind at position 0 tests for a prefix: the second row must start "2\t<folder>/empty\t".
        EXPECT_EQ(row.rfind(std::to_string(logged) + "\t" + path + "\t", 0), 0u) << row;
        EXPECT_NE(row.find(c.MD5), std::string::npos) << row;
    }
    EXPECT_EQ(MessagesList()->count(), 0);
    EXPECT_TRUE(WaitFor([&] { return !Action("ActionSkip")->isEnabled(); }));
}

TEST_F(MainWindowTest, SettingsChooseTypesAndUpperCase) {
    WriteSettings("[General]\r\nUpperCaseHash=1\r\nHashTypes=MD5,SHA1\r\n");
    const std::string path = MakeFile("abc", "abc");
    CreateWindows();
    Core->AddPaths({path});
    ASSERT_TRUE(WaitForStatus("Finished"));
    EXPECT_EQ(Digest(htMD5), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Digest(htSHA1), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    for (int t = FirstHashType; t <= LastStandardHashType; ++t) {
        if (t != htMD5 && t != htSHA1) {
            EXPECT_EQ(Digest(static_cast<THashType>(t)), "") << t;
        }
    }
    // The record keeps the digests as the digestors wrote them.
    EXPECT_EQ(Core->Run().Log().Items(0)->Hashes.GetHash(htMD5),
              "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(MainWindowTest, ErrorFileInABatchOfThree) {
    const std::string first = MakeFile("1");
    const std::string locked = MakeFile("2");
    const std::string third = MakeFile("3");
    // Another program writing the file: the worker cannot open it for reading.
    const int fd = open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);

    CreateWindows();
    Core->AddPaths({first, locked, third});
    ASSERT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == 3 && Panel(5) == "Finished"; }));
    // Released only after the batch, so the lock held for the whole time the worker could reach
    // the file.
    close(fd);

    // One headline line for the failure and one detail line with the path and the reason, and
    // nothing for the two good files.
    const QStringList lines = MessageLines();
    // One line below the headline: the file and the system's reason.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("] File not hashed")) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed().toStdString(),
              locked + ": The file is locked for writing by another program");
    EXPECT_EQ(Form->GetMessageSeverity(), 3);
    EXPECT_EQ(Panel(2), "3");
    EXPECT_EQ(FormLog->RowCount(), 3);
    EXPECT_FALSE(Core->Run().Log().Items(0)->Hashes.GetHash(htMD5).empty());
    // The failed file still gets its record, in its place between the other two, with no MD5.
    EXPECT_TRUE(Core->Run().Log().Items(1)->Hashes.GetHash(htMD5).empty());
    EXPECT_FALSE(Core->Run().Log().Items(2)->Hashes.GetHash(htMD5).empty());
}

TEST_F(MainWindowTest, CancelDuringTheOnlyFile) {
    const std::string big = MakeBigFile();
    CreateWindows();
    Core->AddPaths({big});
    ASSERT_TRUE(WaitUntilHashing(big));
    // Skip is enabled while a file is being read.
    EXPECT_TRUE(Action("ActionSkip")->isEnabled());
    Action("ActionCancel")->trigger();

    ASSERT_TRUE(WaitFor([&] { return MessagesList()->count() == 2; }));
    EXPECT_EQ(Panel(5), "Cancelled"); // "Finished" came first, then the cancelled file
    // Panel 4 and the bar are reset for the cancelled file instead of showing 100%.
    EXPECT_EQ(Panel(4), "");
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->value(), 0);
    EXPECT_TRUE(MessagesList()->item(0)->text().endsWith("] File cancelled"));
    EXPECT_EQ(MessagesList()->item(1)->text(), QString::fromStdString(big));
    for (int t = FirstHashType; t <= LastStandardHashType; ++t)
        EXPECT_EQ(Digest(static_cast<THashType>(t)), "") << t;
    ASSERT_EQ(Core->Run().Log().Count(), 1);
    // The cancelled file keeps its record, with no hash types.
    EXPECT_EQ(Core->Run().Log().Items(0)->Hashes.Types, 0u);
    EXPECT_EQ(Panel(2), "1");
    EXPECT_TRUE(WaitFor([&] { return !Action("ActionCancel")->isEnabled(); }));
}

TEST_F(MainWindowTest, EscapeInThePathFieldSkipsTheCurrentFile) {
    const std::string big = MakeBigFile();
    const std::string small = MakeFile("small");
    CreateWindows();
    Core->AddPaths({big, small});
    ASSERT_TRUE(WaitUntilHashing(big));
    // Escape in the path field acts as Skip: the big file is left without digests and the queued
    // small file is hashed next.
    QTest::keyClick(Control("EditFile"), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == 2 && Panel(5) == "Finished"; }));

    EXPECT_EQ(MessageLines().size(), 2);
    EXPECT_EQ(MessagesList()->item(1)->text(), QString::fromStdString(big));
    // A skipped file also keeps its record, with no hash types.
    EXPECT_EQ(Core->Run().Log().Items(0)->Hashes.Types, 0u);
    EXPECT_TRUE(Core->Run().Log().Items(1)->Hashes.HasHash(htMD5));
    EXPECT_EQ(Control("EditFile")->text(), QString::fromStdString(small));
}

TEST_F(MainWindowTest, SelectNoneMidFileAppliesFromTheNextFile) {
    const std::string big = MakeBigFile(8);
    const std::string small = MakeFile("small");
    CreateWindows();
    Core->AddPaths({big, small});
    ASSERT_TRUE(WaitUntilHashing(big));
    // The worker took its types when it began the big file, so that file still gets every standard
    // type and only the small one gets none.
    Action("ActionSelectNone")->trigger();

    // The speed panel shows the throughput while reading and empties once the worker is idle.
    EXPECT_TRUE(WaitFor([&] { return Panel(3).endsWith("/s"); }));
    ASSERT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == 2 && Panel(5) == "Finished"; }));
    EXPECT_TRUE(WaitFor([&] { return Panel(3).isEmpty(); }));

    // StandardHashTypes() is the set the big file kept; the small file's record has no types.
    EXPECT_EQ(Core->Run().Log().Items(0)->Hashes.Types, StandardHashTypes());
    EXPECT_EQ(Core->Run().Log().Items(1)->Hashes.Types, 0u);
    for (int t = FirstHashType; t <= LastStandardHashType; ++t)
        EXPECT_EQ(Digest(static_cast<THashType>(t)), "") << t;
    // With no types chosen the small file still counts as fully read, so the fields stay empty
    // while panel 4 shows 100%.
    EXPECT_EQ(Panel(4), "100%");
}

TEST_F(MainWindowTest, ClearLogWhileAFileIsHashed) {
    const std::string big = MakeBigFile(8);
    CreateWindows();
    Core->AddPaths({big});
    ASSERT_TRUE(WaitUntilHashing(big));
    Action("ActionClearLog")->trigger();
    // Clearing takes effect at once, with no wait, while the worker still reads the file.
    EXPECT_EQ(Core->Run().Log().Count(), 0);
    EXPECT_EQ(FormLog->RowCount(), 0);
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(5), "Log cleared");

    // The file's late events name a record the log no longer holds: the log stays empty, but the
    // display still shows the file the worker took last, digests included.
    ASSERT_TRUE(WaitForStatus("Finished"));
    EXPECT_EQ(Core->Run().Log().Count(), 0);
    EXPECT_EQ(FormLog->RowCount(), 0);
    EXPECT_EQ(Panel(2), "");
    QFile bigFile(QString::fromStdString(big));
    ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
    // The digest is checked against Qt's own MD5 of the same file, so the display holds the big
    // file's result even though its record is gone.
    EXPECT_EQ(Digest(htMD5),
              QCryptographicHash::hash(bigFile.readAll(), QCryptographicHash::Md5).toHex());
    EXPECT_EQ(Control("EditFile")->text().toStdString(), big);
    // 8 << 20 is 8388608 bytes, the 8 MiB that MakeBigFile(8) wrote.
    EXPECT_EQ(Control("EditFileSize")->text().toStdString(), SizeWithBytesToText(8 << 20));

    const std::string next = MakeFile("next");
    Core->AddPaths({next});
    // The display shows what the run did at most 40 ms later: the test waits for it.
    ASSERT_TRUE(WaitFor([&] {
        return FormLog->RowCount() == 1 && Control("EditFile")->text().toStdString() == next &&
               Panel(2) == "1";
    }));
    // Numbering starts again at 1 after the clear.
    EXPECT_EQ(FormLog->GetRowText(0).rfind("1\t" + next, 0), 0u);
    EXPECT_NE(Digest(htMD5), "");
}

TEST_F(MainWindowTest, ClosingWhileHashingSavesAndDoesNotWait) {
    const std::string big = MakeBigFile();
    CreateWindows();
    Core->AddPaths({big, MakeFile("waiting")});
    ASSERT_TRUE(WaitUntilHashing(big));
    // The spy counts each Closed signal; close returns with the big file still being read.
    QSignalSpy closed(Form, &TFormMain::Closed);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(closed.count(), 1);
    // The settings file is written while closing.
    EXPECT_TRUE(std::ifstream(SettingsFile).good());
    Windows.reset(); // detaches and stops the worker; TearDown waits for it to notice
    // Waiting here lets a worker that never stops fail this test itself.
    EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
}

} // namespace
