// The main window without long hashing: start-up and settings, the hash-type boxes, adding paths
// in every way, the messages list and the status bar.
#include "test_fMainFixture.h"

#include "../platform/TestFiles.h"
#include "Application.h"
#include "DropFiles.h"
#include "MessageBox.h"
#include "uCommandLine.h"

#include <QClipboard>
#include <QCursor>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

TEST_F(MainWindowTest, StartsWithoutSettingsFile) {
    CreateWindows();
    for (int t = FirstHashType; t <= LastStandardHashType; ++t)
        EXPECT_TRUE(Form->HashRow(t).CheckBox->isChecked()) << t;
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), StandardHashTypes());
    EXPECT_FALSE(Action("ActionUpperCaseHash")->isChecked());

    EXPECT_EQ(Form->ClientHeight(), 495);
    EXPECT_FALSE(MessagesList()->isVisible());
    EXPECT_TRUE(Control<QWidget>("Panel_DragAndDrop")->isVisible());
    EXPECT_TRUE(Control<QWidget>("Panel_HoldControl")->isVisible());
    for (int panel = 2; panel <= 5; ++panel)
        EXPECT_EQ(Panel(panel), "") << panel;
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->value(), 0);
    EXPECT_EQ(Form->GetMessageSeverity(), 0);
    EXPECT_EQ(Form->windowTitle(), "Digestor");

    // Skip and Cancel follow the idle worker.
    EXPECT_TRUE(WaitFor([&] { return !Action("ActionSkip")->isEnabled(); }));
    EXPECT_FALSE(Action("ActionCancel")->isEnabled());

    // The height is fixed, the width can only grow.
    EXPECT_EQ(Form->minimumHeight(), Form->height());
    EXPECT_EQ(Form->maximumHeight(), Form->height());
    EXPECT_EQ(Form->minimumWidth(), Form->width());
}

TEST_F(MainWindowTest, HashTypeCaptionsStayClearOfTheDigestFields) {
    CreateWindows();
    ChooseMoreHashTypes(MoreHashTypes());
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const THashRow& row = Form->HashRow(t);
        // The more types' captions may be smaller where the face is too wide for them.
        if (t <= LastStandardHashType) {
            EXPECT_EQ(QFontInfo(row.CheckBox->font()).pixelSize(), 15) << t;
        } else {
            EXPECT_GE(QFontInfo(row.CheckBox->font()).pixelSize(), 11) << t;
        }
        EXPECT_EQ(row.CheckBox->x(), 24) << t;
        EXPECT_EQ(row.Edit->x(), 104) << t;
        // The caption ends inside the box, which ends where the digest field begins.
        EXPECT_LE(row.CheckBox->x() + row.CheckBox->sizeHint().width(), row.Edit->x())
            << row.CheckBox->text().toStdString();
    }
}

// Every caption of the file's properties is shown whole: none runs under the field beside it.
TEST_F(MainWindowTest, PropertyCaptionsFitTheirLabels) {
    CreateWindows();
    const QList<QLabel*> labels = Form->findChildren<QLabel*>(QRegularExpression("^Label"));
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        if (label->isVisibleTo(Form)) {
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        }
    }
}

TEST_F(MainWindowTest, StartsWithSettingsFileAndSavesOnClose) {
    WriteSettings("[General]\r\nUpperCaseHash=1\r\nHashTypes=MD5,SHA1\r\n");
    CreateWindows();
    THashTypes ticked = 0;
    for (int t = FirstHashType; t <= LastStandardHashType; ++t) {
        if (Form->HashRow(t).CheckBox->isChecked())
            ticked |= HashTypeBit(static_cast<THashType>(t));
    }
    EXPECT_EQ(ticked, HashTypeBit(htMD5) | HashTypeBit(htSHA1));
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), ticked);
    EXPECT_TRUE(Action("ActionUpperCaseHash")->isChecked());

    // The select button of a row leaves only its own type ticked; the worker follows.
    Form->HashRow(htSHA256).SelectButton->click();
    EXPECT_EQ(Core->HashTypes(), HashTypeBit(htSHA256));
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), HashTypeBit(htSHA256));

    QSignalSpy closed(Form, &TFormMain::Closed);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(closed.count(), 1);
    std::ifstream in(SettingsFile, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("HashTypes=SHA256"), std::string::npos) << saved;
    EXPECT_NE(saved.find("UpperCaseHash=1"), std::string::npos) << saved;
}

