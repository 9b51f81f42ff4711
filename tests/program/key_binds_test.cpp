// The built tavrik binds keys as a player does it, on a private X server in a made-up game
// folder: the editor's "设置按键…", F1 for slot 1 (which the game gave to autobuy, so the window
// asks first) and the mouse wheel down for the duck jump, then "确  定" in both windows. The
// game's files, run as the console runs them, must end with those binds.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "child_program.h"
#include "control_centres.h"
#include "files/console_syntax.h"
#include "temp_folder.h"
#include "x11_session.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Lower(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += console::AsciiLower(c);
    return lower;
}

// The binds after the console has run the files in the game's order (autoexec.cfg, then
// config.cfg), each key under its name in lower case, as the engine finds it.
std::map<std::string, std::string> BindsAfter(const TempFolder& folder) {
    std::map<std::string, std::string> binds;
    for (std::u16string_view file : {u"/autoexec.cfg", u"/tavrik.cfg", u"/config.cfg"}) {
        if (!folder.Exists(file))
            continue;
        const std::string bytes = folder.Read(file);
        for (const console::Line& line : console::SplitLines(bytes))
            for (const auto& command : console::LineCommands(line.text)) {
                if (command.empty())
                    continue;
                if (console::SameName(command[0].text, "unbindall"))
                    binds.clear();
                else if (console::SameName(command[0].text, "unbind") && command.size() >= 2)
                    binds.erase(Lower(command[1].text));
                else if (console::SameName(command[0].text, "bind") && command.size() >= 3)
                    binds[Lower(command[1].text)] = std::string(command[2].text);
            }
    }
    return binds;
}

TEST(KeyBinds, TheProgramBindsF1ToSlot1AndTheWheelToTheDuckJump) {
    TempFolder folder;
    TempFolder bin{u"bin"};
    folder.Write(u"/config.cfg",
                 "unbindall\r\nbind \"F1\" \"autobuy\"\r\nbind \"SPACE\" \"+jump\"\r\n"
                 "bind \"MWHEELUP\" \"invprev\"\r\nsensitivity \"3\"\r\nname \"Bob\"\r\n");
    fs::copy_file(TAVRIK_PROGRAM, folder.Native(u"/tavrik"));
    ChildEnvironment environment({"DISPLAY=" + Screen().DisplayName(),
                                  "PATH=" + bin.Native(u"").string(), "QT_QPA_PLATFORM=xcb"});
    ChildProgram tavrik;
    ASSERT_TRUE(tavrik.Start({folder.Native(u"/tavrik").string()}, environment.Get()));
    auto wait = [&](std::string_view title, Window previous = None) {
        std::optional<Window> window = Screen().WaitForWindow(title, previous);
        EXPECT_TRUE(window) << "no window \"" << title << "\"";
        return window.value_or(0);
    };

    const Window main = wait("Tavrik V1.25");
    Screen().Click(main, kEditX, kEditY);
    const Window editor = wait("编辑脚本");
    Screen().Click(editor, kEditorKeysX, kEditorKeysY);
    const Window keys = wait("设置按键");
    // Slot 1's list has the focus: its next item is F1, which asks "F1 当前: autobuy".
    Screen().PressKey(keys, XK_Down);
    const Window question = wait("Tavrik");
    Screen().PressKey(question, XK_y);  // "是(Y)"
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(question); }));
    // Seven slot rows, then the duck jump: its list's last items are MWHEELDOWN, MOUSE3, MOUSE4
    // and MOUSE5, none of them bound.
    for (int row = 0; row < 7; ++row)
        Screen().PressKey(keys, XK_Tab);
    Screen().PressKey(keys, XK_End);
    for (int up = 0; up < 3; ++up)
        Screen().PressKey(keys, XK_Up);
    Screen().Click(keys, kKeyWindowOkX, kKeyWindowOkY);
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(keys); }));
    Screen().Click(editor, kEditorOkX, kEditorOkY);
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(editor); }));
    Screen().Click(main, kCancelX, kCancelY);
    EXPECT_TRUE(tavrik.EndsByItself(30s));

    const std::map<std::string, std::string> binds = BindsAfter(folder);
    EXPECT_EQ(binds.at("f1"), "+kb1");
    EXPECT_EQ(binds.at("mwheeldown"), "+cjump");
    // Everything else as it was.
    EXPECT_EQ(binds.at("space"), "+jump");
    EXPECT_EQ(binds.at("mwheelup"), "invprev");
    EXPECT_EQ(binds.size(), 4u);
    EXPECT_NE(folder.Read(u"/config.cfg").find("sensitivity \"3\"\r\n"), std::string::npos);
    EXPECT_NE(folder.Read(u"/tavrik.cfg").find("alias +cjump"), std::string::npos);
}

}  // namespace
}  // namespace tavrik::test
