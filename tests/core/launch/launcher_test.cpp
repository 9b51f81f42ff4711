// Finding and starting the game. The starts run the stand-in game as a real process and check
// what it received.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_game_run.h"
#include "files/game_folder.h"
#include "launch/launcher.h"

#include "files/file_error.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The game root of a temporary game folder whose last 8 characters are "/cstrike" or the like.
fs::path RootOf(const TempFolder& folder) {
    return fs::path(*GameRoot(folder.path()));
}

TEST(GameExecutable, IsTheGameRootAndTheNameJoinedByASlash) {
    EXPECT_EQ(GameExecutable(u"C:\\Games\\Half-Life\\cstrike", kHlExe),
              u"C:\\Games\\Half-Life/hl.exe");
    EXPECT_EQ(GameExecutable(u"D:\\HL\\mods\\cs", kCstrikeExe), u"D:\\HL/cstrike.exe");
    EXPECT_EQ(GameExecutable(u"E:\\Games", kHlExe), u"/hl.exe");
    EXPECT_EQ(GameExecutable(u"E:\\Game", kHlExe), std::nullopt);
    EXPECT_EQ(GameExecutable(u"", kCstrikeExe), std::nullopt);
}

TEST(FindInstalledGames, TellsTheFourCasesApart) {
    struct Case {
        bool hl;
        bool cstrike;
        InstalledGames expected;
    };
    for (Case c :
         {Case{false, false, InstalledGames::None}, Case{true, false, InstalledGames::HlOnly},
          Case{false, true, InstalledGames::CstrikeOnly}, Case{true, true, InstalledGames::Both}}) {
        TempFolder folder;
        if (c.hl)
            test::InstallFakeGame(RootOf(folder), "hl.exe");
        if (c.cstrike)
            test::InstallFakeGame(RootOf(folder), "cstrike.exe");
        EXPECT_EQ(FindInstalledGames(folder.path()), c.expected) << c.hl << c.cstrike;
    }
}

TEST(FindInstalledGames, AFolderNamedLikeAnExecutableIsNoGame) {
    TempFolder folder;
    fs::create_directory(RootOf(folder) / "hl.exe");
    test::InstallFakeGame(RootOf(folder), "cstrike.exe");
    EXPECT_EQ(FindInstalledGames(folder.path()), InstalledGames::CstrikeOnly);
}

TEST(FindInstalledGames, AGameFolderTooShortForAGameRootHasNoGame) {
    EXPECT_EQ(FindInstalledGames(u"/tmp/x"), InstalledGames::None);
}

// Game folders whose root holds a space and Chinese characters, or whose last component is not
// cstrike: the mod is cstrike all the same.
class LaunchGameFrom : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(LaunchGameFrom, StartsTheExecutableWithExactlyTheThreeArguments) {
    TempFolder folder(GetParam());
    fs::path root = RootOf(folder);
    for (const char* name : {"hl.exe", "cstrike.exe"}) {
        test::InstallFakeGame(root, name);
        std::u16string executable =
            *GameExecutable(folder.path(), name == std::string("hl.exe") ? kHlExe : kCstrikeExe);
        fs::remove(test::LaunchLog(root));
        ASSERT_NO_THROW(LaunchGame(executable)) << name;
        std::optional<std::string> log = test::WaitForLaunchLog(root);
        ASSERT_TRUE(log) << "the game did not start: " << name;
        EXPECT_EQ(*log, test::ExpectedLaunchLog(executable));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, LaunchGameFrom,
                         ::testing::Values(u"cstrike", u"半 条命/cstrike", u"mods/cs"));

void ExpectStartFailure(const std::u16string& executable) {
    try {
        LaunchGame(executable);
        ADD_FAILURE() << "started";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileAction::Start);
        EXPECT_EQ(error.path(), executable);
        EXPECT_TRUE(error.code());
    }
}

TEST(LaunchGame, AFileThatIsNoProgramIsReportedAndNothingRuns) {
    TempFolder folder;
    fs::path root = RootOf(folder);
    {
        std::ofstream text(root / "hl.exe", std::ios::binary);
        text << "not a program\r\n";
    }
    fs::permissions(root / "hl.exe", fs::perms::owner_all, fs::perm_options::add);
    ExpectStartFailure(*GameExecutable(folder.path(), kHlExe));
}

TEST(LaunchGame, AMissingExecutableIsReported) {
    TempFolder folder;
    ExpectStartFailure(*GameExecutable(folder.path(), kCstrikeExe));
}

}  // namespace
}  // namespace tavrik