TEST_F(MainWindowTest, MoreHashTypesGetRowsBelowTheTenAndTheWindowGrows) {
    CreateWindows();
    const int collapsed = Form->ClientHeight();
    EXPECT_EQ(ShownMoreRows(), 0u);
    const QList<QAction*> options = Form->findChild<QMenu*>("MenuOptions")->actions();
    EXPECT_EQ(options.indexOf(Action("ActionMoreHashTypes")),
              options.indexOf(Action("ActionSelectNone")) + 1);
    EXPECT_EQ(Action("ActionMoreHashTypes")->text(), "More hash types...");

    ChooseMoreHashTypes(HashTypeBit(htSHA384) | HashTypeBit(htBLAKE2B));
    EXPECT_EQ(ShownMoreRows(), HashTypeBit(htSHA384) | HashTypeBit(htBLAKE2B));
    const THashRow& ed2k = Form->HashRow(htED2K);
    const THashRow& sha384 = Form->HashRow(htSHA384);
    const THashRow& blake = Form->HashRow(htBLAKE2B);
    EXPECT_EQ(blake.CheckBox->text(), "BLAKE2b");
    EXPECT_EQ(blake.CheckBox->objectName(), "CheckBoxBLAKE2b");
    EXPECT_TRUE(blake.CheckBox->toolTip().contains("BLAKE2b-512"));
    // The ten stay where they were; each new row lies a row below the one above, its controls
    // where the ten have theirs.
    EXPECT_EQ(Form->HashRow(htCRC32).CheckBox->y(), 185);
    EXPECT_EQ(ed2k.CheckBox->y(), 400);
    int top = 400;
    for (const THashRow* row : {&sha384, &blake}) {
        top += 24;
        EXPECT_TRUE(row->CheckBox->isChecked());
        for (const auto& [control, like] :
             {std::pair<QWidget*, QWidget*>{row->SelectButton, ed2k.SelectButton},
              {row->CheckBox, ed2k.CheckBox},
              {row->Edit, ed2k.Edit},
              {row->CopyButton, ed2k.CopyButton},
              {row->CompareButton, ed2k.CompareButton}}) {
            EXPECT_EQ(control->geometry(), like->geometry().translated(0, top - 400))
                << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->y(), 440 + 48);
    EXPECT_EQ(Form->ClientHeight(), collapsed + 48);
    EXPECT_EQ(Form->minimumHeight(), Form->height());
    EXPECT_EQ(Form->maximumHeight(), Form->height());
    const THashTypes ticked = StandardHashTypes() | HashTypeBit(htSHA384) | HashTypeBit(htBLAKE2B);
    EXPECT_EQ(Core->HashTypes(), ticked);
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), ticked);

    // Their fields show the file's digests; the messages list opens below them.
    Core->AddPaths({MakeFile("abc.txt", "abc")});
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Digest(htSHA384).toStdString(),
              "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358b"
              "aeca134c825a7");
    EXPECT_EQ(Digest(htBLAKE2B).toStdString(),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc25"
              "2d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
    Message(mkInformation, "shown");
    ASSERT_TRUE(MessagesList()->isVisible());
    EXPECT_EQ(MessagesList()->y(), 472 + 48);
    const int open = Form->ClientHeight();
    EXPECT_EQ(Bar()->y(), MessagesList()->geometry().bottom() + 1 + (472 - 460));

    // Select None and Select All tick the boxes the window shows.
    Action("ActionSelectNone")->trigger();
    EXPECT_EQ(Core->HashTypes(), 0u);
    Action("ActionSelectAll")->trigger();
    EXPECT_EQ(Core->HashTypes(), ticked);

    // A row that goes takes its type along; the rows below it move up. Cancel changes nothing.
    ChooseMoreHashTypes(HashTypeBit(htBLAKE2B));
    EXPECT_EQ(ShownMoreRows(), HashTypeBit(htBLAKE2B));
    EXPECT_FALSE(sha384.CheckBox->isChecked());
    EXPECT_EQ(blake.CheckBox->y(), 424);
    EXPECT_EQ(Form->ClientHeight(), open - 24);
    EXPECT_EQ(Core->HashTypes(), StandardHashTypes() | HashTypeBit(htBLAKE2B));
    ChooseMoreHashTypes(0, "BitBtn_Cancel");
    EXPECT_EQ(ShownMoreRows(), HashTypeBit(htBLAKE2B));
    ChooseMoreHashTypes(0);
    EXPECT_EQ(ShownMoreRows(), 0u);
    EXPECT_EQ(Core->HashTypes(), StandardHashTypes());
    EXPECT_EQ(Form->ClientHeight(), open - 48);
}

