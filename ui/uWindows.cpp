#include "uWindows.h"

#include "fLog.h"
#include "fMain.h"
#include "uHashRun.h"

TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormLog(std::make_unique<TFormLog>()) {
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
}

TWindows::~TWindows() {
    FormLog.reset();
    FormMain.reset();
}
