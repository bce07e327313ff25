#include "Application.h"
#include "Thread.h"
#include "fMain.h"
#include "uConfig.h"
#include "uWindows.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The arguments are taken as the bytes the system passed: a file name that is not UTF-8 must
    // reach the file queue unchanged, which a detour through QString would not guarantee.
    std::vector<std::string> arguments(argv + 1, argv + argc);

    TApplication application(argc, argv);
    TApplication::setApplicationName("Digestor");
    TApplication::setApplicationDisplayName("Digestor");
    // Closing the main window ends the program even while another window is open.
    TApplication::setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        TWindows windows(SettingsFilePath());
        TFormMain& formMain = windows.Main();
        formMain.SetCommandLine(std::move(arguments));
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
