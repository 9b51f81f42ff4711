#include "game_writers.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "files/game_folder.h"
#include "scripts/autoexec_hook.h"
#include "scripts/save_scripts.h"
#include "settings/common_settings.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;

// Big enough that a full disk cuts the write part-way: the rewrite streams the kept lines.
std::string Config() {
    // Lines are added until the text reaches 192 KiB, so the last one may go a little past it. The
    // settings that RewriteSettings changes come after all of them.
    std::string config = "// made-up game config\r\n";
    for (int k = 0; config.size() < (size_t{192} << 10); ++k)
        config +=
            "bind \"KP_" + std::to_string(k) + "\" \"say team " + std::to_string(k) + "\"\r\n";
    return config + "hud_fastswitch \"0\"\r\nsensitivity \"3.5\"\r\nname \"\xcd\xe6\xbc\xd2\"\r\n";
}

// The player's own entries of the action list, which every save keeps.
std::string ActionList() {
    std::string list = "\"blank\" \"=========\"\r\n";
    for (int k = 0; list.size() < (size_t{24} << 10); ++k)
        list += "\"say_clan" + std::to_string(k) + "\" \"clan call " + std::to_string(k) + "\"\r\n";
    return list;
}

// The path starts with a slash and repeats the name as folder and file: a model called x gives
// /models/player/x/x.mdl. The index is not checked, so k must be below PlayerModels.size().
std::u16string Model(size_t k, std::u16string_view extension) {
    std::u16string name(PlayerModels[k]);
    return u"/models/player/" + name + u"/" + name + std::u16string(extension);
}

// Distinct bytes per model; large enough that a full model folder fails a copy part-way.
std::string ModelBytes(size_t k) {
    std::string bytes = "IDST" + std::to_string(k);
    // Pads with one letter per model up to exactly 40 KiB: model 2 is "IDST2" followed by c's. Two
    // models therefore differ in content but not in size, and only a comparison of bytes tells
    // them apart.
    bytes.resize(size_t{40} << 10, static_cast<char>('a' + k));
    return bytes;
}

void SetUpGame(const TempFolder& folder, std::string_view autoexec, bool swapped) {
    folder.Write(kConfigFile, Config());
    folder.Write(kAutoexecFile, autoexec);
    folder.Write(kScriptFile, "//1 0 0 0 0 0\r\nalias old \"say old\"\r\n");
    folder.Write(kActionListFile, ActionList());
    for (size_t k = 0; k < PlayerModels.size(); ++k) {
        // Swapped: every terrorist looks like guerilla, as after a swap to index 1.
        folder.Write(Model(k, u".mdl"), ModelBytes(swapped && k < 4 ? 1 : k));
        // The backup holds the model's own bytes even when swapped, so a restore has something to
        // bring back: model 2 then has the bytes of 1 in its .mdl and those of 2 in its .bak.
        folder.Write(Model(k, u".bak"), ModelBytes(k));
    }
}

const char kPlayerAutoexec[] = "rate 25000\r\nfps_max 100\r\n";
const char kHookedAutoexec[] = "rate 25000\r\nexec tavrik.cfg\r\nfps_max 100\r\n";
const char kHookOnly[] = "exec tavrik.cfg\r\n";

// Only a FileError becomes part of the outcome; any other exception goes on to the caller. The
// work gets the outcome by reference so that it can fill in the failed copies, which do not arrive
// as an exception.
template <class Work>
WriteOutcome Report(Work work) {
    WriteOutcome outcome;
    try {
        work(outcome);
    } catch (const FileError& error) {
        outcome.error = error;
    }
    return outcome;
}

WriteOutcome RewriteSettings(const std::u16string& gameFolder) {
    return Report([&](WriteOutcome&) {
        ConfigRead read = ReadConfig(gameFolder);
        // Starts from what was read and changes two values that Config() sets otherwise, fast
        // switch from 0 to 1 and sensitivity from 3.5 to 7, so the rewritten file differs from the
        // old one.
        CommonSettings chosen = read.settings;
        chosen.fastSwitch = 1;
        chosen.sensitivity = u"7";
        RewriteConfig(gameFolder, read, chosen);
    });
}

// The file config.cfg runs, with settings the rewrite changes in place among the player's own.
std::string UserConfig() {
    std::string userconfig = "hud_fastswitch \"0\"\r\nsensitivity \"2\"\r\n";
    for (int k = 0; userconfig.size() < (size_t{12} << 10); ++k)
        userconfig += "alias buy" + std::to_string(k) + " \"buy ak47; buy m4a1\"\r\n";
    return userconfig;
}

void SetUpTwoFiles(const TempFolder& folder) {
    SetUpGame(folder, kHookedAutoexec, false);
    // Run last, as the game runs it: its commands have the last word and are rewritten there.
    folder.Write(kConfigFile, Config() + "exec userconfig.cfg\r\n");
    folder.Write(kUserConfigFile, UserConfig());
}

WriteOutcome Save(const std::u16string& gameFolder) {
    return Report([&](WriteOutcome&) {
        ScriptChoices choices;
        choices.slots[0] = {1, 3, 2, 1, 1, 1};
        SaveScripts(gameFolder, choices);
    });
}

