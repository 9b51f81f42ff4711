#include "launch/launcher.h"

#include <span>
#include <utility>

#include "files/file_error.h"
#include "files/game_build.h"
#include "files/game_folder.h"
#include "files/programs.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

char16_t Separator(GameSystem system) {
    return system == GameSystem::Windows ? u'\\' : u'/';
}

// The file name of a relative path of the game root ("/hl.sh" gives "hl.sh").
std::u16string_view NameOf(std::u16string_view relative) {
    // The path must not be empty, as the first character is dropped unseen; StartIn puts the
    // system's own separator in its place.
    return relative.substr(1);
}

GameStart StartIn(const std::u16string& root, std::u16string_view file, GameSystem system,
                  std::span<const std::u16string_view> arguments) {
    // A game folder of exactly 8 characters leaves an empty root: the top of the file system.
    GameStart start;
    start.program = root;
    start.program += Separator(system);
    start.program += NameOf(file);
    start.arguments.assign(arguments.begin(), arguments.end());
    // With an empty root the program still comes out right ("" + "/" + "hl.sh" is "/hl.sh"), but
    // the working folder would be empty, so it becomes the separator alone.
    start.folder = root.empty() ? std::u16string(1, Separator(system)) : root;
    return start;
}

FoundGame One(GameStart start) {
    return {FoundGame::Kind::One, std::move(start)};
}

FoundGame FindWindowsGame(const std::u16string& root) {
    const bool hlExe = FileExists(FilePath(root, kHlExe));
    const bool cstrikeExe = FileExists(FilePath(root, kCstrikeExe));
    if (hlExe && cstrikeExe)
        return {FoundGame::Kind::HlOrCstrike, std::nullopt};
    if (hlExe)
        return One(StartIn(root, kHlExe, GameSystem::Windows, kLaunchArguments));
    if (cstrikeExe)
        return One(StartIn(root, kCstrikeExe, GameSystem::Windows, kLaunchArguments));
    if (FileExists(FilePath(root, kXash3dExe)))
        return One(StartIn(root, kXash3dExe, GameSystem::Windows, kLaunchArguments));
    return {};
}

FoundGame FindLinuxGame(const std::u16string& root, const RootFiles& files,
                        const std::optional<std::u16string>& steam) {
    // The order of the pairs is the order of preference: hl_linux is reached only without hl.sh,
    // and xash3d only without both.
    for (auto [present, file] : {std::pair{files.hlSh, kHlShFile}, {files.hlLinux, kHlLinuxFile}}) {
        if (!present)
            continue;
        if (!steam)
            return One(StartIn(root, file, GameSystem::Linux, kLaunchArguments));
        // The file found only shows that the game is there; the program started is the Steam
        // client, with its own arguments. Both files therefore lead to the same start when steam
        // is given.
        GameStart start{*steam, {kSteamArguments.begin(), kSteamArguments.end()}, root};
        if (start.folder.empty())
            start.folder = u"/";
        return One(std::move(start));
    }
    if (files.xash3d)
        return One(StartIn(root, kXash3dFile, GameSystem::Linux, kLaunchArguments));
    // An empty FoundGame has Kind::None, the answer for a root without any of these programs.
    return {};
}

}  // namespace

GameSystem ThisGameSystem() {
    return SystemIsWindows() ? GameSystem::Windows : GameSystem::Linux;
}

FoundGame FindGame(std::u16string_view gameFolder, GameSystem system,
                   const std::optional<std::u16string>& steam) {
    std::optional<std::u16string> root = GameRoot(gameFolder);
    if (!root)
        return {};
    return system == GameSystem::Windows ? FindWindowsGame(*root)
                                         : FindLinuxGame(*root, FindRootFiles(gameFolder), steam);
}

FoundGame FindGame(std::u16string_view gameFolder) {
    GameSystem system = ThisGameSystem();
    std::optional<std::u16string> steam;
    // On Windows steam stays empty, and FindWindowsGame does not take it.
    if (system == GameSystem::Linux)
        steam = FindProgramOnPath(u"steam");
    return FindGame(gameFolder, system, steam);
}

std::optional<GameStart> WindowsGameStart(std::u16string_view gameFolder, WindowsGame game,
                                          GameSystem system) {
    std::optional<std::u16string> root = GameRoot(gameFolder);
    if (!root)
        return std::nullopt;
    // Nothing here checks that the program exists; if it is gone by the time of the start,
    // LaunchGame reports the failure.
    return StartIn(*root, game == WindowsGame::Hl ? kHlExe : kCstrikeExe, system, kLaunchArguments);
}

bool GameRuns(std::u16string_view gameFolder, GameSystem system) {
    std::optional<std::u16string> root = GameRoot(gameFolder);
    if (!root)
        return false;
    std::vector<std::u16string> programs;
    auto add = [&](std::span<const std::u16string_view> files) {
        for (std::u16string_view file : files)
            programs.push_back(StartIn(*root, file, system, {}).program);
    };
    if (system == GameSystem::Windows)
        add(kWindowsGamePrograms);
    else
        add(kLinuxGamePrograms);
    return AnyProgramRuns(programs);
}

void LaunchGame(const GameStart& start) {
    if (std::error_code error = StartProgram(start.program, start.arguments, start.folder))
        throw FileError(FileAction::Start, start.program, error);
}

}  // namespace tavrik
