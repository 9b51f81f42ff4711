#include "launch/launcher.h"

#include <vector>

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "platform/platform.h"

namespace tavrik {
namespace {

bool Present(std::u16string_view gameFolder, std::u16string_view executable) {
    std::optional<std::u16string> path = GameExecutable(gameFolder, executable);
    return path && FileExists(*path);
}

}  // namespace

std::optional<std::u16string> GameExecutable(std::u16string_view gameFolder,
                                             std::u16string_view executable) {
    std::optional<std::u16string> root = GameRoot(gameFolder);
    if (!root)
        return std::nullopt;
    return FilePath(*root, executable);
}

InstalledGames FindInstalledGames(std::u16string_view gameFolder) {
    bool hl = Present(gameFolder, kHlExe);
    bool cstrike = Present(gameFolder, kCstrikeExe);
    if (hl && cstrike)
        return InstalledGames::Both;
    if (hl)
        return InstalledGames::HlOnly;
    if (cstrike)
        return InstalledGames::CstrikeOnly;
    return InstalledGames::None;
}

void LaunchGame(const std::u16string& executable) {
    if (std::error_code error = platform::StartDetached(
            executable,
            std::vector<std::u16string>(kLaunchArguments.begin(), kLaunchArguments.end())))
        throw FileError(FileAction::Start, executable, error);
}

}  // namespace tavrik
