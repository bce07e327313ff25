#pragma once

// The core and the windows over it as the program wires them, with settings in a temporary
// folder, a recording stand-in for the file dialogs, and helpers that wait on results by running
// the event loop (never by sleeping).

#include "ActionUpdates.h"
#include "Clipboard.h"
#include "Clock.h"
#include "Exception.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "StatusBar.h"
#include "Thread.h"
#include "fLog.h"
#include "fMain.h"
#include "fMoreHashTypes.h"
#include "uCore.h"
#include "uHashRun.h"
#include "uThreads.h"
#include "uWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Answers the file dialogs as a test tells it and records what was asked.
class TRecordedFileDialogs : public TFileDialogs {
public:
    bool OpenFiles(QWidget*, const QString& title, const QStringList& filters,
                   std::vector<std::string>& paths) override {
        Titles.push_back(title);
        Filters = filters;
        if (Fail)
            throw Exception("The dialog failed");
        paths = NextFiles;
        return Confirm;
    }
    bool SelectFolders(QWidget*, const QString& title, std::vector<std::string>& paths) override {
        Titles.push_back(title);
        paths = NextFiles;
        return Confirm;
    }
    bool SaveFile(QWidget*, const QString& title, const QStringList& filters,
                  std::string& path) override {
        Titles.push_back(title);
        Filters = filters;
        SaveSeeds.push_back(path);
        if (!Confirm || NextFiles.empty())
            return false;
        path = NextFiles.front();
        return true;
    }

    std::vector<std::string> NextFiles;
    bool Confirm = false;
    /// The next file dialog throws, as a failing action would.
    bool Fail = false;
    QStringList Titles;
    QStringList Filters;
    /// The file each save dialog was opened with.
    std::vector<std::string> SaveSeeds;
};

/// A wall clock that stands at 14:05:09 local time on 2013-07-21, and the real steady clock
/// until a test freezes it; then it moves only when the test advances it.
class TFixedClock : public TClock {
public:
    std::chrono::steady_clock::time_point Steady() const override {
        return Frozen ? FrozenAt : std::chrono::steady_clock::now();
    }
    void Freeze() {
        FrozenAt = std::chrono::steady_clock::now();
        Frozen = true;
    }
    void Advance(std::chrono::milliseconds step) { FrozenAt += step; }

    std::chrono::system_clock::time_point Now() const override {
        std::tm fields{};
        fields.tm_year = 2013 - 1900;
        fields.tm_mon = 6;
        fields.tm_mday = 21;
        fields.tm_hour = 14;
        fields.tm_min = 5;
        fields.tm_sec = 9;
        fields.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&fields));
    }

private:
    bool Frozen = false;
    std::chrono::steady_clock::time_point FrozenAt;
};

