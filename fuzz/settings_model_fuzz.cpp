// The settings as the game runs autoexec.cfg, config.cfg and userconfig.cfg, against a plain
// reading of each whole file by the console's rules, line by line. The first input byte picks
// the build and what the player changes; the rest is the three files, cut at the first two NUL
// bytes. Invariants: ReadConfig ends with the texts of the plain reading for every setting; an
// apply that changes nothing leaves every setting the game ends with as it was; an apply that
// changes a box leaves the game with the chosen value and every other setting as it was.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/console_syntax.h"
#include "fuzz_check.h"
#include "fuzz_game_folder.h"
#include "settings/common_settings.h"

namespace {

namespace console = tavrik::console;
using namespace tavrik::fuzz;
using Values = std::array<std::optional<std::string>, tavrik::kSettingCount>;

Values PlainReading(console::Engine engine) {
    Values values;
    RunInGameOrder(
        engine,
        [&](const std::vector<console::Token>& tokens) {
            for (size_t s = 0; s < tavrik::kSettingCount; ++s) {
                const tavrik::SettingRow& row = tavrik::kSettingTable[s];
                if (!console::SameName(tokens[0].text, row.command))
                    continue;
                if (!row.infoKey.empty()) {
                    if (tokens.size() == 3 && tokens[1].text == row.infoKey)
                        values[s] = std::string(tokens[2].text);
                } else if (tokens.size() >= 2) {
                    values[s] = std::string(tokens[1].text);
                }
            }
        },
        [](std::string_view) {});
    return values;
}

Values ValuesOf(const tavrik::ConfigRead& read) {
    Values values;
    for (size_t s = 0; s < tavrik::kSettingCount; ++s)
        if (read.last[s].set)
            values[s] = read.last[s].value;
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    WriteFilesTheGameRuns(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const tavrik::GameIdentity game{
        (pick & 2) != 0 ? tavrik::GameVersion::Cs16 : tavrik::GameVersion::Older,
        pick & 1 ? tavrik::GameBuild::Xash3D : tavrik::GameBuild::Steam};
    const console::Engine engine = tavrik::EngineOf(game.build);
    const std::u16string folder = GameFolder().u16string();

    const tavrik::ConfigRead read = tavrik::ReadConfig(folder, game);
    const Values before = PlainReading(engine);
    Require(ValuesOf(read) == before, "the reader ends with the plain reading's values");

    tavrik::CommonSettings chosen = read.settings;
    if (pick & 4)
        chosen.fastSwitch ^= 1;
    if (pick & 8)
        chosen.centerId ^= 1;
    tavrik::RewriteConfig(folder, read, chosen);  // the texts as read: nothing to encode
    const Values after = PlainReading(engine);
    const tavrik::ConfigRead again = tavrik::ReadConfig(folder, game);
    Require(ValuesOf(again) == after, "the reader ends with the plain reading's values after");
    Require(again.settings.fastSwitch == chosen.fastSwitch, "fast switch is as chosen");
    Require(again.settings.centerId == chosen.centerId, "centre id is as chosen");
    Require(again.settings.leftHand == chosen.leftHand, "the hand is as it was");
    Require(again.settings.sensitivity == chosen.sensitivity, "sensitivity is as it was");
    Require(again.settings.name == chosen.name, "name is as it was");
    for (size_t s = 0; s < tavrik::kSettingCount; ++s) {
        const auto setting = static_cast<tavrik::Setting>(s);
        if ((setting == tavrik::Setting::FastSwitch && (pick & 4)) ||
            (setting == tavrik::Setting::CenterId && (pick & 8)))
            continue;
        // The five lines are written whether a file set them or not: one none set gets the
        // box's value.
        if (!before[s] && tavrik::kSettingTable[s].common)
            continue;
        Require(after[s] == before[s], "a setting left alone keeps the value the game ends with");
    }
    return 0;
}
