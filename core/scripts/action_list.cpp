#include "scripts/action_list.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "files/gbk_text.h"
#include "files/text_file.h"
#include "files/utf8_text.h"
#include "scripts/buy_catalogue.h"

namespace tavrik {
namespace {

struct ActionEntry {
    std::u16string_view command;
    int gap;  // spaces between the two quoted fields, as the game's own list has them
    std::u16string_view description;
};

constexpr std::u16string_view kBuyStars = u"*****************************";
constexpr std::u16string_view kStandardStars = u"**************************";

// The game's own entries, after which "+mlook" is followed by an empty line.
constexpr std::array<ActionEntry, 54> kStandardEntries = {{
    {u"buy", 20, u"Buy Menu"},
    {u"buyammo1", 19, u"Buy Primary Ammo (Optional)"},
    {u"buyammo2", 15, u"Buy Secondary Ammo (Optional)"},
    {u"buyequip", 15, u"Buy Equipment Menu (Optional)"},
    {u"chooseteam", 17, u"Select Team"},
    {u"radio1", 13, u"Standard Radio Messages"},
    {u"radio2", 13, u"Group Radio Messages"},
    {u"radio3", 13, u"Report Radio Messages"},
    {u"nightvision", 16, u"Turn nightvision on/off"},
    {u"+attack", 16, u"Fire"},
    {u"+attack2", 15, u"Weapon Special Function"},
    {u"+reload", 16, u"Reload weapon"},
    {u"drop", 19, u"Drop Current Weapon"},
    {u"invprev", 16, u"Previous weapon (Optional)"},
    {u"invnext", 16, u"Next weapon (Optional)"},
    {u"lastinv", 16, u"Last used weapon (Optional)"},
    {u"+use", 19, u"Use item (buttons, scientists, ...)"},
    {u"impulse 100", 16, u"Flashlight"},
    {u"impulse 201", 16, u"Spray logo"},
    {u"+forward", 15, u"Move forward"},
    {u"+back", 18, u"Move back"},
    {u"+left", 18, u"Turn left"},
    {u"+right", 13, u"Turn right"},
    {u"+moveleft", 14, u"Move left (strafe)"},
    {u"+moveright", 13, u"Move right (strafe)"},
    {u"+speed", 21, u"Walk"},
    {u"+jump", 18, u"Jump"},
    {u"+duck", 18, u"Duck"},
    {u"+moveup", 16, u"Swim up"},
    {u"+movedown", 14, u"Swim down"},
    {u"+lookup", 16, u"Look up"},
    {u"+lookdown", 14, u"Look down"},
    {u"centerview", 13, u"Reset view"},
    {u"+strafe", 16, u"Strafe modifier"},
    {u"+mlook", 13, u"Mouse look"},
    {u"+klook", 13, u"Keyboard look"},
    {u"slot10", 13, u"Menu Item 0"},
    {u"slot1", 14, u"Menu Item 1"},
    {u"slot2", 18, u"Menu Item 2"},
    {u"slot3", 14, u"Menu Item 3"},
    {u"slot4", 14, u"Menu Item 4"},
    {u"slot5", 18, u"Menu Item 5"},
    {u"slot6", 18, u"Menu Item 6"},
    {u"slot7", 18, u"Menu Item 7"},
    {u"slot8", 18, u"Menu Item 8"},
    {u"slot9", 18, u"Menu Item 9"},
    {u"+showscores", 16, u"Display multiplayer scores"},
    {u"showbriefing", 15, u"Recap Mission Briefing(Optional)"},
    {u"messagemode", 16, u"Chat message"},
    {u"messagemode2", 15, u"Team Chat message"},
    {u"snapshot", 15, u"Take screen shot"},
    {u"save quick", 13, u"Quick save"},
    {u"load quick", 13, u"Quick load"},
    {u"quit", 19, u"Quit game"},
}};

// The commands of the slots and toggles; the toggles' release and helper aliases get no entry.
constexpr std::array<std::u16string_view, 12> kOwnCommands = {
    u"blank", u"+kb1", u"+kb2",   u"+kb3", u"+kb4",   u"+kb5",
    u"+kb6",  u"+kb7", u"+cjump", u"fps",  u"walk_t", u"cross"};

bool SameCommand(std::string_view bytes, std::u16string_view command) {
    if (bytes.size() != command.size())
        return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char16_t a = static_cast<unsigned char>(bytes[i]);
        char16_t b = command[i];
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b)
            return false;
    }
    return true;
}

