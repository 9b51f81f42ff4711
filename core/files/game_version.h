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

// The version named by the bytes of a liblist.gam, read by the console's rules (see
// console_syntax.h): a key and its value to a command, each a word or a quoted text, keys in any
// case, blanks and "//" comments anywhere, lines ended by CR LF or LF. The last "version" key
// counts; its value, read as a decimal number the way the engine reads it ("1.6", "1.60", "2"),
// is 1.6 or later for Cs16. Anything else ("1.5", "Beta 7.1", no such key) is Older.
GameVersion GameVersionOfLiblist(std::string_view bytes);

// Whether the version takes the hand from cl_righthand alone (1.6 and later; the game writes a
// stale setinfo lefthand after it), rather than from the last hand command.
bool ReadsRightHand(GameVersion version);

// The version of the game folder's liblist.gam; Older when it is missing or cannot be read.
// Never throws.
GameVersion ReadGameVersion(const std::u16string& gameFolder) noexcept;

}  // namespace tavrik
