#pragma once
// Every step of the tool that writes a game file, each on a game folder of its own made up for it:
// the rewrite of config.cfg, switching the scripts off (autoexec.cfg deleted or edited), the three
// files of a script save, the model swap and the restore. The fault tests run each of them with
// a fault on its target and compare what is left with what a run without the fault leaves.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "models/player_models.h"
#include "temp_folder.h"

namespace tavrik::test {

// What a writer reported: the file error that stopped it, or the model copies that failed.
struct WriteOutcome {
    std::optional<FileError> error;
    std::vector<FileError> copies;  // FileAction::Copy
    bool Clean() const { return !error && copies.empty(); }
};

inline constexpr std::u16string_view kUserConfigFile = u"/userconfig.cfg";

struct GameWriter {
    const char* name;
    std::u16string target;  // the file the fault is put on, relative to the game folder
    // The files the writer writes, in its order (the target among them): on a failure the ones
    // before it are written, the ones after it are not. A model copy stops nothing else.
    std::vector<std::u16string> order;
    bool copiesModels;
    bool deletes;                                  // its write is the deletion of the target
    std::function<void(const TempFolder&)> setUp;  // the game folder as the player has it
    std::function<WriteOutcome(const std::u16string& gameFolder)> run;
};

// Config rewrite, scripts off (delete), scripts off (edit), save: tavrik.cfg, save:
// autoexec.cfg, save: action list, model swap, model restore, and the config rewrite of a
// config.cfg that runs userconfig.cfg, at config.cfg and at userconfig.cfg.
const std::vector<GameWriter>& GameWriters();

// Every entry below a folder by its relative path ("/config.cfg"), with its bytes, or what it is
// when it is no regular file ("<folder>", "<link to ...>", "<special>", "<unreadable>"). Names
// given in skip are left out.
using Snapshot = std::map<std::u16string, std::string>;
Snapshot TakeSnapshot(const std::filesystem::path& folder,
                      const std::vector<std::string>& skip = {});

// For messages: the relative paths whose entries differ between two snapshots.
std::string Differences(const Snapshot& expected, const Snapshot& actual);

// Snapshots cover the folder above the game folder ("/cstrike/config.cfg"), so that a game
// folder moved away or made anew shows too. Key gives the entry of a file of the game folder.
std::u16string Key(const std::u16string& relative);
std::string Name(const std::u16string& relative);

// How a writer stopped at a file: it failed writing it, it failed reading (before it wrote
// anything), or it was killed there.
enum class Stop { Failed, FailedReading, Killed };

// What the folder must hold when the writer stopped at the file `stopped`: that file and
// everything the writer had not reached keep what they held (before); the files written before
// it hold what a clean run writes. A failed model copy stops no other copy, but a model whose
// backup failed is not overwritten; a kill stops everything.
Snapshot ExpectedAfterStop(const GameWriter& writer, const Snapshot& before, const Snapshot& clean,
                           const std::u16string& stopped, Stop how);

// What a run of the writer without any fault leaves, made once per writer.
const Snapshot& CleanRun(const GameWriter& writer);

// What the game ends with after running the files of the game folder as it runs them: the
// value each setting of the table ends with, as text. GameEndOfCleanRun: that of CleanRun.
std::string GameEnd(const std::u16string& gameFolder);
const std::string& GameEndOfCleanRun(const GameWriter& writer);

// What a rerun leaves after a run that stopped (a fault, a kill) left the folder as stopped,
// from before: what a clean run leaves, but for one case where the bytes depend on the history.
// A config rewrite that put config.cfg in place and left a file config.cfg runs without its new
// bytes gave config.cfg the last lines that have the game's last word on those settings: the
// rerun has nothing to change in that file, which keeps what it held before. What the game ends
// with is a clean run's all the same (GameEnd).
Snapshot ExpectedRerun(const GameWriter& writer, const Snapshot& clean, const Snapshot& stopped,
                       const Snapshot& before);

}  // namespace tavrik::test
