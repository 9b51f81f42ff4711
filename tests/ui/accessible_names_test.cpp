// What a screen reader finds in each window, read through Qt's accessibility interface, the one
// that AT-SPI (Orca) and UI Automation (Narrator, NVDA) read: every list, box and button has a
// name of its own that says what it is, no two controls of a window share one, and each label is
// tied to the control it names.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <string>
#include <utility>

#include "control.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "key_window.h"
#include "recording_message_boxes.h"
#include "temp_folder.h"

namespace tavrik::ui {
namespace {

using tavrik::test::Control;

bool IsControl(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::CheckBox ||
           role == QAccessible::PushButton || role == QAccessible::EditableText;
}

// The controls as a screen reader walks the window: from the window's interface down through
// its frames, each control with the name it is read by. A list's child, its open list, is no
// control of the window.
void Walk(QAccessibleInterface* node, QMap<QObject*, QAccessibleInterface*>& controls) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        if (IsControl(child->role())) {
            controls.insert(child->object(), child);
            if (child->role() == QAccessible::ComboBox)
                continue;
        }
        Walk(child, controls);
    }
}

// Fails on a control the walk does not reach, a control without a name, a list named by its
// chosen item or a control named by the frame it sits in (names it would get without one of its
// own), and on two controls of the window with the same name. Gives each control's name by its
// designer name.
std::map<std::string, std::string> SpokenNames(QWidget& window) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    EXPECT_NE(top, nullptr);
    QMap<QObject*, QAccessibleInterface*> controls;
    if (top)
        Walk(top, controls);

    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    int kinds = 0;
    for (QWidget* widget : widgets) {
        if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            ++kinds;
            EXPECT_TRUE(controls.contains(widget))
                << widget->objectName().toStdString() << " is not in the accessibility tree";
        }
    }
    EXPECT_EQ(controls.size(), kinds);

    std::map<std::string, std::string> names;
    QMap<QString, QString> ownerOfName;
    for (auto [object, control] : controls.asKeyValueRange()) {
        const QString designerName = object->objectName();
        SCOPED_TRACE(designerName.toStdString());
        const QString name = control->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << "no name";
        if (control->role() == QAccessible::ComboBox) {
            EXPECT_NE(name, control->text(QAccessible::Value)) << "named by its item";
        }
        if (auto* frame = qobject_cast<QGroupBox*>(static_cast<QWidget*>(object)->parentWidget())) {
            EXPECT_NE(name, frame->title()) << "named by its frame";
        }
        if (ownerOfName.contains(name))
            ADD_FAILURE() << "\"" << name.toStdString() << "\" names both "
                          << ownerOfName[name].toStdString() << " and "
                          << designerName.toStdString();
        ownerOfName[name] = designerName;
        names[designerName.toStdString()] = name.toStdString();
    }
    return names;
}

// The label and the control it names, each through the other's relation: the control is
// labelled by the label (AT-SPI's labelled-by), the label labels the control (label-for).
void ExpectTied(const QWidget& window, const char* label, const char* control) {
    SCOPED_TRACE(std::string(label) + " and " + control);
    QAccessibleInterface* labelSide =
        QAccessible::queryAccessibleInterface(Control<QLabel>(window, label));
    QAccessibleInterface* controlSide =
        QAccessible::queryAccessibleInterface(Control<QWidget>(window, control));
    ASSERT_TRUE(labelSide && controlSide);
    auto holds = [](const auto& relations, QAccessibleInterface* other) {
        for (const auto& [iface, relation] : relations)
            if (iface->object() == other->object())
                return true;
        return false;
    };
    EXPECT_TRUE(holds(controlSide->relations(QAccessible::Label), labelSide))
        << "the control is not labelled by the label";
    EXPECT_TRUE(holds(labelSide->relations(QAccessible::Labelled), controlSide))
        << "the label labels another control";
}

using Names = std::map<std::string, std::string>;

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override { folder.Write(u"/config.cfg", "sensitivity \"3\"\r\nname \"Bob\"\r\n"); }

    tavrik::test::TempFolder folder;
    test::RecordingMessageBoxes messages;
};

