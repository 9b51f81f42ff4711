#include "settings/common_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_error.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

using test::TempFolder;

CommonSettings Parse(std::initializer_list<std::u16string_view> lines) {
    CommonSettings settings;
    for (auto line : lines)
        ParseConfigLine(line, settings);
    return settings;
}

TEST(ParseConfigLine, TicksOnlyOnAOneAtTheValuePosition) {
    struct Case {
        std::u16string_view line;
        int fastSwitch, centerId, leftHand;
    } cases[] = {
        {u"hud_fastswitch \"1\"", 1, 0, 0},
        {u"hud_fastswitch \"1.000000\"", 1, 0, 0},  // only the first character counts
        {u"hud_fastswitch 1", 0, 0, 0},             // no quotes: position 17 is past the end
        {u"hud_fastswitch \"0\"", 0, 0, 0},
        {u"Hud_fastswitch \"1\"", 0, 0, 0},   // case matters
        {u" hud_fastswitch \"1\"", 0, 0, 0},  // so does a leading blank
        {u"hud_centerid \"1\"", 0, 1, 0},
        {u"setinfo lefthand \"1\"", 0, 0, 1},
        {u"setinfo lefthand \"2\"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        CommonSettings s = Parse({c.line});
        EXPECT_EQ(s.fastSwitch, c.fastSwitch) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(s.centerId, c.centerId);
        EXPECT_EQ(s.leftHand, c.leftHand);
    }
    CommonSettings mixed = Parse({u"hud_fastswitch \"1\"", u"hud_centerid \"0\"",
                                  u"setinfo lefthand \"1\"", u"hud_fastswitch \"0\""});
    EXPECT_EQ(mixed.fastSwitch, 1);  // a later "0" never unticks
    EXPECT_EQ(mixed.centerId, 0);
    EXPECT_EQ(mixed.leftHand, 1);
}

TEST(ParseConfigLine, TextsAreTakenBetweenTheOpeningQuoteAndTheLastCharacter) {
    // Each line follows one that set both texts, so a line that sets nothing keeps them.
    struct Case {
        std::u16string_view line;
        std::u16string sensitivity, name;
    } cases[] = {
        {u"sensitivity \"3.5\"", u"3.5", u"Bob"},
        {u"sensitivity  \"3\"", u"\"3", u"Bob"},  // two blanks
        {u"sensitivity \"3\" ", u"3\"", u"Bob"},  // a blank after the closing quote
        {u"sensitivity \"\"", u"", u"Bob"},       // 15 characters: an empty value
        {u"sensitivity \"x", u"", u"Bob"},        // 14 characters: an empty text
        {u"sensitivity \"", u"9", u"Bob"},        // 13 characters: too short, sets nothing
        {u"sensitivity", u"9", u"Bob"},
        {u"name \"\"", u"9", u""},   // 7 characters: an empty text
        {u"name \"", u"9", u"Bob"},  // 6 characters: too short, sets nothing
        {u"name", u"9", u"Bob"},
        {u"name \"a\"b\"", u"9", u"a\"b"},
        {u"name \"玩家\"", u"9", u"玩家"},
        {u"nameplate \"x\"", u"9", u"ate \"x"},  // a key is a prefix, not a word
    };
    for (const auto& c : cases) {
        CommonSettings s = Parse({u"sensitivity \"9\"", u"name \"Bob\"", c.line});
        EXPECT_EQ(s.sensitivity, c.sensitivity) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(s.name, c.name) << std::string(c.line.begin(), c.line.end());
    }
    EXPECT_EQ(Parse({u"name \"a\"", u"name \"b\""}).name, u"b");
}

TEST(ReadConfig, ReadsEveryLineEndingIncludingLfAlone) {
    TempFolder folder;
    folder.Write(u"/config.cfg",
                 "hud_fastswitch \"1\"\nhud_centerid \"1\"\r\nsensitivity \"2.5\"\rname "
                 "\"\xcd\xe6\xbc\xd2\"\n");
    CommonSettings s = ReadConfig(folder.path());
    EXPECT_EQ(s.fastSwitch, 1);
    EXPECT_EQ(s.centerId, 1);
    EXPECT_EQ(s.leftHand, 0);
    EXPECT_EQ(s.sensitivity, u"2.5");
    EXPECT_EQ(s.name, u"玩家");
}

CommonSettings Chosen(int fastSwitch, int centerId, int leftHand, std::u16string name) {
    CommonSettings s;
    s.fastSwitch = fastSwitch;
    s.centerId = centerId;
    s.leftHand = leftHand;
    s.name = std::move(name);
    return s;
}

TEST(RewriteConfig, KeepsOtherLinesAndAppendsTheFiveLines) {
    TempFolder folder;
    folder.Write(u"/config.cfg",
                 "// written by the game\r\ndeveloper \"0\"\r\nsensitivity \"3\"\r\nname "
                 "\"old\"\r\ncl_showfps \"1\"\r\n");
    RewriteConfig(folder.path(), Chosen(1, 0, 0, u"new"), u"5");
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "// written by the game\r\ndeveloper \"0\"\r\ncl_showfps \"1\"\r\n"
              "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
              "sensitivity \"5\"\r\nname \"new\"\r\n");
}

