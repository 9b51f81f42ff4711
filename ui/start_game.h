#pragma once
#include <string>

class QWidget;

namespace tavrik::ui {

class MessageBoxes;

// Starts hl.exe or cstrike.exe from the game root, or shows the chooser Form4 (not modal) when
// both are there. Returns at once in every case.
void StartGame(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent);

// Starts one executable with the launch arguments; when the system cannot start it, says so in
// a message box ("无法启动游戏：", the path, and the system's reason on a new line).
void StartGameExecutable(const std::u16string& executable, MessageBoxes& messages, QWidget* parent);

}  // namespace tavrik::ui
