#include "scripts/slot_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/gbk_text.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

using test::Lines;
using test::TempFolder;

// The later text constants and kLoadCases are built from this one at start-up, in order of
// definition, so it has to stay above them.
const std::u16string kDefaultStateLines =
    u"// 1 0 3 0 0 0\r\n"
    u"// 1 1 0 2 5 0\r\n"
    u"// 1 6 0 2 5 0\r\n"
    u"// 1 7 0 2 5 0\r\n"
    u"// 1 8 0 2 5 0\r\n"
    u"// 1 9 0 2 5 0\r\n"
    u"// 1 11 0 2 5 0\r\n";

TEST(SlotTable, DefaultsAreTheSevenBuySlotsOfTheEditor) {
    SlotTable slots;
    // -7 occurs in no default row, so a cell that SetDefaultSlots left unset would show up in the
    // comparison.
    for (SlotRow& row : slots)
        row.fill(-7);
    SetDefaultSlots(slots);
    const SlotTable expected = {{
        {1, 0, 3, 0, 0, 0},
        {1, 1, 0, 2, 5, 0},
        {1, 6, 0, 2, 5, 0},
        {1, 7, 0, 2, 5, 0},
        {1, 8, 0, 2, 5, 0},
        {1, 9, 0, 2, 5, 0},
        {1, 11, 0, 2, 5, 0},
    }};
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(DefaultSlots(), expected);
}

TEST(StateLines, DefaultsGiveTheSevenLines) {
    EXPECT_EQ(StateLinesText(DefaultSlots()), kDefaultStateLines);
}

TEST(StateLines, ValuesAreDecimalWithoutPaddingAndWithMinus) {
    SlotTable slots{};
    slots[0] = {2, 16, 6, 2, 11, 3};
    // The extremes of a 16-bit value are fine here: StateLinesText writes what the table holds and
    // does not check the ranges that parsing demands.
    slots[6] = {-32768, 32767, -1, 10, 100, 0};
    EXPECT_EQ(StateLinesText(slots),
              u"// 2 16 6 2 11 3\r\n"
              u"// 0 0 0 0 0 0\r\n"
              u"// 0 0 0 0 0 0\r\n"
              u"// 0 0 0 0 0 0\r\n"
              u"// 0 0 0 0 0 0\r\n"
              u"// 0 0 0 0 0 0\r\n"
              u"// -32768 32767 -1 10 100 0\r\n");
}

TEST(StateLines, EveryTableWithinRangesSurvivesTheRoundTrip) {
    // highest has no defined content until the loop below fills it; zeros is zeroed by its braces.
    SlotTable highest, zeros{}, mixed = DefaultSlots();
    for (SlotRow& row : highest)
        row = {2, 16, 6, 2, 11, 3};
    mixed[1] = {0, 16, 6, 2, 11, 3};
    mixed[3] = {2, 10, 1, 1, 10, 2};
    mixed[5] = {0, 0, 0, 0, 0, 0};
    for (const SlotTable& slots : {highest, zeros, mixed, DefaultSlots()}) {
        EXPECT_EQ(ParseStateLines(Lines(StateLinesText(slots)), GameVersion::Older), slots);
        EXPECT_EQ(ParseStateLines(Lines(StateLinesText(slots)), GameVersion::Cs16), slots);
    }
    // The three primary items of 1.6 come back in a 1.6 folder only.
    SlotTable cs16 = highest;
    // Index 1 of a row is the primary item. With 17 in row 0 and 19 in row 4 the same text parses
    // for Cs16, while for Older the result is nullopt for the whole table, not a table with two
    // rows replaced.
    cs16[0][1] = 17;
    cs16[4][1] = 19;
    EXPECT_EQ(ParseStateLines(Lines(StateLinesText(cs16)), GameVersion::Cs16), cs16);
    EXPECT_EQ(ParseStateLines(Lines(StateLinesText(cs16)), GameVersion::Older), std::nullopt);
}

struct ValueCase {
    std::u16string_view word;
    std::optional<std::int16_t> value;
};

