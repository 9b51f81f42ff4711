#include "files/game_folder.h"

#include "platform/platform.h"

namespace tavrik {

std::u16string GameFolder() {
    return platform::ProgramFolder();
}

std::u16string FilePath(std::u16string_view base, std::u16string_view relative) {
    std::u16string path(base);
    path += relative;
    return path;
}

std::optional<std::u16string> GameRoot(std::u16string_view gameFolder) {
    constexpr size_t kCut = 8;
    if (gameFolder.size() < kCut)
        return std::nullopt;
    return std::u16string(gameFolder.substr(0, gameFolder.size() - kCut));
}

}  // namespace tavrik
