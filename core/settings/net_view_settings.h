#pragma once
// The network and picture cvars of config.cfg that the main window offers as lists: the rates,
// the interpolation, the frame cap and the crosshair, rows of the settings' table
// (settings/setting_table.h), read and written with the others (settings/common_settings.h).
// Unlike the common settings they are the tool's only when the player changes them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/setting_table.h"

namespace tavrik {

enum class ViewCvar : size_t {
    Rate,            // "rate": bytes a second the server may send
    UpdateRate,      // "cl_updaterate": updates a second asked of the server
    CmdRate,         // "cl_cmdrate": commands a second sent to the server
    Interp,          // "ex_interp": seconds of interpolation
    FpsMax,          // "fps_max": the frame cap
    CrosshairColor,  // "cl_crosshair_color": "R G B"
    CrosshairSize,   // "cl_crosshair_size": "auto", "small", "medium" or "large"
};
inline constexpr size_t kViewCvarCount = 7;

// The row of the settings' table: the view cvars follow the common settings there, in order.
constexpr Setting SettingOf(ViewCvar cvar) {
    return static_cast<Setting>(static_cast<size_t>(Setting::Rate) + static_cast<size_t>(cvar));
}

// The cvar's name as the game writes it into config.cfg.
std::string_view ViewCvarName(ViewCvar cvar);

// One text per cvar, as raw bytes: what the console ends with after running config.cfg (nothing
// when no command sets it), or what the player chose (nothing for a cvar left alone).
class ViewCvarValues {
public:
    const std::optional<std::string>& operator[](ViewCvar cvar) const {
        return values_[static_cast<size_t>(cvar)];
    }
    std::optional<std::string>& operator[](ViewCvar cvar) {
        return values_[static_cast<size_t>(cvar)];
    }
    bool Empty() const;
    bool operator==(const ViewCvarValues&) const = default;

private:
    std::array<std::optional<std::string>, kViewCvarCount> values_;
};

}  // namespace tavrik
