#include "scripts/script_file.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "scripts/buy_catalogue.h"
#include "scripts/toggles.h"

namespace tavrik {
namespace {

void AppendAlias(std::u16string& text, std::u16string_view name, std::u16string_view body) {
    text += u"alias ";
    text += name;
    text += u" \"";
    text += body;
    text += u"\"\r\n";
}

// Row 0 gives "1" and row 6 gives "7"; a single character holds no number above 9.
std::u16string SlotNumber(int row) {
    return std::u16string(1, static_cast<char16_t>(u'1' + row));
}

}  // namespace

std::u16string BuyBody(const SlotRow& row, GameVersion version) {
    // The shield comes after the pistol: bought first, it would make the game refuse the shield
    // to one who still holds the Elites, and then the pistol bought would replace them.
    const bool shieldAfterPistol = version == GameVersion::Cs16 && row[1] == kShieldIndex;
    constexpr std::array<int, kSlotColumns - 1> kColumnOrder = {1, 2, 3, 4, 5};
    constexpr std::array<int, kSlotColumns - 1> kPistolFirst = {2, 1, 3, 4, 5};
    std::u16string body;
    for (int column : shieldAfterPistol ? kPistolFirst : kColumnOrder) {
        std::span<const std::u16string_view> commands =
            CommandStrings(CategoryOfColumn(column), version);
        int index = row[column];
        if (index < 0 || index >= static_cast<int>(commands.size()))
            throw std::out_of_range("buy choice outside its category");
        body += commands[static_cast<size_t>(index)];
    }
    body += u"mcancel;";
    return body;
}

std::u16string ScriptFileText(const ScriptChoices& choices, GameVersion version) {
    std::u16string text = StateLinesText(choices.slots);
    AppendAlias(text, u"mcancel", u"xcancel; xcancel");
    AppendAlias(text, u"xcancel", u"slot10; wait; wait; slot10; wait; wait; slot10; slot10");
    for (int row = 0; row < kSlotRows; ++row) {
        if (!IsActiveSlot(choices.slots[row]))
            continue;
        AppendAlias(text, u"+kb" + SlotNumber(row), BuyBody(choices.slots[row], version));
        AppendAlias(text, u"-kb" + SlotNumber(row), u"mcancel;slot10; wait; wait; slot10;");
    }
    for (const Toggle& toggle : kToggles) {
        if (!(choices.*toggle.chosen))
            continue;
        for (const ScriptAlias& alias : toggle.aliases)
            if (!alias.name.empty())
                AppendAlias(text, alias.name, alias.body);
    }
    return text;
}

}  // namespace tavrik
