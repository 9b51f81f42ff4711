#include "settings/common_settings.h"
#include "settings/net_view_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "file_error_expect.h"
#include "files/console_syntax.h"
#include "files/file_error.h"
#include "files/game_build.h"
#include "files/gbk_text.h"
#include "files/text_file.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

using test::TempFolder;

// The lines as the game's file holds them: GBK bytes.
CommonSettings Parse(std::initializer_list<std::u16string_view> lines) {
    // One ConfigRead collects from all the lines in turn, so a later line can override an earlier
    // one.
    ConfigRead read;
    for (auto line : lines)
        ParseConfigLine(EncodeGbkStrict(line), read);
    return read.settings;
}

// Command names match in any case, but the setinfo key must be exactly lefthand. A semicolon
// outside quotes starts another command, while quoted text, as in the bind and echo cases, is just
// an argument. cl_righthand is the inverse of leftHand: "setinfo lefthand 1; cl_righthand 1" first
// gives 1, then 0, and the later command stands.
TEST(ParseConfigLine, OwnedSettingsAreFoundAsTheConsoleRunsThemAndTheLastOneDecides) {
    struct Case {
        std::vector<std::u16string_view> lines;
        // The results are 0 or 1 whatever number was read: "2" and "0.5" give 1, "0.0" gives 0,
        // and "on", which is no number, gives 0 as well.
        int fastSwitch, centerId, leftHand;
    } cases[] = {
        {{u"hud_fastswitch \"1\""}, 1, 0, 0},
        {{u"hud_fastswitch 1"}, 1, 0, 0},
        {{u"hud_fastswitch  \"1\""}, 1, 0, 0},
        {{u"Hud_FastSwitch \"1\""}, 1, 0, 0},
        {{u" \thud_fastswitch\t\"1\"  "}, 1, 0, 0},
        {{u"\"hud_fastswitch\" \"1\""}, 1, 0, 0},
        {{u"hud_fastswitch \"1.000000\""}, 1, 0, 0},
        // The game tests the number the cvar holds: anything but 0 is on.
        {{u"hud_fastswitch \"2\""}, 1, 0, 0},
        {{u"hud_centerid \"0.5\""}, 0, 1, 0},
        {{u"hud_fastswitch \"0.0\""}, 0, 0, 0},
        {{u"hud_fastswitch \"on\""}, 0, 0, 0},
        {{u"hud_fastswitch \"1\"", u"hud_fastswitch 0"}, 0, 0, 0},
        {{u"hud_fastswitch \"1\"", u"hud_fastswitch"}, 1, 0, 0},  // the name alone sets nothing
        {{u"rate 25000; hud_centerid 1; cl_cmdrate 101"}, 0, 1, 0},
        {{u"hud_centerid 1;hud_centerid 0"}, 0, 0, 0},
        {{u"hud_centerid 1 // centre"}, 0, 1, 0},
        {{u"// hud_fastswitch 1"}, 0, 0, 0},
        {{u"echo \"hud_fastswitch 1\""}, 0, 0, 0},
        {{u"hud_fastswitchx 1"}, 0, 0, 0},
        {{u"bind \"q\" \"hud_fastswitch 1\""}, 0, 0, 0},
        {{u"setinfo lefthand \"1\""}, 0, 0, 1},
        {{u"setinfo  \"lefthand\" \"1\""}, 0, 0, 1},
        {{u"SetInfo lefthand 1"}, 0, 0, 1},
        {{u"setinfo lefthand 1 x"}, 0, 0, 0},  // more than a key and a value: not set
        {{u"setinfo LeftHand 1"}, 0, 0, 0},    // another key to the game
        {{u"Cl_RightHand 0"}, 0, 0, 1},
        {{u"setinfo lefthand 1; cl_righthand 1"}, 0, 0, 0},
        {{u"cl_righthand \"1\"", u" cl_righthand \"0\""}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // A new ConfigRead for each case starts with the three switches at 0; the lines within a
        // case share it.
        ConfigRead read;
        for (auto line : c.lines)
            ParseConfigLine(EncodeGbkStrict(line), read);
        EXPECT_EQ(read.settings.fastSwitch, c.fastSwitch) << test::Utf8(c.lines.back());
        EXPECT_EQ(read.settings.centerId, c.centerId) << test::Utf8(c.lines.back());
        EXPECT_EQ(read.settings.leftHand, c.leftHand) << test::Utf8(c.lines.back());
    }
}

TEST(ParseConfigLine, TextsAreTheValueTheConsoleSets) {
    // Each line follows one that set both texts, so a line that sets nothing keeps them.
    struct Case {
        // An empty value and a missing one differ: sensitivity with "" clears the text, while
        // sensitivity alone leaves the 9 that was set before.
        std::u16string_view line;
        std::u16string sensitivity, name;
    } cases[] = {
        {u"sensitivity \"3.5\"", u"3.5", u"Bob"},
        {u"sensitivity 2.5", u"2.5", u"Bob"},
        {u"sensitivity  \"3\"", u"3", u"Bob"},
        {u"sensitivity \"3\" ", u"3", u"Bob"},
        {u"Sensitivity\t\"4\"", u"4", u"Bob"},
        {u"sensitivity \"\"", u"", u"Bob"},
        {u"sensitivity \"x", u"x", u"Bob"},  // the line's end closes the quote
        {u"sensitivity", u"9", u"Bob"},      // the name alone sets nothing
        {u"name \"\"", u"9", u""},
        {u"name", u"9", u"Bob"},
        {u"name \"a\"b\"", u"9", u"a"},  // the game cuts the name at the quote
        {u"name \"a b\"; sensitivity 4 // mine", u"4", u"a b"},
        {u"NAME Player", u"9", u"Player"},
        {u"name \"玩家\"", u"9", u"玩家"},
        {u"nameplate \"x\"", u"9", u"Bob"},
        {u"// name \"x\"", u"9", u"Bob"},
    };
    for (const auto& c : cases) {
        // The two seed lines give both texts a known content, so a case also shows that the
        // setting it does not mention stays untouched.
        CommonSettings s = Parse({u"sensitivity \"9\"", u"name \"Bob\"", c.line});
        EXPECT_EQ(s.sensitivity, c.sensitivity) << test::Utf8(c.line);
        EXPECT_EQ(s.name, c.name) << test::Utf8(c.line);
    }
    EXPECT_EQ(Parse({u"name \"a\"", u"name \"b\""}).name, u"b");
}

// Lines end at LF, after a CR or not; a lone CR is read as the folder's build reads it.
TEST(ReadConfig, ReadsEveryLineEndingAndALoneCrAsTheBuildDoes) {
    const std::string file =
        "hud_fastswitch \"1\"\nhud_centerid \"1\"\r\nsensitivity \"2.5\"\rname "
        "\"\xcd\xe6\xbc\xd2\"\n";
    struct Case {
        GameBuild build;
        std::u16string name;  // to GoldSrc the CR is a blank: name is an argument of sensitivity
    } cases[] = {{GameBuild::Unknown, u""}, {GameBuild::Steam, u""}, {GameBuild::Xash3D, u"玩家"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.build));
        TempFolder folder;
        folder.Write(u"/config.cfg", file);
        CommonSettings s = ReadConfig(folder.Path(), {GameVersion::Older, c.build}).settings;
        EXPECT_EQ(s.fastSwitch, 1);
        EXPECT_EQ(s.centerId, 1);
        EXPECT_EQ(s.leftHand, 0);
        EXPECT_EQ(s.sensitivity, u"2.5");
        EXPECT_EQ(s.name, c.name);
    }
}

