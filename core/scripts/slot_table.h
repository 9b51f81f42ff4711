#pragma once
// The seven one-key buy slots and their stored form: seven state lines at the top of the script
// file, "//" followed by the six values of a row, each after one blank.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_version.h"

namespace tavrik {

inline constexpr int kSlotRows = 7;
inline constexpr int kSlotColumns = 6;

// Column 0: the state of the row's box (0 unticked, 1 ticked, 2 greyed; any value but 0 counts
// as enabled). Columns 1 to 5: the chosen index of primary, secondary, armour, grenades and
// equipment in the buy catalogue. Row r is slot r + 1.
using SlotRow = std::array<std::int16_t, kSlotColumns>;
using SlotTable = std::array<SlotRow, kSlotRows>;

inline constexpr int kEnabledColumn = 0;

void SetDefaultSlots(SlotTable& slots);
SlotTable DefaultSlots();

// True when the value is one the column can hold: 0 to 2 for the enabled state, an index of
// a choice the version sells of the column's buy category otherwise.
bool InColumnRange(int column, int value, GameVersion version);
bool InRanges(const SlotTable& slots, GameVersion version);

// The seven state lines, each ended by CR LF.
std::u16string StateLinesText(const SlotTable& slots);

// A word of a state line as a value: an optional minus and decimal digits only, within the
// range of a 16-bit signed integer.
std::optional<std::int16_t> ParseSlotValue(std::u16string_view word);

// The table from the first seven lines, or nothing when a line is missing or malformed: shorter
// than 4 characters, not 6 words after its first 3 characters, a word that is not a value, or a
// value outside its column's range for the version. The first 3 characters are skipped
// whatever they are.
std::optional<SlotTable> ParseStateLines(const std::vector<std::u16string>& lines,
                                         GameVersion version);

// The table as the script file in the game folder stores it, or the default slots when the
// file is missing, unreadable or malformed. Never reports anything.
SlotTable LoadSlots(const std::u16string& gameFolder, GameVersion version);

}  // namespace tavrik
