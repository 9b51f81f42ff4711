#pragma once
// The program's command line: "tavrik [folder]" and "tavrik --help" (on Linux; Windows reads
// none of it and always works on the program's own folder).

#include <optional>
#include <string>

namespace tavrik::ui {

// The text "tavrik --help" prints.
extern const char kUsageText[];

// Before the window toolkit starts (it needs a display, the usage does not): true when the
// command line asks for the usage, which has then been printed on the standard output.
bool PrintedUsage(int argc, const char* const* argv);

// The game folder of a run, and whether the player named it on the command line rather than the
// program finding it where it was started.
struct RunFolder {
    std::u16string path;
    bool named = false;
};

// After the toolkit has taken its own options out of argv: the game folder of this run, or
// nothing when the command line is wrong, after the usage has gone to the standard error.
std::optional<RunFolder> GameFolderOfRun(int argc, const char* const* argv);

}  // namespace tavrik::ui
