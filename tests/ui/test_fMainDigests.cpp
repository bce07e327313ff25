// The main window's digest fields: the copy buttons, the upper-case option and the export of the
// file display to the clipboard.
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

} // namespace
