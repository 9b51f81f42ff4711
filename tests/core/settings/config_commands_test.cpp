// config.cfg as the game's console runs it: the owned settings in every form the console reads,
// the files config.cfg runs by exec, and the names the console cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/file_error.h"
#include "files/gbk_text.h"
#include "settings/common_settings.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

using test::TempFolder;

// Runs config.cfg files through ReadConfig and RewriteConfig in temporary folders and compares the
// bytes that come back, for the settings the tool owns: fast switch, centred ids, hand,
// sensitivity and name. A test writes its files, reads them once, then hands that same read back
// to RewriteConfig with the chosen settings, so the rewrite can tell a value left alone from a
// changed one. Owned commands leave their old places in config.cfg and return as a block at its
// end, while in a file that config.cfg runs by exec they are rewritten where they stand. Chosen
// builds such settings in one expression for the tables.
CommonSettings Chosen(int fastSwitch, int centerId, int leftHand, std::u16string sensitivity,
                      std::u16string name) {
    CommonSettings s;
    s.fastSwitch = fastSwitch;
    s.centerId = centerId;
    s.leftHand = leftHand;
    s.sensitivity = std::move(sensitivity);
    s.name = std::move(name);
    return s;
}

// The top of a config.cfg as the game writes it.
const std::string kTop =
    "// This file is overwritten whenever you change your options in the game.\r\n"
    "unbindall\r\nbind \"w\" \"+forward\"\r\nbind \"MOUSE1\" \"+attack\"\r\n";

// What an apply that changes nothing makes of a config: the window opens on the file, the player
// presses OK at once.
std::string ApplyUntouched(const TempFolder& folder) {
    const ConfigRead read = ReadConfig(folder.Path());
    RewriteConfig(folder.Path(), read, read.settings);
    return folder.Read(u"/config.cfg");
}

