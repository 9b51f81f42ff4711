// autoexec.cfg as the script save and the main window's switch change it. Invariants: a save
// adds the exec line only when some build would not run the script file yet, after every byte
// the file held; switching the scripts off leaves no command that runs it as Xash3D cuts the
// text (GoldSrc joins what a lone CR parts), deletes the file only when nothing but blanks is
// left; after a save every build runs the script, and doing either twice changes nothing more;
// a save and switching off give back a file that ran nothing, byte for byte.

#include <cstdint>
#include <optional>
#include <string>

#include "files/console_syntax.h"
#include "fuzz_check.h"
#include "scripts/autoexec_hook.h"

namespace {

using tavrik::fuzz::Require;

bool Blank(std::string_view text) {
    for (char c : text)
        if (!tavrik::console::IsBlank(c) && c != ';')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string current(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> hooked = tavrik::HookedAutoexec(current);
    Require(hooked.has_value() == !tavrik::ScriptFileRuns(current).Everywhere(),
            "the exec line is added only when missing");
    const std::string saved = hooked.value_or(current);
    if (hooked) {
        Require(hooked->substr(0, current.size()) == current, "a save keeps every byte it found");
        const std::string_view added = std::string_view(*hooked).substr(current.size());
        Require(added == "exec tavrik.cfg\r\n" || added == "\r\nexec tavrik.cfg" ||
                    added == "\nexec tavrik.cfg\r",
                "a save adds the one exec line");
        Require(!tavrik::HookedAutoexec(saved), "a second save changes nothing");
        // Where switching off finds nothing of the player's to take out, it gives the file back.
        if (tavrik::UnhookAutoexec(current).action == tavrik::UnhookedAutoexec::Action::Keep &&
            !Blank(current)) {
            const tavrik::UnhookedAutoexec off = tavrik::UnhookAutoexec(saved);
            Require(off.action == tavrik::UnhookedAutoexec::Action::Rewrite && off.bytes == current,
                    "a save and switching off give back the file byte for byte");
        }
    }
    Require(tavrik::ScriptFileRuns(saved).Everywhere(), "after a save every build runs it");
    Require(*tavrik::HookedAutoexec(std::nullopt) == "exec tavrik.cfg\r\n",
            "a missing autoexec.cfg gets the exec line alone");

    for (const std::string& file : {current, saved}) {
        const tavrik::UnhookedAutoexec off = tavrik::UnhookAutoexec(file);
        using Action = tavrik::UnhookedAutoexec::Action;
        if (!tavrik::ScriptFileRuns(file).xash3d) {
            Require(off.action == Action::Keep, "a file that runs nothing is kept");
            continue;
        }
        Require(off.action != Action::Keep, "a file that runs it changes");
        if (off.action == Action::Delete)
            continue;
        Require(!Blank(off.bytes), "a file of blanks alone is deleted");
        Require(off.bytes.size() < file.size(), "switching off only takes bytes out");
        Require(!tavrik::ScriptFileRuns(off.bytes).xash3d,
                "after switching off nothing runs the script file");
        Require(tavrik::UnhookAutoexec(off.bytes).action == Action::Keep,
                "switching off twice changes nothing more");
    }
    return 0;
}
