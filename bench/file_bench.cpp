// The tool's file work against the plain system calls for the same bytes, in one run on the
// folder the script names (a disk, not tmpfs: there fsync costs nothing and the ratios mislead).
// Prints Google Benchmark's report, then the table rows (see paired.h) to the file named by
// TAVRIK_BENCH_TABLE, or to standard output.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config_figures.h"
#include "files/game_folder.h"
#include "game_files.h"
#include "models/player_models.h"
#include "paired.h"
#include "raw_io.h"
#include "script_figures.h"
#include "scripts/slot_table.h"
#include "settings/common_settings.h"

namespace tavrik::bench {
namespace {

namespace fs = std::filesystem;

// A comma goes in when the digits still to come are a multiple of three: 1000000 has seven digits,
// so commas fall at i = 1 (six left) and i = 4 (three left), giving 1,000,000. Expects no negative
// number, as the minus sign would count as a digit.
std::string Thousands(int number) {
    const std::string digits = std::to_string(number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

// A game folder with a config.cfg of the given lines, made by make (the game's layout unless
// told otherwise); removed when the figure is done.
struct ConfigFolder {
    // The steps depend on each other: the file must exist before ReadConfig parses it, and chosen
    // starts from what was read before two fields are changed. One trial Rewrite yields the bytes
    // the raw side has to write, and the last Restore leaves the original for the first measured
    // run.
    explicit ConfigFolder(int lines, std::string (*make)(int) = MakeConfig)
        : folder(BenchFolder() / ("config-" + std::to_string(lines)) / "cstrike"),
          game(folder.u16string()),
          config((folder / "config.cfg").string()),
          original(make(lines)) {
        fs::create_directories(folder);
        Restore();
        read = ReadConfig(game);
        chosen = read.settings;
        chosen.fastSwitch = 1;
        chosen.name = u"玩家";
        Rewrite();
        output = ReadFile(config);
        Restore();
    }
    // The folder name depends on the line count alone, so two ConfigFolders alive at once need
    // different counts, as in RewritePerLineFigure; with equal ones they would share a file and
    // the first to go would delete it.
    ~ConfigFolder() { fs::remove_all(folder.parent_path()); }

    void Restore() const { RawDurableReplace(config, original); }
    void Rewrite() const { RewriteConfig(game, read, chosen); }

    // Must stay ahead of game and config: members are initialised in the order they are declared,
    // and both are built from it.
    fs::path folder;
    std::u16string game;
    std::string config;
    std::string original;
    std::string output;  // what RewriteConfig makes of the original
    ConfigRead read;     // as the window read it at start
    CommonSettings chosen;
};

void ReadConfigFigure(benchmark::State& state, int lines) {
    ConfigFolder files(lines);
    RunPairs(
        state,
        {"ReadConfig, " + Thousands(lines) + " lines", "ReadConfig", "streamed raw read", 3.0},
        [&] { benchmark::DoNotOptimize(ReadConfig(files.game)); },
        [&] { benchmark::DoNotOptimize(RawStreamRead(files.config)); });
}

// The hard case, shown without a target: every other line begins like an owned key.
void DenseReadConfigFigure(benchmark::State& state, int lines) {
    ConfigFolder files(lines, MakeDenseConfig);
    RunPairs(
        state,
        {"ReadConfig, " + Thousands(lines) + " lines, every other one beginning like a key",
         "ReadConfig", "streamed raw read", 0},
        [&] { benchmark::DoNotOptimize(ReadConfig(files.game)); },
        [&] { benchmark::DoNotOptimize(RawStreamRead(files.config)); });
}

// The raw side writes output, not original, so that both sides put the same bytes on disk. Either
// one leaves the rewritten file behind, hence the third lambda, which brings back the original
// that read was parsed from.
void RewriteConfigFigure(benchmark::State& state, int lines) {
    ConfigFolder files(lines);
    RunPairs(
        state,
        {"RewriteConfig, " + Thousands(lines) + " lines", "RewriteConfig",
         "durable replace of its output", 1.3},
        [&] { files.Rewrite(); }, [&] { RawDurableReplace(files.config, files.output); },
        [&] { files.Restore(); });
}

// The hard case again, without a target: an owned line to drop every thousand lines.
void DenseRewriteConfigFigure(benchmark::State& state, int lines) {
    ConfigFolder files(lines, MakeDenseConfig);
    RunPairs(
        state,
        {"RewriteConfig, " + Thousands(lines) + " lines, every other one beginning like a key",
         "RewriteConfig", "durable replace of its output", 0},
        [&] { files.Rewrite(); }, [&] { RawDurableReplace(files.config, files.output); },
        [&] { files.Restore(); });
}

void ReadAndRewriteFigure(benchmark::State& state, int lines) {
    ConfigFolder files(lines);
    RunPairs(
        state,
        {"ReadConfig + RewriteConfig, " + Thousands(lines) + " lines", "ReadConfig + RewriteConfig",
         "streamed raw read + durable replace", 1.5},
        [&] {
            benchmark::DoNotOptimize(ReadConfig(files.game));
            files.Rewrite();
        },
        [&] {
            benchmark::DoNotOptimize(RawStreamRead(files.config));
            RawDurableReplace(files.config, files.output);
        },
        [&] { files.Restore(); });
}

void RewritePerLineFigure(benchmark::State& state) {
    ConfigFolder small(100000);
    ConfigFolder large(1000000);
    // The last two numbers are the line counts behind the time per line. Ten times the lines in
    // ten times the time gives a ratio of 1; thirteen times the time gives 1.3, the target.
    Figure figure{"RewriteConfig time per line, 1,000,000 against 100,000 lines",
                  "RewriteConfig 1,000,000 lines",
                  "RewriteConfig 100,000 lines",
                  1.3,
                  1e6,
                  1e5};
    // Both sides start from the original, so restore the small one before its run too.
    RunPairs(
        state, figure, [&] { large.Rewrite(); },
        [&] {
            small.Restore();
            small.Rewrite();
        },
        [&] { large.Restore(); });
}

// WriteFile creates the missing folders. Only a path is returned, so the caller has to remove its
// parent when done.
fs::path ScriptFolder(size_t bytes) {
    fs::path folder = BenchFolder() / ("slots-" + std::to_string(bytes)) / "cstrike";
    WriteFile(folder / "tavrik.cfg", MakeScriptFile(bytes));
    return folder;
}

// The baseline is the same call on a small file instead of raw I/O, so a ratio near 1 means that
// the time hardly grows with the file. Both files begin with the same seven rows and differ in the
// filler after them.
void LoadSlotsFigure(benchmark::State& state) {
    fs::path small = ScriptFolder(1000);
    fs::path large = ScriptFolder(100'000'000);
    RunPairs(
        state,
        {"LoadSlots, 100 MB against 1 KB tavrik.cfg", "LoadSlots 100 MB", "LoadSlots 1 KB", 1.2},
        [&] { benchmark::DoNotOptimize(LoadSlots(large.u16string(), tavrik::GameVersion::Older)); },
        [&] {
            benchmark::DoNotOptimize(LoadSlots(small.u16string(), tavrik::GameVersion::Older));
        });
    fs::remove_all(small.parent_path());
    fs::remove_all(large.parent_path());
}

// A game folder with eight 4 MB models, each already backed up, as after the first swap.
struct ModelFolder {
    ModelFolder() : folder(BenchFolder() / "models" / "cstrike"), game(folder.u16string()) {
        // The index serves as seed, so each model has its own byte sequence while its backup is an
        // exact copy. 4u << 20 is 4,194,304 bytes.
        for (size_t k = 0; k < PlayerModels.size(); ++k) {
            std::string model = MakeModel(4u << 20, static_cast<int>(k));
            WriteFile(fs::path(ModelFile(game, PlayerModels[k])), model);
            WriteFile(fs::path(BackupFile(game, PlayerModels[k])), model);
        }
    }
    ~ModelFolder() { fs::remove_all(folder.parent_path()); }

    std::string Model(size_t k) const {
        return fs::path(ModelFile(game, PlayerModels[k])).string();
    }
    std::string Backup(size_t k) const {
        return fs::path(BackupFile(game, PlayerModels[k])).string();
    }

    fs::path folder;
    std::u16string game;
};

// The raw side mirrors choice 2 by copying the backup at index 2 over the models at 0 to 3.
// Repeating that writes the same bytes to the same files, so it needs no restore step.
void SwapFigure(benchmark::State& state) {
    ModelFolder models;
    RunPairs(
        state,
        {"ChangeSkin swap, four 4 MB models", "ChangeSkin(2)", "4 durable copy_file_range copies",
         1.1},
        [&] { benchmark::DoNotOptimize(ChangeSkin(models.game, 2)); },
        [&] {
            for (size_t k = 0; k < 4; ++k)
                RawDurableCopy(models.Backup(2), models.Model(k));
        });
}

void RestoreFigure(benchmark::State& state) {
    ModelFolder models;
    RunPairs(
        state,
        {"ChangeSkin restore, eight 4 MB models", "ChangeSkin(8)",
         "8 durable copy_file_range copies", 1.1},
        [&] { benchmark::DoNotOptimize(ChangeSkin(models.game, kRestoreModels)); },
        [&] {
            // Each backup goes to the model of its own index, where the swap has one source for
            // four copies.
            for (size_t k = 0; k < PlayerModels.size(); ++k)
                RawDurableCopy(models.Backup(k), models.Model(k));
        });
}

void Register(const char* name, void (*figure)(benchmark::State&)) {
    RegisterFigure(name, figure);
}

void Register(const std::string& name, void (*figure)(benchmark::State&, int), int lines) {
    RegisterFigure(name, [figure, lines](benchmark::State& state) { figure(state, lines); });
}

}  // namespace
}  // namespace tavrik::bench

int main(int argc, char** argv) {
    using namespace tavrik::bench;
    benchmark::Initialize(&argc, argv);
    for (int lines : {1000, 100000, 1000000})
        Register("ReadConfig/" + std::to_string(lines), ReadConfigFigure, lines);
    for (int lines : {100000, 1000000})
        Register("DenseReadConfig/" + std::to_string(lines), DenseReadConfigFigure, lines);
    for (int lines : {1000, 100000, 1000000})
        Register("RewriteConfig/" + std::to_string(lines), RewriteConfigFigure, lines);
    Register("DenseRewriteConfig/100000", DenseRewriteConfigFigure, 100000);
    for (int lines : {1000, 100000, 1000000})
        Register("ReadAndRewrite/" + std::to_string(lines), ReadAndRewriteFigure, lines);
    Register("RewritePerLine", RewritePerLineFigure);
    Register("LoadSlots", LoadSlotsFigure);
    Register("ChangeSkinSwap", SwapFigure);
    Register("ChangeSkinRestore", RestoreFigure);
    RegisterScriptFigures();
    RegisterConfigFigures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const char* table = std::getenv("TAVRIK_BENCH_TABLE");
    if (table && *table) {
        std::ofstream(table, std::ios::app) << TableRows();
    } else {
        std::fputs(TableRows().c_str(), stdout);
    }
    return 0;
}
