/*
 * Tests the log viewer form against a real core whose worker stays idle. The fixture pushes worker
 * events through the run's Report and pumps the Qt event loop until the backlog is delivered, so
 * rows appear as they would during hashing. Records are shared pointers that the tests change
 * before or after the events, which shows that sizes and digests are read only once a hashed event
 * arrives. The tests cover columns, cell text, copying, clearing during hashing, the tool buttons'
 * link to the main window's actions, lazy reading, column widths, finding, sorting, and the icon
 * resources.
 */
#include "Resources.h"
#include "Thread.h"
#include "fLog.h"
#include "uCore.h"
#include "uFunctions.h"
#include "uHashRun.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

THashFilePtr MakeRecord(const std::string& name) {
    return std::make_shared<THashFile>(name);
}

// A record as the worker leaves it after hashing its file.
THashFilePtr MakeHashed(const std::string& name, std::int64_t size,
                        const std::map<THashType, std::string>& digests) {
    THashFilePtr record = MakeRecord(name);
    record->Properties.Size = size;
    // The record is marked valid so that its size cell shows a number; the size test clears the
    // flag again for its empty case.
    record->Properties.Valid = true;
    for (const auto& [type, digest] : digests)
        record->Hashes.SetHash(type, digest);
    return record;
}

class FormLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The core's run with its worker idle: the test reports the files as the worker would.
        Core.Start();
        View = Form.findChild<QTableView*>(QStringLiteral("ListView"));
        // ASSERT_NE ends SetUp here, so no test reaches a null view.
        ASSERT_NE(View, nullptr);
        // The main window's actions, as it wires them.
        QObject::connect(&ClearLog, &QAction::triggered, &Form, [this] { Core.ClearLog(); });
        QObject::connect(&SaveLog, &QAction::triggered, &Form, [this] { ++SaveCount; });
        // The form is given the actions themselves, so its buttons follow their enabled state, as
        // the tool button test shows.
        Form.SetLogActions(&SaveLog, &ClearLog);
    }
    void TearDown() override {
        Core.Stop();
        // Waiting for every thread after Stop catches a worker or background sort that is still
        // running after the test.
        EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
    }

    /// Reports a step of `record`'s file as the worker does, and waits until it is delivered.
    void Report(TWorkerEvent kind, const THashFilePtr& record) {
        // Only the kind and the record matter to the log; the other members stay zero or empty.
        Core.Run().Report({kind, 0, record, {}, {}});
        QElapsedTimer waited;
        waited.start();
        // Events are delivered through the event loop, so the loop runs in 5 ms slices until the
        // run has no backlog. It gives up after 60 seconds rather than hanging.
        while (Core.Run().HasBacklog() && !waited.hasExpired(60000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void Started(const THashFilePtr& record) { Report(weFileStarted, record); }
    void Hashed(const THashFilePtr& record) { Report(weFileHashed, record); }
    void AddHashed(const THashFilePtr& record) {
        Started(record);
        Hashed(record);
    }

    bool ColumnShown(THashType type) const {
        return !View->isColumnHidden(TLogModel::HashColumn(type));
    }
    std::set<THashType> ShownHashColumns() const {
        std::set<THashType> shown;
        for (int type = FirstHashType; type <= LastHashType; ++type) {
            if (ColumnShown(static_cast<THashType>(type)))
                shown.insert(static_cast<THashType>(type));
        }
        return shown;
    }
    void Click(const char* button) {
        auto* toolButton = Form.findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(toolButton, nullptr) << button;
        toolButton->click();
    }
    std::string Clipboard() const { return QGuiApplication::clipboard()->text().toStdString(); }
    void SelectRows(std::initializer_list<int> rows) {
        for (int row : rows) {
            // Select together with Rows adds whole rows and keeps the earlier ones selected, so
            // the order of the given list does not matter.
            View->selectionModel()->select(Form.Model().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The core is declared before the form, which takes a reference to it, so the core is built
    // first and destroyed last.
    TCore Core{{}};
    TFormLog Form{Core};
    QTableView* View = nullptr;
    // These actions are owned by the fixture in place of the main window's; the handlers connected
    // in SetUp give them their effects.
    QAction ClearLog{QStringLiteral("Clear Log")};
    QAction SaveLog{QStringLiteral("Save Log")};
    int SaveCount = 0;
};

TEST_F(FormLogTest, ColumnsComeWithTheWindowHashColumnsHidden) {
    const QAbstractItemModel* model = View->model();
    const char* captions[] = {"#",        "File",     "Size",        "CRC32",      "MD2",
                              "MD4",      "MD5",      "SHA1",        "SHA256",     "SHA512",
                              "RMD128",   "RMD160",   "ED2K",        "SHA224",     "SHA384",
                              "SHA3-256", "SHA3-512", "BLAKE2b-512", "BLAKE2s-256"};
    // There are 19 columns: number, file and size, then one column for each hash type from
    // FirstHashType to LastHashType.
    ASSERT_EQ(model->columnCount(), 19);
    for (int column = 0; column < 19; ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString().toStdString(),
                  captions[column]);
        // Only number, file and size start out shown; a hash column appears once a record brings
        // that digest.
        EXPECT_EQ(View->isColumnHidden(column), column >= 3) << column;
    }

    // A file with every digest brings every column, each 80 wide.
    std::map<THashType, std::string> digests;
    for (int type = FirstHashType; type <= LastHashType; ++type) {
        // Constructed in place: assigning the literal makes GCC 12 at -O3 warn falsely
        // (-Wrestrict).
        digests.try_emplace(static_cast<THashType>(type), "x");
    }
    AddHashed(MakeHashed("/all", 1, digests));
    for (int column = 0; column < 19; ++column) {
        EXPECT_FALSE(View->isColumnHidden(column)) << column;
        EXPECT_EQ(View->columnWidth(column), column == 1 ? 200 : column == 0 ? 30 : 80) << column;
    }
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Log Viewer"));
}

TEST_F(FormLogTest, RowShowsNumberAndPathUntilHashedThenSizeAndDigests) {
    THashFilePtr record = MakeRecord("/data/a.bin");
    Started(record);
    // The first record of an empty log gets LogItem 0, which is its row index.
    EXPECT_EQ(record->LogItem, 0);
    // The worker fills the record meanwhile; the row must not show it before the event.
    record->Properties.Size = 1234;
    record->Properties.Valid = true;
    record->Hashes.SetHash(htCRC32, "0a1b2c3d");
    record->Hashes.SetHash(htSHA1, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // Before the hashed event, the text ends with one tab for the empty size cell and has no
    // digest cells, because no hash column is shown yet.
    EXPECT_EQ(Form.GetRowText(0), "1\t/data/a.bin\t");
    EXPECT_TRUE(ShownHashColumns().empty());

    // The hashed event makes the model read the size and digests and show the CRC32 and SHA1
    // columns.
    Hashed(record);
    EXPECT_EQ(ShownHashColumns(), (std::set<THashType>{htCRC32, htSHA1}));
    EXPECT_EQ(Form.GetRowText(0),
              "1\t/data/a.bin\t1,234\t0a1b2c3d\tda39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(View->model()->data(View->model()->index(0, TLogModel::lcSize)).toString(),
              QStringLiteral("1,234"));
}

TEST_F(FormLogTest, SizeCellGroupsDigitsByComma) {
    const struct {
        std::int64_t Size;
        bool Valid;
        const char* Text;
    } cases[] = {{0, true, "0"},
                 {999, true, "999"},
                 {1000, true, "1,000"},
                 {1234567, true, "1,234,567"},
                 {5000, false, ""}};
    int row = 0;
    for (const auto& c : cases) {
        THashFilePtr record = MakeHashed("f", c.Size, {});
        // MakeHashed always sets Valid, so it is reset here for the invalid case.
        record->Properties.Valid = c.Valid;
        AddHashed(record);
        // Each case adds one row, so the case index is also the row index.
        EXPECT_EQ(Form.Model().CellText(row++, TLogModel::lcSize), c.Text) << c.Size;
    }
}

TEST_F(FormLogTest, CopyTakesAllRowsWithoutSelectionAndOnlySelectedOnesWithIt) {
    AddHashed(MakeHashed("/a", 1234, {{htCRC32, "11111111"}}));
    // Its row has an empty size cell and an empty CRC32 cell, which gives two tabs after the path
    // in the copy.
    Started(MakeRecord("/failed")); // stays without size and digests
    AddHashed(MakeHashed("/c", 7, {{htCRC32, "33333333"}}));

    // With no selection the copy takes every row, and each line, the last one included, ends in a
    // newline.
    Click("TB_CopyToClipboard");
    EXPECT_EQ(Clipboard(), "1\t/a\t1,234\t11111111\n"
                           "2\t/failed\t\t\n"
                           "3\t/c\t7\t33333333\n");

    // Selected last row first: the copy keeps the order of the list.
    SelectRows({2, 0});
    Click("TB_CopyToClipboard");
    EXPECT_EQ(Clipboard(), "1\t/a\t1,234\t11111111\n"
                           "3\t/c\t7\t33333333\n");

    // Digests follow "Use upper case hashes", as in every window.
    AddHashed(MakeHashed("/d", 1, {{htCRC32, "AbCdEf01"}}));
    const int last = Form.Model().RecordCount() - 1;
    const int crc = TLogModel::HashColumn(htCRC32);
    // CellText applies the case option when it is read, so switching the option changes the same
    // stored digest both ways.
    Core.SetUpperCaseHash(true);
    EXPECT_EQ(Form.Model().CellText(last, crc), "ABCDEF01");
    Core.SetUpperCaseHash(false);
    EXPECT_EQ(Form.Model().CellText(last, crc), "abcdef01");
}

TEST_F(FormLogTest, CopyOfAnEmptyLogEmptiesTheClipboard) {
    // Placing this text first shows that copying an empty log replaces it rather than leaving it
    // in place.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    Click("TB_CopyToClipboard");
    EXPECT_EQ(Clipboard(), "");
}

TEST_F(FormLogTest, PathsThatAreNotUtf8ShowWithoutLosingTheRecord) {
    // The byte 0xE9 followed by a newline is not valid UTF-8.
    const std::string name = std::string("/tmp/caf\xe9\nname");
    AddHashed(MakeHashed(name, 1, {}));
    // CellText keeps the raw bytes; only the view's display text swaps the bad byte for the
    // replacement character.
    EXPECT_EQ(Form.Model().CellText(0, TLogModel::lcFile), name);
    const QString shown =
        View->model()->data(View->model()->index(0, TLogModel::lcFile)).toString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/tmp/caf")));
    EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
}

TEST_F(FormLogTest, ClearLogRestartsNumberingAndKeepsShownColumns) {
    AddHashed(MakeHashed("/a", 1, {{htMD5, "d41d8cd98f00b204e9800998ecf8427e"}}));
    AddHashed(MakeHashed("/b", 2, {{htMD5, "d41d8cd98f00b204e9800998ecf8427e"}}));
    // Clearing empties both the form and the run, but hash columns shown so far stay shown.
    Click("TB_ClearLog");
    EXPECT_EQ(Form.RowCount(), 0);
    EXPECT_EQ(Core.Run().LoggedCount(), 0);
    EXPECT_EQ(ShownHashColumns(), std::set<THashType>{htMD5});

    THashFilePtr next = MakeRecord("/next");
    Started(next);
    EXPECT_EQ(next->LogItem, 0);
    // Numbering restarts at 1. The two trailing tabs are the empty size cell and the empty MD5
    // cell, because the MD5 column stayed shown.
    EXPECT_EQ(Form.GetRowText(0), "1\t/next\t\t");
}

TEST_F(FormLogTest, ClearWhileAFileIsHashedKeepsItsRecordAndIgnoresItsLateUpdate) {
    THashFilePtr underWay = MakeRecord("/big.iso");
    THashFilePtr worker = underWay; // the worker's own reference
    std::weak_ptr<THashFile> watch = underWay;
    Started(underWay);
    // After this reset, the test's own handle is gone and only the worker copy and any reference
    // held by the log remain.
    underWay.reset();

    Click("TB_ClearLog");
    ASSERT_FALSE(watch.expired()) << "the record was freed under the worker";

    // A new file takes row 0, the row number the old record still carries.
    THashFilePtr next = MakeRecord("/next");
    Started(next);
    // Both records now carry LogItem 0, so the late event below can only be told apart by its
    // record, not by its row number.
    ASSERT_EQ(next->LogItem, worker->LogItem);

    // The worker finishes the old file and its event arrives late.
    worker->Properties.Size = 42;
    worker->Properties.Valid = true;
    worker->Hashes.SetHash(htSHA256, std::string(64, 'e'));
    Hashed(worker);
    EXPECT_EQ(Form.RowCount(), 1);
    // Row 0 still shows /next with no hash cells: the cleared record's late event changes no row
    // and brings no SHA256 column.
    EXPECT_EQ(Form.GetRowText(0), "1\t/next\t");
    EXPECT_TRUE(ShownHashColumns().empty());

    worker.reset();
    // The record expires together with the worker copy, so nothing in the log kept it after the
    // clear.
    EXPECT_TRUE(watch.expired());
}

TEST_F(FormLogTest, ToolButtonsRunTheMainWindowsActionsOnlyWhenEnabled) {
    Click("TB_SaveToFile");
    EXPECT_EQ(SaveCount, 1);
    // The button goes through SaveLog, so a disabled action makes the click do nothing.
    SaveLog.setEnabled(false);
    Click("TB_SaveToFile");
    EXPECT_EQ(SaveCount, 1);

    AddHashed(MakeHashed("/a", 1, {}));
    ClearLog.setEnabled(false);
    Click("TB_ClearLog");
    // The row stays because the clear button also goes through the disabled action.
    EXPECT_EQ(Form.RowCount(), 1);
}

TEST_F(FormLogTest, ShowLogRestoresAndShowsTheHiddenViewer) {
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 449, 588);
    mainWindow.show();
    Form.ShowLog(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    EXPECT_TRUE(Form.isVisible());
    Form.close();
    EXPECT_FALSE(Form.isVisible());
    Form.showMinimized();
    // ShowLog shows a closed viewer, and it also brings a minimised viewer back to its normal
    // state.
    Form.ShowLog(&mainWindow);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_FALSE(Form.isMinimized());
}

// Counts the rows whose cells the view asks for.
class TRowCounter : public QIdentityProxyModel {
public:
    QVariant data(const QModelIndex& index, int role) const override {
        // Only display reads are counted, which are the ones the view makes when it paints cells.
        if (role == Qt::DisplayRole)
            Rows.insert(index.row());
        return QIdentityProxyModel::data(index, role);
    }
    // The set is mutable because data is const, and it keeps each row once however often that row
    // is read.
    mutable std::set<int> Rows;
};

TEST_F(FormLogTest, MillionRowsAreReadOnlyWhereShown) {
    constexpr int Million = 1000000;
    // One record in every row but the last keeps the test's own memory small; the rows still
    // number themselves.
    const THashFilePtr pending = MakeRecord("/same");
    for (int i = 0; i < Million - 1; ++i)
        Core.Run().Report({weFileStarted, 0, pending, {}, {}});
    AddHashed(MakeHashed("/last", 1048576, {{htCRC32, "cafebabe"}}));
    ASSERT_EQ(Form.Model().rowCount(), Million);
    EXPECT_EQ(Form.Model().CellText(Million - 1, TLogModel::lcNumber), "1000000");
    EXPECT_EQ(Form.Model().CellText(Million - 1, TLogModel::lcSize), "1,048,576");
    // Row 0's shared record never got a hashed event, so its size cell stays empty.
    EXPECT_EQ(Form.Model().CellText(0, TLogModel::lcSize), "");

    TRowCounter counter;
    counter.setSourceModel(&Form.Model());
    // The counter sits between the view and the model, so it sees every row that painting reads.
    View->setModel(&counter);
    Form.resize(515, 308);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // grab paints the window at once, which makes the view read the rows it shows.
    Form.grab();
    ASSERT_FALSE(counter.Rows.empty());
    // Only rows near the top are read, out of a million.
    EXPECT_LT(*counter.Rows.rbegin(), 100);

    counter.Rows.clear();
    View->scrollToBottom();
    Form.grab();
    ASSERT_FALSE(counter.Rows.empty());
    // After scrolling, only rows among the last hundred are read, ending with the very last row.
    EXPECT_GT(*counter.Rows.begin(), Million - 100);
    EXPECT_EQ(*counter.Rows.rbegin(), Million - 1);
}

// "#" grows with the numbers, "File" takes the width the other columns leave and loses the middle
// of a long path, not its end.
TEST_F(FormLogTest, ColumnsFollowTheNumbersAndTheWindowsWidth) {
    const THashFilePtr pending = MakeRecord("/same");
    // This gives 12346 rows in all, so the number column must fit five digits.
    for (int i = 0; i < 12345; ++i)
        Core.Run().Report({weFileStarted, 0, pending, {}, {}});
    AddHashed(MakeHashed("/last", 1, {{htCRC32, "cafebabe"}}));
    EXPECT_GE(View->columnWidth(TLogModel::lcNumber),
              View->fontMetrics().horizontalAdvance(QStringLiteral("12346")));
    // Paths lose their middle, digests their end as before.
    EXPECT_NE(View->itemDelegateForColumn(TLogModel::lcFile), nullptr);
    EXPECT_EQ(View->textElideMode(), Qt::ElideRight);

    Form.resize(900, 308);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // Adds up the widths of the shown columns so the total can be compared with the viewport's
    // width.
    const auto widths = [this] {
        int sum = 0;
        for (int column = 0; column < TLogModel::ColumnCount; ++column)
            sum += View->isColumnHidden(column) ? 0 : View->columnWidth(column);
        return sum;
    };
    // The shown columns fill the viewport exactly, leaving no gap and no horizontal overflow.
    EXPECT_EQ(widths(), View->viewport()->width());
    const int file = View->columnWidth(TLogModel::lcFile);
    Form.resize(1100, 308);
    // The short wait lets the resize reach the view before the widths are read.
    QTest::qWait(50);
    // All 200 extra pixels go to the File column, and every other column keeps its width.
    EXPECT_EQ(View->columnWidth(TLogModel::lcFile), file + 200);
    EXPECT_EQ(widths(), View->viewport()->width());
}

// The find box goes from row to row of those whose path holds the text or one of whose digests
// begins with it, round to the first, over a million rows without reading their texts.
TEST_F(FormLogTest, FindGoesToTheNextRowByPathOrDigest) {
    AddHashed(MakeHashed("/photos/a.jpg", 1, {{htCRC32, "cafebabe"}}));
    AddHashed(MakeHashed("/docs/b.txt", 1, {{htCRC32, "0badf00d"}, {htMD5, std::string(32, 'e')}}));
    AddHashed(MakeHashed("/photos/c.jpg", 1, {{htCRC32, "12345678"}}));
    auto* find = Form.findChild<QLineEdit*>(QStringLiteral("FindEdit"));
    ASSERT_NE(find, nullptr);
    const auto next = [&](const char* text) {
        find->setText(QString::fromUtf8(text));
        // Each call sets the text and moves to the next match after the current row; it gives -1
        // when FindNext finds nothing.
        return Form.FindNext() ? View->currentIndex().row() : -1;
    };
    // "photos" finds rows 0 and 2 and then wraps round to 0. "CAFE" finds the digest cafebabe, so
    // the digest prefix match ignores case.
    EXPECT_EQ(next("photos"), 0);
    EXPECT_EQ(next("photos"), 2);
    EXPECT_EQ(next("photos"), 0);
    EXPECT_EQ(next("s/b.t"), 1);
    EXPECT_EQ(next("CAFE"), 0);
    EXPECT_EQ(next("eeee"), 1);
    EXPECT_EQ(next("0bad"), 1);
    // "badf" lies inside 0badf00d but not at its start, so no row matches. A failed find leaves
    // the current row at 1, where "0bad" put it.
    EXPECT_EQ(next("badf"), -1);
    EXPECT_EQ(next("nothing"), -1);
    EXPECT_EQ(View->currentIndex().row(), 1);
}

// Any column sorts: sizes as numbers, paths and digests byte by byte, rows without a value first
// going up; equal ones keep their order; "#" going up is the log's order again. The selected
// record stays selected, and a row added later comes at the end.
TEST_F(FormLogTest, ColumnsSortAndTheSelectionFollowsItsRecord) {
    AddHashed(MakeHashed("/b/x", 100, {{htCRC32, "00000002"}}));
    AddHashed(MakeHashed("/a/z", 9, {{htCRC32, "00000001"}}));
    AddHashed(MakeHashed("/a/b/c", 1000, {{htCRC32, "00000003"}}));
    Started(MakeRecord("/a/y"));
    AddHashed(MakeHashed("/c", 9, {{htCRC32, "00000001"}}));
    const auto column = [this](int which) {
        std::vector<std::string> cells;
        for (int row = 0; row < Form.Model().rowCount(); ++row)
            cells.push_back(Form.Model().CellText(row, which));
        return cells;
    };
    using TCells = std::vector<std::string>;
    // Row 1 holds /a/z, the record that must stay selected through every sort.
    SelectRows({1});

    View->sortByColumn(TLogModel::lcSize, Qt::AscendingOrder);
    // The row of /a/y has no size, so it comes first; the two rows of size 9 keep log order, /a/z
    // before /c.
    EXPECT_EQ(column(TLogModel::lcSize), (TCells{"", "9", "9", "100", "1,000"}));
    EXPECT_EQ(column(TLogModel::lcFile), (TCells{"/a/y", "/a/z", "/c", "/b/x", "/a/b/c"}));
    // GetLogText follows the sorted order, so its first line is the record numbered 2.
    EXPECT_EQ(Form.GetLogText().substr(0, 6), "2\t/a/z");

    View->sortByColumn(TLogModel::lcFile, Qt::AscendingOrder);
    EXPECT_EQ(column(TLogModel::lcFile), (TCells{"/a/b/c", "/a/y", "/a/z", "/b/x", "/c"}));
    View->sortByColumn(TLogModel::HashColumn(htCRC32), Qt::DescendingOrder);
    // Going down by CRC32 gives 00000003 (3), 00000002 (1), the two 00000001 rows in log order (2,
    // then 5), and finally 4, which has no digest.
    EXPECT_EQ(column(TLogModel::lcNumber), (TCells{"3", "1", "2", "5", "4"}));
    // FindRow searches from the given row in the current order; "/c" first matches inside /a/b/c
    // at row 0.
    const int found = Form.Model().FindRow("/c", 0);
    EXPECT_EQ(Form.Model().CellText(found, TLogModel::lcFile), "/a/b/c");
    EXPECT_EQ(Form.Model().CellText(Form.Model().FindRow("/c", found + 1), TLogModel::lcFile),
              "/c");

    // A row added while the view is sorted goes to the end, not to its sorted place.
    AddHashed(MakeHashed("/d", 1, {{htCRC32, "00000009"}}));
    EXPECT_EQ(column(TLogModel::lcNumber).back(), "6");
    EXPECT_EQ(Form.Model().FindRow("/d", 0), 5);
    // Sorting by number brings back the log order, and the selection is again on row 1, the /a/z
    // record.
    View->sortByColumn(TLogModel::lcNumber, Qt::AscendingOrder);
    EXPECT_EQ(column(TLogModel::lcNumber), (TCells{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(View->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(View->selectionModel()->selectedRows().front().row(), 1);
}

// Many rows are ordered on a thread of their own: they keep their order until it is done, then
// the selected record is still selected; clearing the log while a sort runs ends it.
TEST_F(FormLogTest, ManyRowsAreSortedOnAThreadOfTheirOwn) {
    const int rows = TLogModel::BackgroundSortRows + 100;
    for (int i = 0; i < rows; ++i) {
        // The test expects every size from 0 to rows - 1 exactly once, so that after sorting row r
        // shows size r.
        const THashFilePtr record =
            MakeHashed("/f" + std::to_string(i), (std::int64_t{i} * 7919) % rows, {});
        Core.Run().Report({weFileStarted, 0, record, {}, {}});
        Core.Run().Report({weFileHashed, 0, record, {}, {}});
    }
    // A progress event with no record is used here only to wait until the queued file events are
    // delivered.
    Report(weProgress, nullptr);
    ASSERT_EQ(Form.Model().rowCount(), rows);
    SelectRows({5});

    View->sortByColumn(TLogModel::lcSize, Qt::AscendingOrder);
    ASSERT_TRUE(Form.Model().IsSorting());
    // Just after the request the sort is still running, and the rows keep their old order: row 0
    // is still number 1.
    EXPECT_EQ(Form.Model().CellText(0, TLogModel::lcNumber), "1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form.Model().IsSorting(); }, 60000));
    for (int row = 0; row < rows; row += 997)
        EXPECT_EQ(Form.Model().CellText(row, TLogModel::lcSize), FormatThousands(',', row));
    ASSERT_EQ(View->selectionModel()->selectedRows().size(), 1);
    // Row 5 held the record numbered 6, and it stays selected wherever the sort moved it.
    EXPECT_EQ(Form.Model().CellText(View->selectionModel()->selectedRows().front().row(),
                                    TLogModel::lcNumber),
              "6");

    View->sortByColumn(TLogModel::lcFile, Qt::DescendingOrder);
    Click("TB_ClearLog");
    // Clearing during the second sort ends that sort and leaves no rows.
    EXPECT_FALSE(Form.Model().IsSorting());
    EXPECT_EQ(Form.Model().rowCount(), 0);
}

TEST(ResourcesTest, EveryPictureDrawsAtBothSizes) {
    InitResources();
    const QStringList names = QDir(QStringLiteral(":/icons")).entryList();
    ASSERT_GE(names.size(), 30);
    for (const QString& name : names) {
        const QIcon icon(QStringLiteral(":/icons/") + name);
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_EQ(image.size(), QSize(size, size)) << name.toStdString();
            int painted = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            }
            // More than a tenth of the pixels must be non-transparent: at least 26 of 256 at size
            // 16 and 103 of 1024 at size 32.
            EXPECT_GT(painted, size * size / 10) << name.toStdString() << " at " << size;
        }
    }
}

TEST_F(FormLogTest, ToolButtonsShowTheirCaptionsAndPictures) {
    const struct {
        const char* Button;
        const char* Caption;
    } buttons[] = {{"TB_SaveToFile", "Save to file"},
                   {"TB_CopyToClipboard", "Copy to clipboard"},
                   {"TB_ClearLog", "Clear log"}};
    for (const auto& b : buttons) {
        auto* button = Form.findChild<QToolButton*>(QString::fromLatin1(b.Button));
        ASSERT_NE(button, nullptr) << b.Button;
        EXPECT_EQ(button->text().toStdString(), b.Caption);
        // A non-null pixmap shows that the button's picture loaded from the resources.
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << b.Button;
    }
}

} // namespace
