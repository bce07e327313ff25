// The Help menu and the About window, as the program wires them.

#include "test_fMainFixture.h"

#include "BuildSettings.h"
#include "MessageBox.h"
#include "fAbout.h"
#include "fHelp.h"
#include "uConfig.h"
#include "uVersion.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>

/// Takes the addresses the program asks the desktop to open, instead of the desktop.
class TOpenedUrls : public QObject {
    Q_OBJECT
public:
    TOpenedUrls() {
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TOpenedUrls() override {
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    TOpenedUrls(const TOpenedUrls&) = delete;
    TOpenedUrls& operator=(const TOpenedUrls&) = delete;

    QList<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

class AboutTest : public MainWindowTest {
protected:
    TFormAbout& About() const { return Windows->About(); }
    static QString LabelText(const TFormAbout& about, const char* name) {
        const auto* label = about.findChild<QLabel*>(name);
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    static QWidget* Header(const TFormAbout& about) {
        return about.findChild<QWidget*>("Panel_Header");
    }
};

TEST_F(AboutTest, ShowsTheVersionAndDateAndCopiesThemOnARightClick) {
    // The date keeps its fixed pattern whatever the user's regional settings.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CreateWindows();
    QLocale::setDefault(previous);
    Action("ActionAbout")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&About()));

    EXPECT_EQ(About().windowTitle(), "About");
    EXPECT_EQ(LabelText(About(), "Label_Title"), "Digestor");
    EXPECT_EQ(LabelText(About(), "Label_Version"), "Version: 3.0.0.0");
    EXPECT_EQ(LabelText(About(), "Label_Date"), "Date: 2014-02-20");
    EXPECT_EQ(LabelText(About(), "Label_Translator2"), "Translation:");
    EXPECT_EQ(LabelText(About(), "Label_Translator"), "---");
    EXPECT_EQ(LabelText(About(), "Label_License2"), "License:");
    EXPECT_EQ(LabelText(About(), "Label_License"), "MIT License");
    EXPECT_EQ(About().width(), 353);
    // Each row's value stands clear of its bold caption, the values in one column, every row
    // inside the fixed window.
    const auto* translator = About().findChild<QLabel*>("Label_Translator");
    for (const char* row : {"Label_Translator", "Label_License"}) {
        const auto* value = About().findChild<QLabel*>(row);
        const auto* caption = About().findChild<QLabel*>(QString(row) + "2");
        ASSERT_TRUE(value && caption && translator) << row;
        EXPECT_GT(value->x(), caption->x() + caption->sizeHint().width()) << row;
        EXPECT_EQ(value->x(), translator->x()) << row;
        EXPECT_LE(value->geometry().bottom(), About().height()) << row;
    }
    EXPECT_TRUE(About().VersionError().isEmpty());

    QWidget* header = Header(About());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(300, 95));
    EXPECT_EQ(Copied->Copies, 0);
    // Pressed on the header, released beside it: no click.
    QTest::mousePress(header, Qt::RightButton, {}, QPoint(300, 95));
    QTest::mouseRelease(header, Qt::RightButton, {}, QPoint(300, 150));
    EXPECT_EQ(Copied->Copies, 0);
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(300, 95));
    EXPECT_EQ(Copied->Copied, "Digestor 3.0.0.0 (2014-02-20)");
    // The labels are part of the header's white surface.
    QTest::mouseClick(About().findChild<QLabel*>("Label_Version"), Qt::RightButton);
    EXPECT_EQ(Copied->Copies, 2);
}

TEST_F(AboutTest, EscapeHidesAndTheNextAboutShowsTheSameWindow) {
    CreateWindows();
    Action("ActionAbout")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&About()));
    QTest::keyClick(&About(), Qt::Key_Escape);
    EXPECT_FALSE(About().isVisible());

    Action("ActionAbout")->trigger();
    Action("ActionAbout")->trigger();
    EXPECT_TRUE(About().isVisible());
    EXPECT_EQ(LabelText(About(), "Label_Version"), "Version: 3.0.0.0");
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += qobject_cast<TFormAbout*>(widget) != nullptr;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Action("ActionAbout")->shortcut(), QKeySequence("Shift+F1"));
}

TEST_F(AboutTest, AnUnreadableVersionShowsAPlaceholder) {
    TFormAbout about(
        nullptr, []() -> std::string { throw EResNotFound("Resource RT_VERSION/1 not found"); });
    EXPECT_EQ(LabelText(about, "Label_Version"), "Version: (unknown)");
    EXPECT_EQ(about.VersionError(), "Resource RT_VERSION/1 not found");
    QTest::mouseClick(Header(about), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(Copied->Copied, "Digestor (unknown) (2014-02-20)");
}

TEST_F(AboutTest, HelpEntriesShowTheGuideAndOpenTheDocuments) {
    CreateWindows();
    TRecordedMessageBoxes boxes;
    TOpenedUrls opened;
    // The guide that ships with the program, shown by the program: no browser is asked.
    Action("ActionHelp")->trigger();
    TFormHelp& help = Windows->Help();
    EXPECT_TRUE(help.isVisible());
    auto* browser = help.findChild<QTextBrowser*>("TextBrowserHelp");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Save Log")) << "the guide is shown";
    EXPECT_EQ(Action("ActionHelp")->shortcut(), QKeySequence("F1"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
    // No forum address in this build: no entry that leads nowhere.
    EXPECT_EQ(Action("ActionForum")->isVisible(), !std::string_view(DIGESTOR_FORUM_URL).empty());
    for (const char* action : {"ActionHistory", "ActionCopyrights"})
        Action(action)->trigger();
    const QList<QUrl> expected = {
        QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "History.txt")),
        QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "Copyrights.txt"))};
    EXPECT_EQ(opened.Urls, expected);
    EXPECT_TRUE(boxes.Shown.empty());
    // The documents are delivered beside the program.
    for (const char* document : {"History.txt", "Copyrights.txt", "Help.md", "Help.de.md"})
        EXPECT_TRUE(std::filesystem::is_regular_file(ProgramFolder() + document)) << document;

    // A guide that cannot be read says where it was looked for and why.
    std::string failure;
    EXPECT_FALSE(help.LoadDocument(ProgramFolder() + "no such guide.md", failure));
    EXPECT_EQ(failure, "No such file or directory");
}

#include "test_fAbout.moc"
