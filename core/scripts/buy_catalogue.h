#pragma once
// What a one-key buy slot can buy: five categories, each an ordered list of choices known by
// their index. A choice has a display text (shown in the editor's lists) and a command string
// (the console commands that buy it). Index 0 of every category is "无" with the empty command,
// so a category left at 0 adds nothing to a buy alias.
//
// The commands depend on the game's version. Up to 1.5 they drive the buy menus item by item
// ("buy;menuselect 4;menuselect 1;..."). 1.6 ignores "menuselect" in its graphical buy menus and
// numbers its text menus per team, but has one command per item ("ak47;primammo;"), which the
// game refuses, with its own message, to the team that may not buy the item. 1.6 also sells
// three primary items more; they follow the others, so a stored index means the same item in
// every version.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "files/game_identity.h"
#include "files/game_version.h"

namespace tavrik {

// The categories in the column order of the slot table (columns 1 to 5).
enum class BuyCategory { Primary, Secondary, Armor, Grenade, Equip };
inline constexpr int kBuyCategoryCount = 5;

// The primary items every version sells; 1.6 sells kCs16PrimaryCount.
inline constexpr size_t kOlderPrimaryCount = 17;
inline constexpr size_t kCs16PrimaryCount = 20;

// The tactical shield, the last primary item of 1.6. The game sells it to no one who holds the
// Dual Elites, and no Elites to one who holds it; it is held beside the pistol.
inline constexpr int kShieldIndex = 19;

// The display texts of every item the catalogue knows, whichever version sells it.
extern const std::array<std::u16string_view, kCs16PrimaryCount> PrimaryTexts;
extern const std::array<std::u16string_view, 7> SecondaryTexts;
extern const std::array<std::u16string_view, 3> ArmorTexts;
extern const std::array<std::u16string_view, 12> GrenadeTexts;
extern const std::array<std::u16string_view, 4> EquipTexts;

// The buy-menu sequences of the versions before 1.6.
extern const std::array<std::u16string_view, kOlderPrimaryCount> PrimaryCmds;
extern const std::array<std::u16string_view, 7> SecondaryCmds;
extern const std::array<std::u16string_view, 3> ArmorCmds;
extern const std::array<std::u16string_view, 12> GrenadeCmds;
extern const std::array<std::u16string_view, 4> EquipCmds;

// The item commands of 1.6.
extern const std::array<std::u16string_view, kCs16PrimaryCount> Cs16PrimaryCmds;
extern const std::array<std::u16string_view, 7> Cs16SecondaryCmds;
extern const std::array<std::u16string_view, 3> Cs16ArmorCmds;
extern const std::array<std::u16string_view, 12> Cs16GrenadeCmds;
extern const std::array<std::u16string_view, 4> Cs16EquipCmds;

// The display texts of every item of a category the catalogue knows, in index order: what an
// index names, in any version.
std::span<const std::u16string_view> DisplayTexts(BuyCategory category);

// The choices the version sells, in index order: their display texts and their command
// strings, both of ChoiceCount(category, version) entries.
std::span<const std::u16string_view> DisplayTexts(BuyCategory category, GameVersion version);
std::span<const std::u16string_view> CommandStrings(BuyCategory category, GameVersion version);

// Number of choices the version sells of a category; valid indexes are 0 to count - 1.
int ChoiceCount(BuyCategory category, GameVersion version);

// Who may buy a choice in 1.6, where the two teams have weapons of their own.
enum class BuyTeam {
    Both,
    CounterTerrorists,
    Terrorists,
    // "拆弹+夜视": the goggles sell to both, the defuse kit to the counter-terrorists only.
    KitForCounterTerrorists,
};
// Throws std::out_of_range on an index outside DisplayTexts(category).
BuyTeam TeamOf(BuyCategory category, int index);

// An item of the editor's list of a category: its display text and, where the game tells the
// player that the item is not for the team, who may buy it.
struct BuyListItem {
    std::u16string_view text;
    BuyTeam team = BuyTeam::Both;
};

// What the editor's list of a category offers in the game, in index order: the choices its
// version sells (DisplayTexts), each with its team (TeamOf) in 1.6, which refuses a one-team item
// to the other team with its own message; every item Both in the versions before.
std::vector<BuyListItem> BuyListItems(BuyCategory category, const GameIdentity& game);

// The category of slot-table column 1 to 5.
BuyCategory CategoryOfColumn(int column);

}  // namespace tavrik