TEST_F(MainWindowTest, MoreHashTypesAreSavedAndNamesNotKnownDoNoHarm) {
    // Types of a later program and misspelt ones are left out; a ticked type has its row.
    WriteSettings("[General]\r\nHashTypes=MD5,SHA3-256,BLAKE3,sha384,BLAKE2s-256\r\n"
                  "MoreHashRows=MD5,SHA224,SHA3-256,Whirlpool\r\n");
    CreateWindows();
    const THashTypes rows =
        HashTypeBit(htSHA224) | HashTypeBit(htSHA3_256) | HashTypeBit(htBLAKE2S);
    EXPECT_EQ(ShownMoreRows(), rows);
    const THashTypes ticked = HashTypeBit(htMD5) | HashTypeBit(htSHA3_256) | HashTypeBit(htBLAKE2S);
    EXPECT_EQ(Core->HashTypes(), ticked);
    EXPECT_FALSE(Form->HashRow(htSHA224).CheckBox->isChecked());
    EXPECT_EQ(Form->ClientHeight(), 495 + 3 * 24);

    EXPECT_TRUE(Form->close());
    std::ifstream in(SettingsFile, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("HashTypes=MD5,SHA3-256,BLAKE2s-256\r\n"
                         "MatchClipboard=1\r\n"
                         "MoreHashRows=SHA224,SHA3-256,BLAKE2s-256\r\n"),
              std::string::npos)
        << saved;

    // The next start shows what this one left.
    CreateWindows();
    EXPECT_EQ(ShownMoreRows(), rows);
    EXPECT_EQ(Core->HashTypes(), ticked);
}

TEST_F(MainWindowTest, UnreadableSettingsFileIsReportedAndTheDefaultsServe) {
    WriteSettings("[General]\r\nHashTypes=MD5\r\n");
    // Another program holds the file write-locked: it cannot be read.
    const int fd = open(SettingsFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    TRecordedMessageBoxes boxes;
    CreateWindows();
    close(fd);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Type, mtError);
    // It says why, and what happens instead.
    EXPECT_TRUE(boxes.Shown[0].Text.contains("The default settings are used."));
    EXPECT_TRUE(boxes.Shown[0].Text.contains("The file is locked for writing by another program"))
        << boxes.Shown[0].Text.toStdString();
    EXPECT_EQ(Core->HashTypes(), StandardHashTypes());
    ASSERT_NE(Core->Run().Worker(), nullptr);
    Core->AddPaths({MakeFile("f")});
    EXPECT_TRUE(WaitForStatus("Finished"));
}

