// One copy per game folder: the built tavrik started a second time in the same folder brings the
// running copy's front window forward and ends; started in another folder it runs beside it.

#include <gtest/gtest.h>

#include <filesystem>

#include "child_program.h"
#include "control_centres.h"
#include "temp_folder.h"
#include "x11_session.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

X11Session& Screen() {
    static X11Session session;
    return session;
}

class SingleCopy : public ::testing::Test {
protected:
    static void Install(const TempFolder& game) {
        game.Write(u"/config.cfg", "sensitivity \"3\"\r\nname \"Bob\"\r\n");
        fs::copy_file(TAVRIK_PROGRAM, game.Native(u"/tavrik"));
    }
    void SetUp() override { Install(folder); }

    static void Start(ChildProgram& copy, const TempFolder& game) {
        std::string program = game.Native(u"/tavrik").string();
        ChildEnvironment environment({"DISPLAY=" + Screen().DisplayName(), "QT_QPA_PLATFORM=xcb"});
        ASSERT_TRUE(copy.Start({program}, environment.get()));
    }

    static Window Wait(std::string_view title, Window previous = None) {
        std::optional<Window> window = Screen().WaitForWindow(title, previous);
        EXPECT_TRUE(window) << "no window \"" << title << "\"";
        return window.value_or(0);
    }

    // The player has gone on to another program; a second copy is started in the same folder.
    // It must end by itself and leave window above the other program. (Whether the X server
    // also moves the keyboard focus depends on the time stamp Qt gives it, which is that of
    // the copy's last input, older than the other program's focus: a window manager decides
    // that on a desktop. The Windows test checks the focus, which Windows hands over.)
    void ExpectSecondStartBringsForward(Window window) {
        Window other = Screen().ShowOwnWindow();
        ASSERT_TRUE(Eventually([&] { return Screen().IsAbove(other, window); }));
        ChildProgram second;
        Start(second, folder);
        EXPECT_TRUE(second.EndsByItself(30s)) << "the second copy did not end";
        EXPECT_TRUE(Eventually([&] { return Screen().IsAbove(window, other); }))
            << "the running copy's window is not in front";
        Screen().RemoveOwnWindow(other);
    }

    TempFolder folder;
    ChildProgram first;
};

TEST_F(SingleCopy, ASecondStartBringsTheRunningCopysFrontWindowForwardAndEnds) {
    Start(first, folder);
    Window main = Wait("Tavrik V1.25");
    {
        SCOPED_TRACE("the main window");
        ExpectSecondStartBringsForward(main);
    }
    Screen().Click(main, kEditX, kEditY);
    Window editor = Wait("编辑脚本");
    {
        SCOPED_TRACE("the editor, modal over the main window");
        ExpectSecondStartBringsForward(editor);
    }
    Screen().Close(editor);
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(editor); }));
    Screen().Click(main, kCancelX, kCancelY);
    EXPECT_TRUE(first.EndsByItself(30s));
    EXPECT_EQ(folder.Read(u"/config.cfg"), "sensitivity \"3\"\r\nname \"Bob\"\r\n");
}

TEST_F(SingleCopy, ACopyInAnotherGameFolderRunsBesideTheFirst) {
    Start(first, folder);
    Window main = Wait("Tavrik V1.25");
    TempFolder another;
    Install(another);
    ChildProgram second;
    Start(second, another);
    Window secondMain = Wait("Tavrik V1.25", main);
    Screen().Close(secondMain);
    EXPECT_TRUE(second.EndsByItself(30s));
    Screen().Close(main);
    EXPECT_TRUE(first.EndsByItself(30s));
}

}  // namespace
}  // namespace tavrik::test
