#include "config_figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "game_files.h"
#include "paired.h"
#include "raw_io.h"
#include "script_figures.h"
#include "settings/common_settings.h"

namespace tavrik::bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kKB = size_t{1} << 10;
constexpr size_t kMB = size_t{1} << 20;

// Lines repeated until the bytes are made.
std::string Repeat(size_t bytes, std::initializer_list<const char*> lines) {
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        for (const char* line : lines)
            text += line;
    return text;
}

std::string GameLayout(size_t bytes) {
    // MakeConfig counts lines: about 25 bytes to a line, then cut at a line end.
    std::string text = MakeConfig(static_cast<int>(bytes / 20 + 8));
    const size_t end = text.find('\n', bytes);
    if (end != std::string::npos)
        text.resize(end + 1);
    return text;
}

std::string GameLayoutLf(size_t bytes) {
    std::string text = GameLayout(bytes), lf;
    lf.reserve(text.size());
    for (char byte : text)
        if (byte != '\r')
            lf += byte;
    return lf;
}

// A case: config.cfg's bytes (and, for the exec case, userconfig.cfg's) of about a size.
struct Case {
    const char* name;
    std::string (*config)(size_t bytes);
    std::string (*userconfig)(size_t bytes);  // nullptr: none
};

const Case kCases[] = {
    {"the game's layout", GameLayout, nullptr},
    {"every line an owned setting",
     [](size_t bytes) {
         return Repeat(bytes, {"hud_fastswitch \"1\"\r\n", "sensitivity \"2.5\"\r\n",
                               "rate \"25000\"\r\n", "cl_crosshair_color \"50 250 50\"\r\n",
                               "setinfo \"lefthand\" \"0\"\r\n", "name \"Player\"\r\n"});
     },
     nullptr},
    {"every line beginning like an owned name",
     [](size_t bytes) {
         return Repeat(
             bytes, {"hud_draw \"1\"\r\n", "cl_cmdrate_x \"30\"\r\n", "sensitivity_x 1\r\n",
                     "setinfo \"_ah\" \"1\"\r\n", "name_x 1\r\n", "fps_maxx 1\r\n", "exec_x\r\n"});
     },
     nullptr},
    {"one line",
     [](size_t bytes) {
         std::string text = Repeat(bytes, {"setinfo \"_x\" \"1\"; "});
         return text + "\r\n";
     },
     nullptr},
    {"only LF", GameLayoutLf, nullptr},
    {"userconfig.cfg run by exec",
     [](size_t) { return GameLayout(20 * kKB) + "exec userconfig.cfg\r\n"; }, GameLayout},
};

std::string Size(size_t bytes) {
    return bytes >= kMB ? std::to_string(bytes / kMB) + " MB" : std::to_string(bytes / kKB) + " KB";
}

struct CaseFolder {
    CaseFolder(const Case& c, size_t bytes)
        : folder(BenchFolder() / ("config-case-" + std::to_string(bytes)) / "cstrike"),
          game(folder.u16string()),
          config((folder / "config.cfg").string()),
          userconfig((folder / "userconfig.cfg").string()),
          original(c.config(bytes)),
          originalUser(c.userconfig ? c.userconfig(bytes) : std::string()) {
        fs::create_directories(folder);
        Restore();
        read = ReadConfig(game);
        chosen = read.settings;
        chosen.fastSwitch ^= 1;
        RewriteConfig(game, read, chosen);
        output = ReadFile(config);
        outputUser = c.userconfig ? ReadFile(userconfig) : std::string();
        Restore();
    }
    ~CaseFolder() { fs::remove_all(folder.parent_path()); }

