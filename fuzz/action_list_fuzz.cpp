// gfx/shell/kb_act.lst as a save writes it over the one it finds. The first input byte picks the
// toggles and a slot, the rest is the existing list. Invariants: the tool's own list comes first,
// then entries of the existing list, each its own bytes (a closing quote added to one the list
// ended in) and in their order, each ended by a line end, none of them one of the tool's
// commands; labels kept only for standard commands; a second save over the written file changes
// nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "files/console_syntax.h"
#include "fuzz_check.h"
#include "scripts/action_list.h"
#include "scripts/action_list_merge.h"

namespace {

using tavrik::fuzz::Require;

// The first token of an entry, without its quotes.
std::string_view Command(std::string_view entry) {
    while (!entry.empty() && tavrik::console::IsBlank(entry.front()))
        entry.remove_prefix(1);
    if (!entry.empty() && entry.front() == '"') {
        entry.remove_prefix(1);
        return entry.substr(0, entry.find('"'));
    }
    size_t end = 0;
    while (end < entry.size() && !tavrik::console::IsBlank(entry[end]))
        ++end;
    return entry.substr(0, end);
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
    const tavrik::ListLabels found = tavrik::CarryEntries(
        existing, [](std::string_view) {}, [](std::string_view) {});
    const std::string own = tavrik::EncodedActionList(choices, tavrik::TextEncoding::Gbk, &found);
    Require(list.substr(0, own.size()) == own, "the tool's list comes first");
    for (const auto& [command, label] : found.toolLabels) {
        Require(tavrik::IsStandardCommand(command), "labels are kept for standard commands only");
        Require(label.size() <= tavrik::kLongestKeptLabel && label.find('"') == std::string::npos,
                "a kept label fits between the tool's quotes");
    }

    size_t from = 0;
    size_t listAt = own.size();
    for (const std::string& entry : tavrik::CarriedActionEntries(existing)) {
        size_t at = existing.find(entry, from);
        if (at == std::string::npos && !entry.empty() && entry.back() == '"')
            at = existing.find(std::string_view(entry).substr(0, entry.size() - 1), from);
        Require(at != std::string::npos, "every entry kept is the list's own bytes, in order");
        from = at + 1;
        const std::string_view command = Command(entry);
        Require(command.starts_with("//") || tavrik::console::SameName(command, "blank") ||
                    !tavrik::IsToolCommand(command),
                "no entry of the tool's commands is carried");
        Require(list.compare(listAt, entry.size(), entry) == 0,
                "the kept entries follow the tool's list");
        listAt += entry.size();
        const std::string_view rest = std::string_view(list).substr(listAt);
        const size_t end = rest.starts_with("\r\n")                           ? 2
                           : rest.starts_with("\n") || rest.starts_with("\r") ? 1
                                                                              : 0;
        Require(end > 0, "each kept entry ends in a line end");
        listAt += end;
    }
    Require(listAt == list.size(), "nothing follows the kept entries");

    // The file holds the list and the whole-file write's CR LF.
    Require(tavrik::ActionListBytes(choices, list + "\r\n") == list,
            "a second save changes nothing");
    return 0;
}
