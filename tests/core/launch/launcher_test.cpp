// Finding and starting the game. The search runs over made-up game roots for both systems; the
// starts run the stand-in game as a real process and check what it received and where it ran.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fake_game_run.h"
#include "file_error_expect.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "launch/launcher.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const std::vector<std::u16string> kGameArguments{u"-console", u"-game", u"cstrike"};
const std::vector<std::u16string> kSteamLaunch{u"-applaunch", u"10", u"-console"};

// The stream is a temporary, so the file is closed by the end of the statement. The content does
// not matter to the search, which needs only a regular file with the right name.
void Touch(const fs::path& file) {
    std::ofstream(file, std::ios::binary) << "stand-in\n";
}

TEST(FindGame, TellsWhatEachRootOffersOnEachSystem) {
    const std::u16string steam = u"/usr/games/steam";
    struct Case {
        const char* what;
        GameSystem system;
        std::vector<const char*> files;
        bool steamOnPath;
        FoundGame::Kind kind;
        std::u16string program;  // after the game root; empty for steam itself
        std::vector<std::u16string> arguments;
    } cases[] = {
        {"Windows, nothing", GameSystem::Windows, {}, false, FoundGame::Kind::None, {}, {}},
        {"Windows, hl.exe",
         GameSystem::Windows,
         {"hl.exe"},
         false,
         FoundGame::Kind::One,
         u"\\hl.exe",
         kGameArguments},
        {"Windows, cstrike.exe",
         GameSystem::Windows,
         {"cstrike.exe"},
         false,
         FoundGame::Kind::One,
         u"\\cstrike.exe",
         kGameArguments},
        {"Windows, both",
         GameSystem::Windows,
         {"hl.exe", "cstrike.exe"},
         false,
         FoundGame::Kind::HlOrCstrike,
         {},
         {}},
        {"Windows, Xash3D",
         GameSystem::Windows,
         {"xash3d.exe", "xash.dll"},
         false,
         FoundGame::Kind::One,
         u"\\xash3d.exe",
         kGameArguments},
        {"Windows, hl.exe beside Xash3D",
         GameSystem::Windows,
         {"xash3d.exe", "xash.dll", "hl.exe"},
         false,
         FoundGame::Kind::One,
         u"\\hl.exe",
         kGameArguments},
        {"Windows, cstrike.exe beside Xash3D",
         GameSystem::Windows,
         {"xash3d.exe", "cstrike.exe"},
         false,
         FoundGame::Kind::One,
         u"\\cstrike.exe",
         kGameArguments},
        {"Windows, both beside Xash3D: the chooser as without it",
         GameSystem::Windows,
         {"xash3d.exe", "hl.exe", "cstrike.exe"},
         false,
         FoundGame::Kind::HlOrCstrike,
         {},
         {}},
        {"Windows, xash.dll alone starts nothing",
         GameSystem::Windows,
         {"xash.dll"},
         false,
         FoundGame::Kind::None,
         {},
         {}},
        {"Windows ignores the Linux games",
         GameSystem::Windows,
         {"hl.sh", "xash3d"},
         true,
         FoundGame::Kind::None,
         {},
         {}},
        {"Linux, hl.sh without steam",
         GameSystem::Linux,
         {"hl.sh", "hl_linux", "xash3d"},
         false,
         FoundGame::Kind::One,
         u"/hl.sh",
         kGameArguments},
        {"Linux, hl.sh with steam",
         GameSystem::Linux,
         {"hl.sh", "hl_linux"},
         true,
         FoundGame::Kind::One,
         u"",
         kSteamLaunch},
        {"Linux, hl_linux without steam",
         GameSystem::Linux,
         {"hl_linux", "xash3d"},
         false,
         FoundGame::Kind::One,
         u"/hl_linux",
         kGameArguments},
        {"Linux, hl_linux with steam",
         GameSystem::Linux,
         {"hl_linux"},
         true,
         FoundGame::Kind::One,
         u"",
         kSteamLaunch},
        {"Linux, xash3d whether steam is there or not",
         GameSystem::Linux,
         {"xash3d"},
         true,
         FoundGame::Kind::One,
         u"/xash3d",
         kGameArguments},
        {"Linux, a Windows folder",
         GameSystem::Linux,
         {"hl.exe", "cstrike.exe", "hw.dll", "xash3d.exe"},
         true,
         FoundGame::Kind::None,
         {},
         {}},
        {"Linux, steam alone starts nothing",
         GameSystem::Linux,
         {},
         true,
         FoundGame::Kind::None,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const char* file : c.files)
            Touch(folder.GameRoot() / file);
        const std::optional<std::u16string> onPath =
            c.steamOnPath ? std::optional(steam) : std::nullopt;
        FoundGame found = FindGame(folder.Path(), c.system, onPath);
        EXPECT_EQ(found.kind, c.kind);
        if (c.kind != FoundGame::Kind::One) {
            EXPECT_FALSE(found.start);
            continue;
        }
        ASSERT_TRUE(found.start);
        const std::u16string root = folder.GameRoot().u16string();
        EXPECT_EQ(found.start->program, c.program.empty() ? steam : root + c.program);
        EXPECT_EQ(found.start->arguments, c.arguments);
        EXPECT_EQ(found.start->folder, root);
    }
}

