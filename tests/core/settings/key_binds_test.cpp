// The keys the game binds to the tool's commands, read as the game runs its files at start, and
// the binds the key window chooses, written where the game keeps them.
#include "settings/key_binds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_identity.h"
#include "platform/testing.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

using test::TempFolder;

// The files of a game folder, by their path in it.
using Files = std::map<std::u16string, std::string>;

constexpr GameIdentity kGoldSrc{GameVersion::Cs16, GameBuild::Steam};
constexpr GameIdentity kXash{GameVersion::Cs16, GameBuild::Xash3D};

// The top of config.cfg as the game writes it.
const std::string kTop = "unbindall\r\nbind \"w\" \"+forward\"\r\nbind \"MOUSE1\" \"+attack\"\r\n";

void Lay(const TempFolder& folder, const Files& files) {
    for (const auto& [path, bytes] : files)
        folder.Write(path, bytes);
}

Files Read(const TempFolder& folder, const Files& files) {
    Files now;
    for (const auto& [path, bytes] : files)
        now[path] = folder.Read(path);
    return now;
}

TEST(KeyBinds, TheKeysOfTheWindowAndTheSlotCommands) {
    const std::span<const std::string_view> keys = BindableKeys();
    ASSERT_EQ(keys.size(), 69u);
    EXPECT_EQ(keys.front(), "F1");
    EXPECT_EQ(keys[12], "KP_INS");
    EXPECT_EQ(keys[21], "KP_PGUP");
    EXPECT_EQ(keys[28], "a");
    EXPECT_EQ(keys[54], "0");
    EXPECT_EQ(keys.back(), "MOUSE5");
    EXPECT_EQ(SlotCommand(0), "+kb1");
    EXPECT_EQ(SlotCommand(6), "+kb7");
    EXPECT_THROW(SlotCommand(7), std::out_of_range);
}

