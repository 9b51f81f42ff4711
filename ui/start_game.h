#pragma once
#include <string>

#include "launch/launcher.h"

class QWidget;

namespace tavrik::ui {

class MessageBoxes;

// Starts the game that the game root offers on this system (FindGame), or shows the chooser
// Form4 (not modal) when the root holds both hl.exe and cstrike.exe and starts the one the player
// chooses; with nothing to start, the message that names what was looked for; while the game of
// this root already runs, nothing but a message that says so. Returns at once in every case.
void StartGame(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent);

// The same for what FindGame found, on the given system (the message names its programs).
void StartFoundGame(const std::u16string& gameFolder, const FoundGame& found, GameSystem system,
                    MessageBoxes& messages, QWidget* parent);

// The game writes config.cfg from memory when it quits, over whatever was written meanwhile,
// and may hold the model files open: while the game of this root runs, a window writes nothing.
// The player closes it and tries again ("重试"), or goes back to the window with every choice
// kept ("取消", false).
bool GameClosed(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent);

// Starts one game; when the system cannot start it, says so in a message box ("无法启动游戏：",
// the path, and the system's reason on a new line).
void StartOneGame(const GameStart& start, MessageBoxes& messages, QWidget* parent);

}  // namespace tavrik::ui
