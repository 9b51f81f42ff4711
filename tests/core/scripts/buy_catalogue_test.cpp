#include "scripts/buy_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrik {
namespace {

// One expected catalogue entry: where it stands, what is shown and what is sent to the console in
// the versions before 1.6.
struct CatalogueEntry {
    BuyCategory category;
    int index;
    std::u16string_view text;
    std::u16string_view command;
};

// The first, the last and the choices whose menu numbers are easiest to get wrong.
const CatalogueEntry kEntries[] = {
    {BuyCategory::Primary, 0, u"无", u""},
    {BuyCategory::Primary, 1, u"SMG(MP5)", u"buy;menuselect 3;menuselect 1;buy;menuselect 6;"},
    {BuyCategory::Primary, 5, u"K#M UMP45", u"buy;menuselect 3;menuselect 5;buy;menuselect 6;"},
    {BuyCategory::Primary, 11, u"Magnum(AWP)", u"buy;menuselect 4;menuselect 6;buy;menuselect 6;"},
    {BuyCategory::Primary, 13, u"Krieg 550", u"buy;menuselect 4;menuselect 8;buy;menuselect 6;"},
    {BuyCategory::Primary, 14, u"12 Gauge", u"buy;menuselect 2;menuselect 1;buy;menuselect 6;"},
    {BuyCategory::Primary, 15, u"Auto Shotgun", u"buy;menuselect 2;menuselect 2;buy;menuselect 6;"},
    {BuyCategory::Primary, 16, u"ESM249(SAW)", u"buy;menuselect 5;menuselect 1;buy;menuselect 6;"},
    {BuyCategory::Secondary, 0, u"无", u""},
    {BuyCategory::Secondary, 1, u"K&M .45", u"buy;menuselect 1;menuselect 1;buy;menuselect 7;"},
    {BuyCategory::Secondary, 5, u".40 Daul", u"buy;menuselect 1;menuselect 5;buy;menuselect 7;"},
    {BuyCategory::Secondary, 6, u"Five-Seven", u"buy;menuselect 1;menuselect 6;buy;menuselect 7;"},
    {BuyCategory::Armor, 0, u"无", u""},
    {BuyCategory::Armor, 1, u"护甲", u"buyequip;menuselect 1;"},
    {BuyCategory::Armor, 2, u"护甲+头盔", u"buyequip;menuselect 2;"},
    {BuyCategory::Grenade, 0, u"无", u""},
    {BuyCategory::Grenade, 1, u"1手雷", u"buyequip;menuselect 4;"},
    {BuyCategory::Grenade, 2, u"1闪光雷", u"buyequip;menuselect 3;"},
    {BuyCategory::Grenade, 8, u"1雷2闪1烟",
     u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;"},
    {BuyCategory::Grenade, 11, u"2闪1烟",
     u"buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;"},
    {BuyCategory::Equip, 0, u"无", u""},
    {BuyCategory::Equip, 1, u"拆弹器", u"buyequip;menuselect 6;"},
    {BuyCategory::Equip, 3, u"拆弹+夜视", u"buyequip;menuselect 6;buyequip;menuselect 7;"},
};

// Text and command are looked up with the same index, so a row missing from just one of the two
// lists shows up as a mismatch further down.
TEST(BuyCatalogue, EntriesShowAndBuyAsTheGameMenusNumberThem) {
    for (const CatalogueEntry& entry : kEntries) {
        // Packs category and index into one number for the trace. The category values start at 0,
        // so the grenade choice 11 shows as 311.
        SCOPED_TRACE(static_cast<int>(entry.category) * 100 + entry.index);
        EXPECT_EQ(DisplayTexts(entry.category, GameVersion::Older)[entry.index], entry.text);
        EXPECT_EQ(CommandStrings(entry.category, GameVersion::Older)[entry.index], entry.command);
    }
}

// Takes the category from its column, the way a slot row is laid out, so the order of the columns
// is tested along with the sizes.
TEST(BuyCatalogue, CategoriesHaveTheirSizesInColumnOrder) {
    // 1.6 sells three primary items more, after the others.
    const int older[] = {17, 7, 3, 12, 4};
    // The sizes include the empty choice at index 0. Primary goes from 17 to 20, which makes 17,
    // 18 and 19 the indices that exist in 1.6 only.
    const int cs16[] = {20, 7, 3, 12, 4};
    // Columns run from 1, because column 0 of a slot row holds the enabled flag; the arrays above
    // start at 0, hence column - 1.
    for (int column = 1; column <= kBuyCategoryCount; ++column) {
        BuyCategory category = CategoryOfColumn(column);
        EXPECT_EQ(ChoiceCount(category, GameVersion::Older), older[column - 1]);
        EXPECT_EQ(ChoiceCount(category, GameVersion::Cs16), cs16[column - 1]);
        // Without a version the 1.6 list is meant, the longest one.
        EXPECT_EQ(DisplayTexts(category).size(), cs16[column - 1]);
        for (GameVersion version : {GameVersion::Older, GameVersion::Cs16}) {
            // Both lists are read with one index, so different lengths would let a valid choice
            // run past the end of the shorter.
            EXPECT_EQ(CommandStrings(category, version).size(),
                      DisplayTexts(category, version).size());
            // An index names the same item whatever the version.
            EXPECT_TRUE(std::ranges::equal(
                DisplayTexts(category, version),
                DisplayTexts(category).first(DisplayTexts(category, version).size())));
        }
    }
    // Pins both ends of the mapping by name; the sizes alone could not tell Primary from another
    // category of equal length.
    EXPECT_EQ(CategoryOfColumn(1), BuyCategory::Primary);
    EXPECT_EQ(CategoryOfColumn(5), BuyCategory::Equip);
    // Column 0 is no category and 6 is one past the last, so both must be refused.
    EXPECT_THROW(CategoryOfColumn(0), std::out_of_range);
    EXPECT_THROW(CategoryOfColumn(6), std::out_of_range);
}

// Command strings are joined end to end into one alias, so each must end in ";" with no blank
// around any ";".
TEST(BuyCatalogue, CommandStringsJoinEndToEnd) {
    for (GameVersion version : {GameVersion::Older, GameVersion::Cs16}) {
        for (int column = 1; column <= kBuyCategoryCount; ++column) {
            // The span refers to the catalogue's own table, and the loop reads it without copying.
            std::span<const std::u16string_view> commands =
                CommandStrings(CategoryOfColumn(column), version);
            // Nothing chosen must add nothing to the alias, not even a lone ";".
            EXPECT_TRUE(commands[0].empty());
            // Starts at 1 because the empty command at index 0 would fail the checks on the last
            // character.
            for (size_t index = 1; index < commands.size(); ++index) {
                std::u16string_view command = commands[index];
                // Here the number is built from the column, which starts at 1, so grenade choice
                // 11 shows as 411.
                SCOPED_TRACE(column * 100 + static_cast<int>(index));
                // Must stop the test when it fails: back() on an empty view is undefined.
                ASSERT_FALSE(command.empty());
                EXPECT_EQ(command.back(), u';');
                EXPECT_EQ(command.find(u"; "), std::u16string_view::npos);
                EXPECT_EQ(command.find(u" ;"), std::u16string_view::npos);
            }
        }
    }
}

// Names an item by category and index in the unversioned list, with the team that can buy it.
struct TeamCase {
    BuyCategory category;
    int index;
    BuyTeam team;
};

// The items 1.6 sells to one team only; every other item sells to both.
const TeamCase kOneTeamItems[] = {
    {BuyCategory::Primary, 2, BuyTeam::CounterTerrorists},      // Schmidt MP
    {BuyCategory::Primary, 4, BuyTeam::Terrorists},             // Mac-10
    {BuyCategory::Primary, 6, BuyTeam::Terrorists},             // CV-47(AK47)
    {BuyCategory::Primary, 7, BuyTeam::Terrorists},             // Krieg 552
    {BuyCategory::Primary, 8, BuyTeam::CounterTerrorists},      // M4A1
    {BuyCategory::Primary, 9, BuyTeam::CounterTerrorists},      // Bullpup
    {BuyCategory::Primary, 12, BuyTeam::Terrorists},            // D3AU1
    {BuyCategory::Primary, 13, BuyTeam::CounterTerrorists},     // Krieg 550
    {BuyCategory::Primary, 17, BuyTeam::CounterTerrorists},     // Clarion(FAMAS)
    {BuyCategory::Primary, 18, BuyTeam::Terrorists},            // Defender(Galil)
    {BuyCategory::Primary, 19, BuyTeam::CounterTerrorists},     // 战术盾牌
    {BuyCategory::Secondary, 5, BuyTeam::Terrorists},           // .40 Daul
    {BuyCategory::Secondary, 6, BuyTeam::CounterTerrorists},    // Five-Seven
    {BuyCategory::Equip, 1, BuyTeam::CounterTerrorists},        // 拆弹器
    {BuyCategory::Equip, 3, BuyTeam::KitForCounterTerrorists},  // 拆弹+夜视
};

// Goes through the whole catalogue and not just the table, so an item wrongly tied to one team is
// found as well as a missing restriction. A new item for one team needs a row in the table above.
TEST(BuyCatalogue, OneTeamItemsAreKnownAndTheRestSellToBoth) {
    for (int column = 1; column <= kBuyCategoryCount; ++column) {
        const BuyCategory category = CategoryOfColumn(column);
        // Index 0 is included: buying nothing is open to both teams.
        for (int index = 0; index < static_cast<int>(DisplayTexts(category).size()); ++index) {
            SCOPED_TRACE(column * 100 + index);
            // Both is the expected answer unless a row of the table says otherwise.
            BuyTeam expected = BuyTeam::Both;
            for (const TeamCase& c : kOneTeamItems)
                if (c.category == category && c.index == index)
                    expected = c.team;
            EXPECT_EQ(TeamOf(category, index), expected);
        }
        // The limits are those of the unversioned list, as TeamOf takes no version. For Primary,
        // 19 is the last valid index and 20 throws.
        EXPECT_THROW(TeamOf(category, -1), std::out_of_range);
        EXPECT_THROW(TeamOf(category, static_cast<int>(DisplayTexts(category).size())),
                     std::out_of_range);
    }
}

// The editor's lists: a 1.6 folder's hold its twenty primary items and say which are for one
// team; an older folder's hold the seventeen every version sells, none for one team.
TEST(BuyCatalogue, TheEditorsListsHoldWhatTheGameSellsWithItsTeams) {
    for (GameVersion version : {GameVersion::Older, GameVersion::Cs16}) {
        const bool cs16 = version == GameVersion::Cs16;
        SCOPED_TRACE(cs16);
        for (int column = 1; column <= kBuyCategoryCount; ++column) {
            const BuyCategory category = CategoryOfColumn(column);
            const std::vector<BuyListItem> items = BuyListItems(category, {version});
            ASSERT_EQ(items.size(), static_cast<size_t>(ChoiceCount(category, version)));
            for (size_t index = 0; index < items.size(); ++index) {
                EXPECT_EQ(items[index].text, DisplayTexts(category)[index]);
                BuyTeam expected = BuyTeam::Both;
                for (const TeamCase& c : kOneTeamItems)
                    if (cs16 && c.category == category && c.index == static_cast<int>(index))
                        expected = c.team;
                EXPECT_EQ(items[index].team, expected) << column << " " << index;
            }
        }
        EXPECT_EQ(BuyListItems(BuyCategory::Primary, {version}).size(), cs16 ? 20u : 17u);
    }
}

// The weapon entries reopen the buy menu and pick 6 (primary ammunition) or 7 (secondary).
TEST(BuyCatalogue, WeaponsBuyTheirOwnAmmunition) {
    // The leading ";" in the pattern makes sure the weapon's own command is closed before the menu
    // is opened a second time for the ammunition.
    for (size_t index = 1; index < PrimaryCmds.size(); ++index)
        EXPECT_TRUE(PrimaryCmds[index].ends_with(u";buy;menuselect 6;")) << index;
    // Pistols are also held to the first submenu at the start. Index 5 passes as "buy;menuselect
    // 1;menuselect 5;buy;menuselect 7;": submenu, weapon, then ammunition.
    for (size_t index = 1; index < SecondaryCmds.size(); ++index)
        EXPECT_TRUE(SecondaryCmds[index].starts_with(u"buy;menuselect 1;") &&
                    SecondaryCmds[index].ends_with(u";buy;menuselect 7;"))
            << index;
}

}  // namespace
}  // namespace tavrik
