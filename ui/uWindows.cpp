#include "uWindows.h"

#include "fCompare.h"
#include "fLog.h"
#include "fMain.h"
#include "fText.h"
#include "uHashRun.h"

TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormText(std::make_unique<TFormText>()),
      FormLog(std::make_unique<TFormLog>()), FormCompare(std::make_unique<TFormCompare>()) {
    FormMain->SetFormText(FormText.get());
    FormText->SetFormMain(FormMain.get());
    FormMain->SetFormCompare(FormCompare.get());
    FormCompare->SetFormMain(FormMain.get());
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
}

TWindows::~TWindows() {
    FormCompare.reset();
    FormLog.reset();
    FormText.reset();
    FormMain.reset();
}
