// The main window's "网络与画面:" frame: its four lists, what they show of config.cfg and
// userconfig.cfg, and what an apply writes with them left alone or changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "control.h"
#include "form1.h"
#include "form1_fixture.h"
#include "recording_message_boxes.h"
#include "temp_folder.h"

namespace tavrik::ui {
namespace {

using tavrik::test::Control;
using test::RecordingMessageBoxes;

// A config.cfg laid out as the game writes it, cut short; made up.
const std::string kConfig =
    "// This file is overwritten whenever you change your options in the game.\r\n"
    "unbindall\r\n"
    "bind \"TAB\" \"+showscores\"\r\n"
    "bind \"w\" \"+forward\"\r\n"
    "bind \"MOUSE1\" \"+attack\"\r\n"
    "_cl_autowepswitch \"1\"\r\n"
    "cl_cmdrate \"101\"\r\n"
    "cl_crosshair_color \"50 250 50\"\r\n"
    "cl_crosshair_size \"auto\"\r\n"
    "cl_dynamiccrosshair \"1\"\r\n"
    "cl_updaterate \"101\"\r\n"
    "ex_interp \"0.01\"\r\n"
    "fps_max \"72\"\r\n"
    "hud_centerid \"0\"\r\n"
    "hud_fastswitch \"1\"\r\n"
    "name \"Player\"\r\n"
    "rate \"25000\"\r\n"
    "sensitivity \"3.5\"\r\n"
    "volume \"0.8\"\r\n"
    "setinfo \"lefthand\" \"0\"\r\n"
    "exec userconfig.cfg\r\n";

// The player's own file, run by config.cfg: it sets the crosshair size last.
const std::string kUserconfig = "// my crosshair\r\ncl_crosshair_size \"large\"\r\n";

class Form1ViewListsTest : public test::Form1Fixture {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg", kConfig);
        folder.Write(u"/userconfig.cfg", kUserconfig);
    }

    void Apply(Form1& w) {
        messages.answers = {false};
        Control<QPushButton>(w, "Command1")->click();
        EXPECT_TRUE(messages.errors.empty()) << messages.errors.join("|").toStdString();
        EXPECT_FALSE(w.isVisible());
    }

    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

TEST_F(Form1ViewListsTest, TheFrameSitsInTheFreeAreaOfTheRightColumn) {
    Form1& w = Open();
    auto* frame = Control<QGroupBox>(w, "Frame7");
    EXPECT_EQ(frame->title(), "网络与画面:");
    // Its place in twips is in the window's table (form1_test.cpp).
    // Between the sensitivity frame and the scripts frame, touching neither.
    EXPECT_LT(Control<QGroupBox>(w, "Frame2")->geometry().bottom(), frame->geometry().top());
    EXPECT_LT(frame->geometry().bottom(), Control<QGroupBox>(w, "Frame6")->geometry().top());
    const char* labels[][2] = {{"Label2", "网络:"},
                               {"Label3", "帧数上限:"},
                               {"Label4", "准星颜色:"},
                               {"Label5", "准星大小:"}};
    for (const auto& [name, text] : labels) {
        EXPECT_EQ(Control<QLabel>(w, name)->parentWidget(), frame);
        EXPECT_EQ(Control<QLabel>(w, name)->text(), QString::fromUtf8(text));
    }
    int top = 0;
    for (const char* name : {"Combo3", "Combo4", "Combo5", "Combo6"}) {
        SCOPED_TRACE(name);
        auto* combo = Control<QComboBox>(w, name);
        EXPECT_EQ(combo->parentWidget(), frame);
        EXPECT_TRUE(frame->rect().contains(combo->geometry()));
        EXPECT_GT(combo->geometry().top(), top);
        top = combo->geometry().bottom();
    }
}

// Where they sit, under the sensitivity: Tab reaches them from it, Shift+Tab goes back to it.
TEST_F(Form1ViewListsTest, TheListsFollowTheSensitivityInTheTabOrder) {
    Form1& w = Open();
    Control<QLineEdit>(w, "Text1")->setFocus();
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"Combo3", "Combo4", "Combo5", "Combo6", "Command4", "Combo6",
                                  "Combo5", "Combo4", "Combo3", "Text1"}));
}

