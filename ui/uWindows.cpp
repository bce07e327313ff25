#include "uWindows.h"

#include "Translations.h"

#include "fAbout.h"
#include "fCompare.h"
#include "fCompareFiles.h"
#include "fHelp.h"
#include "fLog.h"
#include "fMain.h"
#include "fMoreHashTypes.h"
#include "fSaveLog.h"
#include "fText.h"
#include "fVerify.h"
#include "uCore.h"

#include "BuildSettings.h"
#include "Forms.h"
#include "Resources.h"

#include <QGuiApplication>
#include <QIcon>

// Created in the program's order: main window, hash text, log viewer, About, compare hash,
// compare files, save-log dialog, and then the verification window, the choice of more hash
// types and the help window.
TWindows::TWindows(TCore& core)
    : FormMain(std::make_unique<TFormMain>(core)), FormText(std::make_unique<TFormText>(core)),
      FormLog(std::make_unique<TFormLog>(core)), FormAbout(std::make_unique<TFormAbout>()),
      FormCompare(std::make_unique<TFormCompare>()),
      FormCompareFiles(std::make_unique<TFormCompareFiles>(core)),
      FormSaveLog(std::make_unique<TFormSaveLog>(core)),
      FormVerify(std::make_unique<TFormVerify>(core)),
      FormMoreHashTypes(std::make_unique<TFormMoreHashTypes>()),
      FormHelp(std::make_unique<TFormHelp>()) {
    FormMain->SetFormText(FormText.get());
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormMain->SetFormAbout(FormAbout.get());
    if (!FormAbout->VersionError().isEmpty()) {
        core.AddMessage(
            {mkError,
             TrQ("TWindows", "The program's version information cannot be read").toStdString(),
             {FormAbout->VersionError().toStdString()},
             {}});
    }
    FormMain->SetFormCompare(FormCompare.get());
    FormCompare->SetFormMain(FormMain.get());
    FormCompareFiles->SetMainWindow(FormMain.get());
    FormMain->SetFormCompareFiles(FormCompareFiles.get());
    FormMain->SetFormSaveLog(FormSaveLog.get());
    FormMain->SetFormVerify(FormVerify.get());
    FormMain->SetFormMoreHashTypes(FormMoreHashTypes.get());
    FormMain->SetFormHelp(FormHelp.get());

    // The title bars and the task switcher show the program's own picture: the installed icon of
    // the desktop entry where the theme has it, else the one the program carries.
    InitResources();
    const QIcon icon = QIcon::fromTheme(DIGESTOR_APP_ID, QIcon(":/icons/logo.svg"));
    QGuiApplication::setWindowIcon(icon);
    for (QWidget* window : AllWindows())
        window->setWindowIcon(icon);
    // Escape closes every secondary window alike; the dialogs and the compare windows do it
    // already (a dialog's Escape is its Cancel).
    for (QWidget* window : std::initializer_list<QWidget*>{FormText.get(), FormLog.get(),
                                                           FormVerify.get(), FormHelp.get()})
        CloseOnEscape(*window);
}

std::vector<QWidget*> TWindows::AllWindows() const {
    return {FormMain.get(),          FormText.get(),         FormLog.get(),     FormAbout.get(),
            FormCompare.get(),       FormCompareFiles.get(), FormSaveLog.get(), FormVerify.get(),
            FormMoreHashTypes.get(), FormHelp.get()};
}

TWindows::~TWindows() {
    FormHelp.reset();
    FormMoreHashTypes.reset();
    FormVerify.reset();
    FormSaveLog.reset();
    FormCompareFiles.reset();
    FormCompare.reset();
    FormAbout.reset();
    FormLog.reset();
    FormText.reset();
    FormMain.reset();
}
