// The built tavrik, started as a player starts it in a made-up game folder on a private X
// server, driven by clicks and keys to each way it can end: it must end by itself, with status 0,
// whatever window closed last. Stand-ins record how the game was started.

#include <X11/keysym.h>
#include <fcntl.h>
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

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgramEnds : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg",
                     "hud_fastswitch \"1\"\r\nsensitivity \"3\"\r\nname \"Bob\"\r\n");
        fs::copy_file(TAVRIK_PROGRAM, folder.Native(u"/tavrik"));
    }

    fs::path GameRoot() const { return folder.Native(u"").parent_path(); }

    // Starts the program (the copy in cstrike unless told otherwise) on the test's X server with
    // PATH set to the test's own folder of programs: no steam on it unless a test puts one there.
    void Start(std::vector<std::string> argv = {}) {
        if (argv.empty())
            argv.push_back(folder.Native(u"/tavrik").string());
        ChildEnvironment environment({"DISPLAY=" + Screen().DisplayName(),
                                      "PATH=" + bin.Native(u"").string(), "QT_QPA_PLATFORM=xcb"});
        ASSERT_TRUE(tavrik.Start(std::move(argv), environment.Get()));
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
    TempFolder bin{u"bin"};  // the only folder on the program's PATH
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

// Every way "是(Y)" goes on Linux, each run ending with the program gone: Steam's hl.sh on its
// own or through the Steam client, Xash3D, nothing to start, and an hl.sh that cannot run.
TEST_F(ProgramEnds, AfterTheApplyWhateverTheLaunchDid) {
    const std::u16string root = GameRoot().u16string();
    const std::vector<std::u16string> game{u"-console", u"-game", u"cstrike"};
    struct Case {
        const char* what;
        KeySym answer;
        std::function<void(const fs::path& root, const fs::path& bin)> install;
        bool message;  // a message box follows the answer
        bool rootLog;  // a game in the root recorded its start
        std::string expectedRootLog;
        bool steamLog;  // the steam stand-in recorded its start
    } cases[] = {
        {"No: the game is not started", XK_n,
         [](const fs::path& r, const fs::path&) { InstallRecordingScript(r, "hl.sh"); }, false,
         false, "", false},
        {"hl.sh, no steam on PATH: the script runs in the game root", XK_y,
         [](const fs::path& r, const fs::path&) {
             InstallRecordingScript(r, "hl.sh");
             InstallFakeGame(r, "xash3d");
         },
         false, true, ExpectedLaunchLog(root + u"/hl.sh", game, root), false},
        {"hl.sh with a steam first on PATH: steam -applaunch 10 -console, not hl.sh", XK_y,
         [](const fs::path& r, const fs::path& b) {
             InstallRecordingScript(r, "hl.sh");
             InstallRecordingScript(b, "steam");
         },
         false, false, "", true},
        {"only xash3d", XK_y,
         [](const fs::path& r, const fs::path&) { InstallFakeGame(r, "xash3d"); }, false, true,
         ExpectedLaunchLog(root + u"/xash3d", game, root), false},
        {"nothing to start, hl.exe and cstrike.exe of Windows neither: the missing-program "
         "message, no chooser",
         XK_y,
         [](const fs::path& r, const fs::path&) {
             InstallFakeGame(r, "hl.exe");
             InstallFakeGame(r, "cstrike.exe");
         },
         true, false, "", false},
        {"an hl.sh that is not executable: the launch-failure message", XK_y,
         [](const fs::path& r, const fs::path&) {
             InstallRecordingScript(r, "hl.sh");
             InstallFakeGame(r, "xash3d");
             fs::permissions(r / "hl.sh", fs::perms::owner_read, fs::perm_options::replace);
         },
         true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"hl.sh", "xash3d", "hl.exe", "cstrike.exe", "launch.log"})
            fs::remove(GameRoot() / name);
        for (const char* name : {"steam", "launch.log"})
            fs::remove(bin.Native(u"") / name);
        c.install(GameRoot(), bin.Native(u""));
        Start();
        Window question = ApplyAndAnswer(c.answer);
        if (c.message)
            Screen().PressKey(Wait("Tavrik", question), XK_Return);
        ExpectEndsByItself();
        std::optional<std::string> rootLog = WaitForLaunchLog(GameRoot(), c.rootLog ? 10s : 300ms);
        ASSERT_EQ(rootLog.has_value(), c.rootLog);
        if (rootLog) {
            EXPECT_EQ(*rootLog, c.expectedRootLog);
        }
        std::optional<std::string> steamLog =
            WaitForLaunchLog(bin.Native(u""), c.steamLog ? 10s : 300ms);
        ASSERT_EQ(steamLog.has_value(), c.steamLog);
        if (steamLog) {
            EXPECT_EQ(*steamLog, ExpectedLaunchLog(bin.File(u"/steam"),
                                                   {u"-applaunch", u"10", u"-console"}, root));
        }
    }
}

