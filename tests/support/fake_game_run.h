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
#include <vector>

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
        // On Windows the stand-in's rename holds the log open for a moment after it has its name
        // (with the right to delete it), and a read opened then is refused: the log counts once
        // it opens.
        if (std::filesystem::exists(log, ignored)) {
            if (std::ifstream in(log, std::ios::binary); in)
                return std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The game a test installs where any one of the system's games will do: hl.exe on Windows; on
// Linux xash3d, which is started the same way whether a steam program is on PATH or not.
#ifdef _WIN32
inline constexpr std::string_view kOneGame = "hl.exe";
#else
inline constexpr std::string_view kOneGame = "xash3d";
#endif

// What the stand-in records when it is started as program with the arguments in the working
// folder.
inline std::string ExpectedLaunchLog(const std::u16string& program,
                                     const std::vector<std::u16string>& arguments,
                                     const std::u16string& workingFolder) {
    std::string path = Utf8(program);
    std::string log;
#ifdef _WIN32
    // The command line quotes a path with a space; the game starts minimized with the focus.
    log = "cmdline=" + (path.find(' ') == std::string::npos ? path : "\"" + path + "\"");
    for (const std::u16string& argument : arguments)
        log += " " + Utf8(argument);
    log += "\nshow=2\n";
#else
    log = "exe=" + path + "\n";
    for (const std::u16string& argument : arguments)
        log += "arg=" + Utf8(argument) + "\n";
#endif
    return log + "cwd=" + Utf8(workingFolder) + "\n";
}

// The same for the game started with -console -game cstrike in the game root, the folder that
// holds it.
inline std::string ExpectedLaunchLog(const std::u16string& program) {
    const size_t separator = program.find_last_of(u"/\\");
    return ExpectedLaunchLog(program, {u"-console", u"-game", u"cstrike"},
                             program.substr(0, separator == 0 ? 1 : separator));
}

// A shell script standing in for hl.sh or steam: it records as the stand-in game does, into
// launch.log beside itself, using no program found on PATH.
inline void InstallRecordingScript(const std::filesystem::path& folder, std::string_view name) {
    namespace fs = std::filesystem;
    fs::path target = folder / fs::path(std::string(name));
    {
        std::ofstream script(target, std::ios::binary | std::ios::trunc);
        script << "#!/bin/sh\n"
                  "log=\"${0%/*}/launch.log\"\n"
                  "{\n"
                  "    printf 'exe=%s\\n' \"$0\"\n"
                  "    for argument in \"$@\"; do printf 'arg=%s\\n' \"$argument\"; done\n"
                  "    printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
                  "} > \"$log.part\" && /bin/mv \"$log.part\" \"$log\"\n";
    }
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace tavrik::test
