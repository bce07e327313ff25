// The program in the user's language: the windows, messages and numbers in German, Qt's own
// texts with them, and files and settings that are the same bytes in every language.

#include "test_fMainFixture.h"

#include "../platform/TestFiles.h"

#include "Translations.h"
#include "fAbout.h"
#include "fCompare.h"
#include "fCompareFiles.h"
#include "fHelp.h"
#include "fMoreHashTypes.h"
#include "fSaveLog.h"
#include "fText.h"
#include "fVerify.h"
#include "uConfig.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QRadioButton>

#include <filesystem>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

/// The width a button needs to show its whole caption: a check box or radio button as its size
/// hint says; a push button its caption and picture, without the minimum width the style gives
/// every push button.
int NeededWidth(const QAbstractButton& button) {
    if (qobject_cast<const QPushButton*>(&button) == nullptr)
        return button.sizeHint().width();
    const QString caption = QString(button.text()).remove('&');
    const int picture = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    // The button's frame and a pixel of room on either side.
    constexpr int frame = 2 * 3;
    return button.fontMetrics().horizontalAdvance(caption) + picture + frame;
}

} // namespace

class LanguageTest : public MainWindowTest {
protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        SetLanguage(English);
    }

    /// Every window the program has, for the checks that go over all of them.
    std::vector<QWidget*> AllWindows() const {
        return {Form,
                FormLog,
                &Windows->Text(),
                &Windows->About(),
                &Windows->Compare(),
                &Windows->SaveLog(),
                &Windows->Verify(),
                &Windows->CompareFiles(),
                &Windows->MoreHashTypesDialog(),
                &Windows->Help()};
    }

    /// Saves the log through the dialog as the user would, choosing by the lists' values, which
    /// are the same in every language.
    void SaveThroughDialog(TVerificationFormat format, THashType type, const std::string& target) {
        TFormSaveLog& dialog = Windows->SaveLog();
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answered || !dialog.isVisible())
                return;
            answered = true;
            auto* formats = dialog.findChild<QComboBox*>("ComboBox_FileFormat");
            formats->setCurrentIndex(formats->findData(static_cast<int>(format)));
            auto* types = dialog.findChild<QComboBox*>("ComboBox_HashType");
            types->setCurrentIndex(types->findData(static_cast<int>(type)));
            dialog.findChild<QRadioButton*>("RadioButton_UseRelativePath")->setChecked(true);
            dialog.findChild<QLineEdit*>("Edit_TargetPath")
                ->setText(QString::fromStdString(target));
            dialog.findChild<QPushButton*>("BitBtn_Save")->click();
        });
        poll.start(5);
        Action("ActionSaveLog")->trigger();
        EXPECT_TRUE(answered);
    }
};

TEST_F(LanguageTest, TheMainWindowSpeaksGerman) {
    EXPECT_EQ(SetLanguage(German), "de_DE");
    CreateWindows();
    EXPECT_EQ(Form->findChild<QMenu*>("MenuFile")->title(), "&Datei");
    EXPECT_EQ(Control<QLabel>("LabelFileSize")->text(), "Größe:");
    EXPECT_EQ(Action("ActionAddFiles")->text(), "Dateien hinzufügen");
    // The translator's row names the translator.
    EXPECT_EQ(Windows->About().findChild<QLabel*>("Label_Translator")->text(), "Digestor-Team");
    // The user's guide in German.
    EXPECT_EQ(TFormHelp::GuidePath(), ProgramFolder() + "Help.de.md");

    // A message with a count in the locale's form and a path: a checksum file of 1,234 lines
    // that say nothing.
    std::string lines;
    for (int i = 0; i < 1234; ++i)
        lines += "no checksum here\n";
    const std::string sums = MakeFile("Prüfsummen.sfv", lines);
    Core->VerifyFiles({sums});
    ASSERT_TRUE(WaitFor([&] { return MessageLines().join('\n').contains("Keine Prüfsummen"); }));
    const QString messages = MessageLines().join('\n');
    EXPECT_TRUE(messages.contains("] 1.234 Zeilen nicht verstanden")) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QString::fromStdString(sums) + ": Zeile 1, 2, 3"))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains("] Keine Prüfsummeneinträge gefunden")) << messages.toStdString();

    // The status bar and a file's size in German numbers.
    Tick(HashTypeBit(htCRC32));
    Core->AddPaths({MakeFile("groß.bin", std::string(1536, 'x'))});
    ASSERT_TRUE(WaitFor([&] { return Panel(5) == "Fertig"; }));
    EXPECT_EQ(Control<QLineEdit>("EditFileSize")->text(), "1,50 KB (1.536 Bytes)");
    EXPECT_EQ(Bar()->OnPanelHint(0), "Untätig. Klicken zeigt das Protokoll.");

    // Qt's own texts (the standard buttons) come in German too, where Qt's translations are
    // installed as the program's package asks.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm")) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    }
}

