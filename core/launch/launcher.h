#pragma once
// Finding the game in the game root and starting it on the cstrike mod, in the game root.
//
// Windows: hl.exe or cstrike.exe, with a choice between the two when both are there; else
// Xash3D's xash3d.exe.
// Linux: Steam's hl.sh, then hl_linux (both through the Steam client when a program named steam
// is on PATH: Steam's game needs it running, and it adds the player's launch options), then
// Xash3D's xash3d. Windows folders copied to Linux are for the Windows program under Wine.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_build.h"

namespace tavrik {

// The Windows games in the game root, as relative paths.
inline constexpr std::u16string_view kHlExe = u"/hl.exe";
inline constexpr std::u16string_view kCstrikeExe = u"/cstrike.exe";
inline constexpr std::u16string_view kXash3dExe = u"/xash3d.exe";  // Xash3D FWGS, beside xash.dll

// The game runs the cstrike mod with its console, whatever the tool's own folder is called.
inline constexpr std::array<std::u16string_view, 3> kLaunchArguments{u"-console", u"-game",
                                                                     u"cstrike"};

// Steam starts Counter-Strike, its app 10, itself, and passes the console switch on to it.
inline constexpr std::array<std::u16string_view, 3> kSteamArguments{u"-applaunch", u"10",
                                                                    u"-console"};

// Which system's games to look for.
enum class GameSystem { Windows, Linux };
GameSystem ThisGameSystem();

// One start of the game: the program with its arguments, run in the folder.
struct GameStart {
    std::u16string program;
    std::vector<std::u16string> arguments;
    std::u16string folder;  // the game root
    bool operator==(const GameStart&) const = default;
};

// What the game root offers: nothing to start, one start, or hl.exe and cstrike.exe to choose
// from (Windows). Xash3D is started only where neither GoldSrc program is there.
struct FoundGame {
    enum class Kind { None, One, HlOrCstrike };
    Kind kind = Kind::None;
    std::optional<GameStart> start;  // for One
};

// Looks in the game root of gameFolder for the system's games; steam is the Steam client found
// on PATH, if any (Linux only).
FoundGame FindGame(std::u16string_view gameFolder, GameSystem system,
                   const std::optional<std::u16string>& steam);

// The same on this system, with the steam of PATH.
FoundGame FindGame(std::u16string_view gameFolder);

// The start of hl.exe or cstrike.exe (name without a folder), for the chooser: the game root, the
// system's separator and the name. Nothing for a game folder without a game root.
enum class WindowsGame { Hl, Cstrike };
std::optional<GameStart> WindowsGameStart(std::u16string_view gameFolder, WindowsGame game,
                                          GameSystem system = ThisGameSystem());

// Every program of the game root that a started game runs as, on each system: what the launcher
// starts there (hl.sh runs hl_linux; Steam starts hl.sh), and Xash3D's own program.
inline constexpr std::array<std::u16string_view, 3> kWindowsGamePrograms{kHlExe, kCstrikeExe,
                                                                         kXash3dExe};
inline constexpr std::array<std::u16string_view, 3> kLinuxGamePrograms{kHlShFile, kHlLinuxFile,
                                                                       kXash3dFile};

// True when a game started from the game root of gameFolder runs now: a process of one of the
// system's game programs of that root (a game of another folder does not count). The game
// writes config.cfg from memory when it quits. Quick, and never waits; false for a folder
// without a game root.
bool GameRuns(std::u16string_view gameFolder, GameSystem system = ThisGameSystem());

// Starts the game without a shell and without waiting for it. Throws FileError
// (FileAction::Start, the program's path) when nothing could be started.
void LaunchGame(const GameStart& start);

}  // namespace tavrik