// Only the lines that decide are run, in order, and a command's order counts the commands run
// from them: a setinfo is found by its key, wherever blanks and quotes put the key, and the line
// that holds it runs even when the key stands at the start of a later line that decides.
TEST(ReadConfig, FindsSetinfoByItsKeyAndRunsTheLinesThatDecideInOrder) {
    struct Set {
        Setting setting;
        std::string value;
        std::uint64_t order;
    };
    struct Case {
        std::string file;
        std::vector<Set> sets;
    } cases[] = {
        {"setinfo \"_x\" \"1\"; setinfo lefthand 1\n", {{Setting::LeftHand, "1", 1}}},
        {"setinfo lefthand 1; setinfo \"_x\" \"1\"\nsetinfo\t\"lefthand\" 0\n",
         {{Setting::LeftHand, "0", 1}}},
        {"setinfo \"lefthand\" \"1\"\r\nsetinfo \"_ah\" \"0\"\r\n", {{Setting::LeftHand, "1", 1}}},
        {"SetInfo lefthand 1\nsetinfo LeftHand 0\nsetinfo lefthandx 0\n",
         {{Setting::LeftHand, "1", 1}}},
        // The key on a line after the setinfo's: the setinfo's line runs, with its other
        // commands, also where the key's line is picked for a later name.
        {"name a; setinfo\nlefthand 1\nname b\n", {{Setting::Name, "b", 2}}},
        {"name \"a\"; setinfo\nlefthand 1; hud_fastswitch 1\nname \"b\"\n",
         {{Setting::FastSwitch, "1", 2}, {Setting::Name, "b", 3}}},
        {"name a; setinfo\n \nlefthand 1; hud_fastswitch 1\nname b\n",
         {{Setting::FastSwitch, "1", 2}, {Setting::Name, "b", 3}}},
        {"name a; setinfo\"\n\"lefthand 1; hud_fastswitch 1\nname b\n", {{Setting::Name, "b", 2}}},
        {"cl_righthand 1; setinfo\n\"lefthand\" 1; hud_centerid 1\ncl_righthand 0\n",
         {{Setting::CenterId, "1", 2}, {Setting::RightHand, "0", 3}}},
        // Blanks and quotes of no setinfo's key: those lines do not run.
        {"name a; setinfo \"\"\n\"lefthand 1; hud_fastswitch 1\nname b\n",
         {{Setting::Name, "b", 1}}},
        {"name a; setinfo\n\n \"\nlefthand 1; hud_fastswitch 1\nname b\n",
         {{Setting::FastSwitch, "1", 1}, {Setting::Name, "b", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        folder.Write(u"/config.cfg", c.file);
        const ConfigRead read = ReadConfig(folder.Path());
        std::vector<bool> expected(kSettingCount, false);
        for (const Set& set : c.sets) {
            const LastCommand& last = read.last[static_cast<size_t>(set.setting)];
            expected[static_cast<size_t>(set.setting)] = true;
            EXPECT_TRUE(last.set) << static_cast<size_t>(set.setting);
            EXPECT_EQ(last.value, set.value) << static_cast<size_t>(set.setting);
            EXPECT_EQ(last.order, set.order) << static_cast<size_t>(set.setting);
        }
        for (size_t s = 0; s < kSettingCount; ++s)
            EXPECT_EQ(read.last[s].set, expected[s]) << s;
    }
}

// Values as the engine of the folder's build reads them, and an apply that changes nothing keeps
// what the game ends with: GoldSrc's C atof, Xash3D's own number reading, a lone CR.
TEST(ReadConfig, BoxesReadTheNumberAsTheBuildReadsItAndGoBackAsRead) {
    struct Case {
        const char* what;
        GameBuild build;
        std::string lines;
        int fastSwitch, centerId;
        std::string tail;  // the first two lines the rewrite writes
    } cases[] = {
        {"a blank inside the quotes is skipped", GameBuild::Steam, "hud_fastswitch \" 1\"\r\n", 1,
         0, "hud_fastswitch \" 1\"\r\nhud_centerid \"0\"\r\n"},
        {"a blank inside the quotes, Xash3D", GameBuild::Xash3D, "hud_fastswitch \" 1\"\r\n", 1, 0,
         "hud_fastswitch \" 1\"\r\nhud_centerid \"0\"\r\n"},
        {"0.0.1 is 0 to C's atof", GameBuild::Steam, "hud_fastswitch \"0.0.1\"\r\n", 0, 0,
         "hud_fastswitch \"0.0.1\"\r\nhud_centerid \"0\"\r\n"},
        {"0.0.1 is 0 to an unknown build, read as GoldSrc", GameBuild::Unknown,
         "hud_fastswitch \"0.0.1\"\r\n", 0, 0,
         "hud_fastswitch \"0.0.1\"\r\nhud_centerid \"0\"\r\n"},
        {"0.0.1 is 0.1 to Xash3D", GameBuild::Xash3D, "hud_fastswitch \"0.0.1\"\r\n", 1, 0,
         "hud_fastswitch \"0.0.1\"\r\nhud_centerid \"0\"\r\n"},
        {"an exponent counts to C's atof", GameBuild::OldNonSteam, "hud_centerid 1e0\r\n", 0, 1,
         "hud_fastswitch \"0\"\r\nhud_centerid 1e0\r\n"},
        {"a lone CR is a blank to GoldSrc: one command", GameBuild::Steam,
         "hud_centerid 0\rhud_centerid 1\r\n", 0, 0,
         "hud_fastswitch \"0\"\r\nhud_centerid 0\rhud_centerid 1\r\n"},
        {"a lone CR ends a command to Xash3D", GameBuild::Xash3D,
         "hud_centerid 0\rhud_centerid 1\r\n", 0, 1, "hud_fastswitch \"0\"\r\nhud_centerid 1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", c.lines);
        const ConfigRead read = ReadConfig(folder.Path(), {GameVersion::Older, c.build});
        EXPECT_EQ(read.settings.fastSwitch, c.fastSwitch);
        EXPECT_EQ(read.settings.centerId, c.centerId);
        RewriteConfig(folder.Path(), read, read.settings);
        EXPECT_EQ(folder.Read(u"/config.cfg"), c.tail + "setinfo lefthand \"0\"\r\n");
        const ConfigRead again = ReadConfig(folder.Path(), {GameVersion::Older, c.build});
        EXPECT_EQ(again.settings.fastSwitch, c.fastSwitch);
        EXPECT_EQ(again.settings.centerId, c.centerId);
    }
}

// Builds the settings as picked in the window. Every field has to be given, so no test depends on
// the defaults of CommonSettings.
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

// As the main window does it: the file read at start, the choices applied to it later.
void ReadAndRewrite(const TempFolder& folder, const CommonSettings& chosen) {
    RewriteConfig(folder.Path(), ReadConfig(folder.Path()), chosen);
}

TEST(RewriteConfig, KeepsOtherLinesAndAppendsTheFiveLines) {
    TempFolder folder;
    folder.Write(u"/config.cfg",
                 "// written by the game\r\ndeveloper \"0\"\r\nsensitivity \"3\"\r\nname "
                 "\"old\"\r\ncl_showfps \"1\"\r\n");
    // The old sensitivity and name lines leave their places in the middle and return at the end
    // with the new values. The file had no cl_righthand line, so none is added.
    ReadAndRewrite(folder, Chosen(1, 0, 0, u"5", u"new"));
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "// written by the game\r\ndeveloper \"0\"\r\ncl_showfps \"1\"\r\n"
              "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
              "sensitivity \"5\"\r\nname \"new\"\r\n");
}

// A config far larger than one read, with both line ends and owned lines on both sides of where
// the reads end: every other line comes back byte for byte with its own line end.
TEST(RewriteConfig, LargeFileKeepsEveryOtherLineWhereverTheReadsEnd) {
    std::string file, expected;
    auto add = [&](const std::string& line, const char* ending, bool owned) {
        file += line + ending;
        if (!owned)
            expected += line + ending;
    };
    const char* endings[] = {"\r\n", "\n", "\r\n", "\r\n"};
    for (int i = 0; file.size() < 1500000; ++i) {
        add("bind \"KP_" + std::to_string(i) + "\" \"say \xc4\xe3\xba\xc3\"", endings[i % 4],
            false);
        if (i % 997 == 0)
            add("sensitivity \"" + std::to_string(i % 9 + 1) + "\"", endings[i % 3], true);
        if (i % 1499 == 0)
            add("hud_drawall \"1\"", "\r\n", false);
        if (i == 20000)
            add(std::string(300000, 'w'), "\n", false);
    }
    add("sensitivity \"7\"", "", true);
    TempFolder folder;
    folder.Write(u"/config.cfg", file);
    ConfigRead read = ReadConfig(folder.Path());
    EXPECT_EQ(read.settings.sensitivity, u"7");
    RewriteConfig(folder.Path(), read, Chosen(1, 0, 0, u"7", u"p"));
    const std::string written = folder.Read(u"/config.cfg");
    // Compared in pieces: a failure shows where, not a diff of a megabyte.
    ASSERT_EQ(written.size(),
              expected.size() + std::string_view("hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\n"
                                                 "setinfo lefthand \"0\"\r\nsensitivity "
                                                 "\"7\"\r\nname \"p\"\r\n")
                                    .size());
    EXPECT_TRUE(written.starts_with(expected));
    EXPECT_EQ(written.substr(expected.size()),
              "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
              "sensitivity \"7\"\r\nname \"p\"\r\n");
}

// A line of commands longer than several reads is read in pieces cut where a command ends:
// what it sets and what a rewrite keeps of it are those of the whole line.
TEST(RewriteConfig, ALineOfCommandsLongerThanAReadIsReadAndKeptWhole) {
    std::string line;
    for (int i = 0; line.size() < 1500000; ++i) {
        line += "setinfo \"_x" + std::to_string(i) + "\" \"1\"; ";
        if (i == 20000)
            line += "hud_centerid 1; ";
        if (i == 40000)
            line += "sensitivity \"2.5\";";
        if (i == 60000)
            line += "bind \"k\" \"say a;b\"; // a comment to the end: ";
    }
    const std::string file = "bind \"w\" \"+forward\"\n" + line + "fps_max 100\nrate 25000\n";
    std::string kept = line;
    // Each goes with the blank before it and the ";" after it.
    for (std::string_view owned : {" hud_centerid 1;", " sensitivity \"2.5\";"})
        kept.erase(kept.find(owned), owned.size());
    // The comment after the bind runs to the LF: fps_max 100 is in it.
    TempFolder folder;
    folder.Write(u"/config.cfg", file);
    const ConfigRead read = ReadConfig(folder.Path());
    EXPECT_EQ(read.settings.centerId, 1);
    EXPECT_EQ(read.settings.sensitivity, u"2.5");
    EXPECT_EQ(read.viewCvars[ViewCvar::FpsMax], std::nullopt);
    EXPECT_EQ(read.viewCvars[ViewCvar::Rate], "25000");
    RewriteConfig(folder.Path(), read, read.settings);
    const std::string written = folder.Read(u"/config.cfg");
    const std::string expected = "bind \"w\" \"+forward\"\n" + kept +
                                 "fps_max 100\nrate 25000\nhud_fastswitch \"0\"\n"
                                 "hud_centerid 1\nsetinfo lefthand \"0\"\nsensitivity \"2.5\"\n";
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(RewriteConfig, EmptyFileGetsExactlyTheFiveLinesAndASecondRewriteChangesNothing) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "");
    // The blanks around 7 belong to the value and are written inside the quotes, not trimmed.
    ReadAndRewrite(folder, Chosen(0, 1, 1, u" 7 ", u"玩家 x"));
    const std::string expected =
        "hud_fastswitch \"0\"\r\nhud_centerid \"1\"\r\nsetinfo lefthand \"1\"\r\n"
        "sensitivity \" 7 \"\r\nname \"\xcd\xe6\xbc\xd2 x\"\r\n";
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
    // The file now holds the five lines themselves. They are taken out and appended again in the
    // same order, so the content stays equal instead of growing.
    ReadAndRewrite(folder, Chosen(0, 1, 1, u" 7 ", u"玩家 x"));
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
}

TEST(RewriteConfig, CarriesLinesThatAreNotGbkOverByteForByte) {
    TempFolder folder;
    // A UTF-8 name bind from another tool and stray binary bytes are not the tool's, so each
    // keeps its exact bytes.
    const std::string foreign =
        "bind \"k\" \"say \xe4\xbd\xa0\xe5\xa5\xbd\"\r\n\xff\xfe\x80\x01 junk\r\n"
        "\xcd\xe6 name \"x\"\r\n";
    // The third line contains the word name, but two GBK bytes come first, so its command is not
    // name and the line is kept.
    folder.Write(u"/config.cfg", foreign);
    ReadAndRewrite(folder, Chosen(0, 0, 0, u"3", u"p"));
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              foreign +
                  "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n"
                  "setinfo lefthand \"0\"\r\nsensitivity \"3\"\r\nname \"p\"\r\n");
}

