// "Verify checksum file..." from the main window to the verification window, end to end: the
// entries are hashed by the main window's worker, the window shows each outcome and the
// messages list warns of each problem.

#include "fVerify.h"
#include "test_fMainFixture.h"
#include "uVerifier.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace {

// Reaches the verification window through the main window's fixture.
class VerifyWindowTest : public MainWindowTest {
protected:
    TFormVerify& FormVerify() const { return Windows->Verify(); }
};

TEST_F(VerifyWindowTest, ActionChecksAChecksumFileAndShowsEachOutcome) {
    CreateWindows();
    QAction* action = Action("ActionVerifyFile");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Verify checksum file...");
    EXPECT_FALSE(action->icon().isNull());
    EXPECT_TRUE(Control<QToolBar>("MainToolBar")->actions().contains(action));

    MakeFile("good.txt", "abc");
    MakeFile("bad.txt", "changed");
    // All three entries share one digest; good.txt's content matches it and bad.txt's does not.
    // gone.txt is never created, and the last line is not understood. Lines end in CR LF.
    const std::string sums = MakeFile("list.md5", "900150983cd24fb0d6963f7d28e17f72  good.txt\r\n"
                                                  "900150983cd24fb0d6963f7d28e17f72  bad.txt\r\n"
                                                  "900150983cd24fb0d6963f7d28e17f72  gone.txt\r\n"
                                                  "not a line of a checksum file\r\n");
    Dialogs->NextFiles = {sums};
    Dialogs->Confirm = true;
    // The spy is connected before the trigger, so a Finished emitted during the run is counted.
    QSignalSpy finished(&Core->Verifier(), &TVerifier::Finished);
    action->trigger();
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));

    EXPECT_TRUE(FormVerify().isVisible());
    // The main window shows the files as they are hashed, their names not hidden by the hints.
    EXPECT_FALSE(Control<QWidget>("Panel_DragAndDrop")->isVisible());
    EXPECT_EQ(FormVerify().findChild<QLabel*>("LabelSummary")->text(),
              "1 OK, 1 failed, 1 missing, 1 line not understood");
    auto* view = FormVerify().findChild<QTableView*>("ListViewResults");
    // The line not understood gets no row; it shows only in the summary and the messages.
    ASSERT_EQ(view->model()->rowCount(), 3);
    const auto cell = [view](int row, int column) {
        return view->model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, TVerifyModel::vcResult), "OK");
    EXPECT_EQ(cell(1, TVerifyModel::vcResult), "FAILED");
    // A failed row shows the digest computed from bad.txt's actual content.
    EXPECT_EQ(cell(1, TVerifyModel::vcComputed), "8977dfac2f8e04cb96e66882235f5aba");
    EXPECT_EQ(cell(2, TVerifyModel::vcResult), "MISSING");
    // A missing file still shows the hash type of its line.
    EXPECT_EQ(cell(2, TVerifyModel::vcType), "MD5");

    const QString messages = MessageLines().join("\n");
    EXPECT_TRUE(messages.contains("1 line not understood")) << messages.toStdString();
    EXPECT_TRUE(
        messages.contains("Checksum mismatch\n" + QString::fromStdString(Folder) + "/bad.txt"))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains("File missing\n" + QString::fromStdString(Folder) + "/gone.txt"))
        << messages.toStdString();
    // Told once, with its name.
    EXPECT_EQ(messages.count("gone.txt"), 1) << messages.toStdString();
    // The title names the checksum file; digests follow "Use upper case hashes".
    EXPECT_EQ(FormVerify().windowTitle(), "list.md5 - Verify Checksum File");
    // The title names the first checksum file and counts the rest, with or without an extension:
    // three files give "one.sfv and 2 more".
    EXPECT_EQ(TFormVerify::TitleText({"/a/one.sfv", "/b/two.md5", "/c/three"}),
              "one.sfv and 2 more - Verify Checksum File");
    // Toggled twice to restore the setting; the computed column follows it while the window shows.
    Action("ActionUpperCaseHash")->trigger();
    EXPECT_EQ(cell(1, TVerifyModel::vcComputed), "8977DFAC2F8E04CB96E66882235F5ABA");
    Action("ActionUpperCaseHash")->trigger();

    // Only the problems, copied as text.
    FormVerify().findChild<QCheckBox*>("CheckBoxProblemsOnly")->setChecked(true);
    // With problems only, the OK row is hidden, leaving two.
    EXPECT_EQ(view->model()->rowCount(), 2);
    FormVerify().findChild<QToolButton*>("TB_Copy")->click();
    // Each copied row ends in a line break; SkipEmptyParts drops the empty piece after the last
    // one.
    const QStringList copied = Copied->Copied.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    // Copied rows are tab-separated: name, result, type, expected digest, then further columns.
    EXPECT_TRUE(copied[0].startsWith("bad.txt\tFAILED\tMD5\t900150983cd24fb0d6963f7d28e17f72\t"))
        << copied[0].toStdString();
    EXPECT_TRUE(copied[1].startsWith("gone.txt\tMISSING\t")) << copied[1].toStdString();
}

