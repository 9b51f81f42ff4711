#include "settings/net_view_choices.h"

#include <algorithm>
#include <array>

#include "files/console_syntax.h"
#include "files/gbk_text.h"

namespace tavrik {
namespace {

// The rate an old non-Steam build's servers allow at most.
constexpr std::string_view kCappedRate = "20000";

ViewListChoices NetworkChoices(bool rateCapped) {
    // Compares as numbers but returns one of the two texts: with the cap, "25000" becomes "20000"
    // while "9999" stays.
    auto rate = [&](std::string_view wanted) {
        return std::string(rateCapped &&
                                   console::CvarNumber(wanted) > console::CvarNumber(kCappedRate)
                               ? kCappedRate
                               : wanted);
    };
    // With the cap the first two presets share the rate 20000 and differ only in the update and
    // command rates, which still lets a match tell them apart.
    return {{ViewCvar::Rate, ViewCvar::UpdateRate, ViewCvar::CmdRate, ViewCvar::Interp},
            {
                {u"局域网", {rate("100000"), "102", "105", "0.01"}},
                {u"宽带", {rate("25000"), "101", "101", "0.01"}},
                {u"低速", {rate("9999"), "35", "35", "0.1"}},
            }};
}

// The crosshair colours in the order the game's adjust_crosshair command steps through them,
// with the numbers it sets cl_crosshair_color to.
ViewListChoices CrosshairColorChoices() {
    return {{ViewCvar::CrosshairColor},
            {
                {u"绿", {"50 250 50"}},
                {u"红", {"250 50 50"}},
                {u"蓝", {"50 50 250"}},
                {u"黄", {"250 250 50"}},
                {u"青", {"50 250 250"}},
            }};
}

// The three numbers of a colour as the game's client reads them (sscanf "%d %d %d"): each after
// any blanks, with an optional sign; nothing unless all three are there.
std::optional<std::array<long, 3>> ColorNumbers(std::string_view text) {
    std::array<long, 3> numbers{};
    size_t at = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (long& number : numbers) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            negative = text[at++] == '-';
        // A sign must touch its digits, so "- 5" gives nothing, as does a text that ends early,
        // such as "50 250".
        if (at == text.size() || !isDigit(text[at]))
            return std::nullopt;
        number = 0;
        // The limit is applied at each digit, so a long run of digits cannot overflow; every
        // number above 1000000 counts as 1000000.
        for (; at < text.size() && isDigit(text[at]); ++at)
            number = std::min(number * 10 + (text[at] - '0'), 1000000L);
        if (negative)
            number = -number;
    }
    // Text after the third number is ignored: "50 250 50 7" reads as 50, 250, 50.
    return numbers;
}

bool SameToTheGame(ViewCvar cvar, std::string_view a, std::string_view b) {
    switch (cvar) {
        case ViewCvar::CrosshairColor: {
            const auto first = ColorNumbers(a);
            // Two unreadable colours would compare equal as empty optionals; testing the first
            // keeps them from matching.
            return first && first == ColorNumbers(b);
        }
        case ViewCvar::CrosshairSize:
            return console::SameName(a, b);
        default:
            // The engine keeps a cvar's number as a float.
            return static_cast<float>(console::CvarNumber(a)) ==
                   static_cast<float>(console::CvarNumber(b));
    }
}

// Whether the game ends with every value of the preset now.
bool GameEndsWith(const ViewListChoices& choices, size_t preset, const ViewCvarValues& now) {
    for (size_t i = 0; i < choices.cvars.size(); ++i) {
        const std::optional<std::string>& value = now[choices.cvars[i]];
        // A cvar that no command sets matches no preset, whatever value the game uses by default.
        if (!value || !SameToTheGame(choices.cvars[i], *value, choices.presets[preset].values[i]))
            return false;
    }
    return true;
}

}  // namespace

ViewListChoices ChoicesOf(ViewList list, const GameIdentity& game) {
    switch (list) {
        case ViewList::Network:
            return NetworkChoices(game.build == GameBuild::OldNonSteam);
        case ViewList::FrameCap:
            return {{ViewCvar::FpsMax}, {{u"60", {"60"}}, {u"100", {"100"}}, {u"101", {"101"}}}};
        case ViewList::CrosshairColor:
            return CrosshairColorChoices();
        case ViewList::CrosshairSize:
            return {
                {ViewCvar::CrosshairSize},
                {{u"自动", {"auto"}}, {u"小", {"small"}}, {u"中", {"medium"}}, {u"大", {"large"}}}};
    }
    return {};
}

std::optional<size_t> MatchingPreset(const ViewListChoices& choices, const ViewCvarValues& now) {
    // The first match in list order wins.
    for (size_t preset = 0; preset < choices.presets.size(); ++preset)
        if (GameEndsWith(choices, preset, now))
            return preset;
    return std::nullopt;
}

std::u16string UnchangedLabel(const ViewListChoices& choices, const ViewCvarValues& now) {
    const std::optional<std::string>& shown = now[choices.cvars.front()];
    if (!shown)
        return u"不变";
    return u"不变 (" + DecodeGbkLossy(*shown) + u")";
}

std::u16string ValuesTip(const ViewListChoices& choices, const std::vector<std::string>& values) {
    ViewCvarValues shown;
    // Stops at the shorter of the two lists; cvars left without a value get no line in the tip.
    for (size_t i = 0; i < choices.cvars.size() && i < values.size(); ++i)
        shown[choices.cvars[i]] = values[i];
    return ValuesTip(choices, shown);
}

std::u16string ValuesTip(const ViewListChoices& choices, const ViewCvarValues& now) {
    std::u16string tip;
    for (ViewCvar cvar : choices.cvars) {
        if (!now[cvar])
            continue;
        if (!tip.empty())
            tip += u"\n";
        tip += DecodeGbkLossy(std::string(ViewCvarName(cvar)) + " " + *now[cvar]);
    }
    return tip;
}

void AddChoice(const ViewListChoices& choices, std::optional<size_t> preset,
               const ViewCvarValues& now, ViewCvarValues& changes) {
    if (!preset || GameEndsWith(choices, *preset, now))
        return;
    // Sets all of the list's cvars even when only one differs, overwriting earlier changes to
    // them; preset must be a valid index.
    for (size_t i = 0; i < choices.cvars.size(); ++i)
        changes[choices.cvars[i]] = choices.presets[*preset].values[i];
}

}  // namespace tavrik
