#include "scripts/action_list.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "files/console_syntax.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/text_file.h"
#include "files/utf8_text.h"
#include "scripts/action_list_merge.h"
#include "scripts/buy_catalogue.h"
#include "scripts/toggles.h"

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

// The commands of the title lines and the slots; with the toggles' commands, the entries the tool
// writes besides the standard ones (the toggles' release and helper aliases get no entry).
constexpr std::array<std::u16string_view, 8> kOwnCommands = {u"blank", u"+kb1", u"+kb2", u"+kb3",
                                                             u"+kb4",  u"+kb5", u"+kb6", u"+kb7"};

// A command of up to 16 bytes folded to lower case as the console compares commands, packed into
// numbers: a list file has millions of commands to look up.
struct FoldedCommand {
    std::uint64_t low = 0, high = 0;
    size_t size = 0;
    // Compares low, high, then size. On a little-endian machine this is not alphabetical order,
    // which does no harm: the sort and the search both use it.
    auto operator<=>(const FoldedCommand&) const = default;
};

// The command must have at most kLongestToolCommand bytes, or the loop runs past the buffer;
// IsToolCommand checks this first. Unused bytes stay zero, so "FPS" gives f, p, s and five zeros
// in low, 0 in high and size 3, the same as "fps". The size tells a short command from one that
// really ends in NUL bytes.
FoldedCommand Folded(std::string_view command) {
    char bytes[kLongestToolCommand] = {};
    for (size_t i = 0; i < command.size(); ++i)
        bytes[i] = console::AsciiLower(command[i]);
    FoldedCommand folded;
    std::memcpy(&folded.low, bytes, 8);
    std::memcpy(&folded.high, bytes + 8, 8);
    folded.size = command.size();
    return folded;
}