// A Linux config.cfg ends its lines in LF alone: the tool's lines do too. Lines that do not agree
// get CR LF.
TEST(RewriteConfig, TheToolsLinesTakeTheFilesLineEndWhenAllItsLinesAgree) {
    struct Case {
        std::string file;
        std::string written;
    } cases[] = {
        {"bind \"w\" \"+forward\"\nname \"old\"\nsensitivity \"9\"\n",
         "bind \"w\" \"+forward\"\nhud_fastswitch \"0\"\nhud_centerid \"0\"\n"
         "setinfo lefthand \"0\"\nsensitivity \"9\"\nname \"old\"\n"},
        {"bind \"w\" \"+forward\"\nname \"old\"",
         "bind \"w\" \"+forward\"\nhud_fastswitch \"0\"\n"
         "hud_centerid \"0\"\nsetinfo lefthand \"0\"\nname \"old\"\n"},
        {"bind \"w\" \"+forward\"\r\nname \"old\"\nbind \"s\" \"+back\"",
         "bind \"w\" \"+forward\"\r\nbind \"s\" \"+back\"\r\nhud_fastswitch \"0\"\r\n"
         "hud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\nname \"old\"\r\n"},
        {"bind \"w\" \"+forward\"",
         "bind \"w\" \"+forward\"\r\nhud_fastswitch \"0\"\r\n"
         "hud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        folder.Write(u"/config.cfg", c.file);
        const ConfigRead read = ReadConfig(folder.Path());
        RewriteConfig(folder.Path(), read, read.settings);
        EXPECT_EQ(folder.Read(u"/config.cfg"), c.written);
    }
}

TEST(RewriteConfig, NameOutsideGbkStopsBeforeAnythingIsWritten) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"old\"\r\n");
    // The emoji has no GBK code. The name has to be encoded before the file is replaced, or the
    // failure would leave a config with some settings missing.
    EXPECT_THROW(ReadAndRewrite(folder, Chosen(1, 1, 1, u"5", u"A\U0001F600")), UnencodableText);
    EXPECT_EQ(folder.Read(u"/config.cfg"), "name \"old\"\r\n");
}

