#include "uWindows.h"

#include "fAbout.h"
#include "fLog.h"
#include "fMain.h"
#include "fSaveLog.h"
#include "uHashRun.h"

TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormLog(std::make_unique<TFormLog>()),
      FormAbout(std::make_unique<TFormAbout>()), FormSaveLog(std::make_unique<TFormSaveLog>()) {
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
    FormMain->SetFormAbout(FormAbout.get());
    if (!FormAbout->VersionError().isEmpty()) {
        FormMain->AddMessage(mkError, "The program's version information cannot be read");
        FormMain->AddMessageDetail(FormAbout->VersionError());
    }
    FormMain->SetFormSaveLog(FormSaveLog.get());
}

TWindows::~TWindows() {
    FormSaveLog.reset();
    FormAbout.reset();
    FormLog.reset();
    FormMain.reset();
}
