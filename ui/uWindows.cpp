#include "uWindows.h"

#include "GuardedConnect.h"
#include "fAbout.h"
#include "fCompare.h"
#include "fCompareFiles.h"
#include "fLog.h"
#include "fMain.h"
#include "fSaveLog.h"
#include "fText.h"
#include "fVerify.h"
#include "uHashRun.h"

// Created in the program's order: main window, hash text, log viewer, About, compare hash,
// compare files, save-log dialog, and then the verification window.
TWindows::TWindows(const std::string& settingsFile)
    : FormMain(std::make_unique<TFormMain>(settingsFile)), FormText(std::make_unique<TFormText>()),
      FormLog(std::make_unique<TFormLog>()), FormAbout(std::make_unique<TFormAbout>()),
      FormCompare(std::make_unique<TFormCompare>()),
      FormCompareFiles(std::make_unique<TFormCompareFiles>()),
      FormSaveLog(std::make_unique<TFormSaveLog>()), FormVerify(std::make_unique<TFormVerify>()) {
    FormMain->SetFormText(FormText.get());
    FormText->SetFormMain(FormMain.get());
    FormMain->SetFormLog(FormLog.get());
    FormLog->SetLogActions(FormMain->SaveLogAction(), FormMain->ClearLogAction());
    FormLog->ConnectRun(FormMain->Run());
    FormMain->SetFormAbout(FormAbout.get());
    if (!FormAbout->VersionError().isEmpty()) {
        FormMain->AddMessage(mkError, "The program's version information cannot be read");
        FormMain->AddMessageDetail(FormAbout->VersionError());
    }
    FormMain->SetFormCompare(FormCompare.get());
    FormCompare->SetFormMain(FormMain.get());
    FormCompareFiles->SetMainWindow(FormMain.get());
    FormMain->SetFormCompareFiles(FormCompareFiles.get());
    FormMain->SetFormSaveLog(FormSaveLog.get());
    FormMain->SetFormVerify(FormVerify.get());
    FormVerify->ConnectRun(FormMain->Run());
    GuardedConnect(FormVerify.get(), &TFormVerify::Message, FormMain.get(),
                   [](TFormMain* main, int kind, const QString& text, const QString& detail,
                      const QString& reason) {
                       main->AddMessage(static_cast<TMessageKind>(kind), text);
                       main->AddMessageDetail(detail);
                       if (!reason.isEmpty())
                           main->AddMessageDetail(reason);
                   });
}

TWindows::~TWindows() {
    FormVerify.reset();
    FormSaveLog.reset();
    FormCompareFiles.reset();
    FormCompare.reset();
    FormAbout.reset();
    FormLog.reset();
    FormText.reset();
    FormMain.reset();
}
