#include "Application.h"
#include "Thread.h"
#include "fLog.h"
#include "fMain.h"
#include "fVerify.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The arguments are taken as the bytes the system passed: a file name that is not UTF-8 must
    // reach the file queue unchanged, which a detour through QString would not guarantee.
    // "--verify" (or "-c", as the sum tools spell it) makes every file argument a checksum file
    // to check; "--" ends the options, so that a file named like one can still be given.
    std::vector<std::string> arguments;
    bool verify = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--verify" || argument == "-c")) {
            verify = true;
        } else {
            arguments.push_back(argument);
        }
    }

    TApplication application(argc, argv);
    TApplication::setApplicationName("Digestor");
    TApplication::setApplicationDisplayName("Digestor");
    // Closing the main window ends the program even while another window is open.
    TApplication::setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        // The windows, created in this order and afterwards only shown and hidden.
        auto formMain = std::make_unique<TFormMain>();
        auto formLog = std::make_unique<TFormLog>();
        auto formVerify = std::make_unique<TFormVerify>();
        formMain->SetFormLog(formLog.get());
        formMain->SetFormVerify(formVerify.get());
        QObject::connect(
            formVerify.get(), &TFormVerify::Message, formMain.get(),
            [main = formMain.get()](int kind, const QString& text, const QString& detail) {
                main->AddMessage(static_cast<TMessageKind>(kind), text);
                main->AddMessageDetail(detail);
            });
        formLog->SetLogActions(formMain->findChild<QAction*>("ActionSaveLog"),
                               formMain->findChild<QAction*>("ActionClearLog"));
        if (verify) {
            // Once the window is on screen, as the files to hash would be.
            QTimer::singleShot(0, formMain.get(), [main = formMain.get(), arguments] {
                main->VerifyFiles(arguments);
            });
        } else {
            formMain->CommandLine = std::move(arguments);
        }
        QObject::connect(formMain.get(), &TFormMain::Closed, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);

        formMain->show();
        result = TApplication::exec();
        // The other windows go first; the main window last, stopping the worker.
        formVerify.reset();
        formLog.reset();
        formMain.reset();
    }
    // The worker notices its termination within one buffer or one idle sleep; the file queue and
    // the settings, which it may still touch until then, go only after it has ended.
    TThread::WaitForAll(std::chrono::seconds(10));
    return result;
}