// Every command the tool writes, sorted.
const std::vector<FoldedCommand>& ToolCommands() {
    static const std::vector<FoldedCommand> commands = [] {
        std::vector<FoldedCommand> all;
        // Each UTF-16 unit is cut to one byte, and Folded does not check the length: a command
        // added to one of the three tables must be ASCII and no longer than 16 characters.
        auto add = [&](std::u16string_view command) {
            std::string bytes(command.begin(), command.end());  // ASCII
            all.push_back(Folded(bytes));
        };
        for (std::u16string_view own : kOwnCommands)
            add(own);
        for (const Toggle& toggle : kToggles)
            add(toggle.command);
        for (const ActionEntry& entry : kStandardEntries)
            add(entry.command);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return commands;
}

// The fields go in as they are, without escaping, so neither may hold a double quote. A negative
// gap would turn into a huge count in the cast. With gap 20, "buy" and "Buy Menu" stand in quotes
// with 20 spaces between them.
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

// Column 0 is not read. An index of 0 means no choice and adds neither text nor "+", so with 2, 0
// and 1 in columns 1 to 3 and zeros after them the result is text 2 of the first category, "+",
// text 1 of the third. A row of zeros gives an empty string.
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

namespace {

// The list up to the standard entries: the title blocks, the slots, the toggles.
std::u16string ToolEntriesText(const ScriptChoices& choices) {
    std::u16string text;
    AppendTitleBlock(text, kBuyStars, u"一键买枪键位设置");
    for (int row = 0; row < kSlotRows; ++row) {
        if (!IsActiveSlot(choices.slots[row]))
            continue;
        std::u16string command = u"+kb";
        command += static_cast<char16_t>(u'1' + row);
        AppendEntry(text, command, 13, SlotDescription(choices.slots[row]));
    }
    for (const Toggle& toggle : kToggles) {
        if (!(choices.*toggle.chosen))
            continue;
        // The other-keys title goes only with the duck-jump entry; the other toggles follow the
        // slots directly when it is off.
        if (&toggle == &kToggles.front())
            AppendTitleBlock(text, kBuyStars, u"其他键位设置");
        AppendEntry(text, toggle.command, 13, toggle.label);
    }
    AppendTitleBlock(text, kStandardStars, u"标准的CS命令");
    return text;
}

}  // namespace

std::u16string ActionListText(const ScriptChoices& choices) {
    std::u16string text = ToolEntriesText(choices);
    for (const ActionEntry& entry : kStandardEntries) {
        AppendEntry(text, entry.command, entry.gap, entry.description);
        if (entry.command == u"+mlook")
            text += u"\r\n";
    }
    return text;
}

bool IsToolCommand(std::string_view command) {
    // Keeps longer commands out of Folded, whose buffer has room for no more.
    if (command.size() > kLongestToolCommand)
        return false;
    const std::vector<FoldedCommand>& commands = ToolCommands();
    return std::binary_search(commands.begin(), commands.end(), Folded(command));
}

bool IsStandardCommand(std::string_view command) {
    if (command.size() > kLongestToolCommand)
        return false;
    static const std::vector<FoldedCommand> commands = [] {
        std::vector<FoldedCommand> all;
        for (const ActionEntry& entry : kStandardEntries)
            all.push_back(Folded(std::string(entry.command.begin(), entry.command.end())));
        std::sort(all.begin(), all.end());
        return all;
    }();
    return std::binary_search(commands.begin(), commands.end(), Folded(command));
}

std::string EncodedLabels(std::u16string_view text, TextEncoding labels) {
    return labels == TextEncoding::Utf8 ? EncodeUtf8Strict(text) : EncodeGbkStrict(text);
}

std::string EncodedActionList(const ScriptChoices& choices, TextEncoding labels,
                              const ListLabels* kept) {
    std::string bytes = EncodedLabels(ToolEntriesText(choices), labels);
    // The standard entries are ASCII; a label the old list gave one is kept as its bytes.
    for (const ActionEntry& entry : kStandardEntries) {
        bytes += '"';
        bytes.append(entry.command.begin(), entry.command.end());
        bytes += '"';
        bytes.append(static_cast<size_t>(entry.gap), ' ');
        bytes += '"';
        const std::string command(entry.command.begin(), entry.command.end());
        if (std::optional<std::string_view> label = kept ? kept->LabelOf(command) : std::nullopt)
            bytes += *label;
        else
            bytes.append(entry.description.begin(), entry.description.end());
        bytes += "\"\r\n";
        if (entry.command == u"+mlook")
            bytes += "\r\n";
    }
    return bytes;
}

TextEncoding LabelEncoding(std::optional<TextEncoding> build, const ListLabels& list) {
    return build ? *build : list.Encoding().value_or(TextEncoding::Gbk);
}

std::string ActionListBytes(const ScriptChoices& choices, std::string_view existing,
                            std::optional<TextEncoding> labels) {
    std::string carried;
    const ListLabels found = CarryEntries(
        existing, [&](std::string_view piece) { carried += piece; },
        [&](std::string_view lineEnd) { carried += lineEnd; });
    return EncodedActionList(choices, LabelEncoding(labels, found), &found) + carried;
}

ActionListWrite ActionListWrite::Plan(const std::u16string& gameFolder,
                                      const ScriptChoices& choices,
                                      std::optional<TextEncoding> labels) {
    ActionListWrite write;
    write.folder_ = FilePath(gameFolder, kActionListFolder);
    write.path_ = FilePath(gameFolder, kActionListFile);
    write.present_ = FileExistsReadableOrNot(write.path_);
    // Read through once, so that a list that cannot be read stops the save before it writes, and
    // for what the list says of the tool's labels.
    ListLabels found;
    if (write.present_)
        found = CarryEntries(
            write.path_, [](std::string_view) {}, [](std::string_view) {});
    write.list_ = EncodedActionList(choices, LabelEncoding(labels, found), &found);
    return write;
}

void ActionListWrite::Write() const {
    // A stripped-down install may lack gfx/shell; the game reads the list from there anyway.
    MakeFoldersFor(folder_, path_);
    WriteWholeFileByPieces(path_, Attributes::ResetToNormal, [&](PieceWriter& writer) {
        writer.Write(list_);
        if (present_)
            CarryEntries(
                path_, [&](std::string_view piece) { writer.Write(piece); },
                [&](std::string_view lineEnd) { writer.Write(lineEnd); });
    });
}

}  // namespace tavrik
