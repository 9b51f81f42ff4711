#pragma once
// Which build of the game a game root holds, told from the files that lie in it, and the
// encoding each build reads Chinese text in. The launcher looks at the same files.

#include <optional>
#include <string_view>

namespace tavrik {

// The files of a game root that tell the games and builds apart, as relative paths.
inline constexpr std::u16string_view kHlShFile = u"/hl.sh";          // Steam's start script (Linux)
inline constexpr std::u16string_view kHlLinuxFile = u"/hl_linux";    // Steam's game (Linux)
inline constexpr std::u16string_view kXash3dFile = u"/xash3d";       // Xash3D FWGS (Linux)
inline constexpr std::u16string_view kSteamDllFile = u"/Steam.dll";  // old non-Steam builds
inline constexpr std::u16string_view kHwDllFile = u"/hw.dll";        // GoldSrc's engine
inline constexpr std::u16string_view kSteamApiDllFile = u"/steam_api.dll";
inline constexpr std::u16string_view kSteamApiSoFile = u"/libsteam_api.so";
inline constexpr std::u16string_view kXashDllFile = u"/xash.dll";
inline constexpr std::u16string_view kXashSoFile = u"/libxash.so";

// Which of those files the game root holds, as FileExists sees them; the DLLs in any case of
// their names' letters, as Windows finds them (FileExistsInAnyCase).
struct RootFiles {
    bool hlSh = false;
    bool hlLinux = false;
    bool xash3d = false;
    bool steamDll = false;
    bool hwDll = false;
    bool steamApiDll = false;
    bool steamApiSo = false;
    bool xashDll = false;
    bool xashSo = false;
};

// The files of the game root of gameFolder; none at all for a folder without a game root.
RootFiles FindRootFiles(std::u16string_view gameFolder);

enum class GameBuild {
    Unknown,      // none of the files below
    OldNonSteam,  // Steam.dll and hw.dll, no steam_api.dll
    Steam,        // steam_api.dll; on Linux libsteam_api.so beside hl_linux
    Xash3D,       // xash.dll, libxash.so or xash3d
};

// Steam first, then Xash3D, then the old builds: a Steam folder that Xash3D was added to is
// still started as Steam's game (the launcher tries hl.sh and hl_linux before xash3d).
GameBuild BuildOf(const RootFiles& files);

// BuildOf the files in the game root of gameFolder.
GameBuild DetectGameBuild(std::u16string_view gameFolder);

enum class TextEncoding { Gbk, Utf8 };

// The encoding of a player name the player changed: UTF-8 for Steam and Xash3D, GBK for the old
// builds. Nothing for an unknown build, whose name keeps the encoding of the file's name line.
std::optional<TextEncoding> NameEncoding(GameBuild build);

// The encoding of the tool's own labels in gfx/shell/kb_act.lst: UTF-8 for Steam's build, whose
// VGUI menu reads the list as UTF-8 (a list in the system's code page shows strange characters
// there, and Linux has no GBK code page at all), and for Xash3D, whose menu reads UTF-8; GBK for
// the old builds, which read it in the system's code page. Nothing for an unknown build, whose
// labels keep the encoding of the list's own non-ASCII labels.
std::optional<TextEncoding> ActionListEncoding(GameBuild build);

}  // namespace tavrik
