#include "files/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launch/launcher.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

TEST(GameFolder, PathsAreBasePlusRelativeWithNothingConverted) {
    EXPECT_EQ(FilePath(u"C:\\Games\\Half-Life\\cstrike", kConfigFile),
              u"C:\\Games\\Half-Life\\cstrike/config.cfg");
    EXPECT_EQ(FilePath(u"C:\\", kConfigFile), u"C:\\/config.cfg");
    EXPECT_EQ(FilePath(u"/home/p/cstrike", kActionListFile),
              u"/home/p/cstrike/gfx/shell/kb_act.lst");
}

// Eight is the length of "\cstrike", but the name is not looked at: "D:\HL\mods\cs" loses
// "\mods\cs", two folders at once, and "E:\Games" is eight characters long and leaves an empty
// root.
TEST(GameFolder, GameRootCutsEightCharactersWhateverTheyAre) {
    struct Case {
        std::u16string folder;
        std::u16string root;
    } cases[] = {
        {u"C:\\Games\\Half-Life\\cstrike", u"C:\\Games\\Half-Life"},
        {u"D:\\HL\\mods\\cs", u"D:\\HL"},
        {u"E:\\Games", u""},
        // Eight characters, not eight bytes: "\反恐精英cs" is 7 characters, so one more goes.
        {u"D:\\游戏\\反恐精英cs", u"D:\\游"},
        {u"/home/玩家/cstrike", u"/home/玩家"},
    };
    for (const auto& c : cases) {
        auto root = GameRoot(c.folder);
        ASSERT_TRUE(root.has_value());
        EXPECT_EQ(*root, c.root);
    }
    EXPECT_EQ(FilePath(*GameRoot(u"C:\\Games\\Half-Life\\cstrike"), kHlExe),
              u"C:\\Games\\Half-Life/hl.exe");
    // An empty root is still a root, unlike the missing one of a shorter folder, so the path
    // starts at the slash.
    EXPECT_EQ(FilePath(*GameRoot(u"E:\\Games"), kCstrikeExe), u"/cstrike.exe");
}

TEST(GameFolder, FolderShorterThanEightCharactersHasNoGameRoot) {
    EXPECT_FALSE(GameRoot(u"C:\\cs").has_value());
    EXPECT_FALSE(GameRoot(u"").has_value());
}

// Made-up starts: the folder a link in cstrike was started from, the program's own folder, the
// working folder; each holds config.cfg or not.
class ChooseGameFolderTest : public ::testing::Test {
protected:
    ChooseGameFolderTest() {
        for (const test::TempFolder* folder : {&link, &program, &working})
            folder->Write(u"/config.cfg", "name \"x\"\r\n");
    }

    StartPlaces Places(std::vector<std::u16string> arguments = {}) const {
        return {std::move(arguments), link.Path(), program.Path(), working.Path()};
    }

    test::TempFolder link{u"link/cstrike"};
    test::TempFolder program{u"bin"};
    test::TempFolder working{u"work/cstrike"};
};

TEST_F(ChooseGameFolderTest, TheFirstPlaceThatHoldsConfigIsTheGameFolder) {
    using Ask = StartChoice::Ask;
    EXPECT_EQ(ChooseGameFolder(Places()), (StartChoice{Ask::Run, link.Path()}));
    std::filesystem::remove(link.Native(u"/config.cfg"));
    EXPECT_EQ(ChooseGameFolder(Places()), (StartChoice{Ask::Run, program.Path()}));
    std::filesystem::remove(program.Native(u"/config.cfg"));
    EXPECT_EQ(ChooseGameFolder(Places()), (StartChoice{Ask::Run, working.Path()}));
    // Nowhere: the program's own folder, where the start-up says config.cfg is missing.
    std::filesystem::remove(working.Native(u"/config.cfg"));
    EXPECT_EQ(ChooseGameFolder(Places()), (StartChoice{Ask::Run, program.Path()}));
    // Windows tells only the program's folder.
    EXPECT_EQ(ChooseGameFolder({{}, std::nullopt, program.Path(), std::nullopt}),
              (StartChoice{Ask::Run, program.Path()}));
}

TEST_F(ChooseGameFolderTest, AFolderNamedOnTheCommandLineComesFirstAndHelpIsAsked) {
    using Ask = StartChoice::Ask;
    test::TempFolder named;
    EXPECT_EQ(ChooseGameFolder(Places({named.Path()})), (StartChoice{Ask::Run, named.Path()}));
    EXPECT_EQ(ChooseGameFolder(Places({u"--help"})).ask, Ask::Usage);
    EXPECT_EQ(ChooseGameFolder(Places({named.Path(), u"-h"})).ask, Ask::Usage);
    for (const std::vector<std::u16string>& wrong :
         {std::vector<std::u16string>{named.Path(), program.Path()}, {u"--folder"}, {u""}})
        EXPECT_EQ(ChooseGameFolder(Places(wrong)), (StartChoice{Ask::WrongUsage, {}}));
}

#ifndef _WIN32
TEST_F(ChooseGameFolderTest, ANamedFolderIsMadeAbsoluteWithoutItsTrailingSlashesPosix) {
    const std::u16string cwd = std::filesystem::current_path().u16string();
    struct Case {
        std::u16string named;
        std::u16string folder;
    } cases[] = {
        {u"cstrike", cwd + u"/cstrike"},
        {u"Half-Life/cstrike/", cwd + u"/Half-Life/cstrike"},
        {u"./Half-Life//cstrike/.", cwd + u"/Half-Life/cstrike"},
        {u"/games/Half-Life/cstrike///", u"/games/Half-Life/cstrike"},
        {u"/", u"/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseGameFolder(Places({c.named})).gameFolder, c.folder);
}

TEST(ReadStartPlaces, KnowsTheArgumentsTheLinkAndTheWorkingFolderPosix) {
    const std::string cwd = std::filesystem::current_path().string();
    const char* argv[] = {"./link/tavrik", "反恐/cstrike", nullptr};
    StartPlaces places = ReadStartPlaces(2, argv);
    EXPECT_EQ(places.arguments, std::vector<std::u16string>{u"反恐/cstrike"});
    // The folder part of argv[0] is made absolute, and the "./" in front of it drops out.
    EXPECT_EQ(places.startedBy, std::filesystem::path(cwd + "/link").u16string());
    EXPECT_EQ(places.workingFolder, std::filesystem::path(cwd).u16string());
    EXPECT_FALSE(places.programFolder.empty());
}
#endif

}  // namespace
}  // namespace tavrik
