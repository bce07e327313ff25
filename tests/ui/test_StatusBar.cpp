/*
 * Checks the status bar on a 400-pixel bar with six panels: which panel a point or click falls in,
 * where the hand cursor shows, and which panels the owner draws. It then checks the keyboard
 * modifier queries, opening paths and addresses, the reasons given when opening fails, and the
 * recorded message boxes. The shell tests route file and https addresses to a recorder object
 * through Qt's URL handlers, and TRecordedMessageBoxes collects boxes, so neither the desktop nor
 * a real dialog is reached.
 */
#include "MessageBox.h"
#include "StatusBar.h"
#include "uGuiFunctions.h"

#include <QCursor>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The main window's six panels.
std::vector<TStatusPanel> SixPanels() {
    std::vector<TStatusPanel> panels(6);
    // The widths add up to 330, so the panels start at 0, 30, 60, 130, 230 and 280, and the last
    // 70 pixels of the bar lie beyond every nominal width.
    const int widths[] = {30, 30, 70, 100, 50, 50};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels[i].Width = widths[i];
        // Only panels 0 and 1 are owner-drawn, so the drawing test expects exactly two callbacks.
        panels[i].OwnerDraw = i < 2;
        panels[i].Alignment = i == 5 ? Qt::AlignLeft : Qt::AlignHCenter;
    }
    return panels;
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bar.SetPanels(SixPanels());
        Bar.resize(400, TStatusBar::DefaultHeight);
        // Wired as the main window wires it: the hand over the three panels that react.
        Bar.OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) {
            // PanelAtPoint gives -1 outside every panel, which the lower bound turns into the
            // arrow cursor.
            const int panel = PanelAtPoint(Bar, x, y);
            if (panel >= 0 && panel <= 2) {
                Bar.setCursor(Qt::PointingHandCursor);
            } else {
                Bar.unsetCursor();
            }
        };
        // Every click is recorded, including -1 for a point in no panel, so the tests can tell a
        // missed click from no click.
        Bar.OnClick = [this](const QPoint& pos) {
            Clicked.push_back(PanelAtPoint(Bar, pos.x(), pos.y()));
        };
        Bar.show();
        // Waiting for exposure lets QTest's mouse events reach a window that is actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
    }

    void MoveTo(int x, int y) {
        // Sending the event straight to the bar runs OnMouseMove synchronously, without moving the
        // real cursor.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Bar.mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Bar, &move);
    }

    TStatusBar Bar;
    std::vector<int> Clicked;
};

struct TPointCase {
    int X;
    int Panel;
};

TEST_F(StatusBarTest, ClicksMapToTheirPanelByNominalWidths) {
    // 350 lies in the stretched part of the last panel, beyond the nominal widths.
    const TPointCase cases[] = {{0, 0}, {29, 0}, {30, 1}, {130, 3}, {329, 5}, {330, -1}, {350, -1}};
    for (const TPointCase& c : cases) {
        Clicked.clear();
        QTest::mouseClick(&Bar, Qt::LeftButton, Qt::NoModifier, QPoint(c.X, 10));
        ASSERT_EQ(Clicked.size(), 1u) << "x " << c.X;
        EXPECT_EQ(Clicked.front(), c.Panel) << "x " << c.X;
    }
}

TEST_F(StatusBarTest, RightButtonIsNoClick) {
    QTest::mouseClick(&Bar, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(Clicked.empty());
}

TEST_F(StatusBarTest, CursorIsHandOverTheFirstThreePanelsOnly) {
    const struct {
        int X;
        bool Hand;
    } cases[] = {{5, true}, {45, true}, {129, true}, {130, false}, {300, false}, {390, false}};
    for (const auto& c : cases) {
        MoveTo(c.X, 10);
        // A bar whose cursor was unset reports the arrow shape.
        EXPECT_EQ(Bar.cursor().shape(), c.Hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << "x " << c.X;
    }
}

TEST_F(StatusBarTest, PointsOutsideTheBarHitNoPanel) {
    EXPECT_EQ(PanelAtPoint(Bar, -1, 5), -1);
    EXPECT_EQ(PanelAtPoint(Bar, 5, -1), -1);
    EXPECT_EQ(PanelAtPoint(Bar, 5, TStatusBar::DefaultHeight + 1), -1);
    // 401 lies past the bar's 400-pixel width.
    EXPECT_EQ(PanelAtPoint(Bar, 401, 5), -1);
}

TEST_F(StatusBarTest, PanelAtCursorUsesTheCursorPosition) {
    QCursor::setPos(Bar.mapToGlobal(QPoint(40, 5)));
    // Some platforms ignore setPos, so the test is skipped there rather than failed; x 40 falls in
    // panel 1 (30 to 59).
    if (QCursor::pos() != Bar.mapToGlobal(QPoint(40, 5)))
        GTEST_SKIP() << "this platform does not move the cursor";
    EXPECT_EQ(PanelAtCursor(Bar), 1);
}

TEST_F(StatusBarTest, OwnerDrawnPanelsAreDrawnByTheOwnerInTheirRectangles) {
    std::vector<std::pair<int, QRect>> drawn;
    Bar.OnDrawPanel = [&drawn](QPainter&, int panel, const QRect& rect) {
        drawn.emplace_back(panel, rect);
    };
    Bar.SetPanelText(2, QStringLiteral("1,234 (56)"));
    // grab() paints the bar, which calls OnDrawPanel for the owner-drawn panels only; panel 2's
    // text is painted by the bar itself.
    Bar.grab();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], std::make_pair(0, QRect(0, 0, 30, TStatusBar::DefaultHeight)));
    EXPECT_EQ(drawn[1], std::make_pair(1, QRect(30, 0, 30, TStatusBar::DefaultHeight)));
    EXPECT_EQ(Bar.PanelText(2), QStringLiteral("1,234 (56)"));
    // The last panel reaches the right edge.
    EXPECT_EQ(Bar.PanelRect(5), QRect(280, 0, 120, TStatusBar::DefaultHeight));
}

