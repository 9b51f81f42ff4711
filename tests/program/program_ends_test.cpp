// The built tavrik, started as a player starts it in a made-up game folder on a private X
// server, driven by clicks and keys to each way it can end: it must end by itself, with status 0,
// whatever window closed last.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "child_program.h"
#include "control_centres.h"
#include "fake_game_run.h"
#include "temp_folder.h"
#include "x11_session.h"

extern char** environ;

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

X11Session& Screen() {
    static X11Session session;
    return session;
}

class ProgramEnds : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg",
                     "hud_fastswitch \"1\"\r\nsensitivity \"3\"\r\nname \"Bob\"\r\n");
        fs::copy_file(TAVRIK_PROGRAM, folder.Native(u"/tavrik"));
    }

    fs::path GameRoot() const { return folder.Native(u"").parent_path(); }

    void Start() {
        std::string program = folder.Native(u"/tavrik").string();
        std::string display = "DISPLAY=" + Screen().DisplayName();
        std::vector<std::string> variables{display, "QT_QPA_PLATFORM=xcb"};
        for (char** variable = environ; *variable; ++variable) {
            std::string_view text(*variable);
            if (!text.starts_with("DISPLAY=") && !text.starts_with("QT_QPA_PLATFORM=") &&
                !text.starts_with("WAYLAND_DISPLAY="))
                variables.emplace_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        ASSERT_TRUE(tavrik.Start({program}, envp.data()));
    }

    Window Wait(std::string_view title, Window previous = None) {
        std::optional<Window> window = Screen().WaitForWindow(title, previous);
        EXPECT_TRUE(window) << "no window \"" << title << "\"";
        return window.value_or(0);
    }

    // A bound on a program that never ends, far above what a slow, busy machine takes.
    void ExpectEndsByItself() { EXPECT_TRUE(tavrik.EndsByItself(30s)); }

    // "确 定", then the answer to "设置已经完成!是否直接进入游戏?"; the question's window.
    Window ApplyAndAnswer(KeySym answer) {
        Screen().Click(Wait("Tavrik V1.25"), kOkX, kOkY);
        Window question = Wait("Tavrik");
        Screen().PressKey(question, answer);
        return question;
    }

    TempFolder folder;
    ChildProgram tavrik;
};

TEST_F(ProgramEnds, AfterCancelAndAfterTheCloseBox) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "取 消");
        Start();
        Window main = Wait("Tavrik V1.25");
        if (closeBox)
            Screen().Close(main);
        else
            Screen().Click(main, kCancelX, kCancelY);
        ExpectEndsByItself();
    }
}

TEST_F(ProgramEnds, AfterTheApplyWhateverTheLaunchDid) {
    struct Case {
        const char* what;
        KeySym answer;
        std::function<void(const fs::path&)> installGames;
        bool message;  // a message box follows the answer
        bool launched;
    } cases[] = {
        {"No: the game is not started", XK_n, [](const fs::path&) {}, false, false},
        {"Yes with hl.exe alone", XK_y,
         [](const fs::path& root) { InstallFakeGame(root, "hl.exe"); }, false, true},
        {"Yes without a game: the missing-executable message", XK_y, [](const fs::path&) {}, true,
         false},
        {"Yes with an hl.exe that cannot start: the launch-error message", XK_y,
         [](const fs::path& root) {
             InstallFakeGame(root, "hl.exe");
             fs::permissions(root / "hl.exe", fs::perms::all, fs::perm_options::remove);
             fs::permissions(root / "hl.exe", fs::perms::owner_read, fs::perm_options::add);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(GameRoot() / "hl.exe");
        fs::remove(LaunchLog(GameRoot()));
        c.installGames(GameRoot());
        Start();
        Window question = ApplyAndAnswer(c.answer);
        if (c.message)
            Screen().PressKey(Wait("Tavrik", question), XK_Return);
        ExpectEndsByItself();
        EXPECT_EQ(WaitForLaunchLog(GameRoot(), c.launched ? 10s : 300ms).has_value(), c.launched);
    }
}

TEST_F(ProgramEnds, AfterTheChooserClosesWhicheverWay) {
    InstallFakeGame(GameRoot(), "hl.exe");
    InstallFakeGame(GameRoot(), "cstrike.exe");
    struct Case {
        const char* what;
        int x;  // 0: the close box
        bool launched;
    } cases[] = {{"HL.EXE", kChooseHlX, true},
                 {"CSTRIKE.EXE", kChooseCstrikeX, true},
                 {"close box", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(LaunchLog(GameRoot()));
        Start();
        ApplyAndAnswer(XK_y);
        Window chooser = Wait("选择进入的游戏");
        if (c.x)
            Screen().Click(chooser, c.x, kChooseY);
        else
            Screen().Close(chooser);
        ExpectEndsByItself();
        EXPECT_EQ(WaitForLaunchLog(GameRoot(), c.launched ? 10s : 300ms).has_value(), c.launched);
    }
}

TEST_F(ProgramEnds, WhenThereIsNoConfigAfterTheMessage) {
    fs::remove(folder.Native(u"/config.cfg"));
    Start();
    Screen().PressKey(Wait("Tavrik"), XK_Return);
    ExpectEndsByItself();
}

// What the window manager shows in the title bar and the task switcher: real pixels, from the
// icon linked into the program.
TEST_F(ProgramEnds, EveryWindowCarriesTheDrawnIcon) {
    InstallFakeGame(GameRoot(), "hl.exe");
    InstallFakeGame(GameRoot(), "cstrike.exe");
    Start();
    auto expectIcon = [](Window window, const char* name) {
        std::vector<unsigned long> icon = Screen().Icon(window);
        ASSERT_GE(icon.size(), 2u) << name << " has no _NET_WM_ICON";
        EXPECT_GE(icon[0], 16u) << name;
        EXPECT_EQ(icon.size() >= 2 + icon[0] * icon[1], true) << name;
        EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.end(),
                                [](unsigned long pixel) { return (pixel >> 24) != 0; }))
            << name << ": the icon is transparent throughout";
    };
    expectIcon(Wait("Tavrik V1.25"), "Form1");
    ApplyAndAnswer(XK_y);
    Window chooser = Wait("选择进入的游戏");
    expectIcon(chooser, "Form4");
    Screen().Close(chooser);
    ExpectEndsByItself();
}

}  // namespace
}  // namespace tavrik::test