    void Restore() const {
        RawDurableReplace(config, original);
        if (!originalUser.empty())
            RawDurableReplace(userconfig, originalUser);
    }
    void Read() const { benchmark::DoNotOptimize(ReadConfig(game)); }
    void RawRead() const {
        benchmark::DoNotOptimize(RawStreamRead(config));
        if (!originalUser.empty())
            benchmark::DoNotOptimize(RawStreamRead(userconfig));
    }
    void ReadAndRewrite() const { RewriteConfig(game, ReadConfig(game), chosen); }
    void RawReadAndReplace() const {
        RawRead();
        RawDurableReplace(config, output);
        if (outputUser != originalUser)
            RawDurableReplace(userconfig, outputUser);
    }

    fs::path folder;
    std::u16string game;
    std::string config, userconfig;
    std::string original, originalUser;
    std::string output, outputUser;  // what the rewrite makes of them
    ConfigRead read;
    CommonSettings chosen;  // fast switch turned over
};

void ReadFigure(benchmark::State& state, const Case& c, size_t bytes) {
    CaseFolder files(c, bytes);
    RunPairs(
        state,
        {"ReadConfig, " + std::string(c.name) + ", " + Size(bytes), "ReadConfig",
         "streamed raw read", 2.0},
        [&] { files.Read(); }, [&] { files.RawRead(); });
}

void RewriteFigure(benchmark::State& state, const Case& c, size_t bytes) {
    CaseFolder files(c, bytes);
    RunPairs(
        state,
        {"ReadConfig + RewriteConfig, " + std::string(c.name) + ", " + Size(bytes),
         "ReadConfig + RewriteConfig", "streamed raw read + durable replace", 1.3},
        [&] { files.ReadAndRewrite(); }, [&] { files.RawReadAndReplace(); },
        [&] { files.Restore(); });
}

// Time per MB at 100 MB against 1 MB, and the peak memory of a read at 100 MB against 1 KB.
void PerMegabyteFigure(benchmark::State& state, const Case& c) {
    CaseFolder small(c, kMB);
    CaseFolder large(c, 100 * kMB);
    RunPairs(
        state,
        {"ReadConfig, " + std::string(c.name) + ", time per MB, 100 MB against 1 MB", "100 MB",
         "1 MB", 1.2, 100, 1, "MB"},
        [&] { large.Read(); }, [&] { small.Read(); });
    CaseFolder tiny(c, kKB);
    const double base = PeakGrowth([&] { tiny.Read(); });
    const double peak = PeakGrowth([&] { large.Read(); });
    char text[2][48];
    std::snprintf(text[0], sizeof text[0], "100 MB: %.1f MB", peak / double(kMB));
    std::snprintf(text[1], sizeof text[1], "1 KB: %.1f MB", base / double(kMB));
    // The row's figure is the difference in MB, its target 4 MB.
    KeepRow("ReadConfig, " + std::string(c.name) + ", peak memory over 1 KB's, MB", text[0],
            text[1], (peak - base) / double(kMB), 4);
}

}  // namespace

void RegisterConfigFigures() {
    for (size_t k = 0; k < std::size(kCases); ++k) {
        const Case& c = kCases[k];
        const std::string name = "ConfigCase" + std::to_string(k);
        for (size_t bytes : {kKB, kMB, 100 * kMB})
            RegisterFigure(name + "/Read/" + Size(bytes),
                           [&c, bytes](benchmark::State& state) { ReadFigure(state, c, bytes); });
        RegisterFigure(name + "/PerMB",
                       [&c](benchmark::State& state) { PerMegabyteFigure(state, c); });
    }
    // The game's layout, and a userconfig.cfg run by exec, where the changed setting's last
    // command stands: that file is edited in place.
    for (size_t k : {size_t{0}, std::size(kCases) - 1})
        for (size_t bytes : {kMB, 100 * kMB})
            RegisterFigure(
                "ConfigCase" + std::to_string(k) + "/ReadAndRewrite/" + Size(bytes),
                [k, bytes](benchmark::State& state) { RewriteFigure(state, kCases[k], bytes); });
}

}  // namespace tavrik::bench
