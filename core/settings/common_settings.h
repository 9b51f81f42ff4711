#pragma once
// The lines of config.cfg that the tool owns: weapon fast switch, player ID in the centre,
// left-handed weapon (in both the old setinfo form and the later cl_righthand cvar), mouse
// sensitivity and player name. Every other line of the file belongs to the game and is carried
// over byte for byte.

#include <optional>
#include <string>
#include <string_view>

#include "files/game_build.h"

namespace tavrik {

// What the main window shows of config.cfg: check-box values (0 unticked, 1 ticked) and texts.
struct CommonSettings {
    int fastSwitch = 0;          // Check1, "hud_fastswitch"
    int centerId = 0;            // Check2, "hud_centerid"
    int leftHand = 0;            // Check3, "setinfo lefthand" or "cl_righthand"
    std::u16string sensitivity;  // Text1, "sensitivity"
    std::u16string name;         // Text2, "name"
};

// config.cfg as the main window read it: the settings it shows, and the lines the two texts
// came from, so that a text the player leaves alone goes back into the file exactly as it was.
struct ConfigRead {
    CommonSettings settings;
    std::optional<std::string> sensitivityLine;  // raw bytes of the line that gave the text
    std::optional<std::string> nameLine;         // likewise for the name
    bool nameInUtf8 = false;                     // the name line was UTF-8, not GBK
    // Set by the window for a game that reads cl_righthand (1.6): the rewrite writes that line
    // even when the file held none.
    bool gameReadsRightHand = false;
};

// Applies one line of config.cfg, as raw bytes without its line end. Only a line of one of the
// owned keys is decoded: from UTF-8 for a name line that is valid UTF-8 with non-ASCII bytes,
// from GBK otherwise. A hand line sets Check3 to what it says, so the last one decides; the
// two other boxes are only ever ticked, by a value that starts with "1". The texts are taken
// between the opening quote and the line's last character.
void ParseConfigLine(std::string_view line, ConfigRead& read);

// Reads game folder + "/config.cfg". Throws FileError when it cannot.
ConfigRead ReadConfig(const std::u16string& gameFolder);

// Rewrites config.cfg: the lines the tool does not own keep their bytes and order, then the
// owned lines follow, written from the choices of the window. A sensitivity or name text equal
// to the one read goes back as the line it was read from; with no sensitivity line read and the
// text left empty, no sensitivity line is written. A changed name is encoded in nameEncoding,
// the one the game build reads (files/game_build.h), or without one as its line was.
// A cl_righthand line follows the setinfo line when the file holds one or the game reads it.
// Throws UnencodableText before touching anything when a changed text holds a character its
// encoding cannot represent, and FileError when the file cannot be read, made writable or
// replaced.
void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen,
                   std::optional<TextEncoding> nameEncoding = std::nullopt);

}  // namespace tavrik
