// How much the settings reader and the byte-preserving rewrite of config.cfg cost over plain
// file I/O of the same bytes. A large config (many binds and aliases) is made in a temporary
// folder; each operation runs several times and the best time counts. The numbers printed are
// ratios to the baseline measured in the same run, so they compare across machines.
//
// Run: build/<preset>/bench/config_rewrite_bench [lines]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "files/game_folder.h"
#include "platform/platform.h"
#include "settings/common_settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double BestSeconds(const std::function<void()>& run, int repeats = 7) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::string MakeConfig(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "bind \"KP_" + std::to_string(i) + "\" \"say \xc4\xe3\xba\xc3 " +
                std::to_string(i) + "\"\r\n";
        if (i % 1000 == 0)
            text += "sensitivity \"3\"\r\nname \"player\"\r\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const fs::path folder = fs::temp_directory_path() / "tavrik-bench" / "cstrike";
    fs::create_directories(folder);
    const std::u16string game = folder.u16string();
    const std::u16string config = tavrik::FilePath(game, tavrik::kConfigFile);
    const std::string original = MakeConfig(lines);

    auto reset = [&] { (void)tavrik::platform::ReplaceFileAtomically(config, original); };
    reset();

    // Baseline: read the file and replace it with the same bytes, as every rewrite must.
    const double baseline = BestSeconds([&] {
        std::string bytes;
        (void)tavrik::platform::ReadFileBytes(config, bytes);
        (void)tavrik::platform::ReplaceFileAtomically(config, bytes);
    });
    const double read = BestSeconds([&] { (void)tavrik::ReadConfig(game); });
    const tavrik::ConfigRead asRead = tavrik::ReadConfig(game);
    tavrik::CommonSettings chosen;
    chosen.sensitivity = u"3.5";
    chosen.name = u"玩家";
    const double rewrite = BestSeconds([&] {
        reset();
        tavrik::RewriteConfig(game, asRead, chosen);
    });
    const double resetOnly = BestSeconds(reset);

    std::printf("config.cfg of %d lines (%zu bytes)\n", lines, original.size());
    std::printf("baseline read + atomic replace: 1.00\n");
    std::printf("ReadConfig (decode and parse):   %.2f\n", read / baseline);
    std::printf("RewriteConfig:                   %.2f\n", (rewrite - resetOnly) / baseline);
    fs::remove_all(folder.parent_path());
    return 0;
}
