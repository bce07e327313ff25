// Comparing consecutively hashed files: the two options of the main window, armed by Shift and
// Ctrl while adding or by the menu, and the compare files window that shows the result.
#include "test_fMainFixture.h"

#include "../platform/TestFiles.h"
#include "fCompareFiles.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString Mismatch = "[14:05:09] Hashes of files do not match";

class CompareFilesTest : public MainWindowTest {
protected:
    TFormCompareFiles& Window() const { return Windows->CompareFiles(); }
    template <class T = QLineEdit> T* WindowControl(const char* name) const {
        T* control = Window().findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    std::string Notes() const {
        return WindowControl<QPlainTextEdit>("Memo_Notes")->toPlainText().toStdString();
    }
    bool ShowsMatch() const {
        const bool good = WindowControl<QLabel>("Image_Good")->isVisibleTo(&Window());
        EXPECT_NE(good, WindowControl<QLabel>("Image_Bad")->isVisibleTo(&Window()));
        return good;
    }
    bool ToNext() const { return Action("ActionCompareToNextFile")->isChecked(); }
    bool NextTwo() const { return Action("ActionCompareNextTwoFiles")->isChecked(); }

    /// Waits until the log holds `count` records and the worker has finished them all.
    bool WaitForLogged(int count) {
        return WaitFor([&] {
            return Core->Run().Log().Count() == count && Panel(5) == "Finished" &&
                   !Form->IsShowingWork();
        });
    }
    /// Drops `paths` with `modifiers` held and waits until they are hashed.
    void DropAndHash(const std::vector<std::string>& paths, Qt::KeyboardModifiers modifiers) {
        QByteArray uris;
        for (const std::string& path : paths)
            uris += FileUri(path) + "\r\n";
        const int logged = Core->Run().Log().Count();
        SetModifiers(modifiers);
        Drop(uris);
        SetModifiers(Qt::NoModifier);
        ASSERT_TRUE(WaitForLogged(logged + static_cast<int>(paths.size())));
    }
};

TEST_F(CompareFilesTest, ShiftAndCtrlSequences) {
    struct TCase {
        const char* Name;
        bool EarlierRun;
        Qt::KeyboardModifiers Keys;
        int Files;
        // File A and file B of each comparison in order; -1 is the earlier run's file.
        std::vector<std::pair<int, int>> Comparisons;
    };
    const TCase cases[] = {
        {"Shift, two files, empty log", false, Qt::ShiftModifier, 2, {{1, 0}}},
        {"Shift, one file after a run", true, Qt::ShiftModifier, 1, {{0, -1}}},
        {"Ctrl, two files", false, Qt::ControlModifier, 2, {{1, 0}}},
        {"Ctrl, three files", true, Qt::ControlModifier, 3, {{1, 0}}},
        {"both, three files after a run",
         true,
         Qt::ShiftModifier | Qt::ControlModifier,
         3,
         {{0, -1}, {1, 0}}},
        {"both, three files, empty log",
         false,
         Qt::ShiftModifier | Qt::ControlModifier,
         3,
         {{1, 0}}},
    };
    int made = 0;
    // Each file distinct from all others.
    const auto makeFile = [&](const std::string& prefix) {
        ++made;
        return MakeFile(prefix + std::to_string(made), std::to_string(made));
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CreateWindows();
        std::string earlier;
        if (c.EarlierRun) {
            earlier = makeFile("earlier");
            DropAndHash({earlier}, Qt::NoModifier);
        }
        std::vector<std::string> files;
        for (int i = 0; i < c.Files; ++i)
            files.push_back(makeFile("file"));
        DropAndHash(files, c.Keys);

        // Every file differs, so each comparison leaves its two paths in the messages list.
        QStringList expected;
        for (const auto& [a, b] : c.Comparisons) {
            expected << Mismatch << QString::fromStdString(files.at(static_cast<std::size_t>(a)))
                     << QString::fromStdString(b < 0 ? earlier
                                                     : files.at(static_cast<std::size_t>(b)));
        }
        EXPECT_EQ(MessageLines(), expected);
        EXPECT_FALSE(ToNext());
        EXPECT_FALSE(NextTwo());
        EXPECT_TRUE(Window().isVisible());
        EXPECT_FALSE(ShowsMatch());
        Windows.reset();
    }
}

TEST_F(CompareFilesTest, IdenticalFilesWithAllTypesMatch) {
    WriteSettings("[General]\r\nHashTypes=CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,"
                  "RipeMD160,ED2K\r\n");
    CreateWindows();
    EXPECT_FALSE(Window().isVisible());
    const std::string first = MakeFile("first", "same content");
    const std::string second = MakeFile("second", "same content");
    DropAndHash({first, second}, Qt::ShiftModifier);

    ASSERT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().isModal());
    EXPECT_EQ(Window().windowTitle(), "Compare Files");
    EXPECT_EQ(Window().size(), QSize(481, 257));
    EXPECT_TRUE(ShowsMatch());
    EXPECT_EQ(WindowControl("Edit_FileA")->text(), QString::fromStdString(second));
    EXPECT_EQ(WindowControl("Edit_FileB")->text(), QString::fromStdString(first));
    QStringList notes = {
        "Result: 10 out of 10 hashes matched.", "",
        "Matching: CRC32, MD2, MD4, MD5, SHA1, SHA256, SHA512, RMD128, RMD160, ED2K"};
    const THashList hashes = Core->Run().Log().Items(1)->Hashes;
    for (int t = FirstHashType; t <= LastStandardHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        ASSERT_FALSE(hashes.GetHash(type).empty());
        // Each type by its display name, every digest in the case the option asks for.
        notes << QString::fromStdString("* " + HashTypeDisplayName(type) + ": " +
                                        Core->ApplyHashCase(hashes.GetHash(type)));
    }
    EXPECT_EQ(Notes(), notes.join('\n').toStdString());
    EXPECT_EQ(MessagesList()->count(), 0);

