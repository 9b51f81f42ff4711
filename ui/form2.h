#pragma once
#include <QDialog>
#include <string_view>

class QPlainTextEdit;
class QPushButton;

namespace tavrik::ui {

// Five lines joined by CR LF pairs, nothing after the last one.
inline constexpr std::u16string_view kHelpText =
    u"  Counter-Strike是迄今最好的网络FPS游戏！本人经常约几个朋友一起去网吧对战。但是，由于CS的设置"
    u"非常麻烦！每次战斗之前都要浪费几分钟设置。所以，做了这个工具。虽然不是很完善，但也基本满足了"
    u"需要。\r\n"
    u"\r\n"
    u"  1. 使用本工具的“改变皮肤”的功能后，自动生成备份文件，在升级CS和使用某些反作弊软件时可能出现"
    u"问题，只要使用“恢复备份文件”功能就可以恢复原样！\r\n"
    u"\r\n"
    u"  2. 编辑完“一键买枪”脚本后，进入游戏后请先到“config”中为其设置键位，否则将无法使用！";

// Help window, shown modally over the main window and centred on it.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent);

private:
    QPlainTextEdit* text_;
    QPushButton* close_;
};

}  // namespace tavrik::ui
