// Main of every window test: a QApplication on the offscreen platform (unless the developer
// asks for another one to watch the test), with the program's own look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>
#include <cstdio>

#include "chinese_font_check.h"
#include "no_window_left_open.h"
#include "window_look.h"

int main(int argc, char** argv) {
    // qputenv, not setenv: MinGW has no setenv.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    if (QString problem = tavrik::ui::test::ChineseFontProblem(QApplication::font());
        !problem.isEmpty()) {
        std::fprintf(stderr, "No Chinese font for the window tests: %s\n", qUtf8Printable(problem));
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new tavrik::ui::test::NoWindowLeftOpen);
    return RUN_ALL_TESTS();
}
