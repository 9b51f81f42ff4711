#include "settings/net_view_settings.h"

#include <algorithm>

namespace tavrik {

static_assert(static_cast<size_t>(Setting::Rate) + kViewCvarCount == kSettingCount);

std::string_view ViewCvarName(ViewCvar cvar) {
    return RowOf(SettingOf(cvar)).command;
}

bool ViewCvarValues::Empty() const {
    return std::none_of(values_.begin(), values_.end(),
                        [](const std::optional<std::string>& value) { return value.has_value(); });
}

}  // namespace tavrik