TEST(KeyBinds, TheKeyOfEachCommandIsTheOneTheGameEndsWith) {
    struct Case {
        const char* what;
        Files files;
        // command → the key the window shows, or "" for none
        std::vector<std::pair<std::string, std::string>> keyOf;
        GameIdentity game = kGoldSrc;
    } cases[] = {
        {"as the game writes them",
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nbind \"MWHEELDOWN\" \"+cjump\"\r\n"}},
         {{"+kb1", "F1"}, {"+cjump", "MWHEELDOWN"}, {"+kb2", ""}, {"+forward", "w"}}},
        {"unquoted, in any case, with blanks",
         {{u"/config.cfg", "BIND f2 +kb2\r\n\tBind  \"kp_ins\"\t+kb3\n"}},
         {{"+kb2", "f2"}, {"+kb3", "kp_ins"}}},
        {"the last one wins: a second key, then the first key taken back",
         {{u"/config.cfg", "bind F1 +kb1; bind F2 +kb1\r\nbind F3 +kb2\r\nbind F3 fps\r\n"}},
         {{"+kb1", "F2"}, {"+kb2", ""}, {"fps", "F3"}}},
        {"unbind, and a bind of nothing",
         {{u"/config.cfg", "bind F1 +kb1\r\nbind F2 +kb2\r\nunbind f1\r\nbind F2 \"\"\r\n"}},
         {{"+kb1", ""}, {"+kb2", ""}}},
        {"userconfig.cfg runs after config.cfg's lines and has the last word",
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nexec userconfig.cfg\r\n"},
          {u"/userconfig.cfg", "bind F1 \"say hi\"\r\nbind \"F3\" +kb1\r\n"}},
         {{"+kb1", "F3"}, {"say hi", "F1"}}},
        {"unbindall in userconfig.cfg takes config.cfg's binds",
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nexec userconfig.cfg\r\n"},
          {u"/userconfig.cfg", "unbindall\r\nbind F4 +kb2\r\n"}},
         {{"+kb1", ""}, {"+forward", ""}, {"+kb2", "F4"}}},
        {"a bind in autoexec.cfg is undone by config.cfg's unbindall",
         {{u"/autoexec.cfg", "bind F5 +kb1\r\nexec tavrik.cfg\r\n"},
          {u"/config.cfg", kTop + "bind F6 +kb2\r\n"}},
         {{"+kb1", ""}, {"+kb2", "F6"}}},
        {"without an unbindall a bind in autoexec.cfg stands",
         {{u"/autoexec.cfg", "bind F5 +kb1\r\n"}, {u"/config.cfg", "bind F6 +kb2\r\n"}},
         {{"+kb1", "F5"}, {"+kb2", "F6"}}},
        {"the tool's own file runs no binds; a file autoexec.cfg runs does",
         {{u"/autoexec.cfg", "exec tavrik.cfg\r\nexec binds.cfg\r\n"},
          {u"/tavrik.cfg", "bind F7 +kb1\r\n"},
          {u"/binds.cfg", "bind F8 +kb2\r\n"},
          {u"/config.cfg", "bind F6 fps\r\n"}},
         {{"+kb1", ""}, {"+kb2", "F8"}}},
        {"what the console does not run as a bind",
         {{u"/config.cfg",
           "// bind F1 +kb1\r\nalias b1 \"bind F2 +kb1\"\r\nbind F13 +kb1\r\nbind F3\r\n"
           "bindx F4 +kb1\r\necho bind F5 +kb1\r\n"}},
         {{"+kb1", ""}}},
        {"the words after the key make the command, joined by one blank",
         {{u"/config.cfg", "bind F1 buy   ak47\r\nbind F2 \"buy m4a1\" // rifle\r\n"}},
         {{"buy ak47", "F1"}, {"buy m4a1", "F2"}}},
        {"a capital letter is the letter's key to GoldSrc",
         {{u"/config.cfg", "bind \"e\" \"+use\"\r\nbind \"E\" \"+kb1\"\r\n"}},
         {{"+kb1", "E"}, {"+use", ""}}},
        {"and a key of its own to Xash3D",
         {{u"/config.cfg", "bind \"e\" \"+use\"\r\nbind \"E\" \"+kb1\"\r\n"}},
         {{"+kb1", "E"}, {"+use", "e"}},
         kXash},
        {"a lone CR ends a command to Xash3D",
         {{u"/config.cfg", "bind F1 +kb1\rbind F2 +kb2\r\n"}},
         {{"+kb1", "F1"}, {"+kb2", "F2"}},
         kXash},
        {"and is a blank inside the command to GoldSrc",
         {{u"/config.cfg", "bind F1 +kb1\rbind F2 +kb2\r\n"}},
         {{"+kb1 bind F2 +kb2", "F1"}, {"+kb2", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Lay(folder, c.files);
        const KeyBinds binds = ReadKeyBinds(folder.Path(), c.game);
        for (const auto& [command, key] : c.keyOf) {
            SCOPED_TRACE(command);
            const std::optional<std::string> shown = binds.KeyOf(command);
            EXPECT_EQ(shown.value_or(""), key);
            if (!key.empty()) {
                EXPECT_EQ(binds.CommandOf(key), command);
            }
        }
    }
}

TEST(KeyBinds, KeysCompareAsTheEngineComparesThem) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "bind kp_ins +kb1\r\nbind F1 +kb1\r\nbind A fps\r\n");
    const KeyBinds gold = ReadKeyBinds(folder.Path(), kGoldSrc);
    EXPECT_EQ(gold.CommandOf("KP_INS"), "+kb1");
    EXPECT_EQ(gold.CommandOf("Kp_Ins"), "+kb1");
    EXPECT_EQ(gold.CommandOf("a"), "fps");
    EXPECT_EQ(gold.CommandOf("F2"), std::nullopt);
    EXPECT_EQ(gold.KeysOf("+kb1"), (std::vector<std::string>{"kp_ins", "F1"}));
    const KeyBinds xash = ReadKeyBinds(folder.Path(), kXash);
    EXPECT_EQ(xash.CommandOf("kP_iNs"), "+kb1");
    EXPECT_EQ(xash.CommandOf("a"), std::nullopt);
    EXPECT_EQ(xash.CommandOf("A"), "fps");
}