// The limits differ by sign: 32768 is refused but -32768 is a value. A missing value must stay
// distinct from zero, so "0" gives 0 while "" and "-" give nullopt.
TEST(StateLines, OnlyDecimalIntegersWithinSixteenBitsAreValues) {
    const ValueCase cases[] = {
        {u"0", 0},
        {u"7", 7},
        {u"-1", -1},
        {u"016", 16},
        {u"32767", 32767},
        {u"-32768", -32768},
        {u"-0", 0},
        {u"32768", std::nullopt},
        {u"-32769", {}},
        {u"99999999999", {}},
        {u"", {}},
        {u"-", {}},
        {u"+1", {}},
        {u"1.0", {}},
        {u"1e2", {}},
        {u"&H10", {}},
        {u"x", {}},
        {u"１", {}},
        {u"1-", {}},
        {u"--1", {}},
        // Leading zeros are no overflow, however many (found by the state-line fuzzer).
        {u"0000000000000000000000005", 5},
        {u"-00000000000000000032768", -32768},
    };
    for (const ValueCase& c : cases) {
        std::u16string word(c.word);
        SCOPED_TRACE(test::Utf8(word));
        EXPECT_EQ(ParseSlotValue(c.word), c.value);
    }
}

// Builds the expected table for a text in which one line differs from the defaults; row counts
// from 0 to 6, like the lines.
SlotTable WithRow(int row, SlotRow values) {
    SlotTable slots = DefaultSlots();
    slots[row] = values;
    return slots;
}

// The version comes last with a default, so a case names it just when it needs the 1.6 ranges.
struct LoadCase {
    const char* name;
    std::u16string text;  // written in GBK; the file is missing when this is "missing"
    SlotTable expected;
    GameVersion version = GameVersion::Older;
};

// Rows 1 to 6 of the default text. The first line has 14 characters, so find gives 14 and the copy
// starts at 16, after the CR LF.
const std::u16string kSixLines = kDefaultStateLines.substr(kDefaultStateLines.find(u"\r\n") + 2);

// Replaces row 0 and leaves rows 1 to 6 at their defaults, which is why the matching expectation
// is WithRow(0, ...).
std::u16string FirstLineThenDefaults(std::u16string_view first) {
    return std::u16string(first) + u"\r\n" + kSixLines;
}

// The replaced line keeps its place even when it is empty: row 3 set to "" leaves a blank fourth
// line instead of moving the later rows up.
std::u16string DefaultsWithLine(int row, std::u16string_view line) {
    std::vector<std::u16string> lines = Lines(kDefaultStateLines);
    lines[row] = line;
    std::u16string text;
    for (const std::u16string& each : lines)
        text += each + u"\r\n";
    return text;
}

