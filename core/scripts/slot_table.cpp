/*
 * Turns the slot table into state lines and back. StateLinesText writes what ParseStateLines
 * reads, and the parser puts each word through ParseSlotValue and then InColumnRange, so a table
 * it returns passes InRanges for the same version. One bad line rejects the whole table, and
 * LoadSlots then falls back to the defaults.
 */
#include "scripts/slot_table.h"

#include <algorithm>
#include <limits>

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "scripts/buy_catalogue.h"
#include "scripts/words.h"

namespace tavrik {
namespace {

// Slot 1 buys only choice 3 of the secondary column; slot 2 takes primary 1, armour 2 and grenades
// 5. A 0 buys nothing in its column.
constexpr SlotTable kDefaultSlots = {{
    {1, 0, 3, 0, 0, 0},
    {1, 1, 0, 2, 5, 0},
    {1, 6, 0, 2, 5, 0},
    {1, 7, 0, 2, 5, 0},
    {1, 8, 0, 2, 5, 0},
    {1, 9, 0, 2, 5, 0},
    {1, 11, 0, 2, 5, 0},
}};

// A state line is "//", then " " and a value for each column.
constexpr size_t kStateLinePrefix = 3;
constexpr size_t kShortestStateLine = 4;

// Digits and the minus sign are ASCII, so each char widens to the same UTF-16 character.
std::u16string Decimal(int value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

void SetDefaultSlots(SlotTable& slots) {
    slots = kDefaultSlots;
}

SlotTable DefaultSlots() {
    return kDefaultSlots;
}

// Column 0 holds a state, not a buy choice, so it is answered before a category is looked up.
bool InColumnRange(int column, int value, GameVersion version) {
    if (column == kEnabledColumn)
        return value >= 0 && value <= 2;
    return value >= 0 && value < ChoiceCount(CategoryOfColumn(column), version);
}

bool InRanges(const SlotTable& slots, GameVersion version) {
    for (const SlotRow& row : slots)
        for (int column = 0; column < kSlotColumns; ++column)
            if (!InColumnRange(column, row[column], version))
                return false;
    return true;
}

std::u16string StateLinesText(const SlotTable& slots) {
    std::u16string text;
    for (const SlotRow& row : slots) {
        text += u"//";
        for (std::int16_t value : row) {
            text += u' ';
            text += Decimal(value);
        }
        text += u"\r\n";
    }
    return text;
}

// "-32768" loses its sign, passes the loop as 32768 and is negated into range; "32768" passes the
// loop too but fails the test against the maximum. A lone "-" has no digits left and gives
// nothing.
std::optional<std::int16_t> ParseSlotValue(std::u16string_view word) {
    bool negative = !word.empty() && word.front() == u'-';
    if (negative)
        word.remove_prefix(1);
    if (word.empty())
        return std::nullopt;
    long value = 0;
    for (char16_t c : word) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Stops long runs of digits before they overflow; 32768 is still needed for -32768.
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::optional<SlotTable> ParseStateLines(const std::vector<std::u16string>& lines,
                                         GameVersion version) {
    if (lines.size() < static_cast<size_t>(kSlotRows))
        return std::nullopt;
    SlotTable slots{};
    for (int row = 0; row < kSlotRows; ++row) {
        const std::u16string& line = lines[row];
        // Must precede the substr below, which throws std::out_of_range when the line is shorter
        // than the prefix.
        if (line.size() < kShortestStateLine)
            return std::nullopt;
        std::vector<Word> words =
            SplitWords(std::u16string_view(line).substr(kStateLinePrefix), u' ');
        // A doubled or trailing blank makes an empty word: "// 1  0 3 0 0 0" splits into 7 words
        // and is rejected.
        if (words.size() != static_cast<size_t>(kSlotColumns))
            return std::nullopt;
        for (int column = 0; column < kSlotColumns; ++column) {
            std::optional<std::int16_t> value = ParseSlotValue(words[column].Value());
            // A value the editor cannot show, or that names no item the game sells (a 1.6
            // weapon in an older game), is as malformed as a missing one.
            if (!value || !InColumnRange(column, *value, version))
                return std::nullopt;
            slots[row][column] = *value;
        }
    }
    return slots;
}

SlotTable LoadSlots(const std::u16string& gameFolder, GameVersion version) {
    const std::u16string path = FilePath(gameFolder, kScriptFile);
    if (!FileExists(path))
        return DefaultSlots();
    std::vector<std::u16string> lines;
    try {
        lines = ReadFirstLines(path, kSlotRows);
    } catch (const FileError&) {
        // Gone or locked between the probe and the read: as if it were missing.
        return DefaultSlots();
    }
    return ParseStateLines(lines, version).value_or(DefaultSlots());
}

}  // namespace tavrik