TEST(RewriteConfig, ReadOnlyConfigIsRewrittenAndLeftWritable) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"old\"\r\n");
    namespace fs = std::filesystem;
    // replace sets the permissions to exactly owner read, so the write bit is gone when the
    // rewrite starts.
    fs::permissions(folder.Native(u"/config.cfg"), fs::perms::owner_read,
                    fs::perm_options::replace);
    ReadAndRewrite(folder, Chosen(0, 0, 0, u"4", u"new"));
    EXPECT_NE(fs::status(folder.Native(u"/config.cfg")).permissions() & fs::perms::owner_write,
              fs::perms::none);
    // The first line is 18 characters plus CR LF, which makes 20. It stands at the very start
    // because the old name line was the whole content.
    EXPECT_EQ(folder.Read(u"/config.cfg").substr(0, 20), "hud_fastswitch \"0\"\r\n");
}

TEST(RewriteConfig, MissingConfigIsAReadErrorAndCreatesNothing) {
    TempFolder folder;
    test::ExpectFileError(
        [&] { RewriteConfig(folder.Path(), ConfigRead{}, Chosen(0, 0, 0, u"3", u"p")); },
        FileAction::Read, folder.File(u"/config.cfg"));
    EXPECT_TRUE(folder.Entries().empty());
}

