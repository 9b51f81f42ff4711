#include "scripts/buy_catalogue.h"

#include <stdexcept>

namespace tavrik {

// The buy menu numbers of the game: "buy" opens the menu, the first "menuselect" picks the
// weapon group, the second the weapon, and the second "buy;menuselect 6;" (primary) or
// "menuselect 7;" (secondary) buys its ammunition. "buyequip" picks from the equipment menu:
// 1 armour, 2 armour and helmet, 3 flash, 4 explosive, 5 smoke, 6 defuse kit, 7 night vision.

const std::array<std::u16string_view, 17> PrimaryTexts = {
    u"无",          u"SMG(MP5)",  u"Schmidt MP", u"ES C90",       u"Mac-10",      u"K#M UMP45",
    u"CV-47(AK47)", u"Krieg 552", u"M4A1",       u"Bullpup",      u"Schmidt",     u"Magnum(AWP)",
    u"D3AU1",       u"Krieg 550", u"12 Gauge",   u"Auto Shotgun", u"ESM249(SAW)",
};

const std::array<std::u16string_view, 7> SecondaryTexts = {
    u"无", u"K&M .45", u"9*19 mm", u"Night Hawk", u"228", u".40 Daul", u"Five-Seven",
};

const std::array<std::u16string_view, 3> ArmorTexts = {u"无", u"护甲", u"护甲+头盔"};

const std::array<std::u16string_view, 12> GrenadeTexts = {
    u"无",     u"1手雷",     u"1闪光雷",   u"1烟雾雷", u"2闪光雷", u"1雷1闪",
    u"1雷2闪", u"1雷1闪1烟", u"1雷2闪1烟", u"1雷1烟",  u"1闪1烟",  u"2闪1烟",
};

const std::array<std::u16string_view, 4> EquipTexts = {u"无", u"拆弹器", u"夜视仪", u"拆弹+夜视"};

const std::array<std::u16string_view, 17> PrimaryCmds = {
    u"",
    u"buy;menuselect 3;menuselect 1;buy;menuselect 6;",
    u"buy;menuselect 3;menuselect 2;buy;menuselect 6;",
    u"buy;menuselect 3;menuselect 3;buy;menuselect 6;",
    u"buy;menuselect 3;menuselect 4;buy;menuselect 6;",
    u"buy;menuselect 3;menuselect 5;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 1;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 2;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 3;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 4;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 5;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 6;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 7;buy;menuselect 6;",
    u"buy;menuselect 4;menuselect 8;buy;menuselect 6;",
    u"buy;menuselect 2;menuselect 1;buy;menuselect 6;",
    u"buy;menuselect 2;menuselect 2;buy;menuselect 6;",
    u"buy;menuselect 5;menuselect 1;buy;menuselect 6;",
};

const std::array<std::u16string_view, 7> SecondaryCmds = {
    u"",
    u"buy;menuselect 1;menuselect 1;buy;menuselect 7;",
    u"buy;menuselect 1;menuselect 2;buy;menuselect 7;",
    u"buy;menuselect 1;menuselect 3;buy;menuselect 7;",
    u"buy;menuselect 1;menuselect 4;buy;menuselect 7;",
    u"buy;menuselect 1;menuselect 5;buy;menuselect 7;",
    u"buy;menuselect 1;menuselect 6;buy;menuselect 7;",
};

const std::array<std::u16string_view, 3> ArmorCmds = {
    u"",
    u"buyequip;menuselect 1;",
    u"buyequip;menuselect 2;",
};

const std::array<std::u16string_view, 12> GrenadeCmds = {
    u"",
    u"buyequip;menuselect 4;",
    u"buyequip;menuselect 3;",
    u"buyequip;menuselect 5;",
    u"buyequip;menuselect 3;buyequip;menuselect 3;",
    u"buyequip;menuselect 4;buyequip;menuselect 3;",
    u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 3;",
    u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 5;",
    u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;",
    u"buyequip;menuselect 4;buyequip;menuselect 5;",
    u"buyequip;menuselect 3;buyequip;menuselect 5;",
    u"buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;",
};

const std::array<std::u16string_view, 4> EquipCmds = {
    u"",
    u"buyequip;menuselect 6;",
    u"buyequip;menuselect 7;",
    u"buyequip;menuselect 6;buyequip;menuselect 7;",
};

std::span<const std::u16string_view> DisplayTexts(BuyCategory category) {
    switch (category) {
        case BuyCategory::Primary:
            return PrimaryTexts;
        case BuyCategory::Secondary:
            return SecondaryTexts;
        case BuyCategory::Armor:
            return ArmorTexts;
        case BuyCategory::Grenade:
            return GrenadeTexts;
        case BuyCategory::Equip:
            return EquipTexts;
    }
    throw std::invalid_argument("no such buy category");
}

std::span<const std::u16string_view> CommandStrings(BuyCategory category) {
    switch (category) {
        case BuyCategory::Primary:
            return PrimaryCmds;
        case BuyCategory::Secondary:
            return SecondaryCmds;
        case BuyCategory::Armor:
            return ArmorCmds;
        case BuyCategory::Grenade:
            return GrenadeCmds;
        case BuyCategory::Equip:
            return EquipCmds;
    }
    throw std::invalid_argument("no such buy category");
}

int ChoiceCount(BuyCategory category) {
    return static_cast<int>(DisplayTexts(category).size());
}

BuyCategory CategoryOfColumn(int column) {
    if (column < 1 || column > kBuyCategoryCount)
        throw std::out_of_range("slot-table column without a buy category");
    return static_cast<BuyCategory>(column - 1);
}

}  // namespace tavrik
