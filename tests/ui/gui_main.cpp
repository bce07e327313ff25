#include "Application.h"

#include <gtest/gtest.h>

// GUI tests need one application object for the whole program: the program's own, whose general
// error handler shows an error box. They run on Qt's offscreen
// platform unless the environment names another, also when ctest only lists the cases.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
