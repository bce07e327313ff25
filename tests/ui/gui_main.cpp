#include <QApplication>
#include <gtest/gtest.h>

// GUI tests need one application object for the whole program. They run on Qt's offscreen
// platform unless the environment names another, also when ctest only lists the cases.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
