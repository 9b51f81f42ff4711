// The baseline of the whole-process figures: bare dialogs with the widgets of Form1 and of the
// script editor (same kinds, numbers, sizes, list lengths and look), and none of the tool's file
// work. Ends right after the first dialog is painted, or with --form3 right after the second
// one is painted over it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "paint_probe.h"
#include "window_look.h"

namespace {

template <typename Widget>
void Add(QWidget* parent, int count, const QString& text = QStringLiteral("常用设置")) {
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

class BareMain : public QDialog {
public:
    BareMain() {
        setObjectName(QStringLiteral("Form1"));
        FixSize(*this, 5640, 4455);
        for (int frame = 0; frame < 5; ++frame) {
            auto* box = new QGroupBox(QStringLiteral("常用设置:"), this);
            box->setGeometry(8, 8 + 50 * frame, 180, 48);
        }
        Add<QCheckBox>(this, 7);
        Add<QLineEdit>(this, 2);
        Add<QLabel>(this, 1);
        AddLists(this, 2, 4);
        Add<QPushButton>(this, 3, QStringLiteral("确 定"));
        auto* edit = new QPushButton(QStringLiteral("编辑脚本"), this);
        edit->setObjectName(QStringLiteral("Command4"));
        edit->setGeometry(200, 264, 65, 25);
        connect(edit, &QPushButton::clicked, this, [this] {
            BareEditor editor(this);
            editor.exec();
        });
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
