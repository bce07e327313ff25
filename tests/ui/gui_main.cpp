#include <QApplication>
#include <gtest/gtest.h>

// GUI tests need one application object for the whole program; it runs on the platform that the
// test's environment names (offscreen under ctest).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
