#pragma once
// What a one-key buy slot can buy: five categories, each an ordered list of choices known by
// their index. A choice has a display text (shown in the editor's lists) and a command string
// (the console commands that buy it through the game's buy menus). Index 0 of every category
// is "无" with the empty command, so a category left at 0 adds nothing to a buy alias.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tavrik {

// The categories in the column order of the slot table (columns 1 to 5).
enum class BuyCategory { Primary, Secondary, Armor, Grenade, Equip };
inline constexpr int kBuyCategoryCount = 5;

extern const std::array<std::u16string_view, 17> PrimaryTexts;
extern const std::array<std::u16string_view, 7> SecondaryTexts;
extern const std::array<std::u16string_view, 3> ArmorTexts;
extern const std::array<std::u16string_view, 12> GrenadeTexts;
extern const std::array<std::u16string_view, 4> EquipTexts;

extern const std::array<std::u16string_view, 17> PrimaryCmds;
extern const std::array<std::u16string_view, 7> SecondaryCmds;
extern const std::array<std::u16string_view, 3> ArmorCmds;
extern const std::array<std::u16string_view, 12> GrenadeCmds;
extern const std::array<std::u16string_view, 4> EquipCmds;

// The display texts and the command strings of a category, in index order; both of the same
// size.
std::span<const std::u16string_view> DisplayTexts(BuyCategory category);
std::span<const std::u16string_view> CommandStrings(BuyCategory category);

// Number of choices of a category; valid indexes are 0 to size - 1.
int ChoiceCount(BuyCategory category);

// The category of slot-table column 1 to 5.
BuyCategory CategoryOfColumn(int column);

}  // namespace tavrik