TEST_F(MainWindowTest, FailedSaveIsReportedOnceWithItsReason) {
    // A plain file where the settings folder should be: no user, root included, can save there.
    MakeFile("plain-file");
    SettingsFile = Folder + "/plain-file/digestor/Settings.ini";
    TRecordedMessageBoxes boxes;
    CreateWindows();
    for (int closing = 0; closing < 2; ++closing) {
        EXPECT_TRUE(Form->close());
        Form->show();
    }
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Type, mtWarning);
    EXPECT_EQ(boxes.Shown[0].Text.toStdString(),
              "The settings could not be saved to \"" + SettingsFile + "\": Not a directory.");

    // A reason that is a sentence of its own keeps its one full stop. (The FIFO cannot be read
    // either: the start tells that first.)
    SettingsFile = Folder + "/fifo.ini";
    ASSERT_EQ(::mkfifo(SettingsFile.c_str(), 0600), 0);
    CreateWindows();
    EXPECT_TRUE(Form->close());
    ASSERT_EQ(boxes.Shown.size(), 3u);
    const QString text = boxes.Shown[2].Text;
    EXPECT_TRUE(text.startsWith("The settings could not be saved")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(".") && !text.endsWith("..")) << text.toStdString();
}

TEST_F(MainWindowTest, TerminationClosesTheWindowAndSavesTheSettings) {
    CreateWindows();
    CloseOnTermination(Form, [this] { Form->CloseForSessionEnd(); });
    QSignalSpy closed(Form, &TFormMain::Closed);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(std::filesystem::exists(SettingsFile));
}

// Nobody may be there to answer a box when the system ends the program: a failed save of the
// settings is told in the messages (and on the standard error stream), and the program ends.
TEST_F(MainWindowTest, TerminationEndsWithoutABoxWhenTheSettingsCannotBeSaved) {
    MakeFile("plain-file");
    SettingsFile = Folder + "/plain-file/Settings.ini";
    TRecordedMessageBoxes boxes;
    CreateWindows();
    CloseOnTermination(Form, [this] { Form->CloseForSessionEnd(); });
    QSignalSpy closed(Form, &TFormMain::Closed);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(MessageLines().mid(0, 3),
              (QStringList{"[14:05:09] The settings could not be saved",
                           QString::fromStdString(SettingsFile), "Not a directory"}));
}

