// The Windows tavrik.exe under Wine, started as a player starts it from a game folder whose
// names hold Chinese and a space, and clicked on the X server of Wine's desktop: what it writes,
// how it starts the game, that it ends by itself, and that a second start in the same folder
// brings the first copy forward instead.
//
// A Linux program: it gets tavrik.exe, the stand-in game fake_game.exe, foreground_probe.exe and
// the Wine loader from TAVRIK_PROGRAM, TAVRIK_FAKE_GAME, TAVRIK_FOREGROUND_PROBE and TAVRIK_WINE,
// and the X server from DISPLAY.

#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "child_program.h"
#include "control_centres.h"
#include "temp_folder.h"
#include "x11_session.h"

extern char** environ;

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

X11Session& WineScreen() {
    static X11Session session(Variable("DISPLAY"));
    return session;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name Wine gives a Unix path: drive Z: is the root of the file system.
std::string WindowsName(const fs::path& path) {
    std::u8string text = path.u8string();
    std::string name = "Z:";
    for (char8_t c : text)
        name += c == u8'/' ? '\\' : static_cast<char>(c);
    return name;
}

// A player's config.cfg: GBK with CR LF, a Chinese name, lines the tool does not own.
const char kConfig[] =
    "// \xcd\xe6\xbc\xd2\xb5\xc4\xc9\xe8\xd6\xc3\r\n"  // "// 玩家的设置"
    "bind \"w\" \"+forward\"\r\n"
    "hud_fastswitch \"1\"\r\n"
    "hud_centerid \"0\"\r\n"
    "setinfo lefthand \"0\"\r\n"
    "sensitivity \"3\"\r\n"
    "name \"\xcd\xe6\xbc\xd2\"\r\n";  // "玩家"

class WindowsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg", kConfig);
        fs::copy_file(Variable("TAVRIK_PROGRAM"), folder.Native(u"/tavrik.exe"));
    }
    // What Wine said while the programs ran, for a case that failed.
    void TearDown() override {
        if (HasFailure())
            std::cerr << "Wine's output:\n" << ReadAll(WineLog()) << "\n";
    }

    fs::path Cstrike() const { return folder.Native(u""); }
    fs::path WineLog() const { return Cstrike().parent_path().parent_path() / "wine.log"; }
    fs::path GameRoot() const { return Cstrike().parent_path(); }

    // Wine runs the program from the cstrike folder, as a double click in Explorer does.
    void Start() { Start(tavrik); }
    // program: the path Wine is given, a Unix path or one of a drive of Wine's.
    void Start(ChildProgram& copy, std::string program = "") {
        Run(copy, Cstrike(), {program.empty() ? std::string("tavrik.exe") : program});
    }
    // A Windows program run under Wine in the folder where: command[0] is a name there, or a
    // path of its own (a Unix path, or one of a drive of Wine's).
    void Run(ChildProgram& copy, const fs::path& where, std::vector<std::string> command) {
        std::string wine = Variable("TAVRIK_WINE");
        std::string program = command[0].find_first_of("/\\:") != std::string::npos
                                  ? command[0]
                                  : (where / command[0]).string();
        std::string cwd = where.string();
        std::string log = WineLog().string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        // Not the test's output: a Wine service started with the program would hold it open.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        command[0] = program;
        command.insert(command.begin(), wine);
        ::testing::AssertionResult started = copy.Start(command, environ, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_TRUE(started);
    }

    Window Wait(std::string_view title, Window previous = None) {
        // The first window of a Wine program can take a while on a loaded machine.
        std::optional<Window> window = WineScreen().WaitForWindow(title, previous, 30s);
        EXPECT_TRUE(window) << "no window \"" << title << "\"";
        return window.value_or(0);
    }

    // A bound on a program that never ends, far above what Wine takes on a slow, busy machine.
    void ExpectEndsByItself() { EXPECT_TRUE(tavrik.EndsByItself(30s)); }

    TempFolder folder{u"反恐 精英/Half-Life/cstrike"};
    ChildProgram tavrik;
};

TEST_F(WindowsProgram, AppliesTheChangeStartsTheGameMinimizedAndEnds) {
    fs::copy_file(Variable("TAVRIK_FAKE_GAME"), GameRoot() / "hl.exe");
    Start();
    Window main = Wait("Tavrik V1.25");
    WineScreen().Click(main, kCentreIdX, kCentreIdY);
    WineScreen().Click(main, kOkX, kOkY);
    WineScreen().PressKey(Wait("Tavrik"), XK_y);  // "是(Y)" to "设置已经完成!是否直接进入游戏?"
    ExpectEndsByItself();

    // Only the changed line differs, byte for byte, still GBK with CR LF.
    std::string expected = kConfig;
    expected.replace(expected.find("hud_centerid \"0\""), 16, "hud_centerid \"1\"");
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);

    // The stand-in records how it was started, once it has run.
    fs::path launchLog = GameRoot() / "launch.log";
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         !fs::exists(launchLog) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(50ms);
    // The path with its space quoted and Windows' separators throughout, the game's arguments,
    // minimized (SW_SHOWMINIMIZED), and the game root as its working folder.
    EXPECT_EQ(ReadAll(launchLog), "cmdline=\"" + WindowsName(GameRoot()) +
                                      "\\hl.exe\" -console -game cstrike\nshow=2\ncwd=" +
                                      WindowsName(GameRoot()) + "\n");
}