struct Rewrite {
    const char* what;
    Files before;
    std::vector<KeyChange> changes;
    Files after;  // every file of before, as it must end
    GameIdentity game = kGoldSrc;
};

TEST(KeyBinds, EachChangeIsWrittenWhereTheGameHasItsLastWordOnTheKey) {
    const Rewrite cases[] = {
        {"a new key goes to the end of config.cfg",
         {{u"/config.cfg", kTop}},
         {{"+kb1", "F1"}, {"+cjump", "MWHEELDOWN"}},
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nbind \"MWHEELDOWN\" \"+cjump\"\r\n"}}},
        {"in the file's own line end",
         {{u"/config.cfg", "unbindall\nbind \"w\" \"+forward\"\n"}},
         {{"+kb1", "F1"}},
         {{u"/config.cfg", "unbindall\nbind \"w\" \"+forward\"\nbind \"F1\" \"+kb1\"\n"}}},
        {"CR LF where the lines disagree",
         {{u"/config.cfg", "unbindall\nbind \"w\" \"+forward\"\r\n"}},
         {{"+kb1", "F1"}},
         {{u"/config.cfg", "unbindall\nbind \"w\" \"+forward\"\r\nbind \"F1\" \"+kb1\"\r\n"}}},
        {"after a last line without a line end",
         {{u"/config.cfg", "bind w +forward"}},
         {{"+kb1", "F1"}},
         {{u"/config.cfg", "bind w +forward\r\nbind \"F1\" \"+kb1\"\r\n"}}},
        {"CRs that end the last line make way for the line end",
         {{u"/config.cfg", "bind w +forward\r\nbind e \"+use\r\r"}},
         {{"+kb1", "F1"}},
         {{u"/config.cfg", "bind w +forward\r\nbind e \"+use\r\nbind \"F1\" \"+kb1\"\r\n"}}},
        {"an empty config.cfg",
         {{u"/config.cfg", ""}},
         {{"+kb1", "F1"}},
         {{u"/config.cfg", "bind \"F1\" \"+kb1\"\r\n"}}},
        {"a moved key: the old one unbound in place",
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nbind \"F2\" \"+kb2\"\r\n"}},
         {{"+kb1", "F3"}},
         {{u"/config.cfg",
           kTop + "unbind \"F1\"\r\nbind \"F2\" \"+kb2\"\r\nbind \"F3\" \"+kb1\"\r\n"}}},
        {"the old key is left alone once it runs something else",
         {{u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nexec userconfig.cfg\r\n"},
          {u"/userconfig.cfg", "bind F1 \"say hi\"\r\n"}},
         {{"+kb1", "F3"}},
         {{u"/config.cfg",
           kTop + "bind \"F1\" \"+kb1\"\r\nexec userconfig.cfg\r\nbind \"F3\" \"+kb1\"\r\n"},
          {u"/userconfig.cfg", "bind F1 \"say hi\"\r\n"}}},
        {"a taken key is bound in place, in any case, in the list's spelling",
         {{u"/config.cfg", kTop + "bind \"F5\" \"snapshot\"\r\nbind \"e\" \"+use\"\r\n"}},
         {{"+kb1", "f5"}, {"fps", "E"}},
         {{u"/config.cfg", kTop + "bind \"F5\" \"+kb1\"\r\nbind \"e\" \"fps\"\r\n"}}},
        {"the last word in userconfig.cfg is rewritten there, config.cfg kept",
         {{u"/config.cfg", kTop + "bind \"F5\" \"snapshot\"\r\nexec userconfig.cfg\r\n"},
          {u"/userconfig.cfg", "fps_max 100\nbind f5 \"snapshot\"; echo done\n"}},
         {{"+kb1", "F5"}},
         {{u"/config.cfg", kTop + "bind \"F5\" \"snapshot\"\r\nexec userconfig.cfg\r\n"},
          {u"/userconfig.cfg", "fps_max 100\nbind \"F5\" \"+kb1\"; echo done\n"}}},
        {"an unbind as the last word takes the bind",
         {{u"/config.cfg", "bind F5 snapshot\r\n  unbind F5 // gone\r\n"}},
         {{"+kb1", "F5"}},
         {{u"/config.cfg", "bind F5 snapshot\r\n  bind \"F5\" \"+kb1\" // gone\r\n"}}},
        {"an unclosed quote is replaced whole and closed",
         {{u"/config.cfg", "bind F5 \"snapshot; echo x\r\nbind F6 +kb2\r\n"}},
         {{"+kb1", "F5"}},
         {{u"/config.cfg", "bind \"F5\" \"+kb1\"\r\nbind F6 +kb2\r\n"}}},
        {"an open quote ending the file, replaced, and a new key after it",
         {{u"/config.cfg", "bind F6 +kb2\nbind F5 \"snap"}},
         {{"+kb1", "F5"}, {"fps", "F7"}},
         {{u"/config.cfg", "bind F6 +kb2\nbind \"F5\" \"+kb1\"\nbind \"F7\" \"fps\"\n"}}},
        {"a bind in autoexec.cfg that config.cfg's unbindall undid: config.cfg gets the key",
         {{u"/autoexec.cfg", "bind F1 +kb1\r\nexec tavrik.cfg\r\n"}, {u"/config.cfg", kTop}},
         {{"+kb1", "F1"}, {"+kb2", "F2"}},
         {{u"/autoexec.cfg", "bind F1 +kb1\r\nexec tavrik.cfg\r\n"},
          {u"/config.cfg", kTop + "bind \"F1\" \"+kb1\"\r\nbind \"F2\" \"+kb2\"\r\n"}}},
        {"a bind in autoexec.cfg that stands is rewritten there",
         {{u"/autoexec.cfg", "bind F1 fps\r\n"}, {u"/config.cfg", "bind \"w\" \"+forward\"\r\n"}},
         {{"+kb1", "F1"}},
         {{u"/autoexec.cfg", "bind \"F1\" \"+kb1\"\r\n"},
          {u"/config.cfg", "bind \"w\" \"+forward\"\r\n"}}},
        {"keys passed between commands: each bound once, the one left over unbound",
         {{u"/config.cfg", kTop + "bind F1 +kb1\r\nbind F2 +kb2\r\nbind F9 +kb2\r\n"}},
         {{"+kb1", "F2"}, {"+kb2", "F3"}},
         {{u"/config.cfg", kTop + "unbind \"F1\"\r\nbind \"F2\" \"+kb1\"\r\nunbind \"F9\"\r\n"
                                  "bind \"F3\" \"+kb2\"\r\n"}}},
        {"a key that runs its command already writes nothing, its other key is unbound",
         {{u"/config.cfg", kTop + "bind F1 +kb1\r\nbind F2 +kb1\r\n"}},
         {{"+kb1", "F2"}},
         {{u"/config.cfg", kTop + "unbind \"F1\"\r\nbind F2 +kb1\r\n"}}},
        {"Xash3D: a capital letter is another key, unbound in its own spelling",
         {{u"/config.cfg", "bind \"E\" \"+kb1\"\n"}},
         {{"+kb1", "e"}},
         {{u"/config.cfg", "unbind \"E\"\nbind \"e\" \"+kb1\"\n"}},
         kXash},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Lay(folder, c.before);
        RewriteKeyBinds(folder.Path(), c.game, c.changes);
        EXPECT_EQ(Read(folder, c.after), c.after);
        // What the game ends with is what was chosen; a second rewrite has nothing to do.
        const KeyBinds binds = ReadKeyBinds(folder.Path(), c.game);
        for (const KeyChange& change : c.changes) {
            EXPECT_EQ(binds.KeysOf(change.command).size(), 1u) << change.command;
            EXPECT_EQ(binds.CommandOf(change.key), change.command) << change.key;
        }
        platform::testing::TakeReplacedFiles();
        RewriteKeyBinds(folder.Path(), c.game, c.changes);
        EXPECT_TRUE(platform::testing::TakeReplacedFiles().empty());
    }
}

