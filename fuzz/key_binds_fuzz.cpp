// The binds as the game runs autoexec.cfg, config.cfg and userconfig.cfg, against a plain reading
// of each whole file by the console's rules, line by line, for the keys the key window offers.
// The first input byte picks the build and the keys chosen; the rest is the three files, cut at
// the first two NUL bytes. Invariants: ReadKeyBinds ends with the plain reading's command on every
// key; after a rewrite the game ends with each chosen key running its command, no other key of
// the window running it, and every other key as it was; a second rewrite writes nothing.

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
#include "settings/key_binds.h"

namespace {

namespace console = tavrik::console;
using namespace tavrik::fuzz;
constexpr size_t kKeys = 69;
using Binds = std::array<std::optional<std::string>, kKeys>;  // by key of BindableKeys()

// The key of the window a name stands for: a named key in any case, a letter in any case to
// GoldSrc and as written to Xash3D.
std::optional<size_t> Listed(std::string_view name, console::Engine engine) {
    const std::span<const std::string_view> keys = tavrik::BindableKeys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const bool exact = name.size() == 1 && engine == console::Engine::Xash3D;
        if (exact ? name == keys[k] : console::SameName(name, keys[k]))
            return k;
    }
    return std::nullopt;
}

struct Reading {
    Binds binds;
    bool unsure = false;  // a file runs another file than userconfig.cfg: not modelled
};

Reading PlainReading(console::Engine engine) {
    Reading reading;
    RunInGameOrder(
        engine,
        [&](const std::vector<console::Token>& tokens) {
            const std::string_view name = tokens[0].text;
            if (console::SameName(name, "unbindall")) {
                reading.binds = {};
                return;
            }
            const bool bind = console::SameName(name, "bind");
            if (!bind && !console::SameName(name, "unbind"))
                return;
            if (bind ? tokens.size() < 3 : tokens.size() != 2)
                return;
            const std::optional<size_t> key = Listed(tokens[1].text, engine);
            if (!key)
                return;
            std::string runs;
            for (size_t t = 2; bind && t < tokens.size(); ++t)
                runs += (t > 2 ? " " : "") + std::string(tokens[t].text);
            reading.binds[*key] = runs.empty() ? std::nullopt : std::optional<std::string>(runs);
        },
        [&](std::string_view file) {
            // A file other than userconfig.cfg the game would run: not modelled.
            if (tavrik::FileRunByExec(file) && !console::SameName(file, "tavrik.cfg"))
                reading.unsure = true;
        });
    return reading;
}

Binds BindsOf(const tavrik::KeyBinds& read) {
    Binds binds;
    const std::span<const std::string_view> keys = tavrik::BindableKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        binds[k] = read.CommandOf(keys[k]);
    return binds;
}

// Keys the inputs are likely to bind, for the changes.
constexpr std::string_view kCandidates[8] = {"F1",     "F5", "MWHEELDOWN", "e",
                                             "KP_INS", "1",  "MOUSE4",     "E"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    WriteFilesTheGameRuns(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const tavrik::GameIdentity game{
        tavrik::GameVersion::Cs16, pick & 1 ? tavrik::GameBuild::Xash3D : tavrik::GameBuild::Steam};
    const console::Engine engine = tavrik::EngineOf(game.build);
    const std::u16string folder = GameFolder().u16string();

    const Reading before = PlainReading(engine);
    if (before.unsure)
        return 0;
    Require(BindsOf(tavrik::ReadKeyBinds(folder, game)) == before.binds,
            "the reader ends with the plain reading's binds");

    std::vector<tavrik::KeyChange> changes{{"+kb1", std::string(kCandidates[(pick >> 1) & 7])}};
    const std::string_view second = kCandidates[(pick >> 4) & 7];
    if ((pick & 0x80) && !console::SameName(second, changes[0].key))
        changes.push_back({"+cjump", std::string(second)});
    tavrik::RewriteKeyBinds(folder, game, changes);

    const Reading after = PlainReading(engine);
    Require(!after.unsure, "the rewrite adds no exec");
    Require(BindsOf(tavrik::ReadKeyBinds(folder, game)) == after.binds,
            "the reader ends with the plain reading's binds after");
    for (size_t k = 0; k < kKeys; ++k) {
        std::optional<std::string> wanted = before.binds[k];
        for (const tavrik::KeyChange& change : changes) {
            if (wanted == change.command)
                wanted.reset();  // moved away
        }
        // A chosen key is a name of the list in any case, written in the list's spelling.
        for (const tavrik::KeyChange& change : changes)
            if (Listed(change.key, console::Engine::GoldSrc) == k)
                wanted = change.command;
        Require(after.binds[k] == wanted, "each key ends as chosen or as it was");
    }

    const std::string config = ReadFile(GameFolder() / "config.cfg");
    const std::string userconfig = ReadFile(GameFolder() / "userconfig.cfg");
    const std::string autoexec = ReadFile(GameFolder() / "autoexec.cfg");
    tavrik::RewriteKeyBinds(folder, game, changes);
    Require(ReadFile(GameFolder() / "config.cfg") == config &&
                ReadFile(GameFolder() / "userconfig.cfg") == userconfig &&
                ReadFile(GameFolder() / "autoexec.cfg") == autoexec,
            "a second rewrite writes nothing");
    return 0;
}