TEST(ConfigCommands, AnUntouchedApplyKeepsEverySettingTheConsoleRuns) {
    struct Case {
        const char* what;
        std::string lines;  // between the top and the owned lines of the game
        std::string kept;   // what stays of them
        std::string tail;   // the tool's lines, without the last CR LF
    } cases[] = {
        {"unquoted values as players type them",
         "hud_fastswitch 1\r\nhud_centerid 1\r\nsensitivity 2.5\r\nname Player\r\n", "",
         "hud_fastswitch 1\r\nhud_centerid 1\r\nsetinfo lefthand \"0\"\r\nsensitivity "
         "2.5\r\nname Player"},
        {"any case, blanks and tabs",
         "\tHud_FastSwitch  \"1\"\r\n  SetInfo  \"lefthand\" \"1\"\r\n", "",
         "Hud_FastSwitch  \"1\"\r\nhud_centerid \"0\"\r\nSetInfo  \"lefthand\" \"1\""},
        {"a blank before the hand line: the tool's line comes after it and wins",
         "cl_righthand \"1\"\r\n cl_righthand \"0\"\r\n", "",
         "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"1\"\r\ncl_righthand "
         "\"0\""},
        {"several commands to a line: only the owned ones go",
         "rate 25000; hud_fastswitch 1; cl_cmdrate 101\r\nfps_max 100;hud_centerid \"1\"\r\n",
         "rate 25000; cl_cmdrate 101\r\nfps_max 100\r\n",
         "hud_fastswitch 1\r\nhud_centerid \"1\"\r\nsetinfo lefthand \"0\""},
        {"a comment stays where the command was",
         "hud_fastswitch 1 // fast\r\n// hud_centerid 1\r\n", "// fast\r\n// hud_centerid 1\r\n",
         "hud_fastswitch 1\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\""},
        // Numbers-only fast switch: left alone, it goes back as it was.
        {"a value of 2 is on and stays 2", "hud_fastswitch \"2\"\r\n", "",
         "hud_fastswitch \"2\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\""},
        {"a value of 1.0 stays 1.0", "hud_centerid \"1.0\"\r\n", "",
         "hud_fastswitch \"0\"\r\nhud_centerid \"1.0\"\r\nsetinfo lefthand \"0\""},
        {"an unclosed quote goes back closed", "sensitivity \"3\r\n", "",
         "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
         "sensitivity \"3\""},
        {"not owned: inside quotes, another name",
         "bind \"q\" \"hud_fastswitch 1\"\r\n"
         "hud_fastswitchx 1\r\nsetinfo LeftHand 1\r\n",
         "bind \"q\" \"hud_fastswitch 1\"\r\nhud_fastswitchx 1\r\nsetinfo LeftHand 1\r\n",
         "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + c.lines);
        EXPECT_EQ(ApplyUntouched(folder), kTop + c.kept + c.tail + "\r\n");
        // And a second apply leaves the file as it is.
        EXPECT_EQ(ApplyUntouched(folder), kTop + c.kept + c.tail + "\r\n");
    }
}

TEST(ConfigCommands, NoNameLineIsWrittenWhenTheFileHadNoneAndTheBoxIsEmpty) {
    struct Case {
        std::string lines;
        std::u16string chosenName;
        std::string tail;  // after setinfo lefthand
    } cases[] = {
        {"sensitivity \"3\"\r\n", u"", "sensitivity \"3\""},
        {"", u"", ""},
        {"sensitivity \"3\"\r\n", u"Player", "sensitivity \"3\"\r\nname \"Player\""},
        {"name \"\"\r\n", u"", "name \"\""},     // an empty name read stays as it was
        {"name \"old\"\r\n", u"", "name \"\""},  // the player cleared the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + c.lines);
        const ConfigRead read = ReadConfig(folder.Path());
        CommonSettings chosen = read.settings;
        chosen.name = c.chosenName;
        RewriteConfig(folder.Path(), read, chosen);
        const std::string lines =
            "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"" +
            (c.tail.empty() ? "" : "\r\n" + c.tail);
        EXPECT_EQ(folder.Read(u"/config.cfg"), kTop + lines + "\r\n");
    }
}

TEST(ConfigCommands, ANameTheConsoleCannotHoldIsRefusedBeforeAnythingIsWritten) {
    const std::string gbkTail5C = "\x81\x5c";  // 乗: its second byte is a backslash
    ASSERT_EQ(DecodeGbkLossy(gbkTail5C), u"乗");
    struct Case {
        std::string nameLine;
        std::u16string chosen;
        bool refused;
        std::string written;  // the last line, when not refused
    } cases[] = {
        {"name \"old\"\r\n", u"my \"best\"", true, ""},
        {"name \"old\"\r\n", u"a\\", true, ""},
        {"name \"old\"\r\n", u"玩家乗", true, ""},
        {"name \"old\"\r\n", u"two\nlines", true, ""},
        {"name \"\xe7\x8e\xa9\"\r\n", u"x\\", true, ""},  // UTF-8 as well
        // 乗 is the last byte only in GBK; in UTF-8 it ends in 0x97.
        {"name \"\xe7\x8e\xa9\"\r\n", u"乗", false, "name \"\xe4\xb9\x97\""},
        {"name \"old\"\r\n", u"乗玩", false, "name \"\x81\x5c\xcd\xe6\""},
        {"name \"old\"\r\n", u"a\\b", false, "name \"a\\b\""},
        // A name left alone goes back as it was, whatever it holds.
        {"name \"a\\\"\r\n", u"a\\", false, "name \"a\\\""},
        {"name \"" + gbkTail5C + "\"\r\n", u"乗", false, "name \"" + gbkTail5C + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLine + " -> " + test::Utf8(c.chosen));
        TempFolder folder;
        const std::string file = kTop + c.nameLine;
        folder.Write(u"/config.cfg", file);
        folder.Write(u"/userconfig.cfg", "name \"mine\"\r\n");
        const ConfigRead read = ReadConfig(folder.Path());
        CommonSettings chosen = read.settings;
        chosen.name = c.chosen;
        if (c.refused) {
            EXPECT_THROW(RewriteConfig(folder.Path(), read, chosen), UnencodableText);
            EXPECT_EQ(folder.Read(u"/config.cfg"), file);
            continue;
        }
        RewriteConfig(folder.Path(), read, chosen);
        EXPECT_TRUE(folder.Read(u"/config.cfg").ends_with(c.written + "\r\n"))
            << folder.Read(u"/config.cfg");
    }
}

TEST(ConfigCommands, ExecutedFilesShowTheirValueAndAreRewrittenInPlace) {
    struct Case {
        const char* what;
        std::string config;      // after the top
        std::string userconfig;  // nothing: no such file
        CommonSettings shown;
        CommonSettings chosen;
        std::string userconfigAfter;  // as it was when equal
    } cases[] = {
        {"a setting of userconfig.cfg shows and an untouched apply keeps it",
         "hud_fastswitch \"0\"\r\nexec userconfig.cfg\r\n",
         "// my settings\nhud_fastswitch \"1\"\nbind \"f\" \"+use\"\n", Chosen(1, 0, 0, u"", u""),
         Chosen(1, 0, 0, u"", u""), "// my settings\nhud_fastswitch \"1\"\nbind \"f\" \"+use\"\n"},
        {"a change is written where it takes effect, every other byte kept",
         "hud_fastswitch \"0\"\r\nexec userconfig.cfg\r\n",
         "// my settings\nhud_fastswitch \"1\"\nbind \"f\" \"+use\"\n", Chosen(1, 0, 0, u"", u""),
         Chosen(0, 0, 0, u"", u""), "// my settings\nhud_fastswitch \"0\"\nbind \"f\" \"+use\"\n"},
        {"in place among other commands, in the form the tool writes",
         "exec \"userconfig.cfg\"\r\n",
         "rate 25000;  Sensitivity 2.5 // slow\r\n\tcl_righthand 1\r\nname \"mine\"",
         Chosen(0, 0, 0, u"2.5", u"mine"), Chosen(0, 0, 1, u"4", u"new"),
         "rate 25000;  sensitivity \"4\" // slow\r\n\tcl_righthand \"0\"\r\nname \"new\""},
        {"config.cfg runs its own line after the exec: that one shows, the file is left alone",
         "EXEC userconfig.cfg\r\nhud_centerid \"1\"\r\n", "hud_centerid 0\r\n",
         Chosen(0, 1, 0, u"", u""), Chosen(0, 1, 0, u"", u""), "hud_centerid 0\r\n"},
        {"only the last command of the file changes, every other byte kept",
         "exec userconfig.cfg\r\n", "fps_max 60\nhud_fastswitch 1;hud_fastswitch \"1\"  \n",
         Chosen(1, 0, 0, u"", u""), Chosen(0, 0, 0, u"", u""),
         "fps_max 60\nhud_fastswitch 1;hud_fastswitch \"0\"  \n"},
        // An open quote of config.cfg never reaches another file: what is written is whole.
        {"an unclosed quote in config.cfg stays out of userconfig.cfg",
         "exec userconfig.cfg\r\nsensitivity \"3\r\n", "sensitivity 2; rate 30000\r\n",
         Chosen(0, 0, 0, u"3", u""), Chosen(0, 0, 0, u"3", u""), "sensitivity 2; rate 30000\r\n"},
        {"a changed text in userconfig.cfg is written closed",
         "sensitivity \"3\r\nexec userconfig.cfg\r\n", "sensitivity \"2; rate 30000\r\n",
         Chosen(0, 0, 0, u"2; rate 30000", u""), Chosen(0, 0, 0, u"4", u""),
         "sensitivity \"4\"\r\n"},
        {"only what config.cfg runs: a file run by userconfig.cfg is not followed",
         "exec userconfig.cfg\r\n", "exec other.cfg\r\n", Chosen(0, 0, 0, u"", u""),
         Chosen(1, 1, 1, u"5", u"p"), "exec other.cfg\r\n"},
        {"a missing file runs nothing", "exec userconfig.cfg\r\n", "", Chosen(0, 0, 0, u"", u""),
         Chosen(1, 0, 0, u"", u""), ""},
        {"an exec in a comment runs nothing", "// exec userconfig.cfg\r\n", "hud_fastswitch 1\r\n",
         Chosen(0, 0, 0, u"", u""), Chosen(0, 0, 0, u"", u""), "hud_fastswitch 1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + c.config);
        if (!c.userconfig.empty())
            folder.Write(u"/userconfig.cfg", c.userconfig);
        folder.Write(u"/other.cfg", "hud_fastswitch 1\r\n");
        const ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.fastSwitch, c.shown.fastSwitch);
        EXPECT_EQ(read.settings.centerId, c.shown.centerId);
        EXPECT_EQ(read.settings.leftHand, c.shown.leftHand);
        EXPECT_EQ(read.settings.sensitivity, c.shown.sensitivity);
        EXPECT_EQ(read.settings.name, c.shown.name);
        RewriteConfig(folder.Path(), read, c.chosen);
        if (c.userconfig.empty())
            EXPECT_FALSE(folder.Exists(u"/userconfig.cfg"));
        else
            EXPECT_EQ(folder.Read(u"/userconfig.cfg"), c.userconfigAfter);
        EXPECT_EQ(folder.Read(u"/other.cfg"), "hud_fastswitch 1\r\n");
        // What the game ends with after both files is what was chosen.
        const CommonSettings after = ReadConfig(folder.Path()).settings;
        EXPECT_EQ(after.fastSwitch, c.chosen.fastSwitch);
        EXPECT_EQ(after.centerId, c.chosen.centerId);
        EXPECT_EQ(after.leftHand, c.chosen.leftHand);
        EXPECT_EQ(after.sensitivity, c.chosen.sensitivity);
        EXPECT_EQ(after.name, c.chosen.name);
    }
}

TEST(ConfigCommands, ConfigCfgItselfIsNotFollowedAgain) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + "hud_fastswitch 1\r\nexec config.cfg\r\n");
    EXPECT_EQ(ReadConfig(folder.Path()).settings.fastSwitch, 1);
    RewriteConfig(folder.Path(), ReadConfig(folder.Path()), Chosen(0, 0, 0, u"", u""));
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              kTop +
                  "exec config.cfg\r\nhud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo "
                  "lefthand \"0\"\r\n");
}

TEST(ConfigCommands, AFolderNamedLikeTheExecutedFileIsNoFileAndIsLeftAlone) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + "exec userconfig.cfg\r\n");
    std::filesystem::create_directory(folder.Native(u"/userconfig.cfg"));
    const ConfigRead read = ReadConfig(folder.Path());
    RewriteConfig(folder.Path(), read, Chosen(1, 0, 0, u"", u""));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native(u"/userconfig.cfg")));
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              kTop +
                  "exec userconfig.cfg\r\nhud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\n"
                  "setinfo lefthand \"0\"\r\n");
}

}  // namespace
}  // namespace tavrik
