#include "Application.h"

#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

// GUI tests need one application object for the whole program: the program's own, whose general
// error handler shows an error box. They run on Qt's offscreen platform unless the environment
// names another, also when ctest only lists the cases.
int main(int argc, char** argv) {
    // The offscreen platform's own screen (800 by 600) is smaller than the main window with its
    // messages list, which would then keep within it by scrolling; the tests get a common
    // desktop screen instead.
    QTemporaryFile screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,)"
                      R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