// The start of a config as the game writes it; none of these lines is the tool's.
const std::string kGameLines =
    "// This file is overwritten whenever you change your options in the game.\r\n"
    "unbindall\r\nbind \"w\" \"+forward\"\r\nrate \"25000\"\r\n";

// Before 1.6 the hand line that runs last decides, in either form. A box left alone writes back
// the commands the game runs; a changed one writes every form anew.
TEST(LeftHand, TheLastHandLineInAnyFormDecidesAndTheRewriteRenewsEveryForm) {
    struct Case {
        const char* what;
        std::string handLines;  // between the game's lines and the end of the file
        int shown;              // Check3 after reading
        int chosen;             // Check3 at the apply
        std::string written;    // the tool's lines after hud_centerid
    } cases[] = {
        {"quoted key as the game writes it", "setinfo \"lefthand\" \"1\"\r\n", 1, 1,
         "setinfo \"lefthand\" \"1\"\r\n"},
        {"quoted key, unticked", "setinfo \"lefthand\" \"1\"\r\n", 1, 0,
         "setinfo lefthand \"0\"\r\n"},
        {"unquoted value", "setinfo lefthand 1\r\n", 1, 1, "setinfo lefthand 1\r\n"},
        {"later games: cl_righthand 0 is the left hand", "cl_righthand \"0\"\r\n", 1, 1,
         "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"cl_righthand unquoted", "cl_righthand 0\r\n", 1, 1,
         "setinfo lefthand \"1\"\r\ncl_righthand 0\r\n"},
        {"right hand ticked to the left", "cl_righthand \"1\"\r\n", 0, 1,
         "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"cl_righthand after setinfo wins", "setinfo lefthand \"1\"\r\ncl_righthand \"1\"\r\n", 0,
         0, "setinfo lefthand \"1\"\r\ncl_righthand \"1\"\r\n"},
        {"cl_righthand after setinfo, ticked", "setinfo lefthand \"0\"\r\ncl_righthand \"1\"\r\n",
         0, 1, "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"a later 0 unticks", "setinfo \"lefthand\" \"1\"\r\nsetinfo lefthand \"0\"\r\n", 0, 0,
         "setinfo lefthand \"0\"\r\n"},
        {"hand line without a value reads nothing", "cl_righthand \"0\"\r\ncl_righthand\r\n", 1, 1,
         "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"no hand line: the five lines alone", "", 0, 0, "setinfo lefthand \"0\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kGameLines + c.handLines + "sensitivity \"3\"\r\n");
        ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.leftHand, c.shown);
        RewriteConfig(folder.Path(), read, Chosen(0, 0, c.chosen, u"3", u""));
        const std::string expected = kGameLines + "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n" +
                                     c.written +
                                     "sensitivity \"3\"\r\n";  // no name line read, none typed
        EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
        // What the rewrite wrote reads back as the box was.
        EXPECT_EQ(ReadConfig(folder.Path()).settings.leftHand, c.chosen);
    }
}

