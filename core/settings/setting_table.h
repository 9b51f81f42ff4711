#pragma once
// The settings the tool owns, one row each: the command that sets it, how its value is read and
// how the tool writes it. The reader, the rewrite, the main window and the tests take every name
// from here; adding a setting is one row (and its place in Setting).

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrik {

enum class Setting : size_t {
    FastSwitch,      // Check1
    CenterId,        // Check2
    LeftHand,        // Check3, the old form `setinfo lefthand`: "1" is the left hand
    RightHand,       // Check3, the cvar of 1.6: "0" is the left hand
    Sensitivity,     // Text1
    Name,            // Text2
    Rate,            // the network list: bytes a second the server may send
    UpdateRate,      // updates a second asked of the server
    CmdRate,         // commands a second sent to the server
    Interp,          // seconds of interpolation
    FpsMax,          // the frame cap list
    CrosshairColor,  // the crosshair colour list: "R G B"
    CrosshairSize,   // the crosshair size list: "auto", "small", "medium" or "large"
};
inline constexpr size_t kSettingCount = 13;

enum class ValueKind {
    Box,   // a check box: ticked when the number the engine reads is not 0
    Text,  // a text shown as it stands, decoded from GBK or UTF-8
    Cvar,  // a list's cvar: its text, compared with the presets as numbers
};

struct SettingRow {
    std::string_view command;  // the command that sets it, in any case
    std::string_view infoKey;  // for setinfo, the key (compared with its case); else empty
    ValueKind kind;
    bool common;  // one of the five lines that end config.cfg
};

// The command is written as `command "value"`, or `setinfo key "value"`.
inline constexpr std::array<SettingRow, kSettingCount> kSettingTable = {{
    {"hud_fastswitch", "", ValueKind::Box, true},
    {"hud_centerid", "", ValueKind::Box, true},
    {"setinfo", "lefthand", ValueKind::Box, true},
    {"cl_righthand", "", ValueKind::Box, true},
    {"sensitivity", "", ValueKind::Text, true},
    {"name", "", ValueKind::Text, true},
    {"rate", "", ValueKind::Cvar, false},
    {"cl_updaterate", "", ValueKind::Cvar, false},
    {"cl_cmdrate", "", ValueKind::Cvar, false},
    {"ex_interp", "", ValueKind::Cvar, false},
    {"fps_max", "", ValueKind::Cvar, false},
    {"cl_crosshair_color", "", ValueKind::Cvar, false},
    {"cl_crosshair_size", "", ValueKind::Cvar, false},
}};

constexpr const SettingRow& RowOf(Setting setting) {
    return kSettingTable[static_cast<size_t>(setting)];
}

// By which config.cfg runs other files (userconfig.cfg); read with the settings.
inline constexpr std::string_view kExecCommand = "exec";

}  // namespace tavrik
