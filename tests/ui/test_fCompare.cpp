/*
 * Tests the compare window through the main window fixture. Each test fills the user's field,
 * hands the window a digest by CompareWith or by a hash row's compare button, and then reads which
 * of the two pictures is visible. SetUp finds the four controls by object name once, and
 * ShowsMatch uses them to check that exactly one picture shows and to report which one it is.
 */
#include "test_fMainFixture.h"

#include "fCompare.h"

#include <QLabel>
#include <QToolButton>

namespace {

// The compare button test relies on this being the MD5 digest the program shows for the text abc.
const QString Md5Abc = "900150983cd24fb0d6963f7d28e17f72";

class CompareWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The windows exist only after this call, so the lookups below must follow it.
        CreateWindows();
        Compare = &Windows->Compare();
        User = Compare->findChild<QLineEdit*>("EditHashUser");
        Shown = Compare->findChild<QLineEdit*>("EditHashCompare");
        Good = Compare->findChild<QLabel*>("Image_Good");
        Bad = Compare->findChild<QLabel*>("Image_Bad");
        ASSERT_TRUE(User && Shown && Good && Bad);
    }

    /// Whether the match picture shows; exactly one of the two pictures may.
    bool ShowsMatch() const {
        // This check is non-fatal, so the test still goes on with the good picture's state if both
        // pictures or neither show.
        EXPECT_NE(Good->isHidden(), Bad->isHidden());
        return !Good->isHidden();
    }

    TFormCompare* Compare = nullptr;
    QLineEdit* User = nullptr;
    QLineEdit* Shown = nullptr;
    QLabel* Good = nullptr;
    QLabel* Bad = nullptr;
};

TEST_F(CompareWindowTest, ThePictureTellsWhetherTheValuesAreTheSameDigest) {
    struct TCase {
        const char* Name;
        QString UserValue;
        QString Digest;
        bool Match;
    };
    // Whitespace at the ends and letter case are ignored. Any character inside the value or added
    // in front of it gives a mismatch, and two empty fields count as equal.
    const TCase cases[] = {
        {"same", Md5Abc, Md5Abc, true},
        {"blanks and tabs at the ends", " \t" + Md5Abc + "\t \r\n", Md5Abc, true},
        {"lower against upper", Md5Abc, Md5Abc.toUpper(), true},
        {"upper against lower", Md5Abc.toUpper(), Md5Abc, true},
        {"a dash inside", "90015098-3cd24fb0d6963f7d28e17f72", Md5Abc, false},
        {"a blank inside", "90015098 3cd24fb0d6963f7d28e17f72", Md5Abc, false},
        {"a prefix", "0x" + Md5Abc, Md5Abc, false},
        {"one digit off", "900150983cd24fb0d6963f7d28e17f73", Md5Abc, false},
        {"two empty fields", "", "", true},
        {"empty against a digest", "", Md5Abc, false},
    };
    for (const TCase& c : cases) {
        // The user's value first and the digest after, and the other way round.
        User->setText(c.UserValue);
        Compare->CompareWith(c.Digest);
        EXPECT_EQ(ShowsMatch(), c.Match) << c.Name;
        // Clearing first means the second CompareWith sees an empty user field, so the result
        // checked afterwards comes from setText alone.
        User->clear();
        Compare->CompareWith(c.Digest);
        User->setText(c.UserValue);
        EXPECT_EQ(ShowsMatch(), c.Match) << c.Name << ", pasted after";
    }
}

TEST_F(CompareWindowTest, EveryKeystrokeComparesAndTheCaretStaysInTheUsersField) {
    Compare->CompareWith(Md5Abc);
    // keyClicks needs an exposed window so that the keystrokes reach the field through the event
    // system.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Compare));
    User->clear();
    // The first 31 of the 32 digits give a mismatch. The last digit makes a match, and a backspace
    // breaks it again.
    QTest::keyClicks(User, Md5Abc.left(31));
    EXPECT_FALSE(ShowsMatch());
    QTest::keyClicks(User, Md5Abc.right(1));
    EXPECT_TRUE(ShowsMatch());
    QTest::keyClick(User, Qt::Key_Backspace);
    EXPECT_FALSE(ShowsMatch());
    // A click into the program's value leaves the caret there only until the next comparison.
    Shown->setFocus();
    Compare->CompareWith(Md5Abc.toUpper());
    EXPECT_EQ(Compare->focusWidget(), User);
}

TEST_F(CompareWindowTest, TheCompareButtonsCompareTheSameUserValueWithEachShownDigest) {
    // With every hash type selected, HashText fills every standard row, so each compare button is
    // enabled.
    Action("ActionSelectAll")->trigger();
    Core->HashText("abc");
    const QString user = Md5Abc.toUpper() + " ";
    for (int type = FirstHashType; type <= LastStandardHashType; ++type)
        EXPECT_TRUE(Form->HashRow(type).CompareButton->isEnabled()) << type;

    Form->HashRow(htMD5).CompareButton->click();
    ASSERT_TRUE(Compare->isVisible());
    User->setText(user);
    EXPECT_EQ(Shown->text(), Digest(htMD5));
    EXPECT_TRUE(ShowsMatch());

    // Another row replaces only the shown digest; the user's value stays and is now compared with
    // SHA1.
    Form->HashRow(htSHA1).CompareButton->click();
    EXPECT_EQ(Shown->text(), Digest(htSHA1));
    EXPECT_EQ(User->text(), user);
    EXPECT_FALSE(ShowsMatch());

    // A type not computed compares its empty field: a match while the user's field is empty.
    Form->HashRow(htCRC32).CheckBox->setChecked(false);
    Core->HashText("abc");
    User->clear();
    Form->HashRow(htCRC32).CompareButton->click();
    EXPECT_EQ(Shown->text(), "");
    EXPECT_TRUE(ShowsMatch());
}

TEST_F(CompareWindowTest, EscapeHidesTheWindowAndReopeningKeepsTheUsersValue) {
    Compare->CompareWith(Md5Abc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Compare));
    User->setText("value");
    // Escape hides only this window; the main form stays open.
    QTest::keyClick(User, Qt::Key_Escape);
    EXPECT_FALSE(Compare->isVisible());
    EXPECT_TRUE(Form->isVisible());

    Compare->CompareWith(Md5Abc.toUpper());
    ASSERT_TRUE(Compare->isVisible());
    EXPECT_EQ(User->text(), "value");
    EXPECT_EQ(Shown->text(), Md5Abc.toUpper());
    EXPECT_EQ(Compare->focusWidget(), User);
    QTest::keyClick(Shown, Qt::Key_Escape);
    EXPECT_FALSE(Compare->isVisible());
}

} // namespace
