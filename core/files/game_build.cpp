/*
 * Tells which build a game folder belongs to by probing its root for known files, then derives
 * text encodings from the build. DetectGameBuild chains FindRootFiles, which touches the disk, and
 * BuildOf, which decides from the flags alone. The two encoding functions need only the resulting
 * build.
 */
#include "files/game_build.h"

#include <string>

#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {

RootFiles FindRootFiles(std::u16string_view gameFolder) {
    RootFiles files;
    std::optional<std::u16string> root = GameRoot(gameFolder);
    // With every flag still false, BuildOf answers Unknown.
    if (!root)
        return files;
    auto present = [&](std::u16string_view file) { return FileExists(FilePath(*root, file)); };
    files.hlSh = present(kHlShFile);
    files.hlLinux = present(kHlLinuxFile);
    files.xash3d = present(kXash3dFile);
    files.steamDll = present(kSteamDllFile);
    files.hwDll = present(kHwDllFile);
    files.steamApiDll = present(kSteamApiDllFile);
    files.steamApiSo = present(kSteamApiSoFile);
    files.xashDll = present(kXashDllFile);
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

TextEncoding ActionListEncoding(GameBuild build) {
    // Differs from NameEncoding for Steam, whose names are UTF-8 but whose list is GBK; Unknown
    // gets GBK here instead of no answer.
    return build == GameBuild::Xash3D ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

}  // namespace tavrik
