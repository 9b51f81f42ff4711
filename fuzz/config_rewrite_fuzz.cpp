// config.cfg read and rewritten. The first input byte picks what the player changes in the
// window, the rest is the file. Invariants: every line without an owned command keeps its bytes
// and its place, no owned command is left before the owned lines that end the file, a second
// rewrite changes nothing, and reading the file back gives what was chosen.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/console_syntax.h"
#include "files/file_error.h"
#include "files/line_scan.h"
#include "fuzz_check.h"
#include "fuzz_game_folder.h"
#include "settings/common_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrik::fuzz;

// A line the tool owns a command of.
bool Owned(std::string_view line) {
    std::vector<tavrik::console::Command> commands;
    tavrik::console::SplitCommands(line, commands, tavrik::console::Engine::GoldSrc);
    for (const tavrik::console::Command& command : commands)
        if (IsCommonSetting(tavrik::console::Tokenize(command.text)))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path config = GameFolder() / "config.cfg";
    const std::u16string game = GameFolder().u16string();
    WriteFile(config, input);

    const tavrik::ConfigRead read = tavrik::ReadConfig(game);
    tavrik::CommonSettings chosen = read.settings;
    if (pick & 1)
        chosen.fastSwitch ^= 1;
    if (pick & 2)
        chosen.centerId ^= 1;
    if (pick & 4)
        chosen.leftHand ^= 1;
    if (pick & 8)
        chosen.sensitivity = u"7.5";
    if (pick & 16)
        chosen.name = u"玩家 Player";
    try {
        tavrik::RewriteConfig(game, read, chosen);
    } catch (const tavrik::UnencodableText&) {
        Require(ReadFile(config) == input, "a refused rewrite leaves the file as it was");
        return 0;
    }
    const std::string output = ReadFile(config);
    Require(!output.empty() && output.back() == '\n', "the file ends with a line end");

    // The lines without an owned command, in order and byte for byte, among the lines the
    // rewrite kept (a line that held one keeps the rest of its commands), then nothing but
    // owned lines, at least the three boxes.
    std::vector<std::string_view> kept;
    for (std::string_view line : Lines(input))
        if (!Owned(line))
            kept.push_back(line);
    const std::vector<std::string_view> written = Lines(output);
    size_t tail = written.size();
    while (tail > 0 && Owned(written[tail - 1]))
        --tail;
    Require(written.size() >= tail + 3, "the owned lines end the file");
    size_t next = 0;
    for (size_t k = 0; k < tail; ++k) {
        Require(!Owned(written[k]), "no owned command is left before the tool's lines");
        if (next < kept.size() && written[k] == kept[next])
            ++next;
    }
    Require(next == kept.size(), "every line without an owned command keeps its bytes and place");

    // Read back, the file gives what was chosen; rewritten again, it stays as it is.
    const tavrik::ConfigRead again = tavrik::ReadConfig(game);
    Require(again.settings.fastSwitch == chosen.fastSwitch, "fast switch reads back");
    Require(again.settings.centerId == chosen.centerId, "centre id reads back");
    Require(again.settings.leftHand == chosen.leftHand, "left hand reads back");
    Require(again.settings.sensitivity == chosen.sensitivity, "sensitivity reads back");
    Require(again.settings.name == chosen.name, "name reads back");
    tavrik::RewriteConfig(game, again, chosen);
    Require(ReadFile(config) == output, "a second rewrite changes nothing");
    return 0;
}