TEST_F(VerifyWindowTest, AChecksumFileThatCannotBeReadIsReportedWithWhyAndTheOthersAreChecked) {
    CreateWindows();
    MakeFile("good.txt", "abc");
    const std::string sums = MakeFile("list.md5", "900150983cd24fb0d6963f7d28e17f72  good.txt\n");
    // Never created, so opening it fails with ENOENT.
    const std::string gone = Folder + "/gone.md5";
    const std::string fifo = Folder + "/fifo.md5";
    // A FIFO exists but is not a regular file, the second kind of failure.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    QSignalSpy finished(&Core->Verifier(), &TVerifier::Finished);
    // The two unreadable files come first, and sums is still verified after them.
    Core->VerifyFiles({gone, fifo, sums});
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));

    // Unreadable checksum files add nothing to the summary.
    EXPECT_EQ(FormVerify().findChild<QLabel*>("LabelSummary")->text(), "1 OK");

    // Missing files left out, as the check box asks: the summary counts them.
    const std::string mirror =
        MakeFile("mirror.md5", "900150983cd24fb0d6963f7d28e17f72  good.txt\n"
                               "900150983cd24fb0d6963f7d28e17f72  other.iso\n");
    // Ticked before the run, the box makes missing entries count as left out.
    FormVerify().findChild<QCheckBox*>("CheckBoxLeaveOutMissing")->setChecked(true);
    Core->VerifyFiles({mirror});
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 1; }));
    EXPECT_EQ(FormVerify().findChild<QLabel*>("LabelSummary")->text(), "1 OK, 1 missing left out");
    // A later start's --ignore-missing: the box shows it.
    auto* leaveOut = FormVerify().findChild<QCheckBox*>("CheckBoxLeaveOutMissing");
    leaveOut->setChecked(false);
    // A command line handed over as from a later start, with --ignore-missing set after the box
    // was unticked.
    TCommandLine handedOver;
    handedOver.VerifyFiles = {mirror};
    handedOver.IgnoreMissing = true;
    Core->ProcessCommandLine();
    Core->AddCommandLine(handedOver);
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 2; }));
    // The handed-over flag ticks the box again.
    EXPECT_TRUE(leaveOut->isChecked());
    EXPECT_EQ(FormVerify().findChild<QLabel*>("LabelSummary")->text(), "1 OK, 1 missing left out");
    const QString messages = MessageLines().join("\n");
    // The missing file reports the system's error text, the FIFO a fixed reason.
    const std::pair<std::string, QString> cases[] = {{gone, std::strerror(ENOENT)},
                                                     {fifo, "Not a regular file"}};
    for (const auto& [file, reason] : cases) {
        const QString expected = "Checksum file not read\nCannot read the checksum file \"" +
                                 QString::fromStdString(file) + "\": Unable to open file \"" +
                                 QString::fromStdString(file) + "\"\n" + reason;
        EXPECT_TRUE(messages.contains(expected)) << messages.toStdString();
    }
}

} // namespace
