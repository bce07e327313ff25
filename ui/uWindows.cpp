#include "uWindows.h"

#include "fAbout.h"
#include "fCompare.h"
#include "fCompareFiles.h"
#include "fLog.h"
#include "fMain.h"
#include "fMoreHashTypes.h"
#include "fSaveLog.h"
#include "fText.h"
#include "fVerify.h"
#include "uCore.h"

// Created in the program's order: main window, hash text, log viewer, About, compare hash,
// compare files, save-log dialog, and then the verification window and the choice of more hash
// types.
TWindows::TWindows(TCore& core)
    : FormMain(std::make_unique<TFormMain>(core)), FormText(std::make_unique<TFormText>(core)),
      FormLog(std::make_unique<TFormLog>(core)), FormAbout(std::make_unique<TFormAbout>()),
      FormCompare(std::make_unique<TFormCompare>()),
      FormCompareFiles(std::make_unique<TFormCompareFiles>()),
      FormSaveLog(std::make_unique<TFormSaveLog>(core)),
      FormVerify(std::make_unique<TFormVerify>(core)),
      FormMoreHashTypes(std::make_unique<TFormMoreHashTypes>()) {
    FormMain->SetFormText(FormText.get());
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormMain->SetFormAbout(FormAbout.get());
    if (!FormAbout->VersionError().isEmpty()) {
        core.AddMessage({mkError,
                         "The program's version information cannot be read",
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
}

TWindows::~TWindows() {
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