TEST_F(AccessibleNames, MainWindow) {
    Form1 window(folder.Path(), messages);
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(SpokenNames(window), (Names{
                                       {"Check1", "选择武器以后立即更换"},
                                       {"Check2", "玩家ID显示在屏幕中央"},
                                       {"Check3", "左手持枪"},
                                       {"Text1", "鼠标速度"},
                                       {"Text2", "战斗ID"},
                                       {"Check4", "改变匪徒皮肤"},
                                       {"Combo1", "改变匪徒皮肤 模型"},
                                       {"Check6", "改变警察皮肤"},
                                       {"Combo2", "改变警察皮肤 模型"},
                                       {"Check7", "恢复备份文件"},
                                       {"Combo3", "网络"},
                                       {"Combo4", "帧数上限"},
                                       {"Combo5", "准星颜色"},
                                       {"Combo6", "准星大小"},
                                       {"Check5", "停止启用脚本"},
                                       {"Command1", "确 定"},
                                       {"Command2", "取 消"},
                                       {"Command4", "编辑脚本"},
                                       {"Command3", "帮 助"},
                                   }));
    // The hint of the sensitivity and the captions of the four lists.
    const std::pair<const char*, const char*> ties[] = {{"Label1", "Text1"},
                                                        {"Label2", "Combo3"},
                                                        {"Label3", "Combo4"},
                                                        {"Label4", "Combo5"},
                                                        {"Label5", "Combo6"}};
    for (const auto& [label, control] : ties)
        ExpectTied(window, label, control);
    // The list keeps its chosen item as its value and its text, for the reader to say after
    // the name (Orca reads the text), as the item changes.
    auto* list = Control<QComboBox>(window, "Combo3");
    QAccessibleInterface* network = QAccessible::queryAccessibleInterface(list);
    for (int index : {0, 2}) {
        list->setCurrentIndex(index);
        EXPECT_EQ(network->text(QAccessible::Value), list->currentText());
        ASSERT_NE(network->textInterface(), nullptr);
        EXPECT_EQ(network->textInterface()->text(0, network->textInterface()->characterCount()),
                  list->currentText());
    }
    window.close();
}

TEST_F(AccessibleNames, EditorNamesEachListByItsRowAndColumn) {
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Names expected{{"Check2", "蹲跳脚本"},     {"Check3", "察看“FPS”值"}, {"Check4", "切换走或跑"},
                   {"Check5", "改变准星颜色"}, {"Command1", "确  定"},    {"Command2", "取  消"},
                   {"Command3", "设置按键…"}};
    const char* columns[] = {"主武器", "副武器", "盔甲", "手雷", "辅助装备"};
    for (int row = 0; row < 7; ++row) {
        const std::string slot = "设置" + std::to_string(row + 1);
        expected["Check1(" + std::to_string(row) + ")"] = slot;
        for (int column = 0; column < 5; ++column)
            expected["Combo" + std::to_string(column + 1) + "(" + std::to_string(row) + ")"] =
                slot + " " + columns[column];
    }
    EXPECT_EQ(SpokenNames(window), expected);
    window.close();
}

TEST_F(AccessibleNames, KeyWindowNamesEachListByItsRow) {
    folder.Write(u"/config.cfg", "bind \"F1\" \"+kb1\"\r\n");
    const std::vector<KeyRow> rows = {{QStringLiteral("设置4 Krieg 552"), "+kb4"},
                                      {QStringLiteral("蹲跳"), "+cjump"}};
    KeyWindow window(rows, ReadKeyBinds(folder.Path(), IdentifyGame(folder.Path())), {}, messages,
                     nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The weapon's name keeps its blank.
    EXPECT_EQ(SpokenNames(window), (Names{{"Combo1(0)", "设置4 Krieg 552"},
                                          {"Combo1(1)", "蹲跳"},
                                          {"Command1", "确  定"},
                                          {"Command2", "取  消"}}));
    ExpectTied(window, "Label1(0)", "Combo1(0)");
    ExpectTied(window, "Label1(1)", "Combo1(1)");
    window.close();
}

TEST_F(AccessibleNames, HelpAndChooser) {
    Form2 help(nullptr);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_EQ(SpokenNames(help), (Names{{"Text1", "帮助"}, {"Command1", "关 闭"}}));
    help.close();

    Form4 chooser;
    chooser.setAttribute(Qt::WA_DeleteOnClose, false);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(SpokenNames(chooser), (Names{{"Command1", "HL.EXE"}, {"Command2", "CSTRIKE.EXE"}}));
    chooser.close();
}

}  // namespace
}  // namespace tavrik::ui
