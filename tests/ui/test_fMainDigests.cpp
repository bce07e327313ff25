// The main window's digest fields: the copy buttons, the upper-case option, the export of the
// file display to the clipboard, and the mark of the field that holds the clipboard's digest.
#include "test_fMainFixture.h"

#include <QToolButton>

namespace {

const char* const MD5OfAbc = "900150983cd24fb0d6963f7d28e17f72";

class DigestFieldsTest : public MainWindowTest {
protected:
    /// Hashes `path` and waits until its digests are shown.
    void Hash(const std::string& path) {
        const int logged = Core->Run().Log().Count();
        Core->AddPaths({path});
        ASSERT_TRUE(WaitFor([&] {
            return Core->Run().Log().Count() == logged + 1 && Panel(5) == "Finished" &&
                   !Form->IsShowingWork();
        }));
    }
    QString ExportedText() {
        const int copies = Copied->Copies;
        Action("ActionExportToClipboard")->trigger();
        EXPECT_EQ(Copied->Copies, copies + 1);
        return Copied->Copied;
    }
    void Tick(THashType type, bool ticked) { Form->HashRow(type).CheckBox->setChecked(ticked); }
};

TEST_F(DigestFieldsTest, CopyButtonsCopyTheFieldAsShown) {
    WriteSettings("[General]\r\nUpperCaseHash=1\r\nHashTypes=MD5,RipeMD160\r\n");
    CreateWindows();
    Hash(MakeFile("abc", "abc"));
    Copied->Copied = "before";
    struct TCase {
        THashType Type;
        QString Clipboard;
        QString Status;
    };
    const TCase cases[] = {
        {htMD5, QString(MD5OfAbc).toUpper(), "MD5 copied"},
        // The type's one display name, as its check box shows it.
        {htRIPEMD160, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC", "RMD160 copied"},
        // An empty field: the clipboard keeps what it held, the status is set all the same.
        {htSHA512, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC", "SHA512 copied"},
    };
    for (const TCase& c : cases) {
        QToolButton* button = Form->HashRow(c.Type).CopyButton;
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->toolTip().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Copied->Copied, c.Clipboard) << c.Type;
        EXPECT_EQ(Panel(5), c.Status) << c.Type;
    }
    EXPECT_EQ(Copied->Copies, 2);
}

TEST_F(DigestFieldsTest, UpperCaseTogglesTheShownDigestsAndSurvivesARestart) {
    WriteSettings("[General]\r\nHashTypes=CRC32,MD5,SHA1\r\n");
    CreateWindows();
    Hash(MakeFile("abc", "abc"));
    QAction* upper = Action("ActionUpperCaseHash");
    ASSERT_TRUE(upper->isEnabled());
    EXPECT_FALSE(upper->isChecked());
    const QStringList first = {Digest(htCRC32), Digest(htMD5), Digest(htSHA1), Digest(htSHA256)};
    EXPECT_EQ(first[1], MD5OfAbc);

    upper->trigger();
    EXPECT_TRUE(upper->isChecked());
    EXPECT_EQ(Digest(htCRC32), first[0].toUpper());
    EXPECT_EQ(Digest(htMD5), first[1].toUpper());
    EXPECT_EQ(Digest(htSHA256), "");
    upper->trigger();
    EXPECT_EQ(QStringList({Digest(htCRC32), Digest(htMD5), Digest(htSHA1), Digest(htSHA256)}),
              first);

    // Once more on, and the next start shows new digests in upper case.
    upper->trigger();
    Form->close();
    Windows.reset();
    CreateWindows();
    EXPECT_TRUE(Action("ActionUpperCaseHash")->isChecked());
    Hash(MakeFile("abc2", "abc"));
    EXPECT_EQ(Digest(htMD5), QString(MD5OfAbc).toUpper());
}

// Lines end with LF, as Linux programs take pasted text.
TEST_F(DigestFieldsTest, ExportFollowsTheTickedTypes) {
    WriteSettings("[General]\r\nHashTypes=CRC32,MD5\r\n");
    CreateWindows();
    const QString emptyDisplay = "\nFile size: \nAccess: \nCreated: \nModified: \n";
    EXPECT_EQ(ExportedText(), emptyDisplay + "CRC32  \nMD5  \n");

    const std::string path = MakeFile("abc", "abc");
    Hash(path);
    const QString display = QString::fromStdString(path) +
                            "\nFile size: " + Control("EditFileSize")->text() +
                            "\nAccess: " + Control("EditAttributes")->text() +
                            "\nCreated: " + Control("EditFileTimeCreated")->text() +
                            "\nModified: " + Control("EditFileTimeModified")->text() + "\n";
    EXPECT_EQ(ExportedText(), display + "CRC32  352441c2\nMD5  " + MD5OfAbc + "\n");

    // Unticked after the hash: left out although shown; ticked after it: named with nothing.
    Tick(htMD5, false);
    Tick(htRIPEMD160, true);
    EXPECT_EQ(ExportedText(), display + "CRC32  352441c2\nRMD160  \n");

    // The shortcut exports as the menu entry does, in the case shown.
    Action("ActionUpperCaseHash")->trigger();
    Copied->Copied.clear();
    QTest::keyClick(Form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Copied->Copied, display + "CRC32  352441C2\nRMD160  \n");

    Action("ActionSelectNone")->trigger();
    EXPECT_EQ(ExportedText(), display);
}

TEST_F(DigestFieldsTest, ExportOfANameThatIsNotUtf8IsValidText) {
    WriteSettings("[General]\r\nHashTypes=MD5\r\n");
    CreateWindows();
    const std::string path = MakeFile("caf\xe9.txt", "abc");
    Hash(path);
    const QString text = ExportedText();
    const QString firstLine = text.left(text.indexOf("\n"));
    // Shown as the path field shows it: the stray byte as the replacement character.
    EXPECT_EQ(firstLine, Control("EditFile")->text());
    EXPECT_TRUE(firstLine.endsWith(QStringLiteral("caf\uFFFD.txt")));
    EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
    EXPECT_TRUE(text.endsWith(QString("MD5  ") + MD5OfAbc + "\n"));
}

/// Makes the main window the active one again, as the user does coming back from another program.
void Reactivate(TFormMain* form) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

TEST_F(DigestFieldsTest, TheClipboardsDigestMarksItsFieldWhenTheWindowIsActivatedOrAFileIsDone) {
    WriteSettings("[General]\r\nHashTypes=MD5,SHA1\r\n");
    CreateWindows();
    const QString sha1 = "A9993E364706816ABA3E25717850C26C9CD0D89D";
    // Nothing shown: nothing to compare, and the clipboard is not read.
    Copied->Copied = QString("  ") + MD5OfAbc + "\n";
    ASSERT_NO_FATAL_FAILURE(Reactivate(Form));
    EXPECT_EQ(Copied->Reads, 0);

    // The file is done: its MD5 field is marked, the status says so.
    Core->AddPaths({MakeFile("abc", "abc")});
    ASSERT_TRUE(WaitFor([&] { return Panel(5) == "Clipboard: MD5"; }));
    EXPECT_EQ(Form->ClipboardMarks(), HashTypeBit(htMD5));
    const QLineEdit* md5 = Form->HashRow(htMD5).Edit;
    const QLineEdit* sha1Field = Form->HashRow(htSHA1).Edit;
    EXPECT_NE(md5->palette().color(QPalette::Base), sha1Field->palette().color(QPalette::Base));

    struct TCase {
        QString Clipboard;
        THashTypes Marks;
        QString Status; ///< the status text, which a clipboard without a digest leaves
    };
    const TCase cases[] = {
        {sha1 + "\r\n", HashTypeBit(htSHA1), "Clipboard: SHA1"},
        {QString(40, '0'), 0, "Clipboard: no match"},
        {QString("0").repeated(64), 0, "Clipboard: no match"},
        {sha1, HashTypeBit(htSHA1), "Clipboard: SHA1"},
        {"A9993E36 4706816ABA3E25717850C26C9CD0D89D", 0, "left"},
        {"", 0, "left"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Clipboard.toStdString());
        Copied->Copied = row.Clipboard;
        SetStatus("left");
        const int reads = Copied->Reads;
        ASSERT_NO_FATAL_FAILURE(Reactivate(Form));
        EXPECT_EQ(Copied->Reads, reads + 1);
        EXPECT_EQ(Form->ClipboardMarks(), row.Marks);
        EXPECT_EQ(Panel(5), row.Status);
    }
    EXPECT_EQ(md5->palette().color(QPalette::Base), sha1Field->palette().color(QPalette::Base));

    // Turned off: the mark goes, the clipboard is no longer read; the choice is kept.
    Copied->Copied = sha1;
    ASSERT_NO_FATAL_FAILURE(Reactivate(Form));
    EXPECT_EQ(Form->ClipboardMarks(), HashTypeBit(htSHA1));
    Action("ActionMatchClipboard")->trigger();
    EXPECT_EQ(Form->ClipboardMarks(), 0u);
    const int reads = Copied->Reads;
    ASSERT_NO_FATAL_FAILURE(Reactivate(Form));
    Core->AddPaths({MakeFile("abc2", "abc")});
    ASSERT_TRUE(WaitForStatus("Finished"));
    EXPECT_EQ(Copied->Reads, reads);
    Form->close();
    std::ifstream in(SettingsFile, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("MatchClipboard=0"), std::string::npos) << saved;
    CreateWindows();
    EXPECT_FALSE(Action("ActionMatchClipboard")->isChecked());
}

} // namespace
