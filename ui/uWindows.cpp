#include "uWindows.h"

#include "fCompareFiles.h"
#include "fLog.h"
#include "fMain.h"
#include "uHashRun.h"

TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormLog(std::make_unique<TFormLog>()),
      FormCompareFiles(std::make_unique<TFormCompareFiles>()) {
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
    FormCompareFiles->SetMainWindow(FormMain.get());
    FormMain->SetFormCompareFiles(FormCompareFiles.get());
}

TWindows::~TWindows() {
    FormCompareFiles.reset();
    FormLog.reset();
    FormMain.reset();
}
