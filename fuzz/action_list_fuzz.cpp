// gfx/shell/kb_act.lst as a save writes it over the one it finds. The first input byte picks the
// toggles and a slot, the rest is the existing list. Invariants: the tool's own list comes first,
// then every line of the existing list that is neither blank nor one of the tool's commands, byte
// for byte and in order; a second save over the written file changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "files/gbk_text.h"
#include "files/text_file.h"
#include "fuzz_check.h"
#include "scripts/action_list.h"

namespace {

using tavrik::fuzz::Require;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The command of an entry: the first word, or the text between the first pair of quotes.
std::string_view Command(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        return line.substr(0, line.find('"'));
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return line.substr(0, end);
}

bool BlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    tavrik::ScriptChoices choices;
    choices.duckJump = data[0] & 1;
    choices.fps = data[0] & 2;
    choices.walkRun = data[0] & 4;
    choices.crosshair = data[0] & 8;
    if (data[0] & 16)
        choices.slots[(data[0] >> 5) % tavrik::kSlotRows] = {1, 3, 2, 1, 1, 1};
    const std::string existing(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string list = tavrik::ActionListBytes(choices, existing);
    const std::string own = tavrik::EncodeGbkStrict(tavrik::ActionListText(choices));
    Require(list.substr(0, own.size()) == own, "the tool's list comes first");

    std::string carried;
    for (const std::string& line : tavrik::SplitLines(existing)) {
        if (BlankLine(line))
            continue;
        std::string_view command = Command(line);
        if (!command.empty() && tavrik::IsToolCommand(command))
            continue;
        carried += line + "\r\n";
    }
    Require(list.substr(own.size()) == carried,
            "every line of the player's or the game's that the tool does not write is kept");

    // The file holds the list and the whole-file write's CR LF.
    Require(tavrik::ActionListBytes(choices, list + "\r\n") == list,
            "a second save changes nothing");
    return 0;
}