    // Escape hides the window; the next comparison shows the same window again.
    QTest::keyClick(WindowControl<QPlainTextEdit>("Memo_Notes"), Qt::Key_Escape);
    EXPECT_FALSE(Window().isVisible());
    Action("ActionCompareToNextFile")->trigger();
    DropAndHash({MakeFile("third", "same content")}, Qt::NoModifier);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(WindowControl("Edit_FileB")->text(), QString::fromStdString(second));
}

TEST_F(CompareFilesTest, NotesOfIncompleteComparisons) {
    WriteSettings("[General]\r\nHashTypes=CRC32,MD5\r\n");
    CreateWindows();
    const std::string abc = MakeFile("abc", "abc");

    // MD5 unticked for the second file: held by one file only, it does not match.
    Tick(HashTypeBit(htCRC32) | HashTypeBit(htMD5));
    DropAndHash({abc}, Qt::NoModifier);
    Tick(HashTypeBit(htCRC32));
    DropAndHash({MakeFile("abc2", "abc")}, Qt::ShiftModifier);
    EXPECT_FALSE(ShowsMatch());
    EXPECT_EQ(Notes(), std::string("Result: 1 out of 2 hashes matched.\n\nMatching: CRC32\n"
                                   "* CRC32: 352441c2\n\nNot matching: MD5\n* MD5: \n"
                                   "* MD5: 900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(MessagesList()->count(), 3);

    // The predecessor failed to open (another program holds it write-locked).
    Tick(HashTypeBit(htCRC32) | HashTypeBit(htMD5));
    const std::string locked = MakeFile("locked");
    {
        const TLockHolder writer(locked, F_WRLCK);
        DropAndHash({locked, MakeFile("abc3", "abc")}, Qt::ShiftModifier);
    }
    EXPECT_FALSE(ShowsMatch());
    EXPECT_EQ(WindowControl("Edit_FileB")->text(), QString::fromStdString(locked));
    EXPECT_EQ(Notes(),
              std::string("Result: 0 out of 2 hashes matched.\n\nNot matching: CRC32, MD5\n"
                          "* CRC32: 352441c2\n* CRC32: \n"
                          "* MD5: 900150983cd24fb0d6963f7d28e17f72\n* MD5: "));
}

TEST_F(CompareFilesTest, ClearLogBetweenArmingAndTheNextFile) {
    CreateWindows();
    const std::string first = MakeFile("first", "1");
    DropAndHash({first}, Qt::NoModifier);
    // Armed by the menu entry, which also turns it off and on again.
    QAction* toNext = Action("ActionCompareToNextFile");
    ASSERT_TRUE(toNext->isEnabled());
    toNext->trigger();
    toNext->trigger();
    EXPECT_FALSE(ToNext());
    toNext->trigger();
    EXPECT_TRUE(ToNext());
    Action("ActionClearLog")->trigger();

    const std::string second = MakeFile("second", "2");
    DropAndHash({second}, Qt::NoModifier);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(ToNext());

    const std::string third = MakeFile("third", "3");
    DropAndHash({third}, Qt::NoModifier);
    EXPECT_FALSE(ToNext());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(MessageLines(), QStringList({Mismatch, QString::fromStdString(third),
                                           QString::fromStdString(second)}));
}

} // namespace
