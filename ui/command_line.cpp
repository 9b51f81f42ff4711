#include "command_line.h"

#include <cstdio>

#include "files/game_folder.h"

namespace tavrik::ui {

const char kUsageText[] =
    "用法 Usage: tavrik [cstrike 目录 folder]\n"
    "修改该目录（含 config.cfg 的 cstrike 目录）中的游戏设置。不给目录时，依次试启动路径所在的目录"
    "（如 cstrike 中的链接）、程序文件所在的目录和当前目录，用第一个含有 config.cfg 的目录。\n"
    "Edits the game settings in the folder (the cstrike folder, which holds config.cfg). "
    "Without one: the folder of the path tavrik was started by (a link in cstrike), then the "
    "program file's folder, then the working folder, the first that holds config.cfg.\n";

bool PrintedUsage(int argc, const char* const* argv) {
    // Only the arguments are passed on; the other start places stay empty, since a request for the
    // usage does not depend on them.
    if (ChooseGameFolder({ReadStartPlaces(argc, argv).arguments, {}, {}, {}}).ask !=
        StartChoice::Ask::Usage)
        return false;
    std::fputs(kUsageText, stdout);
    return true;
}

std::optional<RunFolder> GameFolderOfRun(int argc, const char* const* argv) {
    const StartPlaces places = ReadStartPlaces(argc, argv);
    StartChoice choice = ChooseGameFolder(places);
    // A run takes no argument but the one folder.
    if (choice.ask == StartChoice::Ask::Run)
        return RunFolder{std::move(choice.gameFolder), !places.arguments.empty()};
    std::fputs(kUsageText, stderr);
    return std::nullopt;
}

}  // namespace tavrik::ui
