#pragma once
// The game folder (where the program file lies), the game root above it, and how file paths
// are formed from them. Paths are plain concatenations: the game accepts "\" inside the base
// folder and "/" in the relative part side by side, so nothing is converted or normalised.

#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

inline constexpr std::u16string_view kConfigFile = u"/config.cfg";
inline constexpr std::u16string_view kAutoexecFile = u"/autoexec.cfg";
inline constexpr std::u16string_view kScriptFile = u"/tavrik.cfg";
inline constexpr std::u16string_view kActionListFolder = u"/gfx/shell";
inline constexpr std::u16string_view kActionListFile = u"/gfx/shell/kb_act.lst";
inline constexpr std::u16string_view kHlExe = u"/hl.exe";
inline constexpr std::u16string_view kCstrikeExe = u"/cstrike.exe";

// The game folder: the absolute folder of the running program file (not the working directory),
// without a trailing separator unless it is a drive root such as "C:\".
std::u16string GameFolder();

// base followed directly by a relative path that begins with "/".
std::u16string FilePath(std::u16string_view base, std::u16string_view relative);

// The game folder with its last 8 characters cut ("\cstrike" for a standard install). Counts
// UTF-16 characters, not bytes; a folder shorter than 8 characters has no game root.
std::optional<std::u16string> GameRoot(std::u16string_view gameFolder);

}  // namespace tavrik