TEST_F(LanguageTest, TheLanguageFollowsTheUsersOrderAndEnglishKeepsTheSourceTexts) {
    struct TCase {
        QStringList Languages;
        QString Chosen;
        QString Translator;
    };
    const TCase cases[] = {
        {{"de-DE", "en-US"}, "de_DE", "Digestor-Team"},
        {{"de"}, "de_DE", "Digestor-Team"},
        // English first wins over a later language with a translation.
        {{"en-GB", "de-DE"}, "en", "---"},
        // A language without a translation is passed over.
        {{"xx-YY", "de-AT"}, "de_DE", "Digestor-Team"},
        {{"C"}, "en", "---"},
        {{}, "en", "---"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(InstallTranslations(c.Languages), c.Chosen)
            << c.Languages.join(',').toStdString();
        EXPECT_EQ(TrQ("TFormAbout", "---",
                      "The translator's name in the About window: the language's translation "
                      "names its translator; untranslated, \"---\""),
                  c.Translator)
            << c.Languages.join(',').toStdString();
    }
    SetLanguage(English);
    CreateWindows(false);
    EXPECT_EQ(Windows->About().findChild<QLabel*>("Label_Translator")->text(), "---");
    EXPECT_EQ(Form->findChild<QMenu*>("MenuFile")->title(), "&File");
    EXPECT_EQ(TFormHelp::GuidePath(), ProgramFolder() + "Help.md");
}

TEST_F(LanguageTest, SavedFilesAndSettingsAreTheSameBytesInEveryLanguage) {
    const std::string content = "abc";
    const std::string fileA = MakeFile("a.txt", content);
    const std::string fileB = MakeFile("Größe 1.000,5.bin", std::string(2000, 'z'));
    struct TSaved {
        std::string Sfv, Sum, Settings;
    };
    const auto run = [&](const QLocale& locale) {
        SetLanguage(locale);
        for (const char* file : {"/Settings.ini", "/out.sfv", "/out.sha256"})
            std::filesystem::remove(Folder + file);
        CreateWindows();
        Tick(HashTypeBit(htCRC32) | HashTypeBit(htMD5) | HashTypeBit(htSHA256));
        Core->AddPaths({fileA, fileB});
        EXPECT_TRUE(
            WaitFor([&] { return Core->Run().LoggedCount() == 2 && !Core->Run().IsWorking(); }));
        SaveThroughDialog(vfSFV, htNone, Folder + "/out.sfv");
        SaveThroughDialog(vfSum, htSHA256, Folder + "/out.sha256");
        EXPECT_TRUE(Form->close());
        TSaved saved{ReadBytes(Folder + "/out.sfv"), ReadBytes(Folder + "/out.sha256"),
                     ReadBytes(SettingsFile)};
        Windows.reset();
        Core.reset();
        return saved;
    };
    const TSaved english = run(English);
    const TSaved german = run(German);
    EXPECT_FALSE(english.Sfv.empty());
    EXPECT_NE(english.Sum.find("  Größe 1.000,5.bin\r\n"), std::string::npos) << english.Sum;
    EXPECT_NE(english.Settings.find("VerifyFormat=SUM"), std::string::npos) << english.Settings;
    // The header's time is the clock's: the two runs may fall into different seconds.
    const auto stamped = [](const std::string& text) {
        const std::size_t on = text.find(" on ");
        const std::size_t end = text.find("\r\n");
        return on < end ? text.substr(0, on) + text.substr(end) : text;
    };
    EXPECT_EQ(stamped(german.Sfv), stamped(english.Sfv));
    EXPECT_EQ(stamped(german.Sum), stamped(english.Sum));
    EXPECT_EQ(german.Settings, english.Settings);
}

TEST_F(LanguageTest, EveryCaptionFitsItsControlInEveryLanguage) {
    for (const QLocale& locale : {English, German}) {
        SetLanguage(locale);
        CreateWindows();
        for (QWidget* window : AllWindows()) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (label->isVisibleTo(window) && !label->wordWrap() && !label->text().isEmpty() &&
                    label->pixmap().isNull()) {
                    EXPECT_LE(label->sizeHint().width(), label->width())
                        << locale.name().toStdString() << " " << window->objectName().toStdString()
                        << " " << label->objectName().toStdString() << " \""
                        << label->text().toStdString() << "\"";
                }
            }
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->isVisibleTo(window) && !button->text().isEmpty()) {
                    EXPECT_LE(NeededWidth(*button), button->width())
                        << locale.name().toStdString() << " " << window->objectName().toStdString()
                        << " " << button->objectName().toStdString() << " \""
                        << button->text().toStdString() << "\"";
                }
            }
            if (window != Form)
                window->hide();
        }
        Windows.reset();
        Core.reset();
    }
}