TEST(FindGame, AFolderNamedLikeAGameIsNoGame) {
    TempFolder folder;
    fs::create_directory(folder.GameRoot() / "hl.sh");
    fs::create_directory(folder.GameRoot() / "hl.exe");
    Touch(folder.GameRoot() / "xash3d");
    Touch(folder.GameRoot() / "cstrike.exe");
    EXPECT_EQ(FindGame(folder.Path(), GameSystem::Linux, std::nullopt).start->program,
              folder.GameRoot().u16string() + u"/xash3d");
    EXPECT_EQ(FindGame(folder.Path(), GameSystem::Windows, std::nullopt).start->program,
              folder.GameRoot().u16string() + u"\\cstrike.exe");
}

// The path has six characters, fewer than the eight that are cut off to get the root. A steam path
// is passed to show that it cannot make up for a missing root.
TEST(FindGame, AGameFolderTooShortForAGameRootHasNoGame) {
    for (GameSystem system : {GameSystem::Windows, GameSystem::Linux})
        EXPECT_EQ(FindGame(u"/tmp/x", system, u"/usr/bin/steam").kind, FoundGame::Kind::None);
}

// The root is the game folder without its last eight characters, whatever they are. That fits
// "\cstrike", and equally "\mods\cs", so "D:\HL\mods\cs" gives "D:\HL". "E:\Game" has only seven
// characters and gives no start at all.
TEST(WindowsGameStart, IsTheGameRootTheSystemsSeparatorAndTheName) {
    struct Case {
        std::u16string_view gameFolder;
        WindowsGame game;
        GameSystem system;
        // Empty where no start is expected; the folder of such a row is then not compared.
        std::optional<std::u16string> program;
        std::u16string folder;
    } cases[] = {
        {u"C:\\Games\\Half-Life\\cstrike", WindowsGame::Hl, GameSystem::Windows,
         u"C:\\Games\\Half-Life\\hl.exe", u"C:\\Games\\Half-Life"},
        {u"D:\\HL\\mods\\cs", WindowsGame::Cstrike, GameSystem::Windows, u"D:\\HL\\cstrike.exe",
         u"D:\\HL"},
        // Eight characters cut leave nothing: the top of the drive.
        {u"E:\\Games", WindowsGame::Hl, GameSystem::Windows, u"\\hl.exe", u"\\"},
        {u"/games/Half-Life/cstrike", WindowsGame::Hl, GameSystem::Linux,
         u"/games/Half-Life/hl.exe", u"/games/Half-Life"},
        {u"E:\\Game", WindowsGame::Hl, GameSystem::Windows, std::nullopt, {}},
        {u"", WindowsGame::Cstrike, GameSystem::Windows, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Utf8(c.gameFolder));
        std::optional<GameStart> start = WindowsGameStart(c.gameFolder, c.game, c.system);
        // This has to be fatal: a start where none was expected, or the reverse, would make the
        // code below read an empty optional.
        ASSERT_EQ(start.has_value(), c.program.has_value());
        if (!start)
            continue;
        EXPECT_EQ(start->program, *c.program);
        EXPECT_EQ(start->arguments, kGameArguments);
        EXPECT_EQ(start->folder, c.folder);
    }
}

