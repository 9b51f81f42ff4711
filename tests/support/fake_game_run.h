#pragma once
// Helpers for tests that start the stand-in game: put it in place under a game's name, wait for
// what it recorded, and say what it records for one start with the launch arguments.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "text_checks.h"

namespace tavrik::test {

// Copies the stand-in into the folder as name ("hl.exe", "cstrike.exe"), ready to run.
inline void InstallFakeGame(const std::filesystem::path& folder, std::string_view name) {
    namespace fs = std::filesystem;
    fs::path target = folder / fs::path(std::string(name));
    fs::copy_file(TAVRIK_FAKE_GAME, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

inline std::filesystem::path LaunchLog(const std::filesystem::path& folder) {
    return folder / "launch.log";
}

// The log of the stand-in that ran from the folder, once it is there; nothing after the wait,
// which is long because a Windows program under Wine on a loaded machine can take seconds to start.
inline std::optional<std::string> WaitForLaunchLog(
    const std::filesystem::path& folder,
    std::chrono::milliseconds wait = std::chrono::milliseconds(30000)) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::filesystem::path log = LaunchLog(folder);
    for (;;) {
        std::error_code ignored;
        if (std::filesystem::exists(log, ignored)) {
            std::ifstream in(log, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// What the stand-in records when it is started as executable with -console -game cstrike,
// from the test's own working directory, which a started game inherits.
inline std::string ExpectedLaunchLog(const std::u16string& executable) {
    std::string path = Utf8(executable);
    std::string cwd = Utf8(std::filesystem::current_path().u16string());
#ifdef _WIN32
    // The command line quotes a path with a space; the game starts minimized with the focus.
    std::string quoted = path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    return "cmdline=" + quoted + " -console -game cstrike\nshow=2\ncwd=" + cwd + "\n";
#else
    return "exe=" + path + "\narg=-console\narg=-game\narg=cstrike\ncwd=" + cwd + "\n";
#endif
}

}  // namespace tavrik::test