// 1.6 reads the hand from cl_righthand alone, and the game writes a stale setinfo after it: the
// box shows cl_righthand when a file sets it, and the line is written whatever the file held,
// once.
TEST(LeftHand, AGameThatReadsClRighthandTakesTheHandFromItAndGetsItsLine) {
    struct Case {
        const char* what;
        std::string handLines;
        std::string userconfig;  // none when empty
        int shown;
        int chosen;
        std::string written;    // the tool's lines after hud_centerid
        std::string kept = "";  // what stays of handLines
    } cases[] = {
        {"no hand line, ticked", "", "", 0, 1, "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"no hand line, unticked", "", "", 0, 0,
         "setinfo lefthand \"0\"\r\ncl_righthand \"1\"\r\n"},
        {"the setinfo line alone", "setinfo \"lefthand\" \"1\"\r\n", "", 1, 1,
         "setinfo \"lefthand\" \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"a cl_righthand line is renewed, not doubled", "cl_righthand \"1\"\r\n", "", 0, 1,
         "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        // The game's own order after the player chose the right hand in its Options.
        {"the game's cl_righthand, then its stale setinfo, left alone",
         "cl_righthand \"1\"\r\nsetinfo \"lefthand\" \"1\"\r\n", "", 0, 0,
         "cl_righthand \"1\"\r\nsetinfo \"lefthand\" \"1\"\r\n"},
        {"the game's order, ticked", "cl_righthand \"1\"\r\nsetinfo \"lefthand\" \"1\"\r\n", "", 0,
         1, "setinfo lefthand \"1\"\r\ncl_righthand \"0\"\r\n"},
        {"cl_righthand of userconfig.cfg decides",
         "setinfo \"lefthand\" \"0\"\r\nexec userconfig.cfg\r\n", "cl_righthand 0\n", 1, 1,
         "setinfo \"lefthand\" \"0\"\r\ncl_righthand 0\r\n", "exec userconfig.cfg\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kGameLines + c.handLines + "sensitivity \"3\"\r\n");
        if (!c.userconfig.empty())
            folder.Write(u"/userconfig.cfg", c.userconfig);
        const GameIdentity cs16{GameVersion::Cs16, GameBuild::Steam};
        ConfigRead read = ReadConfig(folder.Path(), cs16);
        EXPECT_EQ(read.settings.leftHand, c.shown);
        RewriteConfig(folder.Path(), read, Chosen(0, 0, c.chosen, u"3", u""));
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  kGameLines + c.kept + "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n" +
                      c.written + "sensitivity \"3\"\r\n");
        EXPECT_EQ(ReadConfig(folder.Path(), cs16).settings.leftHand, c.chosen);
    }
}

TEST(PlayerName, Utf8NamesShowDecodedAndKeepTheirEncoding) {
    const std::string utf8Player = "\xe7\x8e\xa9\xe5\xae\xb6";  // 玩家
    const std::string gbkPlayer = "\xcd\xe6\xbc\xd2";
    struct Case {
        const char* what;
        std::string nameLines;
        std::u16string shown;
        std::u16string chosen;
        std::string written;  // the last line of the file, without its CR LF
    } cases[] = {
        {"UTF-8 name left alone", "name \"" + utf8Player + "\"\r\n", u"玩家", u"玩家",
         "name \"" + utf8Player + "\""},
        {"UTF-8 name changed stays UTF-8", "name \"" + utf8Player + "\"\r\n", u"玩家", u"新手",
         "name \"\xe6\x96\xb0\xe6\x89\x8b\""},
        {"UTF-8 holds what GBK cannot", "name \"" + utf8Player + "\"\r\n", u"玩家", u"한국",
         "name \"\xed\x95\x9c\xea\xb5\xad\""},
        {"GBK name changed stays GBK", "name \"" + gbkPlayer + "\"\r\n", u"玩家", u"新手",
         "name \"\xd0\xc2\xca\xd6\""},
        {"ASCII name reads the same in both; a new one is GBK", "name \"Player\"\r\n", u"Player",
         u"玩家", "name \"" + gbkPlayer + "\""},
        {"the last name line decides the encoding",
         "name \"" + utf8Player + "\"\r\nname \"" + gbkPlayer + "\"\r\n", u"玩家", u"新手",
         "name \"\xd0\xc2\xca\xd6\""},
        {"bytes of no known encoding go back as they were", "name \"\xff\xfe\"\r\n",
         u"\uFFFD\uFFFD", u"\uFFFD\uFFFD", "name \"\xff\xfe\""},
        {"no name line: a typed name is GBK", "", u"", u"玩家", "name \"" + gbkPlayer + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A UTF-8 bind before the names: carried as it is, and no hint for the name.
        const std::string other = "bind \"k\" \"say \xe4\xbd\xa0\xe5\xa5\xbd\"\r\n";
        folder.Write(u"/config.cfg", other + c.nameLines);
        ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.name, c.shown);
        RewriteConfig(folder.Path(), read, Chosen(0, 0, 0, u"", c.chosen));
        EXPECT_EQ(folder.Read(u"/config.cfg"), other +
                                                   "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n"
                                                   "setinfo lefthand \"0\"\r\n" +
                                                   c.written + "\r\n");
    }
}

TEST(PlayerName, AChangedNameIsWrittenAsTheGameBuildReadsIt) {
    const std::string utf8Name = "name \"\xe7\x8e\xa9\xe5\xae\xb6\"";  // 玩家
    const std::string gbkName = "name \"\xcd\xe6\xbc\xd2\"";
    const std::string utf8New = "name \"\xe6\x96\xb0\xe6\x89\x8b\"";  // 新手
    const std::string gbkNew = "name \"\xd0\xc2\xca\xd6\"";
    struct Case {
        const char* what;
        std::string nameLine;  // what the file holds
        GameBuild build;
        std::u16string chosen;
        std::string written;
    } cases[] = {
        {"Steam: a GBK name changed becomes UTF-8", gbkName, GameBuild::Steam, u"新手", utf8New},
        {"Xash3D: a new name is UTF-8", "", GameBuild::Xash3D, u"新手", utf8New},
        {"old build: a UTF-8 name changed becomes GBK", utf8Name, GameBuild::OldNonSteam, u"新手",
         gbkNew},
        {"unknown build: as the name line was", utf8Name, GameBuild::Unknown, u"新手", utf8New},
        {"unknown build, no name line: GBK", "", GameBuild::Unknown, u"新手", gbkNew},
        {"a name left alone keeps its bytes in any build", gbkName, GameBuild::Steam, u"玩家",
         gbkName},
        {"... also a UTF-8 one in an old build", utf8Name, GameBuild::OldNonSteam, u"玩家",
         utf8Name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", c.nameLine.empty() ? "" : c.nameLine + "\r\n");
        RewriteConfig(folder.Path(), ReadConfig(folder.Path(), {GameVersion::Older, c.build}),
                      Chosen(0, 0, 0, u"", c.chosen));
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n" +
                      c.written + "\r\n");
    }
    // GBK cannot hold every name that UTF-8 can: an old build refuses it before writing.
    TempFolder folder;
    folder.Write(u"/config.cfg", utf8Name + "\r\n");
    EXPECT_THROW(
        RewriteConfig(folder.Path(),
                      ReadConfig(folder.Path(), {GameVersion::Older, GameBuild::OldNonSteam}),
                      Chosen(0, 0, 0, u"", u"한국")),
        UnencodableText);
    EXPECT_EQ(folder.Read(u"/config.cfg"), utf8Name + "\r\n");
}

