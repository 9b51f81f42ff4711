#pragma once
// autoexec.cfg, which the game runs at every start. It holds the player's own commands (rates,
// fps_max, binds) beside the one command the tool needs there: the one that runs the script file.
// The file is read as the console reads it, a block at a time, so that it may be of any size.

#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// Whether the console runs the script file from the text: a command "exec tavrik.cfg" in any
// case, with any blanks, its name quoted or not, alone or among other commands of its line, and
// not inside a comment or a quoted text. A lone CR decides between the builds: GoldSrc reads it
// as a blank, Xash3D as a line end.
struct ScriptRuns {
    bool goldSrc = false;
    bool xash3d = false;
    bool Everywhere() const { return goldSrc && xash3d; }
};
ScriptRuns ScriptFileRuns(std::string_view text);

// True for one command (without its ';' or line end) that runs the script file.
bool IsScriptFileExec(std::string_view command);

// What autoexec.cfg must hold so that the game runs the script file, given what it holds now
// (nothing for a missing file): nothing to write when every build runs it already; otherwise the
// current bytes unchanged and a line "exec tavrik.cfg". After a last line with a line end (or in
// an empty file) that line ends in CR LF; after a last line without one it takes the last line's
// form: "\r\nexec tavrik.cfg" with no line end, and after a lone CR "\nexec tavrik.cfg\r".
std::optional<std::string> HookedAutoexec(const std::optional<std::string>& current);

// What switching the scripts off leaves of autoexec.cfg: the file without the commands that run
// the script file, each taken out with one ';' beside it, every other byte kept; a line left with
// nothing but blanks goes; no file at all when nothing but blanks is left. When the last line
// goes and it had no line end (or only a lone CR), the line before it ends so in its place: the
// file ends as it did, and a hook and an unhook give its bytes back.
struct UnhookedAutoexec {
    enum class Action { Keep, Rewrite, Delete };
    Action action = Action::Keep;
    std::string bytes;  // for Rewrite
};
UnhookedAutoexec UnhookAutoexec(std::string_view current);

// Makes the game folder's autoexec.cfg run the script file, as HookedAutoexec says, reading the
// file twice a block at a time: Plan before anything of a save is written, Write after.
class AutoexecHook {
public:
    // Throws FileError when the file stands there but cannot be read.
    static AutoexecHook Plan(const std::u16string& gameFolder);
    bool Needed() const { return needed_; }
    // Does nothing when not needed. A read-only file is made writable first. Throws FileError.
    void Write() const;

private:
    std::u16string path_;
    bool present_ = false;
    bool needed_ = false;
};

// Switches the scripts off in the game folder's autoexec.cfg, as UnhookAutoexec says. A file
// that cannot be opened for reading is left alone. A read-only file is made writable first.
// Throws FileError when the file cannot be read, rewritten or deleted.
void UnhookScriptFile(const std::u16string& gameFolder);

}  // namespace tavrik
