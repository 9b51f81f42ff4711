#pragma once
// Finding the game's executables in the game root and starting one of them on the cstrike mod.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// The game runs the cstrike mod with its console, whatever the tool's own folder is called.
inline constexpr std::array<std::u16string_view, 3> kLaunchArguments{u"-console", u"-game",
                                                                     u"cstrike"};

// Game root + executable (kHlExe or kCstrikeExe); nothing for a game folder without a game root.
std::optional<std::u16string> GameExecutable(std::u16string_view gameFolder,
                                             std::u16string_view executable);

// Which of hl.exe and cstrike.exe are in the game root, as FileExists sees them.
enum class InstalledGames { None, HlOnly, CstrikeOnly, Both };
InstalledGames FindInstalledGames(std::u16string_view gameFolder);

// Starts the executable with the launch arguments, without a shell and without waiting for it.
// Throws FileError (FileAction::Start) when nothing could be started.
void LaunchGame(const std::u16string& executable);

}  // namespace tavrik
