#include "files/game_folder.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

TEST(GameFolder, PathsAreBasePlusRelativeWithNothingConverted) {
    EXPECT_EQ(FilePath(u"C:\\Games\\Half-Life\\cstrike", kConfigFile),
              u"C:\\Games\\Half-Life\\cstrike/config.cfg");
    EXPECT_EQ(FilePath(u"C:\\", kConfigFile), u"C:\\/config.cfg");
    EXPECT_EQ(FilePath(u"/home/p/cstrike", kActionListFile),
              u"/home/p/cstrike/gfx/shell/kb_act.lst");
}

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
    EXPECT_EQ(FilePath(*GameRoot(u"E:\\Games"), kCstrikeExe), u"/cstrike.exe");
}

TEST(GameFolder, FolderShorterThanEightCharactersHasNoGameRoot) {
    EXPECT_FALSE(GameRoot(u"C:\\cs").has_value());
    EXPECT_FALSE(GameRoot(u"").has_value());
}

}  // namespace
}  // namespace tavrik