TEST_F(MainWindowTest, SelectAllAndNoneTickEveryBoxAndUpdateTheWorker) {
    CreateWindows();
    Action("ActionSelectNone")->trigger();
    EXPECT_EQ(Core->HashTypes(), 0u);
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), 0u);
    Form->HashRow(htMD4).CheckBox->setChecked(true);
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), HashTypeBit(htMD4));
    Action("ActionSelectAll")->trigger();
    EXPECT_EQ(Core->Run().Worker()->HashTypes.load(), StandardHashTypes());

    // The actions carry their captions, hints, shortcuts and categories.
    struct TActionRow {
        const char* Name;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
        const char* Category;
    };
    const TActionRow rows[] = {
        {"ActionAddFiles", "Add Files", "Add Files", "", "File"},
        {"ActionAddFolder", "Add Folder", "Add Folder", "", "File"},
        {"ActionSaveLog", "Save Log", "", "Ctrl+S", "Log"},
        {"ActionToggleMessages", "Toggle Messages", "View Messages", "", "Log"},
        {"ActionSkip", "Skip", "Skip current file", "", "Options"},
        {"ActionCancel", "Cancel", "Cancel all files", "", "Options"},
        {"ActionSelectAll", "Select All", "Select All", "Ctrl+=", "Options"},
        {"ActionSelectNone", "Select None", "Select None", "Ctrl+-", "Options"},
        {"ActionExportToClipboard", "Export file info to clipboard", "", "Ctrl+Shift+C", "Options"},
        {"ActionHelp", "Help", "", "F1", "Help"},
        {"ActionAbout", "About", "", "Shift+F1", "Help"},
    };
    for (const TActionRow& row : rows) {
        QAction* action = Action(row.Name);
        ASSERT_NE(action, nullptr) << row.Name;
        EXPECT_EQ(action->text(), row.Caption) << row.Name;
        EXPECT_EQ(action->statusTip(), row.Hint) << row.Name;
        EXPECT_EQ(action->shortcut().toString(), row.Shortcut) << row.Name;
        EXPECT_EQ(action->property("category").toString(), row.Category) << row.Name;
    }
    EXPECT_NE(Form->findChild<QToolButton*>("TB_Skip"), nullptr);
    EXPECT_NE(Form->findChild<QToolButton*>("TB_Cancel"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Adding paths

TEST_F(MainWindowTest, DropQueuesFilesAndFoldersInOrderAndReportsMissingPaths) {
    MakeFile("first");
    ASSERT_EQ(mkdir((Folder + "/a").c_str(), 0755), 0);
    MakeFile("a/x");
    MakeFile("a/.hidden");
    ASSERT_EQ(mkdir((Folder + "/a/s").c_str(), 0755), 0);
    MakeFile("a/s/y");
    ASSERT_EQ(mkdir((Folder + "/a/s/t").c_str(), 0755), 0);
    MakeFile("a/s/t/z");
    const std::string odd = MakeFile("odd \xE9 name"); // not UTF-8: must arrive as these bytes
    CreateWindows();

    const std::string missing = Folder + "/missing";
    Drop(FileUri(Folder + "/first") + "\r\n" + FileUri(Folder + "/a") + "\r\n" + FileUri(missing) +
         "\r\n# a comment\r\n" + FileUri(odd) + "\r\n" + FileUri(Folder + "/first") + "\r\n");
    EXPECT_FALSE(Control<QWidget>("Panel_DragAndDrop")->isVisible());
    EXPECT_FALSE(Control<QWidget>("Panel_HoldControl")->isVisible());
    // The worker may finish the first paths while the missing one is reported: "Finished" can
    // show before the last paths are queued, so the test waits for the log.
    ASSERT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == 7; }));
    ASSERT_TRUE(WaitUntilIdle());

    std::vector<std::string> logged = LoggedFiles();
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(logged[0], Folder + "/first");
    // The folder's own files first (in the file system's order), then its subfolders.
    std::vector<std::string> ownFiles(logged.begin() + 1, logged.begin() + 3);
    std::sort(ownFiles.begin(), ownFiles.end());
    EXPECT_EQ(ownFiles, (std::vector<std::string>{Folder + "/a/.hidden", Folder + "/a/x"}));
    EXPECT_EQ(logged[3], Folder + "/a/s/y");
    EXPECT_EQ(logged[4], Folder + "/a/s/t/z");
    EXPECT_EQ(logged[5], odd);
    EXPECT_EQ(logged[6], Folder + "/first"); // the same file twice: two records
    for (int i = 0; i < Core->Run().Log().Count(); ++i)
        EXPECT_TRUE(Core->Run().Log().Items(i)->Hashes.HasHash(htMD5)) << logged[i];
    EXPECT_EQ(Panel(2), "7");

    const QStringList lines = MessageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[14:05:09] File not found");
    EXPECT_EQ(lines[1], QString::fromStdString(missing));
    EXPECT_EQ(FormLog->RowCount(), 7);
}

TEST_F(MainWindowTest, CountsPanelShowsWaitingFilesRightAfterADrop) {
    const std::string big = MakeBigFile();
    QByteArray uris;
    for (int i = 0; i < 25; ++i) {
        std::string name = "f"; // appended, not "f" + ...: GCC 12 -O3 warns falsely (-Wrestrict)
        name += std::to_string(i);
        uris += FileUri(MakeFile(name)) + "\r\n";
    }
    CreateWindows();
    Drop(FileUri(big));
    ASSERT_TRUE(WaitUntilHashing(big));
    Drop(uris);
    EXPECT_EQ(Panel(2), "1 (25)");
    Action("ActionCancel")->trigger();
    ASSERT_TRUE(WaitForStatus("Cancelled"));
    EXPECT_EQ(Panel(2), "1");
}

