#pragma once
// What the fuzz targets that rewrite config.cfg share: a game folder to rewrite it in, its
// files read and written as bytes, its lines, and the test of a line holding a common setting,
// kept apart from the reader's own fast test, which the targets check.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/console_syntax.h"

namespace tavrik::fuzz {

// The cstrike folder of a game folder in TAVRIK_FUZZ_FOLDER (scripts/fuzz.sh gives one in
// memory), else in the system's temporary folder; removed with everything in it when the fuzzer
// ends. A rewrite is a real replace of the file there.
inline const std::filesystem::path& GameFolder() {
    namespace fs = std::filesystem;
    struct Folder {
        fs::path base;
        fs::path game;
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(base, ignored);
        }
    };
    static const Folder folder = [] {
        const char* given = std::getenv("TAVRIK_FUZZ_FOLDER");
        fs::path base = (given ? fs::path(given) : fs::temp_directory_path()) /
                        ("tavrik-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base / "cstrike");
        return Folder{base, base / "cstrike"};
    }();
    return folder.game;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes config.cfg, userconfig.cfg and autoexec.cfg of the game folder from one input, the
// three cut apart at its first two NULs (a file the input does not reach is left empty).
inline void WriteFilesTheGameRuns(std::string_view input) {
    for (const char* file : {"config.cfg", "userconfig.cfg", "autoexec.cfg"}) {
        const size_t cut =
            std::string_view(file) == "autoexec.cfg" ? std::string_view::npos : input.find('\0');
        WriteFile(GameFolder() / file, input.substr(0, cut));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    }
}

// The console's lines: cut at LF, a CR before it left out, and the CRs that end the last line
// without one (blanks to GoldSrc, line ends to Xash3D, which a rewrite turns into its line end).
inline std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (const console::Line& line : console::SplitLines(bytes))
        lines.push_back(line.text);
    if (!lines.empty() && !bytes.ends_with('\n'))
        while (lines.back().ends_with('\r'))
            lines.back().remove_suffix(1);
    return lines;
}

// A plain reading of the files the game runs at start, whole: autoexec.cfg, then config.cfg,
// the commands of each line in order, and userconfig.cfg where either runs it by exec (from the
// files the game runs itself only). each(tokens) is called for every other command;
// otherExec(file) for an exec of a file other than userconfig.cfg.
template <typename Each, typename OtherExec>
void RunInGameOrder(console::Engine engine, Each&& each, OtherExec&& otherExec) {
    const std::string userconfig = ReadFile(GameFolder() / "userconfig.cfg");
    auto run = [&](auto& self, std::string_view bytes, bool top) -> void {
        std::vector<console::Command> commands;  // each file run its own
        for (std::string_view line : Lines(bytes)) {
            console::SplitCommands(line, commands, engine);
            for (const console::Command& command : commands) {
                const std::vector<console::Token> tokens = console::Tokenize(command.text);
                if (tokens.empty())
                    continue;
                if (!console::SameName(tokens[0].text, "exec")) {
                    each(tokens);
                } else if (top && tokens.size() == 2) {
                    if (tokens[1].text == "userconfig.cfg")
                        self(self, userconfig, false);
                    else
                        otherExec(tokens[1].text);
                }
            }
        }
    };
    run(run, ReadFile(GameFolder() / "autoexec.cfg"), true);
    run(run, ReadFile(GameFolder() / "config.cfg"), true);
}

// True for a command whose first token names a common setting, in any case (setinfo only for the
// lefthand key and a value).
inline bool IsCommonSetting(const std::vector<console::Token>& tokens) {
    if (tokens.empty())
        return false;
    if (console::SameName(tokens[0].text, "setinfo"))
        return tokens.size() == 3 && tokens[1].text == "lefthand";
    for (std::string_view key :
         {"hud_fastswitch", "hud_centerid", "cl_righthand", "sensitivity", "name"})
        if (console::SameName(tokens[0].text, key))
            return true;
    return false;
}

}  // namespace tavrik::fuzz
