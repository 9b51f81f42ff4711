#include "files/game_build.h"

#include <string>

#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {

RootFiles FindRootFiles(std::u16string_view gameFolder) {
    RootFiles files;
    std::optional<std::u16string> root = GameRoot(gameFolder);
    if (!root)
        return files;
    // Linux's programs and libraries are run and loaded by their exact names; the DLLs of a
    // Windows game are found in any case, as Windows finds them, also in a copy on Linux.
    auto present = [&](std::u16string_view file) { return FileExists(FilePath(*root, file)); };
    auto dll = [&](std::u16string_view file) { return FileExistsInAnyCase(*root, file); };
    files.hlSh = present(kHlShFile);
    files.hlLinux = present(kHlLinuxFile);
    files.xash3d = present(kXash3dFile);
    files.steamDll = dll(kSteamDllFile);
    files.hwDll = dll(kHwDllFile);
    files.steamApiDll = dll(kSteamApiDllFile);
    files.steamApiSo = present(kSteamApiSoFile);
    files.xashDll = dll(kXashDllFile);
    files.xashSo = present(kXashSoFile);
    return files;
}

GameBuild BuildOf(const RootFiles& files) {
    // The order decides mixed folders: steam_api.dll beside xash.dll is Steam. libsteam_api.so
    // without hl_linux does not count, so with xash3d beside it the answer is Xash3D.
    if (files.steamApiDll || (files.steamApiSo && files.hlLinux))
        return GameBuild::Steam;
    if (files.xashDll || files.xashSo || files.xash3d)
        return GameBuild::Xash3D;
    if (files.steamDll && files.hwDll)
        return GameBuild::OldNonSteam;
    return GameBuild::Unknown;
}

GameBuild DetectGameBuild(std::u16string_view gameFolder) {
    return BuildOf(FindRootFiles(gameFolder));
}

std::optional<TextEncoding> NameEncoding(GameBuild build) {
    switch (build) {
        case GameBuild::Steam:
        case GameBuild::Xash3D:
            return TextEncoding::Utf8;
        case GameBuild::OldNonSteam:
            return TextEncoding::Gbk;
        case GameBuild::Unknown:
            break;
    }
    return std::nullopt;
}

std::optional<TextEncoding> ActionListEncoding(GameBuild build) {
    return NameEncoding(build);  // the menu reads its list as the game reads a name
}

}  // namespace tavrik