// ---------------------------------------------------------------------------------------------
// Keyboard state and the shell

TEST(GuiFunctionsTest, ModifierKeysFollowTheInputEvents) {
    QWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // IsShiftDown and IsCtrlDown are expected to reflect the modifiers these synthetic events
    // carry.
    QTest::keyPress(&widget, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(IsShiftDown());
    EXPECT_FALSE(IsCtrlDown());
    QTest::keyRelease(&widget, Qt::Key_Shift, Qt::NoModifier);
    QTest::keyPress(&widget, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(IsShiftDown());
    EXPECT_TRUE(IsCtrlDown());
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(IsCtrlDown());
}

// Stands in for the desktop: receives what ShellOpen asks to open.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    // Addresses are kept in the order they were opened.
    std::vector<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler slot is looked up by its name "Open", for the file and https schemes only.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &Recorder, "Open");
    }
    void TearDown() override {
        // Removing the handlers keeps later tests from reaching a recorder that no longer exists.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    TUrlRecorder Recorder;
    TRecordedMessageBoxes Boxes;
};

TEST_F(ShellOpenTest, PathsBecomeFileUrlsOfTheirExactBytes) {
    // The 0xFF byte, the space and the '#' must each come out percent-encoded rather than being
    // reinterpreted as text or as a fragment.
    ASSERT_TRUE(ShellOpenOrWarn(std::string("/tmp/a\xff b#1.txt")));
    ASSERT_EQ(Recorder.Urls.size(), 1u);
    EXPECT_EQ(Recorder.Urls[0].toEncoded().toStdString(), "file:///tmp/a%FF%20b%231.txt");
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(ShellOpenTest, WebAddressesStayAddresses) {
    ASSERT_TRUE(ShellOpen("https://digestor.example.org/help/"));
    ASSERT_EQ(Recorder.Urls.size(), 1u);
    EXPECT_EQ(Recorder.Urls[0].toString().toStdString(), "https://digestor.example.org/help/");
}

TEST_F(ShellOpenTest, EmptyTargetWarnsWithoutAskingTheDesktop) {
    EXPECT_FALSE(ShellOpenOrWarn(""));
    EXPECT_TRUE(Recorder.Urls.empty());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, mtWarning);
    EXPECT_EQ(Boxes.Shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The empty path leaves the text ending in the two line breaks.
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Could not open the following path:\n\n"));
}

// What the desktop could not open says why: the system's reason for a path, else that nothing
// is set up to open it.
TEST(ShellOpenFailureTest, SaysWhy) {
    const struct {
        std::string Target;
        std::string Reason;
    } rows[] = {
        {"/no/such/guide.md", "No such file or directory"},
        {"/dev/null", "No program is set up to open this kind of file."},
        {"https://digestor.example.org/",
         "No web browser or other program is set up to open the address."},
        {"", ""},
    };
    // An empty target gives an empty reason.
    for (const auto& row : rows)
        EXPECT_EQ(ShellOpenFailure(row.Target), row.Reason) << row.Target;
}

TEST(MessageBoxTest, RecorderAnswersInOrderThenWithTheDefault) {
    TRecordedMessageBoxes boxes;
    // The queued No answers the first box. With the queue empty, the second box returns its given
    // default, No, and the third, given no default, returns Yes.
    boxes.SetNextAnswer(QMessageBox::No);
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    EXPECT_EQ(MessageDlg(nullptr, mtConfirmation, QStringLiteral("Sure?"), buttons),
              QMessageBox::No);
    EXPECT_EQ(
        MessageDlg(nullptr, mtConfirmation, QStringLiteral("Sure?"), buttons, QMessageBox::No),
        QMessageBox::No);
    EXPECT_EQ(MessageDlg(nullptr, mtConfirmation, QStringLiteral("Sure?"), buttons),
              QMessageBox::Yes);
    ASSERT_EQ(boxes.Shown.size(), 3u);
    // The title comes from the box's type, mtConfirmation.
    EXPECT_EQ(boxes.Shown[0].Title, QStringLiteral("Confirmation"));
}

} // namespace

#include "test_StatusBar.moc"