TEST_F(Form1ViewListsTest, EachListOpensOnWhatTheGameEndsWith) {
    Form1& w = Open();
    struct Case {
        const char* name;
        QStringList items;
        int current;
    } cases[] = {
        // rate 25000 with 101, 101 and 0.01: the broadband preset.
        {"Combo3", {"不变 (25000)", "局域网", "宽带", "低速"}, 2},
        // 72 is none of the presets: the first item shows it.
        {"Combo4", {"不变 (72)", "60", "100", "101"}, 0},
        {"Combo5", {"不变 (50 250 50)", "绿", "红", "蓝", "黄", "青"}, 1},
        // userconfig.cfg runs after the line of config.cfg: large.
        {"Combo6", {"不变 (large)", "自动", "小", "中", "大"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* combo = Control<QComboBox>(w, c.name);
        EXPECT_EQ(Items(combo), c.items);
        EXPECT_EQ(combo->currentIndex(), c.current);
    }
    EXPECT_EQ(Control<QComboBox>(w, "Combo3")->itemData(2, Qt::ToolTipRole).toString(),
              "rate 25000\ncl_updaterate 101\ncl_cmdrate 101\nex_interp 0.01");
    // A value too long for the closed box shows whole in its tip, and the tip follows the choice.
    auto* frameCap = Control<QComboBox>(w, "Combo4");
    EXPECT_EQ(frameCap->toolTip(), "不变 (72)\nfps_max 72");
    frameCap->setCurrentIndex(2);
    EXPECT_EQ(frameCap->toolTip(), "100\nfps_max 100");
}

TEST_F(Form1ViewListsTest, ListsLeftAloneWriteNothingOfTheirCvars) {
    for (bool firstItems : {false, true}) {
        SCOPED_TRACE(firstItems ? "each list on its first item" : "each list as it opened");
        folder.Write(u"/config.cfg", kConfig);
        Form1& w = Open();
        if (firstItems)
            for (const char* name : {"Combo3", "Combo4", "Combo5", "Combo6"})
                Control<QComboBox>(w, name)->setCurrentIndex(0);
        Apply(w);
        // The common settings' lines move to the end, as without the frame; every view cvar
        // keeps its line where it was.
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  "// This file is overwritten whenever you change your options in the game.\r\n"
                  "unbindall\r\nbind \"TAB\" \"+showscores\"\r\nbind \"w\" \"+forward\"\r\n"
                  "bind \"MOUSE1\" \"+attack\"\r\n_cl_autowepswitch \"1\"\r\n"
                  "cl_cmdrate \"101\"\r\ncl_crosshair_color \"50 250 50\"\r\n"
                  "cl_crosshair_size \"auto\"\r\ncl_dynamiccrosshair \"1\"\r\n"
                  "cl_updaterate \"101\"\r\nex_interp \"0.01\"\r\nfps_max \"72\"\r\n"
                  "rate \"25000\"\r\nvolume \"0.8\"\r\nexec userconfig.cfg\r\n"
                  "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo \"lefthand\" \"0\"\r\n"
                  "sensitivity \"3.5\"\r\nname \"Player\"\r\n");
        EXPECT_EQ(folder.Read(u"/userconfig.cfg"), kUserconfig);
        window.reset();
    }
}

TEST_F(Form1ViewListsTest, ChangedListsOwnTheirLinesAndTheOthersStay) {
    Form1& w = Open();
    Control<QComboBox>(w, "Combo3")->setCurrentIndex(1);  // 局域网
    Control<QComboBox>(w, "Combo4")->setCurrentIndex(3);  // 101
    Control<QComboBox>(w, "Combo6")->setCurrentIndex(2);  // 小
    Apply(w);
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "// This file is overwritten whenever you change your options in the game.\r\n"
              "unbindall\r\nbind \"TAB\" \"+showscores\"\r\nbind \"w\" \"+forward\"\r\n"
              "bind \"MOUSE1\" \"+attack\"\r\n_cl_autowepswitch \"1\"\r\n"
              "cl_crosshair_color \"50 250 50\"\r\ncl_dynamiccrosshair \"1\"\r\n"
              "volume \"0.8\"\r\nexec userconfig.cfg\r\n"
              "rate \"100000\"\r\ncl_updaterate \"102\"\r\ncl_cmdrate \"105\"\r\n"
              "ex_interp \"0.01\"\r\nfps_max \"101\"\r\ncl_crosshair_size \"small\"\r\n"
              "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo \"lefthand\" \"0\"\r\n"
              "sensitivity \"3.5\"\r\nname \"Player\"\r\n");
    // Where the player keeps the size, it says what was chosen.
    const std::string userconfig = "// my crosshair\r\ncl_crosshair_size \"small\"\r\n";
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), userconfig);

    // Opened again, the lists show the choices, and an apply that leaves them alone keeps the
    // files as they are.
    const std::string written = folder.Read(u"/config.cfg");
    window.reset();
    Form1& again = Open();
    EXPECT_EQ(Control<QComboBox>(again, "Combo3")->currentIndex(), 1);
    EXPECT_EQ(Control<QComboBox>(again, "Combo4")->currentIndex(), 3);
    EXPECT_EQ(Control<QComboBox>(again, "Combo6")->currentIndex(), 2);
    Apply(again);
    EXPECT_EQ(folder.Read(u"/config.cfg"), written);
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), userconfig);
}

}  // namespace
}  // namespace tavrik::ui
