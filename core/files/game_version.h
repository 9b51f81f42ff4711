#pragma once
// Which release of Counter-Strike the game folder holds, as its liblist.gam names it in a line
// such as `version "1.6"`. 1.6 changed the buy menus and how the game handles them, and added
// the cvar cl_righthand, so the buy scripts and the hand setting are written for the release.

#include <string>
#include <string_view>

namespace tavrik {

inline constexpr std::u16string_view kLiblistFile = u"/liblist.gam";

enum class GameVersion {
    // 1.5 or earlier, a beta, or a folder whose liblist.gam is missing, unreadable or names no
    // version: the buy menus are driven item by item with "menuselect".
    Older,
    // 1.6 or later: one console command per item bought, and the hand is cl_righthand.
    Cs16,
};

// The version named by the bytes of a liblist.gam. The file is read as the game reads it: keys
// and values are words or quoted texts, separated by blanks and line ends (CR LF or LF), "//"
// starts a comment to the end of the line, and keys are compared without case. The last
// "version" key counts; its value, read as a decimal number the way the engine reads it
// ("1.6", "1.60", "2"), is 1.6 or later for Cs16. Anything else ("1.5", "Beta 7.1", none) is
// Older.
GameVersion GameVersionOfLiblist(std::string_view bytes);

// The version of the game folder's liblist.gam; Older when it is missing or cannot be read.
// Never throws.
GameVersion ReadGameVersion(const std::u16string& gameFolder) noexcept;

}  // namespace tavrik