// A line longer than a read block holds its binds where they stand, at any distance.
TEST(KeyBinds, ABindAtTheEndOfAVeryLongLineIsRewrittenThere) {
    std::string echoes;
    while (echoes.size() < (size_t{600} << 10))
        echoes += "echo x; ";
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + echoes + "bind F5 snapshot\r\nbind F6 +kb1\r\n");
    EXPECT_EQ(ReadKeyBinds(folder.Path(), kGoldSrc).KeyOf("snapshot"), "F5");
    RewriteKeyBinds(folder.Path(), kGoldSrc, {{"+kb1", "F5"}});
    EXPECT_TRUE(folder.Read(u"/config.cfg") ==
                kTop + echoes + "bind \"F5\" \"+kb1\"\r\nunbind \"F6\"\r\n");
}

// Two names config.cfg runs that are hard links of one file: the file is read once, written
// once, and both names lead to the new file.
TEST(KeyBinds, AFileRunUnderTwoNamesIsWrittenOnce) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + "exec userconfig.cfg\r\nexec other.cfg\r\n");
    folder.Write(u"/userconfig.cfg", "bind F5 snapshot\r\n");
    std::filesystem::create_hard_link(folder.Native(u"/userconfig.cfg"),
                                      folder.Native(u"/other.cfg"));
    platform::testing::TakeReplacedFiles();
    RewriteKeyBinds(folder.Path(), kGoldSrc, {{"+kb1", "F5"}});
    EXPECT_EQ(platform::testing::TakeReplacedFiles(),
              std::vector<std::u16string>{folder.File(u"/userconfig.cfg")});
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "bind \"F5\" \"+kb1\"\r\n");
    EXPECT_TRUE(std::filesystem::equivalent(folder.Native(u"/userconfig.cfg"),
                                            folder.Native(u"/other.cfg")));
}

