#pragma once
// Every text the program shows in a message box, in one place. The core reports what failed as
// data (FileError); the words for it are chosen here.

#include <QString>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tavrik::ui {

enum class Message {
    NoConfig,               // no config.cfg at start: the program ends
    SensitivityNotNumeric,  // the changed sensitivity is no number
    SensitivityOutOfRange,  // ... or not from 1 to 20
    NameUnencodable,        // the changed name holds a character its encoding cannot hold
    AskStartGame,           // the one question, after the apply
    NoGameExecutable,       // none of hl.exe, cstrike.exe and xash3d.exe in the game root
    NoLinuxGame,            // none of hl.sh, hl_linux and xash3d in the game root (Linux)
    GameRunning,            // the apply waits: the game would write config.cfg over it on quit
    GameAlreadyRunning,     // "是(Y)" while the game of this root runs: nothing more is started
    ScriptsAtNextStart,     // the editor saved while the game runs, which reads them at start
};

QString MessageText(Message message);

// The message of NoConfig for a game folder named on the command line, which the player chose
// and may have mistyped: the folder follows on a line of its own, with the system's separators.
QString NoConfigInFolderText(std::u16string_view folder);

// What failed, on which file, and on the next line the operating system's reason:
// "无法读取文件：", "无法写入文件：", "无法删除文件：" or "无法启动游戏：" and the path, or
// "无法复制文件：" source " -> " target. Paths are shown with the system's separators.
QString FailureText(const FileError& error);

// The question before the key window gives a row a key that runs something else now, a command
// of the game or another row's: "F5 当前: snapshot" and, on the next line, whether the row takes
// it.
QString KeyInUseText(const QString& key, const QString& nowRuns, const QString& row);

// One failure after the other, for one message box.
QString FailuresText(const std::vector<FileError>& failures);

}  // namespace tavrik::ui