bool IsBlank(char byte) {
    return static_cast<unsigned char>(byte) <= ' ';
}

// The first field of a line as the menu reads it: quoted, or up to the next blank. Nothing for
// a line of blanks alone.
std::optional<std::string_view> CommandOfLine(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (line.empty())
        return std::nullopt;
    if (line.front() == '"') {
        line.remove_prefix(1);
        return line.substr(0, line.find('"'));
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return line.substr(0, end);
}

void AppendEntry(std::u16string& text, std::u16string_view command, int gap,
                 std::u16string_view description) {
    text += u'"';
    text += command;
    text += u'"';
    text.append(static_cast<size_t>(gap), u' ');
    text += u'"';
    text += description;
    text += u"\"\r\n";
}

void AppendTitleBlock(std::u16string& text, std::u16string_view stars, std::u16string_view title) {
    AppendEntry(text, u"blank", 14, stars);
    AppendEntry(text, u"blank", 14, title);
    AppendEntry(text, u"blank", 14, stars);
}

}  // namespace

std::u16string SlotDescription(const SlotRow& row) {
    std::u16string description;
    for (int column = 1; column < kSlotColumns; ++column) {
        int index = row[column];
        if (index == 0)
            continue;
        std::span<const std::u16string_view> texts = DisplayTexts(CategoryOfColumn(column));
        if (index < 0 || index >= static_cast<int>(texts.size()))
            throw std::out_of_range("buy choice outside its category");
        if (!description.empty())
            description += u'+';
        description += texts[static_cast<size_t>(index)];
    }
    return description;
}

std::u16string ActionListText(const ScriptChoices& choices) {
    std::u16string text;
    AppendTitleBlock(text, kBuyStars, u"一键买枪键位设置");
    for (int row = 0; row < kSlotRows; ++row) {
        if (!IsActiveSlot(choices.slots[row]))
            continue;
        std::u16string command = u"+kb";
        command += static_cast<char16_t>(u'1' + row);
        AppendEntry(text, command, 13, SlotDescription(choices.slots[row]));
    }
    // The other-keys title goes only with the duck-jump entry; the other toggles follow the
    // slots directly when it is off.
    if (choices.duckJump) {
        AppendTitleBlock(text, kBuyStars, u"其他键位设置");
        AppendEntry(text, u"+cjump", 13, u"跳 蹲");
    }
    if (choices.fps)
        AppendEntry(text, u"fps", 13, u"查看 FPS");
    if (choices.walkRun)
        AppendEntry(text, u"walk_t", 13, u"切换走或跑");
    if (choices.crosshair)
        AppendEntry(text, u"cross", 13, u"改变准星颜色");
    AppendTitleBlock(text, kStandardStars, u"标准的CS命令");
    for (const ActionEntry& entry : kStandardEntries) {
        AppendEntry(text, entry.command, entry.gap, entry.description);
        if (entry.command == u"+mlook")
            text += u"\r\n";
    }
    return text;
}

bool IsToolCommand(std::string_view command) {
    for (std::u16string_view own : kOwnCommands)
        if (SameCommand(command, own))
            return true;
    for (const ActionEntry& entry : kStandardEntries)
        if (SameCommand(command, entry.command))
            return true;
    return false;
}

std::vector<std::string> CarriedActionEntries(std::string_view existing) {
    std::vector<std::string> carried;
    for (std::string& line : SplitLines(existing)) {
        std::optional<std::string_view> command = CommandOfLine(line);
        if (command && !IsToolCommand(*command))
            carried.push_back(std::move(line));
    }
    return carried;
}

std::string ActionListBytes(const ScriptChoices& choices, std::string_view existing,
                            TextEncoding labels) {
    const std::u16string text = ActionListText(choices);
    std::string bytes =
        labels == TextEncoding::Utf8 ? EncodeUtf8Strict(text) : EncodeGbkStrict(text);
    for (const std::string& line : CarriedActionEntries(existing)) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace tavrik