/// Runs the event loop until `done` holds or `timeoutMs` passes; the loop blocks between events,
/// so the idle-time action updates run as they do in the program.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake; // lets the loop return to re-check the condition
    wake.start(5);
    while (!done()) {
        if (elapsed.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        Folder = Temp.path().toStdString();
        SettingsFile = Folder + "/Settings.ini";
        auto dialogs = std::make_unique<TRecordedFileDialogs>();
        Dialogs = dialogs.get();
        SetFileDialogs(std::move(dialogs));
        auto clipboard = std::make_unique<TRecordedClipboard>();
        Copied = clipboard.get();
        SetClipboard(std::move(clipboard));
        auto clock = std::make_unique<TFixedClock>();
        FixedClock = clock.get();
        SetClock(std::move(clock));
    }

    void TearDown() override {
        Windows.reset();
        Core.reset();
        SetFileDialogs(nullptr);
        SetClipboard(nullptr);
        SetClock(nullptr);
        // The workers of this test end before the next test or the program's end.
        EXPECT_TRUE(TThread::WaitForAll(std::chrono::seconds(30)));
    }

    /// Creates the core and the windows as the program does; `show` shows the main window.
    void CreateWindows(bool show = true) {
        // The windows go before the core they show.
        Windows.reset();
        Core = std::make_unique<TCore>(SettingsFile);
        Windows = std::make_unique<TWindows>(*Core);
        Form = &Windows->Main();
        FormLog = &Windows->Log();
        if (show) {
            Form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
        }
    }

    std::string MakeFile(const std::string& name, const std::string& content = "abc") {
        const std::string path = Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    /// A file large enough that the worker is busy with it for a while (MD2 reads a few MiB per
    /// second): tests that stop it early take a larger one, so that a loaded machine cannot
    /// finish it before the test acts.
    std::string MakeBigFile(int mebibytes = 32, const std::string& name = "big.bin") {
        const std::string path = Folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < mebibytes; ++i)
            out << block;
        return path;
    }

    void WriteSettings(const std::string& text) {
        std::ofstream(SettingsFile, std::ios::binary) << text;
    }

    QAction* Action(const char* name) const { return Form->findChild<QAction*>(name); }
    template <class T = QLineEdit> T* Control(const char* name) const {
        T* control = Form->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    TStatusBar* Bar() const { return Control<TStatusBar>("StatusBar"); }
    QString Panel(int index) const { return Bar()->PanelText(index); }
    QListWidget* MessagesList() const { return Control<QListWidget>("ListBox_Messages"); }
    QStringList MessageLines() const {
        QStringList lines;
        for (int i = 0; i < MessagesList()->count(); ++i)
            lines << MessagesList()->item(i)->text();
        return lines;
    }
    QString Digest(THashType type) const { return Form->HashRow(type).Edit->text(); }
    /// Ticks exactly `types`, as the user would.
    void Tick(THashTypes types) const {
        for (int type = FirstHashType; type <= LastStandardHashType; ++type)
            Form->HashRow(type).CheckBox->setChecked(InSet(types, static_cast<THashType>(type)));
    }
    /// Runs "More hash types..." and ticks exactly `types` in it, as the user would; `button`
    /// closes it.
    void ChooseMoreHashTypes(THashTypes types, const char* button = "BitBtn_OK") {
        TFormMoreHashTypes& dialog = Windows->MoreHashTypesDialog();
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answered || !dialog.isVisible())
                return;
            answered = true;
            for (int type = LastStandardHashType + 1; type <= LastHashType; ++type) {
                const QString name =
                    QString::fromStdString(HashTypeToName(static_cast<THashType>(type)));
                auto* box =
                    dialog.findChild<QCheckBox*>("CheckBox_" + QString(name).replace('-', '_'));
                ASSERT_NE(box, nullptr) << type;
                EXPECT_EQ(box->text(), name);
                box->setChecked(InSet(types, static_cast<THashType>(type)));
            }
            dialog.findChild<QPushButton*>(button)->click();
        });
        poll.start(5);
        Action("ActionMoreHashTypes")->trigger();
        EXPECT_TRUE(answered);
        EXPECT_FALSE(dialog.isVisible());
    }
    /// The rows of more types the window shows.
    THashTypes ShownMoreRows() const {
        THashTypes shown = 0;
        for (int type = LastStandardHashType + 1; type <= LastHashType; ++type) {
            if (Form->HashRow(type).CheckBox->isVisible())
                shown |= HashTypeBit(static_cast<THashType>(type));
        }
        return shown;
    }
    /// Puts a message into the messages list, as the core reports one.
    void Message(TMessageKind kind, const std::string& text,
                 std::vector<std::string> details = {}) const {
        Core->AddMessage({kind, text, std::move(details), {}});
    }
    /// Puts `text` into the status text panel, so that a test sees it change.
    void SetStatus(const QString& text) const { Bar()->SetPanelText(5, text); }

    /// Drops a "text/uri-list" of `uris` on the main window.
    void Drop(const QByteArray& uriList) {
        QMimeData mime;
        mime.setData("text/uri-list", uriList);
        const QPoint pos = Form->rect().center();
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form, &drop);
    }
    static QByteArray FileUri(const std::string& path) {
        return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
    }

    /// Holds or releases Shift and Ctrl as the window system reports them.
    void SetModifiers(Qt::KeyboardModifiers modifiers) {
        QWindow* window = Form->windowHandle();
        if (modifiers & Qt::ShiftModifier)
            QTest::keyPress(window, Qt::Key_Shift, modifiers);
        if (modifiers & Qt::ControlModifier)
            QTest::keyPress(window, Qt::Key_Control, modifiers);
        if (modifiers == Qt::NoModifier) {
            QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
            QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
        }
        ASSERT_EQ(QGuiApplication::keyboardModifiers(), modifiers);
    }

    /// Waits for the status text; "Finished" only counts once the worker has nothing left: an idle
    /// worker starts as soon as a path is queued, so a batch may finish while a drop still adds
    /// paths, and the next one starts.
    bool WaitForStatus(const QString& text) {
        return WaitFor([&] {
            // The queue before the worker: a path is queued until the worker counts as working.
            return Panel(5) == text &&
                   (text != "Finished" ||
                    (!Core->IsSearching() && Core->Queue().Count() == 0 && !Form->IsShowingWork()));
        });
    }
    /// Waits until the worker has finished every queued file.
    bool WaitUntilIdle() {
        return WaitFor([&] {
            return Panel(5) != "Working..." && Core->Run().Worker() && !Core->IsSearching() &&
                   Core->Queue().Count() == 0 && !Form->IsShowingWork();
        });
    }
    /// Waits until the worker is hashing `path`.
    /// Waits until `path` is being read: a first buffer of it is hashed (a bar between 0 and 100,
    /// not a previous file's), so the worker has taken the file's hash types already, which it
    /// does only after announcing the file.
    bool WaitUntilHashing(const std::string& path) {
        return WaitFor([&] {
            return Core->Run().Log().Count() > 0 &&
                   Core->Run().Log().Items(Core->Run().Log().Count() - 1)->FileName == path &&
                   Panel(5) == "Working..." && Core->Run().Worker()->Working &&
                   Control<QProgressBar>("ProgressBar")->value() > 0 &&
                   Control<QProgressBar>("ProgressBar")->value() < 100 &&
                   Form->findChild<QAction*>("ActionCancel")->isEnabled();
        });
    }
    std::vector<std::string> LoggedFiles() const {
        std::vector<std::string> files;
        for (int i = 0; i < Core->Run().Log().Count(); ++i)
            files.push_back(Core->Run().Log().Items(i)->FileName);
        return files;
    }

    QTemporaryDir Temp;
    std::string Folder;
    std::string SettingsFile;
    TRecordedFileDialogs* Dialogs = nullptr;
    TRecordedClipboard* Copied = nullptr;
    TFixedClock* FixedClock = nullptr;
    std::unique_ptr<TCore> Core;
    std::unique_ptr<TWindows> Windows;
    TFormMain* Form = nullptr;   // of Windows
    TFormLog* FormLog = nullptr; // of Windows
};