// A player keeps the program in a folder of programs and links it into cstrike, or names the
// game folder when starting it: either way it works on cstrike and its config.cfg.
TEST_F(ProgramEnds, WorksOnTheFolderOfALinkOrTheOneNamed) {
    TempFolder programs{u"programs"};
    const fs::path program = programs.Native(u"/tavrik");
    fs::copy_file(TAVRIK_PROGRAM, program);
    fs::remove(folder.Native(u"/tavrik"));
    fs::create_symlink(program, folder.Native(u"/tavrik"));
    const std::string original = folder.Read(u"/config.cfg");
    struct Case {
        const char* what;
        std::vector<std::string> argv;
    } cases[] = {
        {"started through the link in cstrike", {folder.Native(u"/tavrik").string()}},
        {"the folder named", {program.string(), folder.Native(u"").string() + "/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write(u"/config.cfg", original);
        Start(c.argv);
        ApplyAndAnswer(XK_n);
        ExpectEndsByItself();
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
                  "sensitivity \"3\"\r\nname \"Bob\"\r\n");
        EXPECT_FALSE(programs.Exists(u"/config.cfg"));
    }
}

// The usage needs no display: it is printed and the program ends at once.
TEST_F(ProgramEnds, HelpPrintsTheUsageWithoutADisplay) {
    const fs::path out = bin.Native(u"/usage.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* noVariables[] = {nullptr};
    ::testing::AssertionResult started =
        tavrik.Start({folder.Native(u"/tavrik").string(), "--help"}, noVariables, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(started);
    ExpectEndsByItself();
    const std::string usage = bin.Read(u"/usage.txt");
    EXPECT_TRUE(usage.starts_with("用法 Usage: tavrik [cstrike 目录 folder]\n")) << usage;
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 3);
}

// The game of this folder runs (Steam's hl.sh, kept running): "确 定" writes nothing and says
// so, "取消" goes back to the window with the change kept; once the game is closed, "重试"
// applies, and the program ends after the question as ever.
TEST_F(ProgramEnds, AfterTheApplyWaitedForTheRunningGame) {
    const std::string config = folder.Read(u"/config.cfg");
    InstallStayingScript(GameRoot(), "hl.sh");
    RunningFakeGame game(GameRoot() / "hl.sh", u"/bin/sh", {u"hl.sh"}, GameRoot());
    ASSERT_TRUE(game.Started());
    Start();
    Window main = Wait("Tavrik V1.25");
    Screen().Click(main, kCentreIdX, kCentreIdY);
    Screen().Click(main, kOkX, kOkY);
    Window message = Wait("Tavrik");
    Screen().PressKey(message, XK_Escape);  // "取消"
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(message); }));
    EXPECT_TRUE(Screen().IsShown(main));
    EXPECT_EQ(folder.Read(u"/config.cfg"), config);

    Screen().Click(main, kOkX, kOkY);
    Window again = Wait("Tavrik", message);
    ASSERT_TRUE(game.End());
    Screen().PressKey(again, XK_r);                  // "重试(R)"
    Screen().PressKey(Wait("Tavrik", again), XK_n);  // "否(N)"
    ExpectEndsByItself();
    EXPECT_NE(folder.Read(u"/config.cfg").find("hud_centerid \"1\""), std::string::npos);
}

TEST_F(ProgramEnds, WhenThereIsNoConfigAfterTheMessage) {
    fs::remove(folder.Native(u"/config.cfg"));
    Start();
    Screen().PressKey(Wait("Tavrik"), XK_Return);
    ExpectEndsByItself();
}

// What the window manager shows in the title bar and the task switcher: real pixels, from the
// icon linked into the program. (The chooser, the other window with an icon, is Windows' own:
// the Windows program's test opens it.)
TEST_F(ProgramEnds, TheMainWindowCarriesTheDrawnIcon) {
    Start();
    Window main = Wait("Tavrik V1.25");
    std::vector<unsigned long> icon = Screen().Icon(main);
    ASSERT_GE(icon.size(), 2u) << "Form1 has no _NET_WM_ICON";
    EXPECT_GE(icon[0], 16u);
    EXPECT_EQ(icon.size() >= 2 + icon[0] * icon[1], true);
    EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.end(), [](unsigned long pixel) {
        return (pixel >> 24) != 0;
    })) << "the icon is transparent throughout";
    Screen().Close(main);
    ExpectEndsByItself();
}

}  // namespace
}  // namespace tavrik::test
