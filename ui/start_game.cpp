#include "start_game.h"

#include "failure_report.h"
#include "form4.h"
#include "message_boxes.h"

namespace tavrik::ui {

bool GameClosed(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent) {
    while (GameRuns(gameFolder))
        if (!messages.AskRetryCancel(parent, MessageText(Message::GameRunning)))
            return false;
    return true;
}

void StartOneGame(const GameStart& start, MessageBoxes& messages, QWidget* parent) {
    RunReportingFailure(messages, parent, [&] { LaunchGame(start); });
}

void StartFoundGame(const std::u16string& gameFolder, const FoundGame& found, GameSystem system,
                    MessageBoxes& messages, QWidget* parent) {
    switch (found.kind) {
        case FoundGame::Kind::None:
            messages.ShowError(parent,
                               MessageText(system == GameSystem::Windows ? Message::NoGameExecutable
                                                                         : Message::NoLinuxGame));
            return;
        case FoundGame::Kind::One:
            StartOneGame(*found.start, messages, parent);
            return;
        case FoundGame::Kind::HlOrCstrike: {
            // No parent: the chooser outlives the main window, which closes right after this,
            // so the message boxes must outlive the chooser.
            auto* chooser = new Form4;
            QObject::connect(
                chooser, &Form4::GameChosen, chooser,
                [gameFolder, &messages, chooser](WindowsGame game) {
                    // The chooser only opens for a game folder with a game root;
                    // the choice does not look again whether the file is there.
                    if (std::optional<GameStart> start = WindowsGameStart(gameFolder, game))
                        StartOneGame(*start, messages, chooser);
                });
            chooser->show();
            return;
        }
    }
}

void StartGame(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent) {
    if (GameRuns(gameFolder)) {
        messages.ShowError(parent, MessageText(Message::GameAlreadyRunning));
        return;
    }
    StartFoundGame(gameFolder, FindGame(gameFolder), ThisGameSystem(), messages, parent);
}

}  // namespace tavrik::ui