TEST_F(WindowsProgram, EndsAfterCancelAndAfterTheCloseBox) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "取 消");
        Start();
        Window main = Wait("Tavrik V1.25");
        if (closeBox)
            WineScreen().Close(main);
        else
            WineScreen().Click(main, kCancelX, kCancelY);
        ExpectEndsByItself();
        EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    }
}

// The game of this folder runs (the stand-in hl.exe, kept running as a player keeps the game
// open): "确 定" writes nothing and says so, "取消" goes back to the window with the change
// kept; once the game is closed, "重试" applies.
TEST_F(WindowsProgram, WhileTheGameRunsTheApplyWaitsForItToClose) {
    const fs::path hold = GameRoot() / "hl.exe.running";
    fs::copy_file(Variable("TAVRIK_FAKE_GAME"), GameRoot() / "hl.exe");
    std::ofstream(hold) << "running\n";
    ChildProgram game;
    Run(game, GameRoot(), {"hl.exe", "--stay"});
    ASSERT_TRUE(Eventually([&] { return fs::exists(GameRoot() / "launch.log"); }));

    Start();
    Window main = Wait("Tavrik V1.25");
    WineScreen().Click(main, kCentreIdX, kCentreIdY);
    WineScreen().Click(main, kOkX, kOkY);
    Window message = Wait("Tavrik");
    WineScreen().PressKey(message, XK_Escape);  // "取消"
    ASSERT_TRUE(Eventually([&] { return !WineScreen().IsShown(message); }));
    EXPECT_TRUE(WineScreen().IsShown(main));
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);

    WineScreen().Click(main, kOkX, kOkY);  // the change is still there
    Window again = Wait("Tavrik", message);
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    fs::remove(hold);
    EXPECT_TRUE(game.EndsByItself(30s)) << "the stand-in game did not end";
    WineScreen().PressKey(again, XK_r);  // "重试(R)"
    WineScreen().PressKey(Wait("Tavrik", again),
                          XK_n);  // "否(N)" to "设置已经完成!是否直接进入游戏?"
    ExpectEndsByItself();
    std::string expected = kConfig;
    expected.replace(expected.find("hud_centerid \"0\""), 16, "hud_centerid \"1\"");
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
}

// The other ways the Windows program ends after "确 定": the question answered No, the launch's
// two messages, and the chooser's two buttons and close box.
TEST_F(WindowsProgram, EndsAfterEveryOtherEndOfTheApply) {
    const fs::path game = Variable("TAVRIK_FAKE_GAME");
    struct Case {
        const char* what;
        KeySym answer;
        const char* hl;        // what stands as hl.exe: the stand-in, a text, or nothing
        bool cstrike;          // the stand-in as cstrike.exe too: the chooser opens
        int chooserX;          // the chooser's button to click; 0 for its close box
        bool message;          // a message box follows the answer
        const char* launched;  // the executable started, if any
    } cases[] = {
        {"No: the game is not started", XK_n, "game", false, 0, false, nullptr},
        {"Yes without a game: the missing-executable message", XK_y, nullptr, false, 0, true,
         nullptr},
        {"Yes with an hl.exe that is no program: the launch-error message", XK_y, "text", false, 0,
         true, nullptr},
        {"the chooser's HL.EXE", XK_y, "game", true, kChooseHlX, false, "\\hl.exe\""},
        {"the chooser's CSTRIKE.EXE", XK_y, "game", true, kChooseCstrikeX, false,
         "\\cstrike.exe\""},
        {"the chooser's close box", XK_y, "game", true, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"hl.exe", "cstrike.exe", "launch.log"})
            fs::remove(GameRoot() / name);
        if (c.hl && std::string(c.hl) == "game")
            fs::copy_file(game, GameRoot() / "hl.exe");
        else if (c.hl)
            std::ofstream(GameRoot() / "hl.exe") << "not a program";
        if (c.cstrike)
            fs::copy_file(game, GameRoot() / "cstrike.exe");

        Start();
        WineScreen().Click(Wait("Tavrik V1.25"), kOkX, kOkY);
        Window question = Wait("Tavrik");
        WineScreen().PressKey(question, c.answer);
        if (c.message)
            WineScreen().PressKey(Wait("Tavrik", question), XK_Return);
        if (c.cstrike) {
            Window chooser = Wait("选择进入的游戏");
            if (c.chooserX)
                WineScreen().Click(chooser, c.chooserX, kChooseY);
            else
                WineScreen().Close(chooser);
        }
        ExpectEndsByItself();
        for (auto deadline = std::chrono::steady_clock::now() + (c.launched ? 30s : 3s);
             !fs::exists(GameRoot() / "launch.log") && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(50ms);
        if (c.launched) {
            const std::string log = ReadAll(GameRoot() / "launch.log");
            EXPECT_NE(log.find(c.launched), std::string::npos) << log;
            EXPECT_NE(log.find("\ncwd=" + WindowsName(GameRoot()) + "\n"), std::string::npos)
                << log;
        } else
            EXPECT_FALSE(fs::exists(GameRoot() / "launch.log"));
    }
}

