#include "Application.h"
#include "BuildSettings.h"
#include "Exception.h"
#include "Resources.h"
#include "Thread.h"
#include "Translations.h"
#include "fMain.h"
#include "uCommandLine.h"
#include "uConfig.h"
#include "uCore.h"
#include "uSingleInstance.h"
#include "uWindows.h"

#include <QLocale>

#include <chrono>
#include <clocale>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The user's language and the C library's in it (the system's reasons of errors), as Qt sets
    // it later; already for the command line's answers, which come before the application object.
    std::setlocale(LC_ALL, "");
    InitResources();
    InstallTranslations(QLocale::system().uiLanguages());
    // The arguments are taken as the bytes the system passed: a file name that is not UTF-8 must
    // reach the file queue unchanged, which a detour through QString would not guarantee.
    const TCommandLine commandLine =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // --help, --version and errors are answered before any window or display is touched.
    if (const auto exitCode =
            AnswerCommandLine(commandLine, ProgramVersionText(), std::cout, std::cerr)) {
        return *exitCode;
    }
    // One window per user and display: a later start hands its files to the running program and
    // ends, before it has touched the display.
    TSingleInstance instance(commandLine);
    if (instance.Outcome() == TSingleInstance::soHandedOver)
        return 0;

    // The toolkit sees no argument: every argument is ours, and a path that happens to look like
    // one of its options (-style, -platform) must not change the program. Its settings come from
    // the environment (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE).
    int toolkitArgc = 1;
    TApplication application(toolkitArgc, argv);
    ApplyTranslations();
    TApplication::setApplicationName("Digestor");
    TApplication::setApplicationDisplayName("Digestor");
    // Lets the desktop match the window with the installed desktop entry and its icon.
    TApplication::setDesktopFileName(DIGESTOR_APP_ID);
    // Closing the main window ends the program even while another window is open.
    TApplication::setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        // The program's core first, the windows over it; they go in the opposite order.
        TCore core(SettingsFilePath());
        core.SetCommandLine(commandLine);
        TWindows windows(core);
        // From here on, what later starts hand over reaches the core; once the program ends,
        // the next start runs on its own.
        const TInstanceDelivery delivery(instance, core);
        TFormMain& formMain = windows.Main();
        QObject::connect(&formMain, &TFormMain::Closed, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        // Logging out and SIGTERM end the program as closing the window does, settings included.
        CloseOnTermination(&formMain, [&formMain] { formMain.CloseForSessionEnd(); });

        formMain.show();
        result = TApplication::exec();
    }
    // The worker notices its termination within one buffer or one idle sleep; it holds what it
    // still uses (the file queue, its records), and the program ends only after it has ended.
    TThread::WaitForAll(std::chrono::seconds(10));
    return result;
}
