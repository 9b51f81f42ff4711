#pragma once
// autoexec.cfg, which the game runs at every start. It holds the player's own commands (rates,
// fps_max, binds) beside the one line the tool needs there: the one that runs the script file.

#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// True for a line that runs the script file: "exec tavrik.cfg" in any case, with blanks around
// it, as the console reads it.
bool RunsScriptFile(std::string_view line);

// What autoexec.cfg must hold so that the game runs the script file, given what it holds now
// (nothing for a missing file): nothing to write when a line already runs it; otherwise the
// current bytes unchanged, followed by "exec tavrik.cfg" and CR LF on a line of its own.
std::optional<std::string> HookedAutoexec(const std::optional<std::string>& current);

// What switching the scripts off leaves of autoexec.cfg: the file without the lines that run
// the script file, every other byte kept; no file at all when nothing but blank lines is left.
struct UnhookedAutoexec {
    enum class Action { Keep, Rewrite, Delete };
    Action action = Action::Keep;
    std::string bytes;  // for Rewrite
};
UnhookedAutoexec UnhookAutoexec(std::string_view current);

// Switches the scripts off in the game folder's autoexec.cfg, as UnhookAutoexec says. A file
// that cannot be opened for reading is left alone. A read-only file is made writable first.
// Throws FileError when the file cannot be read, rewritten or deleted.
void UnhookScriptFile(const std::u16string& gameFolder);

}  // namespace tavrik