TEST(RewriteConfig, EmptyFileGetsExactlyTheFiveLinesAndASecondRewriteChangesNothing) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "");
    RewriteConfig(folder.path(), Chosen(0, 1, 1, u"玩家 \"x\""), u" 7 ");
    const std::string expected =
        "hud_fastswitch \"0\"\r\nhud_centerid \"1\"\r\nsetinfo lefthand \"1\"\r\n"
        "sensitivity \" 7 \"\r\nname \"\xcd\xe6\xbc\xd2 \"x\"\"\r\n";
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
    RewriteConfig(folder.path(), Chosen(0, 1, 1, u"玩家 \"x\""), u" 7 ");
    EXPECT_EQ(folder.Read(u"/config.cfg"), expected);
}

TEST(RewriteConfig, CarriesLinesThatAreNotGbkOverByteForByte) {
    TempFolder folder;
    // A UTF-8 name bind from another tool, stray binary bytes, an unquoted fast switch, a key
    // with a leading blank: none is the tool's, so each keeps its exact bytes.
    const std::string foreign =
        "bind \"k\" \"say \xe4\xbd\xa0\xe5\xa5\xbd\"\r\n\xff\xfe\x80\x01 junk\r\n"
        "hud_fastswitch 1\r\n Hud_fastswitch \"1\"\r\n";
    folder.Write(u"/config.cfg", foreign);
    RewriteConfig(folder.path(), Chosen(0, 0, 0, u"p"), u"3");
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "bind \"k\" \"say \xe4\xbd\xa0\xe5\xa5\xbd\"\r\n\xff\xfe\x80\x01 junk\r\n"
              " Hud_fastswitch \"1\"\r\nhud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n"
              "setinfo lefthand \"0\"\r\nsensitivity \"3\"\r\nname \"p\"\r\n");
}

TEST(RewriteConfig, LfOnlyFileFromLinuxLosesItsOldSettingLines) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "bind \"w\" \"+forward\"\nname \"old\"\nsensitivity \"9\"\n");
    RewriteConfig(folder.path(), Chosen(0, 0, 0, u"old"), u"9");
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "bind \"w\" \"+forward\"\r\nhud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n"
              "setinfo lefthand \"0\"\r\nsensitivity \"9\"\r\nname \"old\"\r\n");
}

TEST(RewriteConfig, NameOutsideGbkStopsBeforeAnythingIsWritten) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"old\"\r\n");
    EXPECT_THROW(RewriteConfig(folder.path(), Chosen(1, 1, 1, u"A\U0001F600"), u"5"),
                 UnencodableText);
    EXPECT_EQ(folder.Read(u"/config.cfg"), "name \"old\"\r\n");
}

TEST(RewriteConfig, ReadOnlyConfigIsRewrittenAndLeftWritable) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"old\"\r\n");
    namespace fs = std::filesystem;
    fs::permissions(folder.Native(u"/config.cfg"), fs::perms::owner_read,
                    fs::perm_options::replace);
    RewriteConfig(folder.path(), Chosen(0, 0, 0, u"new"), u"4");
    EXPECT_NE(fs::status(folder.Native(u"/config.cfg")).permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_EQ(folder.Read(u"/config.cfg").substr(0, 20), "hud_fastswitch \"0\"\r\n");
}

TEST(RewriteConfig, MissingConfigIsAReadErrorAndCreatesNothing) {
    TempFolder folder;
    try {
        RewriteConfig(folder.path(), Chosen(0, 0, 0, u"p"), u"3");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileAction::Read);
    }
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace tavrik
