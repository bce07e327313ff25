/*
 * Drives the Hash Text window through the main window's fixture. Each test ticks hash types on the
 * main form, puts text in the window's memo and hashes it with the button, a key or a change of
 * encoding, then compares the digest fields with Qt's own MD5 and SHA-256 of the bytes expected.
 * TextWindowTest's SetUp creates the windows before looking up the text window and its memo, ticks
 * MD5 and SHA-256 only and clears the status. After that, a "Text hashed" in the status panel can
 * only come from the test's own hash.
 */
#include "test_fMainFixture.h"

#include "fText.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

/// The bytes of a literal, zero bytes included.
template <std::size_t N> QByteArray B(const char (&bytes)[N]) {
    // N counts the literal's terminating zero, so N - 1 keeps every byte before it, embedded zeros
    // too: B("a\0b") has N = 4 and gives the three bytes a, 0, b.
    return QByteArray(bytes, N - 1);
}

class TextWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateWindows();
        Text = &Windows->Text();
        Memo = TextControl<QPlainTextEdit>("MemoText");
        // These are the two types ExpectDigestsOf checks; the cleared status below lets each test
        // tell its own hash from earlier ones.
        TickOnly({htMD5, htSHA256});
        SetStatus({});
    }

    template <class T> T* TextControl(const char* name) const {
        T* control = Text->findChild<T*>(name);
        // A missing control is reported as a failure naming it, without stopping the test, and the
        // null result is still returned.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QRadioButton* EncodingButton(int encoding) const {
        static const char* const names[] = {"RB_EncodingUTF8", "RB_EncodingUnicode",
                                            "RB_EncodingANSI"};
        // The encoding value indexes names, so teUTF8, teUTF16 and teANSI are taken in this order,
        // as the bytes array of the first test also assumes.
        return TextControl<QRadioButton>(names[encoding]);
    }
    void TickOnly(std::initializer_list<THashType> types) {
        // Select None clears every tick first, so only the listed types end up ticked; an empty
        // list leaves none.
        Action("ActionSelectNone")->trigger();
        for (THashType type : types)
            Form->HashRow(type).CheckBox->setChecked(true);
    }
    void ClickHash() { TextControl<QPushButton>("BitBtnHash")->click(); }

    /// The digests of `bytes` by Qt's own implementations, as the digest fields show them.
    static QString Md5(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    }
    static QString Sha256(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    void ExpectDigestsOf(const QByteArray& bytes, const std::string& label) {
        EXPECT_EQ(Digest(htMD5), Md5(bytes)) << label;
        EXPECT_EQ(Digest(htSHA256), Sha256(bytes)) << label;
        // Panel 5 is the status panel; "Text hashed" there shows a text hash ran, not only that
        // the fields hold digests.
        EXPECT_EQ(Panel(5), "Text hashed") << label;
    }

    TFormText* Text = nullptr;
    QPlainTextEdit* Memo = nullptr;
};