TEST_F(MainWindowTest, DropWithShiftOrCtrlArmsTheComparisonOptions) {
    const std::string file = MakeFile("f");
    CreateWindows();
    SetModifiers(Qt::ShiftModifier);
    Drop(FileUri(file));
    EXPECT_TRUE(Action("ActionCompareToNextFile")->isChecked());
    EXPECT_FALSE(Action("ActionCompareNextTwoFiles")->isChecked());

    SetModifiers(Qt::ShiftModifier | Qt::ControlModifier);
    Drop(FileUri(file));
    EXPECT_TRUE(Action("ActionCompareNextTwoFiles")->isChecked());

    // "Add Folder" never arms them; "Add Files" does, as of the dialog's close.
    Action("ActionCompareToNextFile")->setChecked(false);
    Action("ActionCompareNextTwoFiles")->setChecked(false);
    Dialogs->Confirm = true;
    Dialogs->NextFiles = {Folder};
    Action("ActionAddFolder")->trigger();
    EXPECT_FALSE(Action("ActionCompareToNextFile")->isChecked());
    EXPECT_FALSE(Action("ActionCompareNextTwoFiles")->isChecked());
    Dialogs->NextFiles = {file};
    Action("ActionAddFiles")->trigger();
    EXPECT_TRUE(Action("ActionCompareToNextFile")->isChecked());
    EXPECT_TRUE(Action("ActionCompareNextTwoFiles")->isChecked());
    SetModifiers(Qt::NoModifier);
    EXPECT_EQ(Dialogs->Titles, (QStringList{"Add folders", "Add files"}));
    ASSERT_TRUE(WaitForStatus("Finished"));
}

TEST_F(MainWindowTest, EnterInThePathField) {
    const std::string file = MakeFile("typed");
    const std::string bytes = MakeFile("typed \xFF%");
    // "~/" stands for the home folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(Folder));
    CreateWindows();
    QLineEdit* edit = Control("EditFile");

    struct TCase {
        QString Text;
        bool OpensDialog;
        std::string Queued; // the path logged, or empty
    };
    const TCase cases[] = {
        {"", true, {}},
        {" \t ", true, {}},
        {QString::fromStdString(file), false, file},
        {QString::fromStdString(" " + file + " "), false, {}}, // not trimmed: not found
        {"~/typed", false, file},
        {QString::fromLatin1(FileUri(bytes)) + "\n", false, bytes}, // exact bytes, pasted line end
    };
    for (const TCase& c : cases) {
        const int dialogs = static_cast<int>(Dialogs->Titles.size());
        const int messages = MessagesList()->count();
        const int logged = Core->Run().Log().Count();
        const QString shown = edit->text();
        edit->setText(c.Text);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Dialogs->Titles.size() - dialogs, c.OpensDialog ? 1 : 0) << c.Text.toStdString();
        // A queued path reaches the log once the worker takes it; the worker may hold it in
        // between, in neither the queue nor the log, so the test waits for the log.
        if (!c.Queued.empty()) {
            EXPECT_TRUE(WaitFor([&] { return Core->Run().Log().Count() == logged + 1; }));
            EXPECT_EQ(LoggedFiles().back(), c.Queued);
        } else {
            EXPECT_EQ(Core->Queue().Count(), 0u) << c.Text.toStdString();
            EXPECT_EQ(Core->Run().Log().Count(), logged) << c.Text.toStdString();
        }
        if (!c.OpensDialog && c.Queued.empty()) {
            ASSERT_EQ(MessagesList()->count(), messages + 2);
            EXPECT_TRUE(MessagesList()->item(messages)->text().endsWith("File not found"));
            EXPECT_EQ(MessagesList()->item(messages + 1)->text(), c.Text);
            // The field goes back to the file whose data it shows.
            EXPECT_EQ(edit->text(), shown);
        } else if (c.Queued.empty()) {
            EXPECT_EQ(edit->text(), c.Text); // the field keeps its text
        }
        ASSERT_TRUE(WaitFor([&] { return !Form->IsShowingWork(); }));
    }
    qputenv("HOME", home);
    EXPECT_EQ(Dialogs->Titles.front(), "Add files");
    EXPECT_EQ(Dialogs->Filters, QStringList{"All files (*)"});
    ASSERT_TRUE(WaitForStatus("Finished"));

    // Escape while the worker is idle does nothing. Skip follows the worker's state when the
    // event loop next goes idle, as it does before any key of the user's can arrive.
    ASSERT_TRUE(WaitFor([&] { return !Action("ActionSkip")->isEnabled(); }));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(Core->Run().Worker()->SkipRequested);
}

