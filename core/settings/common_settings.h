#pragma once
// The settings of config.cfg that the tool owns: weapon fast switch, player ID in the centre,
// left-handed weapon (in both the old setinfo form and the later cl_righthand cvar), mouse
// sensitivity and player name. Every other command of the file belongs to the game and is
// carried over byte for byte.

#include <optional>
#include <string>
#include <string_view>

#include "files/game_build.h"
#include "settings/net_view_settings.h"

namespace tavrik {

// What the main window shows of config.cfg: check-box values (0 unticked, 1 ticked) and texts.
struct CommonSettings {
    int fastSwitch = 0;          // Check1, "hud_fastswitch"
    int centerId = 0;            // Check2, "hud_centerid"
    int leftHand = 0;            // Check3, "setinfo lefthand" or "cl_righthand"
    std::u16string sensitivity;  // Text1, "sensitivity"
    std::u16string name;         // Text2, "name"
};

// config.cfg as the main window read it: the settings the console ends with, and the commands
// the two texts came from, so that a text the player leaves alone goes back into the file
// exactly as it was.
struct ConfigRead {
    CommonSettings settings;
    std::optional<std::string> sensitivityLine;  // raw bytes of the command that gave the text
    std::optional<std::string> nameLine;         // likewise for the name
    bool nameInUtf8 = false;                     // the name was UTF-8, not GBK
    ViewCvarValues viewCvars;                    // the texts the view cvars end with
    // Set by the window for a game that reads cl_righthand (1.6): the rewrite writes that line
    // even when the file held none.
    bool gameReadsRightHand = false;
};

// Applies the commands of one line of config.cfg, as raw bytes without its line end, as the
// console runs them: names in any case, blanks anywhere, values quoted or not, several commands
// separated by ";", a comment after "//" (see files/console_syntax.h). The last command of a
// setting decides it; a box is ticked when the number its cvar ends with is not 0. A text is
// decoded from UTF-8 for a name that is valid UTF-8 with non-ASCII bytes, from GBK otherwise.
void ParseConfigLine(std::string_view line, ConfigRead& read);

// The file that `exec name` runs, as the game takes it (a .cfg file inside the game's folders),
// or nothing. config.cfg itself is not followed again.
std::optional<std::u16string> FileRunByExec(std::string_view name);

// Reads game folder + "/config.cfg", and the files it runs by exec (userconfig.cfg) where it
// runs them, one level deep. Throws FileError when it cannot.
ConfigRead ReadConfig(const std::u16string& gameFolder);

// Rewrites config.cfg: every owned command is taken out of its line (a line left empty goes),
// everything else keeps its bytes and order, then the owned lines follow, written from the
// choices of the window. A sensitivity or name text equal to the one read goes back as the
// command it was read from; with none read and the text left empty, none is written. A changed
// name is encoded in nameEncoding, the one the game build reads (files/game_build.h), or without
// one as the one read was. A cl_righthand line follows the setinfo line when the file holds one
// or the game reads it. A file that config.cfg runs by exec has each owned command that sets
// another value than the chosen one rewritten in place, every other byte kept.
// Throws UnencodableText before touching anything when a changed text holds a character its
// encoding cannot represent, or a name the console cannot hold (a quote, a line end, a last byte
// 0x5C); FileError when a file cannot be read, made writable or replaced.
// The view cvars that changedCvars holds a text for are the tool's in the same way, their lines
// written right before the owned lines (so that a later apply that leaves them alone keeps the
// file as it is); every other view cvar keeps its commands and bytes.
void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen, const ViewCvarValues& changedCvars = {},
                   std::optional<TextEncoding> nameEncoding = std::nullopt);

}  // namespace tavrik
