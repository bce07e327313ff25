#include "Application.h"
#include "Exception.h"
#include "Thread.h"
#include "fMain.h"
#include "uConfig.h"
#include "uWindows.h"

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
        TWindows windows(SettingsFilePath());
        TFormMain& formMain = windows.Main();
        if (verify) {
            // Once the window is on screen, as the files to hash would be.
            QTimer::singleShot(0, &formMain, [&formMain, arguments] {
                Guarded([&] { formMain.VerifyFiles(arguments); });
            });
        } else {
            formMain.SetCommandLine(std::move(arguments));
        }
        QObject::connect(&formMain, &TFormMain::Closed, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);

        formMain.show();
        result = TApplication::exec();
    }
    // The worker notices its termination within one buffer or one idle sleep; the file queue and
    // the settings, which it may still touch until then, go only after it has ended.
    TThread::WaitForAll(std::chrono::seconds(10));
    return result;
}