TEST(PlayerName, ChangedNameIsRefusedOnlyForACharacterItsEncodingCannotHold) {
    struct Case {
        std::string nameLine;
        std::u16string chosen;
        bool refused;
    } cases[] = {
        {"name \"\xcd\xe6\xbc\xd2\"\r\n", u"A\U0001F600", true},  // GBK has no emoji
        {"name \"\xe7\x8e\xa9\xe5\xae\xb6\"\r\n", u"A\U0001F600", false},
        {"name \"\xe7\x8e\xa9\xe5\xae\xb6\"\r\n", std::u16string(1, char16_t(0xD800)), true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.Write(u"/config.cfg", c.nameLine);
        ConfigRead read = ReadConfig(folder.Path());
        if (c.refused) {
            EXPECT_THROW(RewriteConfig(folder.Path(), read, Chosen(0, 0, 0, u"", c.chosen)),
                         UnencodableText);
            EXPECT_EQ(folder.Read(u"/config.cfg"), c.nameLine);
        } else {
            RewriteConfig(folder.Path(), read, Chosen(0, 0, 0, u"", c.chosen));
            EXPECT_TRUE(folder.Read(u"/config.cfg").ends_with("name \"A\xf0\x9f\x98\x80\"\r\n"));
        }
    }
}

TEST(Sensitivity, ATextLeftAsItWasReadGoesBackAsItsLine) {
    struct Case {
        const char* what;
        std::string sensitivityLines;
        std::u16string shown;
        std::u16string chosen;
        std::string written;  // between setinfo lefthand and name
    } cases[] = {
        {"a real value below the window's range", "sensitivity \"0.89\"\r\n", u"0.89", u"0.89",
         "sensitivity \"0.89\"\r\n"},
        {"changed", "sensitivity \"0.89\"\r\n", u"0.89", u"4", "sensitivity \"4\"\r\n"},
        {"two blanks: the command as it was", "sensitivity  \"3\"\r\n", u"3", u"3",
         "sensitivity  \"3\"\r\n"},
        {"unquoted", "sensitivity 2.5\r\n", u"2.5", u"2.5", "sensitivity 2.5\r\n"},
        {"one of several commands", "rate 25000; sensitivity 2.5 // mine\r\n", u"2.5", u"2.5",
         "sensitivity 2.5\r\n"},
        {"the last line gave the text", "sensitivity \"2\"\r\nsensitivity \"0.89\"\r\n", u"0.89",
         u"0.89", "sensitivity \"0.89\"\r\n"},
        {"no line and the box left empty: no line at all", "", u"", u"", ""},
        {"no line and a value typed", "", u"", u" 7 ", "sensitivity \" 7 \"\r\n"},
        {"an empty value read stays", "sensitivity \"\"\r\n", u"", u"", "sensitivity \"\"\r\n"},
        {"a quote the line's end closes keeps its blanks and goes back closed",
         "sensitivity \"3 \r\n", u"3 ", u"3 ", "sensitivity \"3 \"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kGameLines + c.sensitivityLines + "name \"p\"\r\n");
        ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.sensitivity, c.shown);
        RewriteConfig(folder.Path(), read, Chosen(1, 0, 0, c.chosen, u"p"));
        const std::string kept =
            c.sensitivityLines.starts_with("rate") ? "rate 25000 // mine\r\n" : "";
        EXPECT_EQ(folder.Read(u"/config.cfg"), kGameLines + kept +
                                                   "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\n"
                                                   "setinfo lefthand \"0\"\r\n" +
                                                   c.written + "name \"p\"\r\n");
    }
}