// Xash3D FWGS on Windows: xash3d.exe beside xash.dll, started as the Linux program starts
// xash3d, where neither hl.exe nor cstrike.exe is there; hl.exe goes first where it is.
TEST_F(WindowsProgram, StartsXash3DWhereNeitherGoldSrcProgramIsThere) {
    const fs::path game = Variable("TAVRIK_FAKE_GAME");
    for (bool withHl : {false, true}) {
        SCOPED_TRACE(withHl ? "hl.exe beside Xash3D" : "Xash3D alone");
        for (const char* name : {"hl.exe", "xash3d.exe", "xash.dll", "launch.log"})
            fs::remove(GameRoot() / name);
        fs::copy_file(game, GameRoot() / "xash3d.exe");
        std::ofstream(GameRoot() / "xash.dll") << "the engine";
        if (withHl)
            fs::copy_file(game, GameRoot() / "hl.exe");
        Start();
        WineScreen().Click(Wait("Tavrik V1.25"), kOkX, kOkY);
        WineScreen().PressKey(Wait("Tavrik"), XK_y);
        ExpectEndsByItself();
        fs::path launchLog = GameRoot() / "launch.log";
        EXPECT_TRUE(Eventually([&] { return fs::exists(launchLog); })) << "nothing was started";
        const std::string program = withHl ? "hl.exe" : "xash3d.exe";
        EXPECT_EQ(ReadAll(launchLog),
                  "cmdline=\"" + WindowsName(GameRoot()) + "\\" + program +
                      "\" -console -game cstrike\nshow=2\ncwd=" + WindowsName(GameRoot()) + "\n");
    }
}

// The foreground_probe program under Wine, with its output in a file of the test.
void Probe(ChildProgram& probe, const char* what, const fs::path& output,
           const std::string& folder = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv{Variable("TAVRIK_WINE"), Variable("TAVRIK_FOREGROUND_PROBE"),
                                  what};
    if (!folder.empty())
        argv.push_back(folder);
    ::testing::AssertionResult started = probe.Start(std::move(argv), environ, &actions);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(started);
}

// The title of the window Windows has in front.
std::string ForegroundTitle(const fs::path& output) {
    ChildProgram probe;
    Probe(probe, "title", output);
    EXPECT_TRUE(probe.EndsByItself(30s));
    return ReadAll(output);
}

// A double click too many: the player has gone on to another program and starts tavrik.exe
// again in the same folder. The new copy ends; the running one comes to the front, its editor
// when that is open. Which window is in front is asked of Windows itself.
TEST_F(WindowsProgram, ASecondStartBringsTheRunningCopyForwardAndEnds) {
    const fs::path output = GameRoot().parent_path() / "foreground.txt";
    Start();
    Window main = Wait("Tavrik V1.25");
    auto expectSecondStartBringsForward = [&](const std::string& title) {
        ChildProgram other;
        Probe(other, "show", GameRoot().parent_path() / "other.txt");
        Window otherWindow = Wait("the other program");
        ASSERT_TRUE(Eventually([&] { return ForegroundTitle(output) == "the other program"; }));
        ChildProgram second;
        Start(second);
        EXPECT_TRUE(second.EndsByItself(30s)) << "the second copy did not end";
        EXPECT_TRUE(Eventually([&] { return ForegroundTitle(output) == title; }))
            << "in front: \"" << ForegroundTitle(output) << "\", not \"" << title << "\"";
        WineScreen().Close(otherWindow);
        EXPECT_TRUE(other.EndsByItself(30s));
    };
    {
        SCOPED_TRACE("the main window");
        expectSecondStartBringsForward("Tavrik V1.25");
    }
    WineScreen().Click(main, kEditX, kEditY);
    Window editor = Wait("编辑脚本");
    {
        SCOPED_TRACE("the editor, modal over the main window");
        expectSecondStartBringsForward("编辑脚本");
    }
    WineScreen().Close(editor);
    ASSERT_TRUE(Eventually([&] { return !WineScreen().IsShown(editor); }));
    WineScreen().Click(main, kCancelX, kCancelY);
    ExpectEndsByItself();
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
}

