/*
 * Turns the editor's choices into the script text, built whole in memory. ScriptFileText appends
 * part after part to one string and asks BuyBody for each active slot's commands. A bad choice
 * throws out of both, so a caller gets the full text or none.
 */
#include "scripts/script_file.h"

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
    std::u16string body;
    for (int column = 1; column < kSlotColumns; ++column) {
        std::span<const std::u16string_view> commands =
            CommandStrings(CategoryOfColumn(column), version);
        int index = row[column];
        // Tested while still signed: cast to size_t first, -1 would turn into a huge index.
        if (index < 0 || index >= static_cast<int>(commands.size()))
            throw std::out_of_range("buy choice outside its category");
        body += commands[static_cast<size_t>(index)];
    }
    body += u"mcancel;";
    return body;
}

std::u16string ScriptFileText(const ScriptChoices& choices) {
    std::u16string text = StateLinesText(choices.slots);
    AppendAlias(text, u"mcancel", u"xcancel; xcancel");
    AppendAlias(text, u"xcancel", u"slot10; wait; wait; slot10; wait; wait; slot10; slot10");
    for (int row = 0; row < kSlotRows; ++row) {
        // Skipped before BuyBody sees the row, so a bad choice in an unticked slot does not throw.
        if (!IsActiveSlot(choices.slots[row]))
            continue;
        AppendAlias(text, u"+kb" + SlotNumber(row), BuyBody(choices.slots[row], choices.version));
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