WriteOutcome ChangeSkinTo(const std::u16string& gameFolder, std::int16_t index) {
    return Report([&](WriteOutcome& outcome) { outcome.copies = ChangeSkin(gameFolder, index); });
}

// The order in which a save is expected to write; ExpectedAfterStop relies on it. GameWriters
// copies it on its first call, so that call must come after the globals of this file are
// constructed.
const std::vector<std::u16string> kSaveOrder{
    std::u16string(kScriptFile), std::u16string(kAutoexecFile), std::u16string(kActionListFile)};

// Takes from and leaves out to: Models(0, 4) gives the models 0 to 3.
std::vector<std::u16string> Models(size_t from, size_t to) {
    std::vector<std::u16string> models;
    for (size_t k = from; k < to; ++k)
        models.push_back(Model(k, u".mdl"));
    return models;
}

}  // namespace

const std::vector<GameWriter>& GameWriters() {
    static const std::vector<GameWriter> writers{
        {"config rewrite",
         std::u16string(kConfigFile),
         {std::u16string(kConfigFile)},
         false,
         false,
         [](const TempFolder& f) { SetUpGame(f, kHookedAutoexec, false); },
         RewriteSettings},
        {"scripts off, autoexec.cfg deleted",
         std::u16string(kAutoexecFile),
         {std::u16string(kAutoexecFile)},
         false,
         true,
         [](const TempFolder& f) { SetUpGame(f, kHookOnly, false); },
         [](const std::u16string& g) {
             return Report([&](WriteOutcome&) { UnhookScriptFile(g); });
         }},
        {"scripts off, autoexec.cfg edited",
         std::u16string(kAutoexecFile),
         {std::u16string(kAutoexecFile)},
         false,
         false,
         [](const TempFolder& f) { SetUpGame(f, kHookedAutoexec, false); },
         [](const std::u16string& g) {
             return Report([&](WriteOutcome&) { UnhookScriptFile(g); });
         }},
        {"save, tavrik.cfg", std::u16string(kScriptFile), kSaveOrder, false, false,
         [](const TempFolder& f) { SetUpGame(f, kPlayerAutoexec, false); }, Save},
        {"save, autoexec.cfg", std::u16string(kAutoexecFile), kSaveOrder, false, false,
         [](const TempFolder& f) { SetUpGame(f, kPlayerAutoexec, false); }, Save},
        {"save, action list", std::u16string(kActionListFile), kSaveOrder, false, false,
         [](const TempFolder& f) { SetUpGame(f, kPlayerAutoexec, false); }, Save},
        {"model swap", Model(2, u".mdl"), Models(0, 4), true, false,
         [](const TempFolder& f) { SetUpGame(f, kHookedAutoexec, false); },
         [](const std::u16string& g) { return ChangeSkinTo(g, 1); }},
        {"model restore", Model(2, u".mdl"), Models(0, 8), true, false,
         [](const TempFolder& f) { SetUpGame(f, kHookedAutoexec, true); },
         [](const std::u16string& g) { return ChangeSkinTo(g, kRestoreModels); }},
        {"config rewrite, config.cfg of two",
         std::u16string(kConfigFile),
         {std::u16string(kConfigFile), std::u16string(kUserConfigFile)},
         false,
         false,
         SetUpTwoFiles,
         RewriteSettings},
        {"config rewrite, userconfig.cfg",
         std::u16string(kUserConfigFile),
         {std::u16string(kConfigFile), std::u16string(kUserConfigFile)},
         false,
         false,
         SetUpTwoFiles,
         RewriteSettings},
    };
    return writers;
}

namespace {

// Calls itself for subfolders, with root unchanged so that paths stay relative to the top. A name
// in skip is left out at every depth, and a skipped folder is not entered. A folder that cannot be
// opened adds no entries below its own.
void Describe(const fs::path& root, const fs::path& folder, const std::vector<std::string>& skip,
              Snapshot& snapshot) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (std::find(skip.begin(), skip.end(), entry.path().filename().string()) != skip.end())
            continue;
        std::u16string relative = u"/" + entry.path().lexically_relative(root).generic_u16string();
        // Looks at the entry itself and not at what a link points to. A link to a folder is thus
        // recorded as a link and not walked, and a dangling one still shows up.
        fs::file_status status = entry.symlink_status(error);
        if (fs::is_symlink(status)) {
            snapshot[relative] = "<link to " + fs::read_symlink(entry.path(), error).string() + ">";
        } else if (fs::is_directory(status)) {
            snapshot[relative] = "<folder>";
            Describe(root, entry.path(), skip, snapshot);
        } else if (fs::is_regular_file(status)) {
            // Binary mode keeps line ends as they are, so the comparison is byte for byte.
            std::ifstream in(entry.path(), std::ios::binary);
            snapshot[relative] =
                in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<unreadable>";
        } else {
            // A FIFO ends here without being opened, since opening one for reading would wait for
            // a writer.
            snapshot[relative] = "<special>";
        }
    }
}

