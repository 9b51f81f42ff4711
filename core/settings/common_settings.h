#pragma once
// The five lines of config.cfg that the tool owns: weapon fast switch, player ID in the centre,
// left-handed weapon, mouse sensitivity and player name. Every other line of the file belongs
// to the game and is carried over byte for byte.

#include <string>
#include <string_view>

namespace tavrik {

// What the main window shows of config.cfg: check-box values (0 unticked, 1 ticked) and texts.
struct CommonSettings {
    int fastSwitch = 0;          // Check1, "hud_fastswitch"
    int centerId = 0;            // Check2, "hud_centerid"
    int leftHand = 0;            // Check3, "setinfo lefthand"
    std::u16string sensitivity;  // Text1, "sensitivity"
    std::u16string name;         // Text2, "name"
};

// Applies one line of config.cfg: ticks a box whose value starts with "1", takes the text
// between the opening quote and the line's last character. Never unticks, never clears.
void ParseConfigLine(std::u16string_view line, CommonSettings& settings);

// Reads game folder + "/config.cfg" into fresh settings. Throws FileError when it cannot.
CommonSettings ReadConfig(const std::u16string& gameFolder);

// Rewrites config.cfg: the lines the tool does not own keep their bytes and order, then the five
// lines follow, written from the check values and name of settings and from sensitivityText.
// Throws UnencodableText before touching anything when the name holds a character outside GBK,
// and FileError when the file cannot be read, made writable or replaced.
void RewriteConfig(const std::u16string& gameFolder, const CommonSettings& settings,
                   std::u16string_view sensitivityText);

}  // namespace tavrik
