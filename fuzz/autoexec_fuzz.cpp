// autoexec.cfg as the script save and the main window's switch change it. Invariants: a save
// adds the exec line only when no line runs the script file yet, after every byte the file held;
// switching the scripts off takes out only the lines that run it, every other byte kept in
// order, and deletes the file only when nothing but blank lines is left; after a save the file
// runs the script, after switching off it does not, and doing either twice changes nothing more.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scripts/autoexec_hook.h"

namespace {

using tavrik::fuzz::Require;

// Lines with their ends, as every reader cuts them.
std::vector<std::string_view> LinesWithEnds(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end != std::string_view::npos && bytes[end] == '\r' && next < bytes.size() &&
            bytes[next] == '\n')
            ++next;
        lines.push_back(bytes.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string_view Text(std::string_view lineWithEnd) {
    return lineWithEnd.substr(0, lineWithEnd.find_first_of("\r\n"));
}

bool Runs(std::string_view bytes) {
    for (std::string_view line : LinesWithEnds(bytes))
        if (tavrik::RunsScriptFile(Text(line)))
            return true;
    return false;
}

bool Blank(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string current(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> hooked = tavrik::HookedAutoexec(current);
    Require(hooked.has_value() == !Runs(current), "the exec line is added only when missing");
    const std::string saved = hooked.value_or(current);
    if (hooked) {
        Require(hooked->substr(0, current.size()) == current, "a save keeps every byte it found");
        std::string_view added = std::string_view(*hooked).substr(current.size());
        if (added.substr(0, 2) == "\r\n" && added.size() > 17)
            added.remove_prefix(2);
        Require(added == "exec tavrik.cfg\r\n", "a save adds the one exec line");
        Require(!tavrik::HookedAutoexec(saved), "a second save changes nothing");
    }
    Require(Runs(saved), "after a save the game runs the script file");
    Require(!tavrik::HookedAutoexec(std::nullopt) ||
                *tavrik::HookedAutoexec(std::nullopt) == "exec tavrik.cfg\r\n",
            "a missing autoexec.cfg gets the exec line alone");

    for (const std::string& file : {current, saved}) {
        const tavrik::UnhookedAutoexec off = tavrik::UnhookAutoexec(file);
        std::string kept;
        bool othersLeft = false;
        for (std::string_view line : LinesWithEnds(file))
            if (!tavrik::RunsScriptFile(Text(line))) {
                kept += line;
                othersLeft = othersLeft || !Blank(Text(line));
            }
        using Action = tavrik::UnhookedAutoexec::Action;
        if (!Runs(file)) {
            Require(off.action == Action::Keep, "a file that runs nothing is kept");
            continue;
        }
        Require(off.action == (othersLeft ? Action::Rewrite : Action::Delete),
                "deleted exactly when only blank lines are left");
        if (off.action != Action::Rewrite)
            continue;
        Require(off.bytes == kept, "every other line keeps its bytes and its place");
        Require(!Runs(off.bytes), "after switching off nothing runs the script file");
        Require(tavrik::UnhookAutoexec(off.bytes).action == Action::Keep,
                "switching off twice changes nothing more");
    }
    return 0;
}
