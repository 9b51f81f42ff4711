// A stand-in for hl.exe and cstrike.exe: it records how it was started and exits at once.
// The log goes to the file named by TAVRIK_FAKE_GAME_LOG, or else to launch.log beside the
// program. It is written under a temporary name and renamed, so a reader never sees half of it.
// Started with "--stay" as its first argument, it is a game the player keeps running: after its
// log it stays while a file of its own name and ".running" lies beside it (hl.exe.running), two
// minutes at most, so a test that failed leaves nothing behind for long.
//
// POSIX log: "exe=" argv[0], one "arg=" line per argument, "cwd=" the working directory.
// Windows log: "cmdline=" the command line as received (UTF-8), "show=" the wShowWindow of the
// startup information (or "show=none" when STARTF_USESHOWWINDOW is not set), "cwd=".

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
std::string ToUtf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));
    return utf8;
}

fs::path SelfPath(const char*) {
    wchar_t self[32768];
    DWORD length = GetModuleFileNameW(nullptr, self, 32768);
    return fs::path(std::wstring(self, length));
}

fs::path LogPath(const char* argv0) {
    if (const wchar_t* named = _wgetenv(L"TAVRIK_FAKE_GAME_LOG"); named && *named)
        return fs::path(named);
    return SelfPath(argv0).parent_path() / "launch.log";
}

std::string Record(int, char**) {
    std::string log = "cmdline=" + ToUtf8(GetCommandLineW()) + "\n";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        log += "show=" + std::to_string(startup.wShowWindow) + "\n";
    else
        log += "show=none\n";
    wchar_t cwd[32768];
    DWORD length = GetCurrentDirectoryW(32768, cwd);
    log += "cwd=" + ToUtf8(std::wstring(cwd, length).c_str()) + "\n";
    return log;
}
#else
fs::path SelfPath(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(argv0, error);
    return self;
}

fs::path LogPath(const char* argv0) {
    if (const char* named = std::getenv("TAVRIK_FAKE_GAME_LOG"); named && *named)
        return fs::path(named);
    return SelfPath(argv0).parent_path() / "launch.log";
}

std::string Record(int argc, char** argv) {
    std::string log = std::string("exe=") + argv[0] + "\n";
    for (int i = 1; i < argc; ++i)
        log += std::string("arg=") + argv[i] + "\n";
    std::error_code error;
    log += "cwd=" + fs::current_path(error).string() + "\n";
    return log;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    fs::path log = LogPath(argc > 0 ? argv[0] : "");
    fs::path temp = log;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Record(argc, argv);
        if (!out)
            return 1;
    }
    std::error_code error;
    fs::rename(temp, log, error);
    if (error)
        return 1;
    if (argc > 1 && std::string(argv[1]) == "--stay") {
        fs::path hold = SelfPath(argv[0]);
        hold += ".running";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (fs::exists(hold, error) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