// Game folders whose root holds a space and Chinese characters, or whose last component is not
// cstrike: the mod is cstrike all the same, and the game runs in its root.
class LaunchGameFrom : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(LaunchGameFrom, StartsTheGameWithTheThreeArgumentsInTheGameRoot) {
    TempFolder folder(GetParam());
    fs::path root = folder.GameRoot();
    test::InstallFakeGame(root, test::kOneGame);
    FoundGame found = FindGame(folder.Path());
    ASSERT_EQ(found.kind, FoundGame::Kind::One);
    ASSERT_NO_THROW(LaunchGame(*found.start));
    std::optional<std::string> log = test::WaitForLaunchLog(root);
    ASSERT_TRUE(log) << "the game did not start";
    EXPECT_EQ(*log,
              test::ExpectedLaunchLog(found.start->program, kGameArguments, root.u16string()));
}

INSTANTIATE_TEST_SUITE_P(Folders, LaunchGameFrom,
                         ::testing::Values(u"cstrike", u"半 条命/cstrike", u"mods/cs"));

// A failed start must be a FileError with the action Start that names the program, even when
// something else, such as the working folder, is at fault.
void ExpectStartFailure(const GameStart& start) {
    test::ExpectFileError([&] { LaunchGame(start); }, FileAction::Start, start.program);
}

// Builds the start by hand instead of through FindGame, which would not offer a program that is
// missing.
GameStart StartOf(const TempFolder& folder, std::string_view name) {
    const std::u16string root = folder.GameRoot().u16string();
    const std::u16string program = (folder.GameRoot() / std::string(name)).u16string();
    return {program, kGameArguments, root};
}

TEST(LaunchGame, AFileThatIsNoProgramIsReportedAndNothingRuns) {
    TempFolder folder;
    fs::path root = folder.GameRoot();
    {
        // The inner block closes the file before the launch. Linux refuses to execute a file that
        // is still open for writing, and the test would then pass for the wrong reason.
        std::ofstream text(root / test::kOneGame, std::ios::binary);
        text << "not a program\r\n";
    }
    // With the execute permission added, the content is the only thing left to refuse: it has
    // neither a program header nor a #! line.
    fs::permissions(root / test::kOneGame, fs::perms::owner_all, fs::perm_options::add);
    ExpectStartFailure(StartOf(folder, test::kOneGame));
}

TEST(LaunchGame, AMissingProgramIsReported) {
    TempFolder folder;
    ExpectStartFailure(StartOf(folder, test::kOneGame));
}

TEST(LaunchGame, AWorkingFolderThatIsGoneIsReportedAndNothingRuns) {
    TempFolder folder;
    fs::path root = folder.GameRoot();
    test::InstallFakeGame(root, test::kOneGame);
    GameStart start = StartOf(folder, test::kOneGame);
    start.folder += u"-gone";
    ExpectStartFailure(start);
}

// The game programs of this system, as the stand-in runs them.
#ifdef _WIN32
const char* const kGamePrograms[] = {"hl.exe", "cstrike.exe", "xash3d.exe"};
#else
const char* const kGamePrograms[] = {"hl_linux", "xash3d"};
#endif