// Together the cases pin the highest accepted values: 2, 16, 6, 2, 11 and 3 in column order, with
// 19 for the second column in a 1.6 folder. One more than any of these gives the defaults. Exactly
// one blank separates values, since a doubled or trailing blank yields an empty seventh word. The
// blank cases start with 0 where the default row has 1, so a lenient parser would be noticed.
const LoadCase kLoadCases[] = {
    {"missing file", u"missing", DefaultSlots()},
    {"default state lines", kDefaultStateLines, DefaultSlots()},
    {"last entries of every category", FirstLineThenDefaults(u"// 0 16 6 2 11 3"),
     WithRow(0, {0, 16, 6, 2, 11, 3})},
    {"greyed box", FirstLineThenDefaults(u"// 2 1 1 1 1 1"), WithRow(0, {2, 1, 1, 1, 1, 1})},
    {"first three characters are anything", FirstLineThenDefaults(u"ab 0 5 3 0 0 0"),
     WithRow(0, {0, 5, 3, 0, 0, 0})},
    {"first three characters count as characters, not bytes",
     FirstLineThenDefaults(u"设置一0 2 0 0 0 0"), WithRow(0, {0, 2, 0, 0, 0, 0})},
    {"aliases after the state lines",
     kDefaultStateLines + u"alias mcancel \"xcancel; xcancel\"\r\n// 0 0 0 0 0 0\r\n\r\n",
     DefaultSlots()},
    {"unticked row", DefaultsWithLine(0, u"// 0 0 3 0 0 0"), WithRow(0, {0, 0, 3, 0, 0, 0})},
    {"fourth line empty", DefaultsWithLine(3, u""), DefaultSlots()},
    {"blank after the last value", FirstLineThenDefaults(u"// 0 0 3 0 0 0 "), DefaultSlots()},
    {"two blanks between values", FirstLineThenDefaults(u"// 0 0  3 0 0 0"), DefaultSlots()},
    {"three characters", FirstLineThenDefaults(u"// "), DefaultSlots()},
    {"four characters, one word", FirstLineThenDefaults(u"// 5"), DefaultSlots()},
    {"five values", DefaultsWithLine(6, u"// 0 11 0 2 5"), DefaultSlots()},
    {"empty file", u"", DefaultSlots()},
    {"six state lines only", kSixLines, DefaultSlots()},
    {"word with a plus sign", DefaultsWithLine(2, u"// +1 6 0 2 5 0"), DefaultSlots()},
    {"word that is not a number", DefaultsWithLine(2, u"// 1 six 0 2 5 0"), DefaultSlots()},
    {"value beyond sixteen bits", DefaultsWithLine(2, u"// 1 65542 0 2 5 0"), DefaultSlots()},
    {"box state 3", DefaultsWithLine(2, u"// 3 6 0 2 5 0"), DefaultSlots()},
    {"box state -1", DefaultsWithLine(2, u"// -1 6 0 2 5 0"), DefaultSlots()},
    {"no selection", DefaultsWithLine(2, u"// 0 -1 0 2 5 0"), DefaultSlots()},
    {"primary 17", DefaultsWithLine(2, u"// 1 17 0 2 5 0"), DefaultSlots()},
    {"secondary 7", DefaultsWithLine(2, u"// 1 6 7 2 5 0"), DefaultSlots()},
    {"armour 3", DefaultsWithLine(2, u"// 1 6 0 3 5 0"), DefaultSlots()},
    {"grenades 12", DefaultsWithLine(2, u"// 1 6 0 2 12 0"), DefaultSlots()},
    {"equipment 4", DefaultsWithLine(2, u"// 1 6 0 2 5 4"), DefaultSlots()},
    {"primary 18 in a 1.6 folder", DefaultsWithLine(2, u"// 1 18 0 2 5 0"),
     WithRow(2, {1, 18, 0, 2, 5, 0}), GameVersion::Cs16},
    {"primary 19 in a 1.6 folder", DefaultsWithLine(2, u"// 1 19 6 2 11 3"),
     WithRow(2, {1, 19, 6, 2, 11, 3}), GameVersion::Cs16},
    {"primary 19 in an older folder", DefaultsWithLine(2, u"// 1 19 0 2 5 0"), DefaultSlots()},
    {"primary 20 in a 1.6 folder", DefaultsWithLine(2, u"// 1 20 0 2 5 0"), DefaultSlots(),
     GameVersion::Cs16},
    {"secondary 7 in a 1.6 folder", DefaultsWithLine(2, u"// 1 6 7 2 5 0"), DefaultSlots(),
     GameVersion::Cs16},
};

TEST(LoadSlots, ReadsWellFormedStateLinesAndOtherwiseGivesTheDefaults) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.text != u"missing")
            folder.Write(u"/tavrik.cfg", EncodeGbkStrict(c.text));
        EXPECT_EQ(LoadSlots(folder.Path(), c.version), c.expected);
    }
}

// The rows read before a bad line are dropped too: the table is the defaults, all seven rows.
TEST(LoadSlots, BadLineDropsTheRowsReadBeforeIt) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg",
                 "// 0 16 6 2 11 3\r\n// 0 16 6 2 11 3\r\n// 0 16 6 2 11 3\r\n\r\n"
                 "// 0 16 6 2 11 3\r\n// 0 16 6 2 11 3\r\n// 0 16 6 2 11 3\r\n");
    EXPECT_EQ(LoadSlots(folder.Path(), GameVersion::Older), DefaultSlots());
}

TEST(LoadSlots, FolderInPlaceOfTheScriptFileGivesTheDefaults) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Native(u"/tavrik.cfg"));
    EXPECT_EQ(LoadSlots(folder.Path(), GameVersion::Older), DefaultSlots());
}

TEST(LoadSlots, ReadingCreatesNoFile) {
    TempFolder folder;
    LoadSlots(folder.Path(), GameVersion::Cs16);
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace tavrik