TEST(KeyBinds, NoChangeWritesNothing) {
    const Files files{{u"/autoexec.cfg", "bind F1 fps\r\n"},
                      {u"/config.cfg", "bind \"F2\" \"+kb1\"\r\nexec userconfig.cfg\r\n"},
                      {u"/userconfig.cfg", "bind F3 +kb2\n"}};
    const std::vector<KeyChange> cases[] = {
        {}, {{"+kb1", "F2"}}, {{"+kb1", "f2"}, {"+kb2", "F3"}, {"fps", "F1"}}};
    for (const std::vector<KeyChange>& changes : cases) {
        SCOPED_TRACE(changes.size());
        TempFolder folder;
        Lay(folder, files);
        std::map<std::u16string, std::optional<FileIdentity>> identities;
        for (const auto& [path, bytes] : files)
            identities[path] = IdentityOf(folder.File(path));
        platform::testing::TakeReplacedFiles();
        RewriteKeyBinds(folder.Path(), kGoldSrc, changes);
        EXPECT_TRUE(platform::testing::TakeReplacedFiles().empty());
        EXPECT_EQ(Read(folder, files), files);
        for (const auto& [path, identity] : identities)
            EXPECT_EQ(IdentityOf(folder.File(path)), identity) << test::Utf8(path);
    }
}

TEST(KeyBinds, ChangesTheGameCannotHoldAreRefusedBeforeAnythingIsRead) {
    const std::vector<KeyChange> cases[] = {
        {{"+kb1", "F13"}},
        {{"+kb1", "SPACE"}},  // a key, but none the window offers
        {{"", "F1"}},
        {{"say \"hi\"", "F1"}},
        {{"+kb1\r\nunbindall", "F1"}},
        {{"+kb1", "F1"}, {"+kb2", "f1"}},
    };
    for (const std::vector<KeyChange>& changes : cases) {
        TempFolder folder;  // no config.cfg: a read would fail otherwise
        EXPECT_THROW(RewriteKeyBinds(folder.Path(), kGoldSrc, changes), std::invalid_argument);
    }
}

}  // namespace
}  // namespace tavrik