TEST(GameRuns, WhileAGameOfThisRootRunsAndNoLonger) {
    for (const char* name : kGamePrograms) {
        SCOPED_TRACE(name);
        TempFolder folder;
        test::InstallFakeGame(folder.GameRoot(), name);
        EXPECT_FALSE(GameRuns(folder.Path()));
        test::RunningFakeGame game(folder.GameRoot(), name);
        ASSERT_TRUE(game.Started());
        EXPECT_TRUE(GameRuns(folder.Path()));
        ASSERT_TRUE(game.End());
        EXPECT_FALSE(GameRuns(folder.Path()));
    }
}

TEST(GameRuns, AGameOfTheSameNameInAnotherFolderDoesNotCount) {
    TempFolder folder;
    TempFolder other;
    // This root holds the same program, and so does a folder above it and one beside it.
    test::InstallFakeGame(folder.GameRoot(), test::kOneGame);
    test::RunningFakeGame elsewhere(other.GameRoot(), test::kOneGame);
    const fs::path beside = folder.GameRoot() / "cstrike";
    test::RunningFakeGame inTheGameFolder(beside, test::kOneGame);
    ASSERT_TRUE(elsewhere.Started());
    ASSERT_TRUE(inTheGameFolder.Started());
    EXPECT_FALSE(GameRuns(folder.Path()));
    EXPECT_TRUE(GameRuns(other.Path()));
}

TEST(GameRuns, IsFalseWithoutAGameRootOrForTheOtherSystemsPrograms) {
    TempFolder folder;
    test::RunningFakeGame game(folder.GameRoot(), test::kOneGame);
    ASSERT_TRUE(game.Started());
    EXPECT_FALSE(GameRuns(u"/tmp/x"));
    const GameSystem other =
        ThisGameSystem() == GameSystem::Windows ? GameSystem::Linux : GameSystem::Windows;
    EXPECT_FALSE(GameRuns(folder.Path(), other));
    EXPECT_TRUE(GameRuns(folder.Path(), ThisGameSystem()));
}

#ifdef _WIN32
// Windows names a file in any case, and through a path that is not yet in its full form.
TEST(GameRuns, ComparesPathsAsWindowsDoes) {
    TempFolder folder;
    const fs::path root = folder.GameRoot();
    test::InstallFakeGame(root, "hl.exe");
    std::u16string shouted = root.u16string() + u"\\.\\HL.EXE";
    for (char16_t& c : shouted)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    test::RunningFakeGame game(root / "hl.exe", shouted, {u"--stay"}, root);
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(GameRuns(folder.Path()));
}
#else
// Steam's hl.sh is a script: the process is its interpreter, with the script on its command line,
// by its full path or by one relative to the interpreter's working folder.
TEST(GameRuns, ScriptsRunByAnInterpreterCountByTheirCommandLine) {
    struct Case {
        const char* what;
        bool absolute;    // the script named by its full path, else relative
        bool inThisRoot;  // the interpreter runs in this game root, else in another one's
        bool counts;
    } cases[] = {
        {"started by its path", true, true, true},
        {"sh hl.sh in the game root", false, true, true},
        {"sh hl.sh in another root that holds one", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        TempFolder other;
        test::InstallStayingScript(folder.GameRoot(), "hl.sh");
        test::InstallStayingScript(other.GameRoot(), "hl.sh");
        const fs::path root = c.inThisRoot ? folder.GameRoot() : other.GameRoot();
        const fs::path script = root / "hl.sh";
        std::optional<test::RunningFakeGame> game;
        if (c.absolute)
            game.emplace(script, script.u16string(), std::vector<std::u16string>{}, root);
        else
            game.emplace(script, u"/bin/sh", std::vector<std::u16string>{u"hl.sh"}, root);
        ASSERT_TRUE(game->Started());
        EXPECT_EQ(GameRuns(folder.Path()), c.counts);
        EXPECT_EQ(GameRuns(other.Path()), !c.inThisRoot);
    }
}
#endif

}  // namespace
}  // namespace tavrik