TEST_F(MainWindowTest, CommandLineIsProcessedAfterTheFirstShow) {
    const std::string file = MakeFile("arg \xFF bytes");
    const std::string missing = Folder + "/nothing";
    CreateWindows(false);
    TCommandLine commandLine;
    commandLine.Paths = {file, missing};
    Core->SetCommandLine(commandLine);
    EXPECT_EQ(Core->Queue().Count(), 0u);
    Form->show();
    ASSERT_TRUE(WaitForStatus("Finished"));
    EXPECT_EQ(LoggedFiles(), std::vector<std::string>{file});
    EXPECT_FALSE(Digest(htMD5).isEmpty());
    const QStringList lines = MessageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("File not found"));
    EXPECT_EQ(lines[1], QString::fromStdString(missing));
}

// ---------------------------------------------------------------------------------------------
// Messages list

TEST_F(MainWindowTest, MessagesListGrowsTheWindowAndColoursHeadlines) {
    CreateWindows();
    EXPECT_EQ(Form->ClientHeight(), 495);
    Message(mkWarning, "File not found", {"/some/path"});
    EXPECT_TRUE(MessagesList()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Form->ClientHeight() == 587; }));
    EXPECT_EQ(Form->GetMessageSeverity(), 2);
    Message(mkError, "An error has occurred.");
    EXPECT_EQ(Form->GetMessageSeverity(), 3);
    Message(mkWarning, "File cancelled");
    EXPECT_EQ(Form->GetMessageSeverity(), 3);

    // Headlines on their kind's colour, detail lines on the list's own background; the text is
    // at the left, so the right end of each row shows the background.
    QListWidget* list = MessagesList();
    ASSERT_TRUE(WaitFor([&] { return list->visualItemRect(list->item(3)).height() > 0; }));
    const QImage image = list->viewport()->grab().toImage();
    const auto rowColour = [&](int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        return image.pixelColor(list->viewport()->width() - 3, rect.center().y());
    };
    EXPECT_EQ(rowColour(0), QColor(255, 223, 102));
    EXPECT_EQ(rowColour(1), MessagesList()->palette().color(QPalette::Base));
    EXPECT_EQ(rowColour(2), QColor(255, 154, 154));

    // Copy: every line with LF, time stamps included.
    Action("ActionCopyMessages")->trigger();
    const QStringList lines = MessageLines();
    EXPECT_EQ(Copied->Text(), lines.join("\n") + "\n");

    // Hiding keeps lines and severity; a new line shows the list again.
    Action("ActionToggleMessages")->trigger();
    EXPECT_FALSE(MessagesList()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Form->ClientHeight() == 495; }));
    EXPECT_EQ(MessagesList()->count(), 4);
    EXPECT_EQ(Form->GetMessageSeverity(), 3);
    Message(mkNone, "more");
    EXPECT_TRUE(MessagesList()->isVisible());

    Action("ActionClearMessages")->trigger();
    EXPECT_EQ(MessagesList()->count(), 0);
    EXPECT_FALSE(MessagesList()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Form->ClientHeight() == 495; }));
    EXPECT_EQ(Form->GetMessageSeverity(), 0);
    EXPECT_EQ(Panel(5), "Messages cleared");
    Action("ActionCopyMessages")->trigger();
    EXPECT_EQ(Copied->Text(), "");
    Message(mkWarning, "again");
    EXPECT_EQ(Form->GetMessageSeverity(), 2);
}

