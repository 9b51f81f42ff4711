#include "message_texts.h"

#include <QDir>
#include <QStringList>

#include "qt_text.h"

namespace tavrik::ui {

QString MessageText(Message message) {
    switch (message) {
        case Message::NoConfig:
            return QStringLiteral("没有发现config.cfg文件！请将本工具复制到cstrike目录下再运行！");
        case Message::SensitivityNotNumeric:
            return QStringLiteral("输入的鼠标速度不是数值！");
        case Message::SensitivityOutOfRange:
            return QStringLiteral("输入的鼠标速度数值范围不正确！");
        case Message::NameUnencodable:
            return QStringLiteral("战斗ID中含有无法保存的字符！");
        case Message::AskStartGame:
            return QStringLiteral("设置已经完成!是否直接进入游戏?");
        case Message::NoGameExecutable:
            return QStringLiteral("您的CS目录中没有发现hl.exe、cstrike.exe或xash3d.exe!");
        case Message::NoLinuxGame:
            return QStringLiteral("您的CS目录中没有发现hl.sh、hl_linux或xash3d!");
        case Message::GameRunning:
            return QStringLiteral("游戏正在运行。\n请先退出游戏，否则游戏退出时会覆盖这些设置。");
        case Message::GameAlreadyRunning:
            return QStringLiteral("游戏已经在运行，没有再次启动。");
        case Message::ScriptsAtNextStart:
            return QStringLiteral("脚本已经保存。游戏正在运行，新的按键在下次启动游戏时生效。");
    }
    return {};
}

namespace {

// A path as the player knows it: the system's separators throughout. The file was found with
// the path as the game forms it, "\" in the game folder and "/" after it.
QString ShownPath(std::u16string_view path) {
    return QDir::toNativeSeparators(ToQString(path));
}

// The system's words for the reason, naming the file where they name one; the core's own
// refusal in ours.
QString Reason(std::error_code code, std::u16string_view path) {
    if (IsNotARegularFile(code))
        return QStringLiteral("不是普通文件");
    return ToQString(ReasonText(code, path));
}

}  // namespace

QString NoConfigInFolderText(std::u16string_view folder) {
    return MessageText(Message::NoConfig) + QLatin1Char('\n') + ShownPath(folder);
}

QString FailureText(const FileError& error) {
    QString what;
    switch (error.Action()) {
        case FileAction::Read:
            what = QStringLiteral("无法读取文件：") + ShownPath(error.Path());
            break;
        case FileAction::Write:
            what = QStringLiteral("无法写入文件：") + ShownPath(error.Path());
            break;
        case FileAction::Delete:
            what = QStringLiteral("无法删除文件：") + ShownPath(error.Path());
            break;
        case FileAction::Copy:
            what = QStringLiteral("无法复制文件：") + ShownPath(error.Source()) +
                   QStringLiteral(" -> ") + ShownPath(error.Path());
            break;
        case FileAction::Start:
            what = QStringLiteral("无法启动游戏：") + ShownPath(error.Path());
            break;
    }
    return what + QLatin1Char('\n') + Reason(error.Code(), error.Path());
}

QString KeyInUseText(const QString& key, const QString& nowRuns, const QString& row) {
    return QStringLiteral("%1 当前: %2\n是否改为“%3”？").arg(key, nowRuns, row);
}

QString FailuresText(const std::vector<FileError>& failures) {
    QStringList texts;
    for (const FileError& failure : failures)
        texts << FailureText(failure);
    return texts.join(QLatin1Char('\n'));
}

}  // namespace tavrik::ui
