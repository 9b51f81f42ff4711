#pragma once
// The four lists of the main window's "网络与画面:" frame: what each list's items set, which item
// matches what the game ends with now, and what a choice writes. The first item of each list
// leaves its cvars alone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_identity.h"
#include "settings/net_view_settings.h"

namespace tavrik {

enum class ViewList { Network, FrameCap, CrosshairColor, CrosshairSize };

// One item after the first: its label and the text it sets each of the list's cvars to.
struct ViewPreset {
    std::u16string label;
    std::vector<std::string> values;  // in the order of ViewListChoices::cvars
};

struct ViewListChoices {
    std::vector<ViewCvar> cvars;  // the cvars the list sets; the first one is shown as the value
    std::vector<ViewPreset> presets;
};

// The presets of a list for the game. An old non-Steam build's servers allow a rate of 20000 at
// most, so there no network preset asks for more.
ViewListChoices ChoicesOf(ViewList list, const GameIdentity& game);

// The preset whose values the game reads as those it ends with now (numbers as numbers, the
// colour as its three numbers, the size without case), or nothing.
std::optional<size_t> MatchingPreset(const ViewListChoices& choices, const ViewCvarValues& now);

// The first item: "不变", followed by the value the game ends with now where a command sets it,
// e.g. "不变 (25000)".
std::u16string UnchangedLabel(const ViewListChoices& choices, const ViewCvarValues& now);

// Each cvar as "name value" on a line of its own, for the tip of an item: a preset's values, or
// those that the game ends with now for the first item (the cvars that commands set).
std::u16string ValuesTip(const ViewListChoices& choices, const std::vector<std::string>& values);
std::u16string ValuesTip(const ViewListChoices& choices, const ViewCvarValues& now);

// What choosing preset (nothing for the first item) adds to the changed cvars: nothing when the
// game already ends with those values, so that a list left on its match writes nothing.
void AddChoice(const ViewListChoices& choices, std::optional<size_t> preset,
               const ViewCvarValues& now, ViewCvarValues& changes);

}  // namespace tavrik
