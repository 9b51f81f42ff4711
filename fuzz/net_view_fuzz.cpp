// config.cfg read and rewritten with the main window's network and crosshair lists. The first
// two input bytes pick an item of each list, the rest is the file. Invariants: every line
// without a command of a common setting or of a changed list keeps its bytes and its place, the
// game then ends with what was chosen and, for a list left alone, with what it ended with before,
// and a second apply of the same choices changes nothing.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/console_syntax.h"
#include "files/line_scan.h"
#include "fuzz_check.h"
#include "fuzz_game_folder.h"
#include "settings/common_settings.h"
#include "settings/net_view_choices.h"

namespace {

namespace fs = std::filesystem;
using tavrik::ViewCvar;
using tavrik::ViewCvarValues;
using tavrik::ViewList;
using namespace tavrik::fuzz;

constexpr ViewList kLists[] = {ViewList::Network, ViewList::FrameCap, ViewList::CrosshairColor,
                               ViewList::CrosshairSize};

// A line that holds a command the rewrite takes out: a common setting's, or a changed cvar's.
// Kept apart from the reader's own fast test, which this checks.
bool TakenOut(std::string_view line, const ViewCvarValues& changes) {
    namespace console = tavrik::console;
    std::vector<console::Command> commands;
    console::SplitCommands(line, commands, console::Engine::GoldSrc);
    for (const console::Command& command : commands) {
        const std::vector<console::Token> tokens = console::Tokenize(command.text);
        if (tokens.empty())
            continue;
        if (IsCommonSetting(tokens))
            return true;
        for (size_t i = 0; i < tavrik::kViewCvarCount; ++i) {
            const auto cvar = static_cast<ViewCvar>(i);
            if (changes[cvar] && console::SameName(tokens[0].text, tavrik::ViewCvarName(cvar)))
                return true;
        }
    }
    return false;
}

// The item of each list picked by the two bytes (nothing for the first item), and the game: an
// old non-Steam build, whose rate is capped, or Steam's.
struct Picks {
    std::optional<size_t> items[4];
    tavrik::GameIdentity game;
};

Picks Pick(std::uint8_t first, std::uint8_t second) {
    Picks picks;
    const unsigned counts[] = {4, 4, 6, 5};
    unsigned bits = first | (second << 8);
    for (size_t i = 0; i < 4; ++i) {
        const unsigned item = bits % counts[i];
        bits /= counts[i];
        if (item > 0)
            picks.items[i] = item - 1;
    }
    picks.game.build = (bits & 1) != 0 ? tavrik::GameBuild::OldNonSteam : tavrik::GameBuild::Steam;
    return picks;
}

ViewCvarValues Changes(const Picks& picks, const ViewCvarValues& now) {
    ViewCvarValues changes;
    for (size_t i = 0; i < 4; ++i)
        tavrik::AddChoice(tavrik::ChoicesOf(kLists[i], picks.game), picks.items[i], now, changes);
    return changes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const Picks picks = Pick(data[0], data[1]);
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    const fs::path config = GameFolder() / "config.cfg";
    const std::u16string game = GameFolder().u16string();
    WriteFile(config, input);

    const tavrik::ConfigRead read = tavrik::ReadConfig(game);
    const ViewCvarValues changes = Changes(picks, read.viewCvars);
    tavrik::RewriteConfig(game, read, read.settings, changes);
    const std::string output = ReadFile(config);

    // The lines the rewrite does not take out, in order and byte for byte, among those it
    // wrote.
    std::vector<std::string_view> kept;
    for (std::string_view line : Lines(input))
        if (!TakenOut(line, changes))
            kept.push_back(line);
    size_t next = 0;
    for (std::string_view line : Lines(output))
        if (next < kept.size() && line == kept[next])
            ++next;
    Require(next == kept.size(), "every line without a taken command keeps its bytes and place");

    // Read back, the game ends with each choice, and with what it had for a list left alone.
    const tavrik::ConfigRead again = tavrik::ReadConfig(game);
    for (size_t i = 0; i < tavrik::kViewCvarCount; ++i) {
        const auto cvar = static_cast<ViewCvar>(i);
        if (changes[cvar])
            Require(again.viewCvars[cvar] == changes[cvar], "a changed cvar reads back");
        else
            Require(again.viewCvars[cvar] == read.viewCvars[cvar], "an unchanged cvar stays");
    }
    for (size_t i = 0; i < 4; ++i)
        if (picks.items[i])
            Require(tavrik::MatchingPreset(tavrik::ChoicesOf(kLists[i], picks.game),
                                           again.viewCvars) == picks.items[i],
                    "a chosen list opens on its choice");

    // The same choices again: nothing is left to change.
    const ViewCvarValues more = Changes(picks, again.viewCvars);
    Require(more.Empty(), "the choices match what the game ends with");
    tavrik::RewriteConfig(game, again, again.settings, more);
    Require(ReadFile(config) == output, "a second apply changes nothing");
    return 0;
}
