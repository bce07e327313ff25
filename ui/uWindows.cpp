#include "uWindows.h"

#include "GuardedConnect.h"
#include "fLog.h"
#include "fMain.h"
#include "fVerify.h"
#include "uHashRun.h"

TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormLog(std::make_unique<TFormLog>()),
      FormVerify(std::make_unique<TFormVerify>()) {
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
    FormMain->SetFormVerify(FormVerify.get());
    FormVerify->ConnectRun(FormMain->Run());
    GuardedConnect(FormVerify.get(), &TFormVerify::Message, FormMain.get(),
                   [](TFormMain* main, int kind, const QString& text, const QString& detail) {
                       main->AddMessage(static_cast<TMessageKind>(kind), text);
                       main->AddMessageDetail(detail);
                   });
}

TWindows::~TWindows() {
    FormVerify.reset();
    FormLog.reset();
    FormMain.reset();
}