// The field keeps the text as typed in every encoding; the note below it tells what was hashed.
TEST_F(TextWindowTest, HashesTheBytesOfEachEncodingAndKeepsTheText) {
    struct TCase {
        const char* Name;
        QString Text;
        QByteArray Utf8, Utf16, Ansi;
        int Replaced; // characters that ANSI lacks and hashes as "?"
    };
    // Each row gives the bytes for UTF-8, UTF-16 in little-endian order (as "a\0b\0c\0" for "abc"
    // shows) and ANSI. Every line break, whether LF, pasted CR LF or the Unicode line separator,
    // is hashed as CR LF.
    const TCase cases[] = {
        {"abc", "abc", B("abc"), B("a\0b\0c\0"), B("abc"), 0},
        {"two lines", "a\nb", B("a\r\nb"), B("a\0\r\0\n\0b\0"), B("a\r\nb"), 0},
        {"pasted CR LF", "a\r\nb", B("a\r\nb"), B("a\0\r\0\n\0b\0"), B("a\r\nb"), 0},
        {"soft line break", QString("a") + QChar::LineSeparator + "b", B("a\r\nb"),
         B("a\0\r\0\n\0b\0"), B("a\r\nb"), 0},
        {"break after the last line", "a\n", B("a\r\n"), B("a\0\r\0\n\0"), B("a\r\n"), 0},
        {"e acute", QString(QChar(0xE9)), B("\xC3\xA9"), B("\xE9\x00"), B("\xE9"), 0},
        {"euro sign", QString(QChar(0x20AC)), B("\xE2\x82\xAC"), B("\xAC\x20"), B("\x80"), 0},
        {"outside Windows-1252", QString("?") + QChar(0x3A9), B("?\xCE\xA9"), B("?\0\xA9\x03"),
         B("??"), 1},
        {"above U+FFFF", QString::fromUcs4(U"\U0001F600"), B("\xF0\x9F\x98\x80"),
         B("\x3D\xD8\x00\xDE"), B("?"), 1},
        {"empty", "", B(""), B(""), B(""), 0},
    };
    const auto* note = TextControl<QLabel>("LabelEncodingNote");
    for (const TCase& c : cases) {
        const QByteArray bytes[] = {c.Utf8, c.Utf16, c.Ansi};
        for (int encoding : {teUTF8, teUTF16, teANSI}) {
            const std::string label =
                std::string(c.Name) + ", encoding " + std::to_string(encoding);
            Memo->setPlainText(c.Text);
            const QString before = Memo->toPlainText();
            EncodingButton(encoding)->setChecked(true);
            SetStatus({});
            ClickHash();
            ExpectDigestsOf(bytes[encoding], label);
            // The encoding changes only the bytes hashed, never the text in the field.
            EXPECT_EQ(Memo->toPlainText(), before) << label;
            // Singular only for a size of 1: the ANSI e acute gives "Hashed 1 byte", the empty
            // case "Hashed 0 bytes".
            const QString counted = "Hashed " + QString::number(bytes[encoding].size()) +
                                    (bytes[encoding].size() == 1 ? " byte" : " bytes");
            EXPECT_TRUE(note->text().startsWith(counted)) << label << note->text().toStdString();
            // The note names the "?" replacement only under ANSI and only for rows with Replaced
            // above 0.
            EXPECT_EQ(note->text().contains("became \"?\""), encoding == teANSI && c.Replaced > 0)
                << label << note->text().toStdString();
        }
    }
}

// ANSI hashes "?" for what it lacks, but the typed text survives it: UTF-8 afterwards hashes
// what was typed, and undo is still the user's.
TEST_F(TextWindowTest, TypedTextSurvivesAChangeOfEncoding) {
    // Here the window is shown, so checking an encoding hashes at once without a click.
    Action("ActionTextHash")->trigger();
    Memo->setFocus();
    QTest::keyClicks(Memo, "a");
    Memo->insertPlainText(QString(QChar(0x3A9)));
    QTest::keyClicks(Memo, "b");
    EncodingButton(teANSI)->setChecked(true);
    ExpectDigestsOf("a?b", "ANSI");
    EncodingButton(teUTF8)->setChecked(true);
    // The field still holds the Omega; the "?" existed only in the bytes hashed.
    EXPECT_EQ(Memo->toPlainText(), QString("a") + QChar(0x3A9) + "b");
    ExpectDigestsOf("a\xCE\xA9"
                    "b",
                    "UTF-8 after ANSI");
    // Undo still available and no "?" after it: the change of encoding never wrote a replacement
    // into the document.
    ASSERT_TRUE(Memo->document()->isUndoAvailable());
    Memo->undo();
    EXPECT_FALSE(Memo->toPlainText().contains('?'));
}

// With no type ticked nothing is hashed, and the window and the messages say why.
TEST_F(TextWindowTest, NoTickedTypeHashesNothingAndSaysWhy) {
    TickOnly({});
    Memo->setPlainText("abc");
    ClickHash();
    // The note gives the reason in place of a byte count.
    EXPECT_EQ(TextControl<QLabel>("LabelEncodingNote")->text(),
              "Nothing hashed: no hash type is ticked.");
    EXPECT_NE(Panel(5), "Text hashed");
    EXPECT_TRUE(MessageLines().join('\n').contains("No hash type is ticked"));
}