// Files of owned lines in every form, other lines and every line end, in random order and of
// sizes up to several reads: ReadConfig reads what ParseConfigLine makes of the console's lines
// (cut at LF) one by one, and RewriteConfig keeps every other line byte for byte with its own line
// end; its own lines take the file's line end when all lines agree, CR LF otherwise.
TEST(ReadConfig, ReadsWhatTheLinesGiveOneByOneAndTheRewriteKeepsTheRest) {
    const std::string owned[] = {
        "hud_fastswitch \"1\"",
        "hud_fastswitch \"0\"",
        "hud_fastswitch 1",
        "hud_centerid \"1\"",
        "setinfo lefthand \"1\"",
        "setinfo \"lefthand\" \"0\"",
        "cl_righthand \"0\"",
        "cl_righthand",
        "sensitivity \"3.5\"",
        "sensitivity",
        "sensitivity \"",
        "sensitivity \"\xcd\xe6\"",
        "sensitivity\xcd\xe6\"1\"",  // GBK before the text: too few characters
        "name \"p\"",
        "name \"\xcd\xe6\xbc\xd2\"",
        "name \"\xe7\x8e\xa9\"",
        "name \"",
        "name",
        "name \"\xcd",
        "name\xcd\xe6\"",
        "name\xcd\xe6\"x\"",
        "name \"\xe7\x8e\xa9\xcd\"",
        "Hud_FastSwitch 0",
        "\tsensitivity  \"2\" ",
        "NAME \"u\"",
        "setinfo lefthand 1"};
    const std::string other[] = {"bind \"a\" \"say \xc4\xe3\"",
                                 "hud_draw \"1\"",
                                 "cl_cmdrate \"30\"",
                                 "",
                                 "// comment",
                                 "\xff\xfe junk",
                                 "Name \"x\"",
                                 " name \"x\"",
                                 "s",
                                 "na",
                                 "hud",
                                 "setinfo \"_ah\" \"1\""};
    const char* endings[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    // Each line holds one command at most: a line is the tool's when that command is an owned
    // setting, in any case.
    auto ownsLine = [](std::string_view line) {
        const std::vector<console::Token> tokens = console::Tokenize(line);
        if (tokens.empty())
            return false;
        if (console::SameName(tokens[0].text, "setinfo"))
            return tokens.size() == 3 && tokens[1].text == "lefthand";
        for (std::string_view key :
             {"hud_fastswitch", "hud_centerid", "cl_righthand", "sensitivity", "name"})
            if (console::SameName(tokens[0].text, key))
                return true;
        return false;
    };
    std::mt19937 random(7);
    for (size_t lines : {0, 1, 2, 5, 40, 300, 3000, 40000}) {
        std::string file;
        for (size_t i = 0; i < lines; ++i) {
            const bool isOwned = random() % 3 == 0;
            file +=
                isOwned ? owned[random() % std::size(owned)] : other[random() % std::size(other)];
            file += i + 1 == lines && random() % 2 == 0 ? "" : endings[random() % 5];
        }
        std::string kept;
        ConfigRead expected;
        bool rightHand = false;
        size_t lfEnds = 0, crLfEnds = 0;
        for (size_t start = 0; start < file.size();) {
            size_t lf = file.find('\n', start);
            const size_t next = lf == std::string::npos ? file.size() : lf + 1;
            size_t textEnd = lf == std::string::npos ? file.size() : lf;
            if (lf != std::string::npos && lf > start && file[lf - 1] == '\r') {
                --textEnd;
                ++crLfEnds;
            } else if (lf != std::string::npos) {
                ++lfEnds;
            }
            const std::string line = file.substr(start, textEnd - start);
            ParseConfigLine(line, expected);
            rightHand = rightHand || (ownsLine(line) && line.starts_with("cl_righthand"));
            if (!ownsLine(line)) {
                kept += file.substr(start, next - start);
            } else if (const size_t comment = line.find("\r//");
                       comment != std::string::npos &&
                       std::count(line.begin(), line.begin() + comment, '"') % 2 == 0) {
                // To GoldSrc the CR is a blank before a comment, which stays.
                kept += file.substr(start + comment + 1, next - start - comment - 1);
            }
            start = next;
        }
        const std::string end = lfEnds > 0 && crLfEnds == 0 ? "\n" : "\r\n";
        // A last line without an LF gets the line end, in place of the CRs it ends with.
        if (!kept.empty() && kept.back() != '\n') {
            while (kept.back() == '\r')
                kept.pop_back();
            kept += end;
        }
        SCOPED_TRACE(std::to_string(lines) + " lines");
        TempFolder folder;
        folder.Write(u"/config.cfg", file);
        const ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.fastSwitch, expected.settings.fastSwitch);
        EXPECT_EQ(read.settings.centerId, expected.settings.centerId);
        EXPECT_EQ(read.settings.leftHand, expected.settings.leftHand);
        EXPECT_EQ(read.settings.sensitivity, expected.settings.sensitivity);
        EXPECT_EQ(read.settings.name, expected.settings.name);
        EXPECT_EQ(read.sensitivityLine, expected.sensitivityLine);
        EXPECT_EQ(read.nameLine, expected.nameLine);
        EXPECT_EQ(read.nameInUtf8, expected.nameInUtf8);

        // A setting left as it was goes back as the command that set it, closed.
        const CommonSettings chosen = Chosen(1, 0, 1, u"5", u"q");
        RewriteConfig(folder.Path(), read, chosen);
        auto line = [&](Setting setting, bool changed, const std::string& toolForm) {
            const LastCommand& last = expected.last[static_cast<size_t>(setting)];
            if (changed || !last.set)
                return toolForm + "\n";
            return last.command + (last.closed ? "" : "\"") + "\n";
        };
        const bool handChanged = expected.settings.leftHand != 1;
        std::string tail =
            line(Setting::FastSwitch, expected.settings.fastSwitch != 1, "hud_fastswitch \"1\"") +
            line(Setting::CenterId, expected.settings.centerId != 0, "hud_centerid \"0\"");
        // Two hand lines left alone run in the order they ran.
        const LastCommand& left = expected.last[static_cast<size_t>(Setting::LeftHand)];
        const LastCommand& right = expected.last[static_cast<size_t>(Setting::RightHand)];
        const bool rightFirst = !handChanged && left.set && right.set && right.order < left.order;
        if (rightFirst)
            tail += line(Setting::RightHand, handChanged, "cl_righthand \"0\"");
        tail += line(Setting::LeftHand, handChanged, "setinfo lefthand \"1\"");
        if (rightHand && !rightFirst)
            tail += line(Setting::RightHand, handChanged, "cl_righthand \"0\"");
        tail += line(Setting::Sensitivity, expected.settings.sensitivity != chosen.sensitivity,
                     "sensitivity \"5\"");
        tail += line(Setting::Name, expected.settings.name != chosen.name, "name \"q\"");
        std::string tailInEnd;
        for (char byte : tail)
            tailInEnd += byte == '\n' ? end : std::string(1, byte);
        EXPECT_EQ(folder.Read(u"/config.cfg"), kept + tailInEnd);
    }
}

}  // namespace
}  // namespace tavrik
