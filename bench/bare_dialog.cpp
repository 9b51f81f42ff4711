// The baseline of the whole-process figures: bare dialogs with the widgets of Form1 (the same
// kinds, places and captions) and of the script editor (same kinds, numbers, sizes, list lengths
// and look), and none of the tool's file work. Ends right after the first dialog is painted, or
// with --form3 right after the second one is painted over it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "paint_probe.h"
#include "window_look.h"

namespace {

template <typename Widget>
void Add(QWidget* parent, int count, const QString& text) {
    for (int i = 0; i < count; ++i) {
        auto* widget = new Widget(parent);
        if constexpr (requires { widget->setText(text); })
            widget->setText(text);
        widget->setGeometry(8, 8 + 20 * i, 120, 18);
    }
}

void AddLists(QWidget* parent, int count, int items) {
    for (int i = 0; i < count; ++i) {
        auto* list = new QComboBox(parent);
        for (int item = 0; item < items; ++item)
            list->addItem(QStringLiteral("选项%1").arg(item));
        list->setGeometry(140, 8 + 20 * i, 90, 20);
    }
}

void FixSize(QDialog& dialog, int widthTwips, int heightTwips) {
    dialog.setFixedSize(widthTwips / 15, heightTwips / 15);
}

// The script editor's widgets: the slot grid of 7 rows of a box and five lists, four toggles,
// labels and two buttons.
class BareEditor : public QDialog {
public:
    explicit BareEditor(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("Form3"));
        FixSize(*this, 8310, 5475);
        auto* grid = new QGroupBox(QStringLiteral("一键买枪:"), this);
        grid->setGeometry(8, 8, 537, 209);
        Add<QLabel>(grid, 6, QStringLiteral("主武器"));
        Add<QCheckBox>(grid, 7, QStringLiteral("设置1"));
        for (int items : {17, 7, 3, 12, 4})
            AddLists(grid, 7, items);
        auto* toggles = new QGroupBox(QStringLiteral("其他脚本:"), this);
        toggles->setGeometry(8, 224, 537, 49);
        Add<QCheckBox>(toggles, 4, QStringLiteral("蹲跳脚本"));
        auto* notes = new QGroupBox(QStringLiteral("说明:"), this);
        notes->setGeometry(8, 280, 537, 49);
        Add<QLabel>(notes, 1, QStringLiteral("设置完成后请进入游戏在控制选项中设置按键"));
        Add<QPushButton>(this, 2, QStringLiteral("确  定"));
    }
};

// Form1's controls as Form1 creates them: kind, frame (an index into this table, or -1 for the
// window), place in twips and caption, so that the baseline lays out and draws the same
// Chinese text. The texts hold what Form1 shows for the sample game folder, the lists its
// models.
enum class Kind { Frame, Check, Text, Label, List, Button };

struct Control {
    Kind kind;
    int frame;
    int left, top, width, height;
    const char* caption;
};

constexpr Control kForm1Controls[] = {
    {Kind::Frame, -1, 120, 120, 2775, 1215, "常用设置:"},
    {Kind::Check, 0, 120, 240, 2295, 180, "选择武器以后立即更换"},
    {Kind::Check, 0, 120, 600, 2175, 180, "玩家ID显示在屏幕中央"},
    {Kind::Check, 0, 120, 960, 2055, 180, "左手持枪"},
    {Kind::Frame, -1, 3000, 120, 2535, 1215, "鼠标速度:"},
    {Kind::Text, 4, 120, 360, 2295, 270, "3.5"},
    {Kind::Label, 4, 240, 840, 1935, 255, "请输入1--20之间的数字"},
    {Kind::Frame, -1, 120, 1440, 2775, 855, "战斗ID:"},
    {Kind::Text, 7, 120, 360, 2295, 270, "玩家"},
    {Kind::Frame, -1, 120, 2400, 2775, 1335, "人物皮肤:"},
    {Kind::Check, 9, 120, 240, 1455, 255, "改变匪徒皮肤"},
    {Kind::List, 9, 1560, 240, 1095, 300, "arctic guerilla leet terror"},
    {Kind::Check, 9, 120, 600, 1455, 255, "改变警察皮肤"},
    {Kind::List, 9, 1560, 600, 1095, 300, "gign gsg9 sas urban"},
    {Kind::Check, 9, 120, 960, 1455, 180, "恢复备份文件"},
    {Kind::Frame, -1, 3000, 3120, 2535, 615, "其他:"},
    {Kind::Check, 15, 120, 240, 2175, 255, "停止启用脚本"},
    {Kind::Button, -1, 360, 3960, 975, 375, "确 定"},
    {Kind::Button, -1, 1680, 3960, 975, 375, "取 消"},
    {Kind::Button, -1, 3000, 3960, 975, 375, "编辑脚本"},
    {Kind::Button, -1, 4320, 3960, 975, 375, "帮 助"},
};

class BareMain : public QDialog {
public:
    BareMain() {
        setObjectName(QStringLiteral("Form1"));
        setWindowTitle(QStringLiteral("Tavrik V1.25"));
        FixSize(*this, 5640, 4455);
        std::vector<QWidget*> made;
        for (const Control& c : kForm1Controls) {
            QWidget* parent = c.frame < 0 ? static_cast<QWidget*>(this) : made[c.frame];
            const QString caption = QString::fromUtf8(c.caption);
            QWidget* widget = nullptr;
            switch (c.kind) {
                case Kind::Frame:
                    widget = new QGroupBox(caption, parent);
                    break;
                case Kind::Check:
                    widget = new QCheckBox(caption, parent);
                    break;
                case Kind::Text:
                    widget = new QLineEdit(caption, parent);
                    break;
                case Kind::Label:
                    widget = new QLabel(caption, parent);
                    break;
                case Kind::List: {
                    auto* list = new QComboBox(parent);
                    list->addItems(caption.split(u' '));
                    list->setEnabled(false);
                    widget = list;
                    break;
                }
                case Kind::Button:
                    widget = new QPushButton(caption, parent);
                    break;
            }
            widget->setGeometry(c.left / 15, c.top / 15, c.width / 15, c.height / 15);
            made.push_back(widget);
            if (caption == QStringLiteral("编辑脚本")) {
                // Opens the script editor, as Command4 of Form1 does.
                widget->setObjectName(QStringLiteral("Command4"));
                connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this] {
                    BareEditor editor(this);
                    editor.exec();
                });
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const bool form3 = argc > 1 && QByteArray(argv[1]) == "--form3";
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    tavrik::bench::ExitAfterPaint probe(QStringLiteral("Form1"),
                                        form3 ? QStringLiteral("Command4") : QString(),
                                        QStringLiteral("Form3"));
    BareMain window;
    window.show();
    return app.exec();
}
