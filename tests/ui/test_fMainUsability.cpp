// What a new user of the main window and the log viewer relies on without reading a manual:
// tips on the row controls, menu keys, the newest message in view, a counts panel that shows its
// whole text, Ctrl+C in the log viewer, the program's icon, Escape in every secondary window,
// tips on the status bar, Hash Text beside the main window.
#include "test_fMainFixture.h"

#include "Forms.h"
#include "fVerify.h"
#include "uWindows.h"

#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace {

TEST_F(MainWindowTest, RowControlsHaveTips) {
    CreateWindows();
    for (int t = FirstHashType; t <= LastStandardHashType; ++t) {
        const THashRow& row = Form->HashRow(t);
        const QString caption = row.CheckBox->text();
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 row.CheckBox, row.SelectButton, row.CopyButton, row.CompareButton}) {
            EXPECT_TRUE(control->toolTip().contains(caption))
                << control->objectName().toStdString();
        }
    }
}

// Every window carries the program's icon; Escape closes each secondary window alike.
TEST_F(MainWindowTest, WindowsShowTheIconAndEscapeClosesEverySecondaryOne) {
    CreateWindows();
    for (const QWidget* window : Windows->AllWindows())
        EXPECT_FALSE(window->windowIcon().isNull()) << window->objectName().toStdString();
    for (const char* action : {"ActionTextHash", "ActionViewLog", "ActionAbout", "ActionHelp"}) {
        SCOPED_TRACE(action);
        Action(action)->trigger();
        QWidget* window = QApplication::activeWindow();
        ASSERT_TRUE(WaitFor([&] {
            window = QApplication::activeWindow();
            return window != nullptr && window != Form;
        }));
        QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    }
    Windows->Verify().show();
    Windows->Verify().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Windows->Verify()));
    QTest::keyClick(&Windows->Verify(), Qt::Key_Escape);
    EXPECT_FALSE(Windows->Verify().isVisible());
}

// The panels and the progress bar say what they show; Hash Text leaves the digest fields in view.
TEST_F(MainWindowTest, StatusPanelsHaveTipsAndHashTextOpensBeside) {
    CreateWindows();
    SetStatus("Ready");
    // Worker, severity, counts, speed, percent, status.
    for (int panel = 0; panel < 6; ++panel) {
        EXPECT_FALSE(Bar()->HintAt(Bar()->PanelRect(panel).center()).isEmpty()) << panel;
    }
    EXPECT_FALSE(Control<QWidget>("ProgressBar")->toolTip().isEmpty());

    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect Main;
        QPoint Place;
    } rows[] = {
        {{100, 100, 500, 600}, {600, 100}},   // right of it
        {{1400, 100, 500, 600}, {1000, 100}}, // left of it
        {{0, 0, 1800, 500}, {0, 500}},        // below it
    };
    for (const auto& row : rows)
        EXPECT_EQ(PlaceBeside(QRect(0, 0, 400, 300), row.Main, screen), row.Place) << row.Place.x();
}

TEST_F(MainWindowTest, MenusAndShortcutsByKeyboard) {
    CreateWindows();
    const QStringList titles = {"&File", "&Log", "&Options", "&Help"};
    QStringList shown;
    for (QAction* menu : Form->menuBar()->actions())
        shown << menu->text();
    EXPECT_EQ(shown, titles);

    // Ctrl++ ticks every type as Ctrl+= does; Ctrl+- unticks them.
    for (const auto key : {Qt::Key_Plus, Qt::Key_Equal}) {
        QTest::keyClick(Form, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(Core->HashTypes(), 0u);
        QTest::keyClick(Form, key, Qt::ControlModifier);
        EXPECT_EQ(Core->HashTypes(), StandardHashTypes()) << key;
    }

    // F10 opens the first menu.
    auto* menuFile = Form->findChild<QMenu*>("MenuFile");
    QTest::keyClick(Form, Qt::Key_F10);
    EXPECT_TRUE(WaitFor([&] { return menuFile->isVisible(); }, 5000));
    menuFile->close();
}

TEST_F(MainWindowTest, NewestMessageComesIntoViewUnlessTheUserScrolledUp) {
    CreateWindows();
    QListWidget* list = MessagesList();
    const QScrollBar* bar = list->verticalScrollBar();
    const auto newestVisible = [&] {
        const QRect rect = list->visualItemRect(list->item(list->count() - 1));
        return rect.height() > 0 && list->viewport()->rect().contains(rect);
    };
    for (int i = 0; i < 3; ++i) {
        Message(mkWarning, "File not found", {QString("/missing/%1").arg(i).toStdString()});
    }
    EXPECT_TRUE(WaitFor(newestVisible, 5000));
    ASSERT_GT(bar->maximum(), 0);

    // Scrolled up to read older lines: the list stays where the user put it.
    list->verticalScrollBar()->setValue(0);
    Message(mkWarning, "File cancelled");
    QTest::qWait(50); // let a scroll that should not happen have its chance
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(newestVisible());

    // Back at the bottom, the list follows again.
    list->verticalScrollBar()->setValue(bar->maximum());
    Message(mkWarning, "File cancelled");
    EXPECT_TRUE(WaitFor(newestVisible, 5000));
}

TEST_F(MainWindowTest, CountsPanelShowsALongQueueWhole) {
    CreateWindows();
    TStatusBar* bar = Bar();
    const int width = bar->Panel(2).Width;
    // The worker waits behind a big file while many small ones queue up.
    const std::string big = MakeBigFile();
    Core->AddPaths({big});
    ASSERT_TRUE(WaitUntilHashing(big));
    const std::string small = MakeFile("small");
    Core->AddPaths(std::vector<std::string>(123456, small));
    const QString text = Panel(2);
    ASSERT_TRUE(text.contains(" (123,45")) << text.toStdString();
    EXPECT_GE(bar->Panel(2).Width, bar->fontMetrics().horizontalAdvance(text) + 6);
    // Cancelled, the queue is empty at once and the panel narrow again.
    Action("ActionCancel")->trigger();
    EXPECT_FALSE(Panel(2).contains('('));
    EXPECT_EQ(bar->Panel(2).Width, width);
    ASSERT_TRUE(WaitUntilIdle());
}

TEST_F(MainWindowTest, CtrlCInTheLogViewerCopiesTheSelectedRows) {
    CreateWindows();
    Core->AddPaths({MakeFile("a"), MakeFile("b"), MakeFile("c")});
    ASSERT_TRUE(WaitFor([&] { return FormLog->RowCount() == 3 && !Form->IsShowingWork(); }));
    Action("ActionViewLog")->trigger();
    auto* view = FormLog->findChild<QTableView*>("ListView");
    ASSERT_NE(view, nullptr);
    view->selectRow(0);
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Copied->Copied.toStdString(),
              FormLog->GetRowText(0) + "\n" + FormLog->GetRowText(2) + "\n");
}

} // namespace