TEST_F(MainWindowTest, ToggleOnAnEmptyListAndWideningTheWindow) {
    CreateWindows();
    const int width = Form->width();
    Action("ActionToggleMessages")->trigger();
    EXPECT_TRUE(MessagesList()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Form->ClientHeight() == 587; }));
    EXPECT_EQ(Form->GetMessageSeverity(), 0);

    // Wider: the stretching controls follow, the row buttons keep to the right edge.
    Form->resize(width + 100, Form->height());
    EXPECT_TRUE(WaitFor([&] { return Form->width() == width + 100; }));
    EXPECT_TRUE(WaitFor([&] { return MessagesList()->width() == 417 + 100; }));
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->width(), 417 + 100);
    EXPECT_EQ(Digest(htMD5), "");
    EXPECT_EQ(Form->HashRow(htMD5).Edit->width(), 280 + 100);
    EXPECT_EQ(Form->HashRow(htMD5).CopyButton->x(), 386 + 100);
    EXPECT_EQ(MessagesList()->y(), 472);

    Action("ActionToggleMessages")->trigger();
    EXPECT_TRUE(WaitFor([&] { return Form->ClientHeight() == 495; }));
    EXPECT_EQ(Form->minimumWidth(), width + 100);
}

// ---------------------------------------------------------------------------------------------
// Status bar

TEST_F(MainWindowTest, StatusBarPanelsClicksAndCursor) {
    CreateWindows();
    TStatusBar* bar = Bar();
    EXPECT_EQ(bar->PanelWidths(), (std::vector<int>{30, 30, 70, 100, 50, 50}));
    EXPECT_EQ(bar->height(), 23);
    const int y = bar->height() / 2;

    const auto panelImage = [&](int panel) { return bar->grab(bar->PanelRect(panel)).toImage(); };
    const QImage neutral = panelImage(1);
    Message(mkWarning, "w");
    const QImage warning = panelImage(1);
    Message(mkError, "e");
    const QImage error = panelImage(1);
    EXPECT_NE(neutral, warning);
    EXPECT_NE(warning, error);
    Action("ActionClearMessages")->trigger();
    EXPECT_EQ(panelImage(1), neutral);

    const auto click = [&](int x) {
        QCursor::setPos(bar->mapToGlobal(QPoint(x, y)));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, y));
    };
    click(45); // severity panel: toggles the messages list
    EXPECT_TRUE(Form->AreMessagesVisible());
    click(45);
    EXPECT_FALSE(Form->AreMessagesVisible());
    for (int x : {150, 250, 300}) { // speed, percent, status: nothing
        click(x);
        EXPECT_FALSE(FormLog->isVisible()) << x;
        EXPECT_FALSE(Form->AreMessagesVisible()) << x;
    }
    click(10); // activity panel: the log viewer
    EXPECT_TRUE(FormLog->isVisible());
    FormLog->hide();
    click(90); // counts panel: the log viewer
    EXPECT_TRUE(FormLog->isVisible());

    const auto cursorAt = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        return bar->cursor().shape();
    };
    for (int x : {0, 29, 30, 129})
        EXPECT_EQ(cursorAt(x), Qt::PointingHandCursor) << x;
    for (int x : {130, 229, 250, 329, 340, bar->width() - 1})
        EXPECT_EQ(cursorAt(x), Qt::ArrowCursor) << x;
}

// An error inside an action ends that action only: the user sees it once, in an error box, and
// the window goes on working.
TEST_F(MainWindowTest, AFailingActionShowsOneErrorBoxAndTheWindowWorksOn) {
    CreateWindows();
    TRecordedMessageBoxes boxes;
    Dialogs->Fail = true;
    Action("ActionAddFiles")->trigger();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Type, mtError);
    EXPECT_EQ(boxes.Shown[0].Text, "The dialog failed");

    Dialogs->Fail = false;
    Dialogs->Confirm = true;
    Dialogs->NextFiles = {MakeFile("after")};
    Action("ActionAddFiles")->trigger();
    ASSERT_TRUE(WaitFor([&] { return FormLog->RowCount() == 1 && Digest(htMD5) != ""; }));
    EXPECT_EQ(boxes.Shown.size(), 1u);
}

} // namespace