TEST_F(TextWindowTest, CtrlEnterHashesWithoutALineBreakAndEnterAloneBreaksTheLine) {
    Action("ActionTextHash")->trigger();
    ASSERT_TRUE(Text->isVisible());
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Hashes;
    };
    // Enter and Shift+Enter only break the line; Control with Return, with Shift added or with
    // keypad Enter hashes and adds no break.
    const TCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::ShiftModifier, false},
        {Qt::Key_Return, Qt::ControlModifier, true},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
    };
    for (const TCase& c : cases) {
        const std::string label =
            std::to_string(c.Key) + " with " + std::to_string(c.Modifiers.toInt());
        Memo->clear();
        SetStatus({});
        QTest::keyClicks(Memo, "ab");
        QTest::keyClick(Memo, c.Key, c.Modifiers);
        if (c.Hashes) {
            EXPECT_EQ(Memo->toPlainText(), "ab") << label;
            ExpectDigestsOf("ab", label);
        } else {
            EXPECT_EQ(Panel(5), "") << label;
            QTest::keyClicks(Memo, "c");
            EXPECT_EQ(Memo->toPlainText(), "ab\nc") << label;
            // Whatever the field holds for the break it made, the break is hashed as CR LF.
            ClickHash();
            ExpectDigestsOf("ab\r\nc", label);
        }
    }
}

TEST_F(TextWindowTest, ChangingTheEncodingHashesAgainOnlyWhileTheWindowIsVisible) {
    Memo->setPlainText("abc");
    // While the window is hidden a change of encoding hashes nothing, so the status and the MD5
    // field stay empty.
    EncodingButton(teUTF16)->setChecked(true);
    EXPECT_EQ(Panel(5), "");
    EXPECT_EQ(Digest(htMD5), "");

    ASSERT_TRUE(Action("ActionTextHash")->isEnabled());
    Action("ActionTextHash")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Text));
    EXPECT_EQ(Text->focusWidget(), Memo);
    EncodingButton(teANSI)->setChecked(true);
    // Shown, each change of encoding hashes again at once.
    ExpectDigestsOf("abc", "ANSI");
    EncodingButton(teUTF16)->setChecked(true);
    ExpectDigestsOf(B("a\0b\0c\0"), "Unicode");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Text->close();
    EXPECT_FALSE(Text->isVisible());
    EXPECT_TRUE(Form->isVisible());
    SetStatus({});
    // Closed again, the window no longer hashes on a change of encoding.
    EncodingButton(teUTF8)->setChecked(true);
    EXPECT_EQ(Panel(5), "");
}

TEST_F(TextWindowTest, TextDigestsReplaceTheFileDisplayButStayOutOfTheLog) {
    Core->AddPath(MakeFile("a.txt"));
    // A file hashed first fills the file fields and puts one entry in the log, so the text hash
    // can be seen to clear the former and leave the latter alone.
    ASSERT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == 1 && Panel(5) == "Finished"; }));
    ASSERT_NE(Control("EditFile")->text(), "");
    const QStringList messages = MessageLines();

    TickOnly({htMD5});
    Memo->setPlainText("abc");
    ClickHash();
    EXPECT_EQ(Panel(5), "Text hashed");
    for (int type = FirstHashType; type <= LastStandardHashType; ++type) {
        // Only the ticked MD5 shows a digest; the other types' fields are emptied, not left with
        // the file's digests.
        EXPECT_EQ(Digest(static_cast<THashType>(type)), type == htMD5 ? Md5("abc") : QString())
            << type;
    }
    for (const char* field : {"EditFile", "EditFileSize", "EditAttributes", "EditFileTimeCreated",
                              "EditFileTimeModified"})
        EXPECT_EQ(Control(field)->text(), "") << field;
    EXPECT_EQ(Core->Run().Log().Count(), 1);
    EXPECT_EQ(FormLog->RowCount(), 1);
    EXPECT_EQ(MessageLines(), messages);

    TickOnly({htMD5});
    Core->SetUpperCaseHash(true);
    // The digest keeps its upper case after the setting is turned off again, so the setting is
    // read when hashing.
    ClickHash();
    Core->SetUpperCaseHash(false);
    EXPECT_EQ(Digest(htMD5), Md5("abc").toUpper());
}

} // namespace