// A drive letter of Wine's for a folder, as subst or a mapped drive gives one on Windows: the
// first letter from Y: down that the prefix does not use, taken away again with the case.
class DriveLetter {
public:
    explicit DriveLetter(const fs::path& folder) {
        const fs::path devices = fs::path(Variable("WINEPREFIX")) / "dosdevices";
        for (char letter = 'y'; letter > 'd'; --letter) {
            fs::path link = devices / (std::string(1, letter) + ":");
            std::error_code error;
            if (fs::symlink_status(link).type() != fs::file_type::not_found)
                continue;
            fs::create_directory_symlink(folder, link, error);
            if (!error) {
                link_ = link;
                letter_ = static_cast<char>(letter - 'a' + 'A');
                return;
            }
        }
    }
    ~DriveLetter() {
        std::error_code ignored;
        if (!link_.empty())
            fs::remove(link_, ignored);
    }
    DriveLetter(const DriveLetter&) = delete;
    DriveLetter& operator=(const DriveLetter&) = delete;

    // "Y:", or "" when no letter was free.
    std::string Name() const { return letter_ ? std::string(1, letter_) + ":" : ""; }

private:
    fs::path link_;
    char letter_ = 0;
};

// Two drive letters for one game folder lead to one copy: the second, started through the
// other letter, brings the first forward and ends.
TEST_F(WindowsProgram, ASecondStartThroughAnotherDriveLetterBringsTheFirstForward) {
    const fs::path top = GameRoot().parent_path();  // "反恐 精英"
    const fs::path output = top.parent_path() / "foreground.txt";
    // Both copies start once the other letter is there: Wine tells a folder's volume by the
    // drive that leads to it most directly at that moment, where Windows tells the volume
    // itself. The first copy is started through Z:, which it keeps as its folder.
    DriveLetter drive(top);
    ASSERT_FALSE(drive.Name().empty()) << "no drive letter free in the Wine prefix";
    Start(tavrik, WindowsName(Cstrike() / "tavrik.exe"));
    Window main = Wait("Tavrik V1.25");
    ChildProgram other;
    Probe(other, "show", top.parent_path() / "other.txt");
    Window otherWindow = Wait("the other program");
    ASSERT_TRUE(Eventually([&] { return ForegroundTitle(output) == "the other program"; }));

    ChildProgram second;
    Start(second, drive.Name() + "\\Half-Life\\cstrike\\tavrik.exe");
    EXPECT_TRUE(second.EndsByItself(30s))
        << "the copy started through " << drive.Name() << " did not end";
    EXPECT_TRUE(Eventually([&] { return ForegroundTitle(output) == "Tavrik V1.25"; }))
        << "in front: \"" << ForegroundTitle(output) << "\"";
    WineScreen().Close(otherWindow);
    EXPECT_TRUE(other.EndsByItself(30s));
    WineScreen().Close(main);
    ExpectEndsByItself();
}

// The guard's mapping is the user's alone, and one that another user made first under its name
// does not keep the program from starting. (Wine runs every program as one user; the other
// user is a mapping the probe gives another owner, where Wine lets it.)
TEST_F(WindowsProgram, TheGuardIsTheUsersOwnAndAnotherUsersNameDoesNotStopTheStart) {
    const fs::path top = GameRoot().parent_path();
    const fs::path output = top.parent_path() / "probe.txt";
    const std::string gameFolder = WindowsName(Cstrike());
    auto inspect = [&] {
        ChildProgram probe;
        Probe(probe, "inspect", output, gameFolder);
        EXPECT_TRUE(probe.EndsByItself(30s));
        return ReadAll(output);
    };
    Start();
    Window main = Wait("Tavrik V1.25");
    EXPECT_EQ(inspect(), "user-only");
    WineScreen().Close(main);
    ExpectEndsByItself();
    ASSERT_EQ(inspect(), "none");

    ChildProgram squatter;
    Probe(squatter, "squat", output, gameFolder);
    ASSERT_TRUE(Eventually([&] { return !ReadAll(output).empty(); }));
    if (ReadAll(output) == "no other owner")
        GTEST_SKIP() << "Wine gives a program's objects no other owner";
    ASSERT_EQ(ReadAll(output), "squatting");
    Window squatterWindow = Wait("the other program");

    Start();
    Window window = Wait("Tavrik V1.25");
    WineScreen().Close(window);
    ExpectEndsByItself();
    WineScreen().Close(squatterWindow);
    EXPECT_TRUE(squatter.EndsByItself(30s));
}

}  // namespace
}  // namespace tavrik::test
