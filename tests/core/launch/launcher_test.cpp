// Finding and starting the game. The starts run the stand-in game as a real process and check
// what it received.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_game_run.h"
#include "files/game_folder.h"
#include "launch/launcher.h"

#include "file_error_expect.h"
#include "files/file_error.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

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
            test::InstallFakeGame(folder.GameRoot(), "hl.exe");
        if (c.cstrike)
            test::InstallFakeGame(folder.GameRoot(), "cstrike.exe");
        EXPECT_EQ(FindInstalledGames(folder.path()), c.expected) << c.hl << c.cstrike;
    }
}

TEST(FindInstalledGames, AFolderNamedLikeAnExecutableIsNoGame) {
    TempFolder folder;
    fs::create_directory(folder.GameRoot() / "hl.exe");
    test::InstallFakeGame(folder.GameRoot(), "cstrike.exe");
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
    fs::path root = folder.GameRoot();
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
    test::ExpectFileError([&] { LaunchGame(executable); }, FileAction::Start, executable);
}

TEST(LaunchGame, AFileThatIsNoProgramIsReportedAndNothingRuns) {
    TempFolder folder;
    fs::path root = folder.GameRoot();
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
