// Main of every window test: a QApplication on the offscreen platform (unless the developer
// asks for another one to watch the test), with the program's own look.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "window_look.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