std::string Utf8(const std::u16string& text) {
    std::u8string utf8 = fs::path(text).u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

Snapshot TakeSnapshot(const fs::path& folder, const std::vector<std::string>& skip) {
    Snapshot snapshot;
    Describe(folder, folder, skip, snapshot);
    return snapshot;
}

// Empty when the snapshots are equal. The size given for a changed entry is that of the actual
// one.
std::string Differences(const Snapshot& expected, const Snapshot& actual) {
    std::string text;
    for (const auto& [path, bytes] : expected) {
        auto it = actual.find(path);
        if (it == actual.end())
            text += " missing " + Utf8(path) + ";";
        else if (it->second != bytes)
            text +=
                " changed " + Utf8(path) + " (" + std::to_string(it->second.size()) + " bytes);";
    }
    for (const auto& [path, bytes] : actual)
        if (expected.find(path) == expected.end())
            text += " extra " + Utf8(path) + ";";
    return text;
}

// The path must begin with a slash, as in /config.cfg, which becomes /cstrike/config.cfg.
std::u16string Key(const std::u16string& relative) {
    return u"/cstrike" + relative;
}

std::string Name(const std::u16string& relative) {
    std::u8string utf8 = fs::path(relative).u8string();
    return std::string(utf8.begin(), utf8.end());
}

Snapshot ExpectedAfterStop(const GameWriter& writer, const Snapshot& before, const Snapshot& clean,
                           const std::u16string& failed, Stop how) {
    Snapshot expected = before;
    if (how == Stop::FailedReading)
        return expected;
    const bool goesOn = writer.copiesModels && how == Stop::Failed;
    std::u16string kept = failed;
    // The order lists only .mdl files, so a failed backup x.bak is turned into x.mdl, the model
    // that must then keep its old bytes.
    if (goesOn && kept.ends_with(u".bak"))
        kept.replace(kept.size() - 4, 4, u".mdl");
    auto at = std::find(writer.order.begin(), writer.order.end(), failed);
    for (auto it = writer.order.begin(); it != writer.order.end(); ++it) {
        // When copies go on, everything but the kept model is written. Otherwise only the files
        // before the failed one are: a save stopped at autoexec.cfg has written tavrik.cfg, but
        // not the action list. A failed file that is not in the order would count all of them as
        // written.
        bool written = goesOn ? *it != kept : it < at;
        if (!written)
            continue;
        auto result = clean.find(Key(*it));
        // A file that the clean run leaves absent is expected to be gone, not empty.
        if (result == clean.end())
            expected.erase(Key(*it));
        else
            expected[Key(*it)] = result->second;
        // with the folders it is in
        for (fs::path up = fs::path(Key(*it)).parent_path(); up.has_relative_path();
             up = up.parent_path())
            expected[up.generic_u16string()] = "<folder>";
    }
    return expected;
}

namespace {

struct CleanResult {
    Snapshot files;
    std::string gameEnd;
};

const CleanResult& CleanResultOf(const GameWriter& writer) {
    static std::map<const GameWriter*, CleanResult> runs;
    auto it = runs.find(&writer);
    if (it == runs.end()) {
        TempFolder folder;
        writer.setUp(folder);
        WriteOutcome outcome = writer.run(folder.Path());
        if (!outcome.Clean())
            throw std::runtime_error(std::string("the clean run failed: ") + writer.name);
        it = runs.emplace(&writer, CleanResult{TakeSnapshot(folder.Native(u"").parent_path()),
                                               GameEnd(folder.Path())})
                 .first;
    }
    return it->second;
}

}  // namespace

const Snapshot& CleanRun(const GameWriter& writer) {
    return CleanResultOf(writer).files;
}

std::string GameEnd(const std::u16string& gameFolder) {
    const ConfigRead read = ReadConfig(gameFolder);
    std::string end;
    for (size_t s = 0; s < kSettingCount; ++s)
        end += std::string(kSettingTable[s].command) + " " + std::string(kSettingTable[s].infoKey) +
               " " + (read.last[s].set ? "\"" + read.last[s].value + "\"" : "(not set)") + "\n";
    return end;
}

const std::string& GameEndOfCleanRun(const GameWriter& writer) {
    return CleanResultOf(writer).gameEnd;
}

Snapshot ExpectedRerun(const GameWriter& writer, const Snapshot& clean, const Snapshot& stopped,
                       const Snapshot& before) {
    Snapshot expected = clean;
    const std::u16string config = Key(std::u16string(kConfigFile));
    auto stoppedConfig = stopped.find(config);
    if (writer.order.empty() || writer.order.front() != kConfigFile ||
        stoppedConfig == stopped.end() || stoppedConfig->second != clean.at(config))
        return expected;
    for (auto it = writer.order.begin() + 1; it != writer.order.end(); ++it) {
        const std::u16string file = Key(*it);
        auto left = stopped.find(file);
        if (left == stopped.end() || left->second != clean.at(file))
            expected[file] = before.at(file);
    }
    return expected;
}

}  // namespace tavrik::test
