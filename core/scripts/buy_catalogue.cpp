#include "scripts/buy_catalogue.h"

#include <stdexcept>

namespace tavrik {

// The buy menu numbers of the versions before 1.6: "buy" opens the menu, the first
// "menuselect" picks the weapon group, the second the weapon, and the second
// "buy;menuselect 6;" (primary) or "menuselect 7;" (secondary) buys its ammunition. "buyequip"
// picks from the equipment menu: 1 armour, 2 armour and helmet, 3 flash, 4 explosive, 5 smoke,
// 6 defuse kit, 7 night vision.

// The last three are sold by 1.6 only.
const std::array<std::u16string_view, kCs16PrimaryCount> PrimaryTexts = {
    u"无",          u"SMG(MP5)",       u"Schmidt MP",      u"ES C90",
    u"Mac-10",      u"K#M UMP45",      u"CV-47(AK47)",     u"Krieg 552",
    u"M4A1",        u"Bullpup",        u"Schmidt",         u"Magnum(AWP)",
    u"D3AU1",       u"Krieg 550",      u"12 Gauge",        u"Auto Shotgun",
    u"ESM249(SAW)", u"Clarion(FAMAS)", u"Defender(Galil)", u"战术盾牌",
};

const std::array<std::u16string_view, 7> SecondaryTexts = {
    u"无", u"K&M .45", u"9*19 mm", u"Night Hawk", u"228", u".40 Daul", u"Five-Seven",
};

const std::array<std::u16string_view, 3> ArmorTexts = {u"无", u"护甲", u"护甲+头盔"};

// Nine of the eleven real choices are bundles or repeats, so the position has to match the command
// tables exactly: index 8, one explosive, two flashes and one smoke, pairs with four purchases in
// GrenadeCmds and in Cs16GrenadeCmds.
const std::array<std::u16string_view, 12> GrenadeTexts = {
    u"无",     u"1手雷",     u"1闪光雷",   u"1烟雾雷", u"2闪光雷", u"1雷1闪",
    u"1雷2闪", u"1雷1闪1烟", u"1雷2闪1烟", u"1雷1烟",  u"1闪1烟",  u"2闪1烟",
};

const std::array<std::u16string_view, 4> EquipTexts = {u"无", u"拆弹器", u"夜视仪", u"拆弹+夜视"};

// Index order is not menu order: entries 1 to 5 open group 3, 6 to 13 group 4, 14 and 15 group 2,
// and 16 group 5. Index 6, the AK47, thus becomes group 4, item 1, then ammunition. An initialiser
// dropped from the end would still compile and leave an empty string there.
const std::array<std::u16string_view, kOlderPrimaryCount> PrimaryCmds = {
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

// The equipment menu is opened anew for each grenade, so index 4, two flashes, repeats the whole
// "buyequip;menuselect 3;" pair.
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

// 1.6 names each item by a command; "primammo" and "secammo" then buy as much ammunition as
// the money allows, as the second "buy" menu did. The shield takes the primary's place and has
// no ammunition.

const std::array<std::u16string_view, kCs16PrimaryCount> Cs16PrimaryCmds = {
    u"",
    u"mp5;primammo;",
    u"tmp;primammo;",
    u"p90;primammo;",
    u"mac10;primammo;",
    u"ump45;primammo;",
    u"ak47;primammo;",
    u"sg552;primammo;",
    u"m4a1;primammo;",
    u"aug;primammo;",
    u"scout;primammo;",
    u"awp;primammo;",
    u"g3sg1;primammo;",
    u"sg550;primammo;",
    u"m3;primammo;",
    u"xm1014;primammo;",
    u"m249;primammo;",
    u"famas;primammo;",
    u"galil;primammo;",
    u"shield;",
};

const std::array<std::u16string_view, 7> Cs16SecondaryCmds = {
    u"",
    u"usp;secammo;",
    u"glock;secammo;",
    u"deagle;secammo;",
    u"p228;secammo;",
    u"elites;secammo;",
    u"fn57;secammo;",
};

// Armour with helmet is a single command of its own, not "vest" followed by a second purchase.
const std::array<std::u16string_view, 3> Cs16ArmorCmds = {u"", u"vest;", u"vesthelm;"};

// One command per grenade, in the order the display text names them.
const std::array<std::u16string_view, 12> Cs16GrenadeCmds = {
    u"",
    u"hegren;",
    u"flash;",
    u"sgren;",
    u"flash;flash;",
    u"hegren;flash;",
    u"hegren;flash;flash;",
    u"hegren;flash;sgren;",
    u"hegren;flash;flash;sgren;",
    u"hegren;sgren;",
    u"flash;sgren;",
    u"flash;flash;sgren;",
};

const std::array<std::u16string_view, 4> Cs16EquipCmds = {
    u"",
    u"defuser;",
    u"nvgs;",
    u"defuser;nvgs;",
};

namespace {

constexpr BuyTeam kBoth = BuyTeam::Both;
constexpr BuyTeam kCt = BuyTeam::CounterTerrorists;
constexpr BuyTeam kT = BuyTeam::Terrorists;

// Runs parallel to Cs16PrimaryCmds: index 6 (ak47) is kT, index 8 (m4a1) kCt, index 19 (shield)
// kCt. Entry 0 buys nothing and so counts as open to both. An entry missing at the end would
// compile and read as Both, the enumerator with value zero.
constexpr std::array<BuyTeam, kCs16PrimaryCount> kPrimaryTeams = {
    kBoth, kBoth, kCt, kBoth, kT,    kBoth, kT,    kT,  kCt, kCt,
    kBoth, kBoth, kT,  kCt,   kBoth, kBoth, kBoth, kCt, kT,  kCt,
};
constexpr std::array<BuyTeam, 7> kSecondaryTeams = {kBoth, kBoth, kBoth, kBoth, kBoth, kT, kCt};
constexpr std::array<BuyTeam, 4> kEquipTeams = {kBoth, kCt, kBoth,
                                                BuyTeam::KitForCounterTerrorists};

}  // namespace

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
    // Reached only by a value cast from outside the enumerators, since each of them returns above.
    throw std::invalid_argument("no such buy category");
}

std::span<const std::u16string_view> DisplayTexts(BuyCategory category, GameVersion version) {
    // The three items only 1.6 sells stand last, so cutting the list to its first 17 entries
    // removes indexes 17 to 19 and moves no other. The other categories have the same choices in
    // both versions.
    if (category == BuyCategory::Primary && version == GameVersion::Older)
        return std::span<const std::u16string_view>(PrimaryTexts).first(kOlderPrimaryCount);
    return DisplayTexts(category);
}

std::span<const std::u16string_view> CommandStrings(BuyCategory category, GameVersion version) {
    // Whatever is not Cs16 gets the menu sequences, while DisplayTexts shortens its list for Older
    // alone. A further GameVersion value has to be settled in both, or texts and commands would
    // differ in length.
    const bool cs16 = version == GameVersion::Cs16;
    switch (category) {
        case BuyCategory::Primary:
            // The two primary arrays differ in size and so in type; naming the span gives the
            // conditional one common type. In the other categories both arms have the same array
            // type, so the result is the static array itself and the span stays valid.
            return cs16 ? std::span<const std::u16string_view>(Cs16PrimaryCmds) : PrimaryCmds;
        case BuyCategory::Secondary:
            return cs16 ? Cs16SecondaryCmds : SecondaryCmds;
        case BuyCategory::Armor:
            return cs16 ? Cs16ArmorCmds : ArmorCmds;
        case BuyCategory::Grenade:
            return cs16 ? Cs16GrenadeCmds : GrenadeCmds;
        case BuyCategory::Equip:
            return cs16 ? Cs16EquipCmds : EquipCmds;
    }
    throw std::invalid_argument("no such buy category");
}

int ChoiceCount(BuyCategory category, GameVersion version) {
    // Counts texts, not commands, so it bounds CommandStrings only while both tables keep equal
    // length: 17 primaries for Older, 20 for Cs16.
    return static_cast<int>(DisplayTexts(category, version).size());
}

BuyTeam TeamOf(BuyCategory category, int index) {
    // Measured against the full list, so primaries 17 to 19 are accepted without regard to
    // version. The test for a negative index must come before the cast to size_t, which would turn
    // it into a huge position.
    if (index < 0 || index >= static_cast<int>(DisplayTexts(category).size()))
        throw std::out_of_range("buy choice outside its category");
    const auto at = static_cast<size_t>(index);
    switch (category) {
        case BuyCategory::Primary:
            return kPrimaryTeams[at];
        case BuyCategory::Secondary:
            return kSecondaryTeams[at];
        case BuyCategory::Equip:
            return kEquipTeams[at];
        // No table is needed here: every armour and grenade choice is open to both teams.
        case BuyCategory::Armor:
        case BuyCategory::Grenade:
            return BuyTeam::Both;
    }
    throw std::invalid_argument("no such buy category");
}

BuyCategory CategoryOfColumn(int column) {
    if (column < 1 || column > kBuyCategoryCount)
        throw std::out_of_range("slot-table column without a buy category");
    // Relies on the enumerators counting up from 0 in column order: column 1 gives Primary, column
    // 5 gives Equip. Reordering BuyCategory would change what each column means.
    return static_cast<BuyCategory>(column - 1);
}

std::vector<BuyListItem> BuyListItems(BuyCategory category, const GameIdentity& game) {
    const std::span<const std::u16string_view> texts = DisplayTexts(category, game.version);
    std::vector<BuyListItem> items;
    items.reserve(texts.size());
    for (size_t index = 0; index < texts.size(); ++index)
        items.push_back({texts[index], game.version == GameVersion::Cs16
                                           ? TeamOf(category, static_cast<int>(index))
                                           : BuyTeam::Both});
    return items;
}

}  // namespace tavrik
