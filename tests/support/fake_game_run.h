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

#include "files/programs.h"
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
    // The shell quotes the path on the command line; the game starts minimized with the focus.
    log = "cmdline=\"" + path + "\"";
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

// A game the player keeps running: a stand-in started in a folder that stays while a file of its
// name and ".running" lies beside it (fake_game's "--stay", or the script of
// InstallStayingScript). End, or the object's end, lets it go and waits until the system no
// longer lists it.
class RunningFakeGame {
public:
    // The stand-in, installed in the folder as name ("hl.exe", "xash3d"), started there.
    RunningFakeGame(const std::filesystem::path& folder, std::string_view name)
        : game_(folder / std::filesystem::path(std::string(name))) {
        InstallFakeGame(folder, name);
        Start(game_.u16string(), {u"--stay"}, folder);
    }
    // The game file game, run as program with the arguments in the working folder (an
    // interpreter running it as a script).
    RunningFakeGame(const std::filesystem::path& game, const std::u16string& program,
                    const std::vector<std::u16string>& arguments,
                    const std::filesystem::path& workingFolder)
        : game_(game) {
        Start(program, arguments, workingFolder);
    }
    ~RunningFakeGame() { End(); }
    RunningFakeGame(const RunningFakeGame&) = delete;
    RunningFakeGame& operator=(const RunningFakeGame&) = delete;

    // True once it runs: it has written its log.
    bool Started() const { return started_; }

    // True when it has gone from the process list, 30 s at most after it was let go.
    bool End() {
        std::error_code ignored;
        std::filesystem::remove(Hold(), ignored);
        if (!started_)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (AnyProgramRuns({game_.u16string()})) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        started_ = false;
        return true;
    }

private:
    std::filesystem::path Hold() const {
        std::filesystem::path hold = game_;
        hold += ".running";
        return hold;
    }
    void Start(const std::u16string& program, const std::vector<std::u16string>& arguments,
               const std::filesystem::path& workingFolder) {
        std::ofstream(Hold(), std::ios::binary) << "running\n";
        std::error_code ignored;
        std::filesystem::remove(LaunchLog(workingFolder), ignored);
        if (StartProgram(program, arguments, workingFolder.u16string()))
            return;
        started_ = WaitForLaunchLog(workingFolder).has_value();
    }

    std::filesystem::path game_;
    bool started_ = false;
};

// A shell script standing in for hl.sh as a game that stays running: it writes launch.log into
// its working folder, then stays while the file beside it named after it with ".running" is there
// (two minutes at most).
inline void InstallStayingScript(const std::filesystem::path& folder, std::string_view name) {
    namespace fs = std::filesystem;
    fs::path target = folder / fs::path(std::string(name));
    {
        std::ofstream script(target, std::ios::binary | std::ios::trunc);
        script
            << "#!/bin/sh\n"
               "printf 'exe=%s\\n' \"$0\" > launch.log.part && /bin/mv launch.log.part launch.log\n"
               "n=0\n"
               "while [ -e \"$0.running\" ] && [ $n -lt 6000 ]; do sleep 0.02; n=$((n + 1)); "
               "done\n";
    }
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace tavrik::test
