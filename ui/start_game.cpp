#include "start_game.h"

#include "file_error_text.h"
#include "files/game_folder.h"
#include "form4.h"
#include "launch/launcher.h"
#include "message_boxes.h"
#include "platform/platform.h"

namespace tavrik::ui {

void StartGameExecutable(const std::u16string& executable, MessageBoxes& messages,
                         QWidget* parent) {
    if (std::error_code error = LaunchGame(executable)) {
        messages.ShowError(parent, QStringLiteral("无法启动游戏：") + FromText(executable) +
                                       QLatin1Char('\n') + FromText(platform::ErrorText(error)));
    }
}

void StartGame(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent) {
    switch (FindInstalledGames(gameFolder)) {
        case InstalledGames::None:
            messages.ShowError(parent, QStringLiteral("您的CS目录中没有发现hl.exe或cstrike.exe!"));
            return;
        case InstalledGames::HlOnly:
            StartGameExecutable(*GameExecutable(gameFolder, kHlExe), messages, parent);
            return;
        case InstalledGames::CstrikeOnly:
            StartGameExecutable(*GameExecutable(gameFolder, kCstrikeExe), messages, parent);
            return;
        case InstalledGames::Both:
            // No parent: the chooser outlives the main window, which closes right after this.
            (new Form4(gameFolder, messages))->show();
            return;
    }
}

}  // namespace tavrik::ui
