#include "scripts/buy_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrik {
namespace {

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

TEST(BuyCatalogue, EntriesShowAndBuyAsTheGameMenusNumberThem) {
    for (const CatalogueEntry& entry : kEntries) {
        SCOPED_TRACE(static_cast<int>(entry.category) * 100 + entry.index);
        EXPECT_EQ(DisplayTexts(entry.category)[entry.index], entry.text);
        EXPECT_EQ(CommandStrings(entry.category)[entry.index], entry.command);
    }
}

TEST(BuyCatalogue, CategoriesHaveTheirSizesInColumnOrder) {
    const int sizes[] = {17, 7, 3, 12, 4};
    for (int column = 1; column <= kBuyCategoryCount; ++column) {
        BuyCategory category = CategoryOfColumn(column);
        EXPECT_EQ(ChoiceCount(category), sizes[column - 1]);
        EXPECT_EQ(CommandStrings(category).size(), DisplayTexts(category).size());
    }
    EXPECT_EQ(CategoryOfColumn(1), BuyCategory::Primary);
    EXPECT_EQ(CategoryOfColumn(5), BuyCategory::Equip);
    EXPECT_THROW(CategoryOfColumn(0), std::out_of_range);
    EXPECT_THROW(CategoryOfColumn(6), std::out_of_range);
}

// Command strings are joined end to end into one alias, so each must end in ";" with no blank
// around any ";".
TEST(BuyCatalogue, CommandStringsJoinEndToEnd) {
    for (int column = 1; column <= kBuyCategoryCount; ++column) {
        std::span<const std::u16string_view> commands = CommandStrings(CategoryOfColumn(column));
        EXPECT_TRUE(commands[0].empty());
        for (size_t index = 1; index < commands.size(); ++index) {
            std::u16string_view command = commands[index];
            SCOPED_TRACE(column * 100 + static_cast<int>(index));
            ASSERT_FALSE(command.empty());
            EXPECT_EQ(command.back(), u';');
            EXPECT_EQ(command.find(u"; "), std::u16string_view::npos);
            EXPECT_EQ(command.find(u" ;"), std::u16string_view::npos);
        }
    }
}

// The weapon entries reopen the buy menu and pick 6 (primary ammunition) or 7 (secondary).
TEST(BuyCatalogue, WeaponsBuyTheirOwnAmmunition) {
    for (size_t index = 1; index < PrimaryCmds.size(); ++index)
        EXPECT_TRUE(PrimaryCmds[index].ends_with(u";buy;menuselect 6;")) << index;
    for (size_t index = 1; index < SecondaryCmds.size(); ++index)
        EXPECT_TRUE(SecondaryCmds[index].starts_with(u"buy;menuselect 1;") &&
                    SecondaryCmds[index].ends_with(u";buy;menuselect 7;"))
            << index;
}

}  // namespace
}  // namespace tavrik
