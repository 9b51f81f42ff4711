#pragma once
// The game folder (where the program file lies), the game root above it, and how file paths
// are formed from them. Paths are plain concatenations: the game accepts "\" inside the base
// folder and "/" in the relative part side by side, so nothing is converted or normalised.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

inline constexpr std::u16string_view kConfigFile = u"/config.cfg";
inline constexpr std::u16string_view kAutoexecFile = u"/autoexec.cfg";
inline constexpr std::u16string_view kScriptFile = u"/tavrik.cfg";
inline constexpr std::u16string_view kActionListFolder = u"/gfx/shell";
inline constexpr std::u16string_view kActionListFile = u"/gfx/shell/kb_act.lst";

// The game folder: the absolute folder of the running program file (not the working directory),
// without a trailing separator unless it is a drive root such as "C:\".
std::u16string GameFolder();

// How the program was started, as far as the system says (Windows says nothing but the program
// folder): the arguments after the program's name, the folder of the path it was started by
// (links kept: a link in cstrike gives cstrike), the program file's folder and the working folder.
struct StartPlaces {
    std::vector<std::u16string> arguments;
    std::optional<std::u16string> startedBy;
    std::u16string programFolder;
    std::optional<std::u16string> workingFolder;
};
StartPlaces ReadStartPlaces(int argc, const char* const* argv);

// What a start asks for: a run on a game folder, the usage text, or the usage text because the
// command line is wrong.
struct StartChoice {
    enum class Ask { Run, Usage, WrongUsage };
    Ask ask = Ask::Run;
    std::u16string gameFolder;
    bool operator==(const StartChoice&) const = default;
};

// The game folder: the one folder named on the command line (made absolute), else the first of
// the folder it was started by, the program's folder and the working folder that holds
// config.cfg, else the program's folder (which then has no config.cfg to show). "--help" or
// "-h" asks for the usage; anything else than one folder is wrong.
StartChoice ChooseGameFolder(const StartPlaces& places);

// base followed directly by a relative path that begins with "/".
std::u16string FilePath(std::u16string_view base, std::u16string_view relative);

// The game folder with its last 8 characters cut ("\cstrike" for a standard install). Counts
// UTF-16 characters, not bytes; a folder shorter than 8 characters has no game root.
std::optional<std::u16string> GameRoot(std::u16string_view gameFolder);

}  // namespace tavrik
