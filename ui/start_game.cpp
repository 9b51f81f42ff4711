#include "start_game.h"

#include "failure_report.h"
#include "files/game_folder.h"
#include "form4.h"
#include "launch/launcher.h"
#include "message_boxes.h"

namespace tavrik::ui {

void StartGameExecutable(const std::u16string& executable, MessageBoxes& messages,
                         QWidget* parent) {
    RunReportingFailure(messages, parent, [&] { LaunchGame(executable); });
}

void StartGame(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent) {
    switch (FindInstalledGames(gameFolder)) {
        case InstalledGames::None:
            messages.ShowError(parent, MessageText(Message::NoGameExecutable));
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
