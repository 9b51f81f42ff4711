// The script editor driven through its widgets: what it shows for a script file, and the three
// files its buttons write.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control.h"
#include "control_places.h"
#include "files/game_identity.h"
#include "files/gbk_text.h"
#include "form3.h"
#include "made_up_games.h"
#include "qt_text.h"
#include "recording_message_boxes.h"
#include "scripts/buy_catalogue.h"
#include "scripts/save_scripts.h"
#include "temp_folder.h"
#include "text_checks.h"
#include "worked_examples.h"

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
namespace known = tavrik::test;
using tavrik::test::FileBytes;
using tavrik::test::TempFolder;

// Each test gets an empty folder of its own and a recorder in place of real message boxes. The
// windows are locals of the tests, so they are gone before these two members are destroyed.
class Form3Test : public ::testing::Test {
protected:
    TempFolder folder;
    test::RecordingMessageBoxes messages;

    // Must run before the window is constructed: the editor takes its state from the script file
    // in the constructor, and several tests check it without ever showing the window.
    void WriteScript(std::u16string_view text) {
        folder.Write(u"/tavrik.cfg", EncodeGbkStrict(text));
    }
};

// Rows count from 0 here, while the captions and the script count from 1: row 0 is captioned
// "设置1", and row 4 is saved as +kb5.
QCheckBox* Box(const Form3& window, int row) {
    return tavrik::test::Control<QCheckBox>(window, QStringLiteral("Check1(%1)").arg(row));
}

// Columns count from 1 and rows from 0, so List(window, 1, 3) finds "Combo1(3)", the primary
// weapon of the fourth row. The columns are primary weapon, secondary weapon, armour, grenades and
// equipment.
QComboBox* List(const Form3& window, int column, int row) {
    return tavrik::test::Control<QComboBox>(window,
                                            QStringLiteral("Combo%1(%2)").arg(column).arg(row));
}

// The template argument is the class asked for; QWidget serves where labels and buttons are looked
// up in one loop.
template <typename Widget>
Widget* Named(const Form3& window, const char* name) {
    return tavrik::test::Control<Widget>(window, name);
}

// The five selected texts of a row.
QStringList RowTexts(const Form3& window, int row) {
    QStringList texts;
    for (int column = 1; column <= 5; ++column)
        texts << List(window, column, row)->currentText();
    return texts;
}

// Folds each row to one flag by adding up its five isEnabled() results. A row must give 0 or 5; a
// sum of 3, say, is reported as a failure and then counted as disabled, so the returned vector
// still has seven entries.
std::vector<bool> ListsEnabled(const Form3& window) {
    std::vector<bool> rows;
    for (int row = 0; row < 7; ++row) {
        int enabled = 0;
        for (int column = 1; column <= 5; ++column)
            enabled += List(window, column, row)->isEnabled();
        EXPECT_TRUE(enabled == 0 || enabled == 5) << "row " << row << " is half enabled";
        rows.push_back(enabled == 5);
    }
    return rows;
}

// The texts behind the default indexes of the state lines. Row 1 is saved as "// 1 1 0 2 5 0":
// ticked, primary 1 "SMG(MP5)", secondary 0 "无", armour 2 "护甲+头盔", grenades 5 "1雷1闪", equipment 0
// "无".
const QStringList kDefaultRowTexts[] = {
    {"无", "Night Hawk", "无", "无", "无"},
    {"SMG(MP5)", "无", "护甲+头盔", "1雷1闪", "无"},
    {"CV-47(AK47)", "无", "护甲+头盔", "1雷1闪", "无"},
    {"Krieg 552", "无", "护甲+头盔", "1雷1闪", "无"},
    {"M4A1", "无", "护甲+头盔", "1雷1闪", "无"},
    {"Bullpup", "无", "护甲+头盔", "1雷1闪", "无"},
    {"Magnum(AWP)", "无", "护甲+头盔", "1雷1闪", "无"},
};

// Covers the grid alone. The four script toggles are not looked at, so a test that cares about
// them checks them itself.
void ExpectDefaultsShown(const Form3& window) {
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(Box(window, row)->checkState(), Qt::Checked) << row;
        EXPECT_EQ(RowTexts(window, row), kDefaultRowTexts[row]) << row;
    }
    EXPECT_EQ(ListsEnabled(window), std::vector<bool>(7, true));
}

// The three files of one save: the script, the autoexec file that runs it, and the action list for
// the key menu. All are compared whole, so a changed blank or line end fails too.
void ExpectDefaultFiles(const TempFolder& folder) {
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), known::DefaultScriptFileBytes());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), known::kAutoexecBytes);
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), known::DefaultActionListBytes());
}

TEST_F(Form3Test, WithoutScriptFileShowsDefaultsAndSavesTheKnownFiles) {
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    ExpectDefaultsShown(window);
    for (const char* name : {"Check2", "Check3", "Check4", "Check5"})
        EXPECT_EQ(Named<QCheckBox>(window, name)->checkState(), Qt::Checked) << name;
    EXPECT_TRUE(folder.Entries().empty()) << "opening wrote something";

    Named<QPushButton>(window, "Command1")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    ExpectDefaultFiles(folder);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The save writes what the core writes for the game the folder holds: for each made-up game,
// with row 5 set to the last item of each list, the three files are those SaveScripts writes for
// that game, and the row reads back as it was chosen; no two of the games get the same files.
TEST_F(Form3Test, TheSaveWritesWhatTheCoreWritesForTheFoldersGame) {
    std::set<std::string> written;
    for (const test::MadeUpGame& made : test::kMadeUpGames) {
        SCOPED_TRACE(made.what);
        TempFolder game, twin;
        test::LayOut(game, made);
        test::LayOut(twin, made);
        ScriptChoices chosen;
        QStringList lastItems;
        {
            Form3 window(game.Path(), messages, nullptr);
            window.show();
            for (int column = 1; column <= 5; ++column) {
                QComboBox* list = List(window, column, 4);
                list->setCurrentIndex(list->count() - 1);
                lastItems << list->currentText();
            }
            chosen = window.Choices();
            Named<QPushButton>(window, "Command1")->click();
            EXPECT_EQ(window.result(), QDialog::Accepted);
        }
        SaveScripts(twin.Path(), chosen, IdentifyGame(twin.Path()));
        for (std::u16string_view file :
             {u"/tavrik.cfg", u"/autoexec.cfg", u"/gfx/shell/kb_act.lst"})
            EXPECT_EQ(game.Read(file), twin.Read(file)) << tavrik::test::Utf8(file);
        written.insert(game.Read(u"/tavrik.cfg") + game.Read(u"/gfx/shell/kb_act.lst"));
        Form3 reopened(game.Path(), messages, nullptr);
        EXPECT_EQ(RowTexts(reopened, 4), lastItems);
    }
    EXPECT_EQ(written.size(), test::kMadeUpGameCount) << "the games do not tell the editor apart";
    EXPECT_TRUE(messages.errors.isEmpty());
}

// Every list holds what the core offers for the game the folder holds, in order, pick only,
// each item that is not for both teams with the team in its tooltip; the open list is wide
// enough for its longest item.
TEST_F(Form3Test, ListsHoldWhatTheCoreOffersForTheFoldersGame) {
    const std::pair<BuyTeam, QString> tips[] = {
        {BuyTeam::Both, QString()},
        {BuyTeam::CounterTerrorists, "仅限警察"},
        {BuyTeam::Terrorists, "仅限匪徒"},
        {BuyTeam::KitForCounterTerrorists, "拆弹器仅限警察"}};
    auto tipOf = [&](BuyTeam team) {
        for (const auto& [each, tip] : tips)
            if (each == team)
                return tip;
        ADD_FAILURE() << "no tip for a team";
        return QString();
    };
    std::set<QStringList> shown;
    for (const test::MadeUpGame& made : test::kMadeUpGames) {
        SCOPED_TRACE(made.what);
        TempFolder game;
        test::LayOut(game, made);
        const GameIdentity identity = IdentifyGame(game.Path());
        Form3 window(game.Path(), messages, nullptr);
        QStringList all;
        for (int column = 1; column <= 5; ++column) {
            const std::vector<BuyListItem> items = BuyListItems(CategoryOfColumn(column), identity);
            for (int row = 0; row < 7; ++row) {
                QComboBox* list = List(window, column, row);
                EXPECT_FALSE(list->isEditable());
                ASSERT_EQ(list->count(), static_cast<int>(items.size())) << column << " " << row;
                int longest = 0;
                for (int index = 0; index < list->count(); ++index) {
                    const BuyListItem& item = items[static_cast<size_t>(index)];
                    EXPECT_EQ(list->itemText(index), ToQString(item.text));
                    const QString tip = list->itemData(index, Qt::ToolTipRole).toString();
                    EXPECT_EQ(tip, tipOf(item.team)) << column << " " << index;
                    longest = std::max(longest, list->view()->fontMetrics().horizontalAdvance(
                                                    list->itemText(index)));
                    if (row == 0)
                        all << list->itemText(index) + u'|' + tip;
                }
                EXPECT_GT(list->view()->minimumWidth(), longest) << column << " " << row;
            }
        }
        shown.insert(all);
    }
    EXPECT_GT(shown.size(), 1u) << "the games do not tell the lists apart";
}

TEST_F(Form3Test, ControlsHaveTheirCaptionsPlacesAndFrames) {
    Form3 window(folder.Path(), messages, nullptr);
    EXPECT_EQ(window.windowTitle(), "编辑脚本");
    EXPECT_EQ(window.size(), QSize(554, 365));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

    auto* grid = Named<QGroupBox>(window, "Form3");
    auto* toggles = Named<QGroupBox>(window, "Frame1");
    auto* note = Named<QGroupBox>(window, "Frame2");
    EXPECT_EQ(grid->title(), "一键买枪:");
    EXPECT_EQ(toggles->title(), "其他脚本:");
    EXPECT_EQ(note->title(), "说明:");

    // Row r of the grid lies r * 360 twips lower than row 0.
    const tavrik::test::ControlPlace places[] = {
        {"Form3", nullptr, 120, 120, 8055, 3135},
        {"Frame1", nullptr, 120, 3360, 8055, 735},
        {"Frame2", nullptr, 120, 4200, 8055, 735},
        {"Command1", nullptr, 1920, 5040, 1095, 375},
        {"Command2", nullptr, 5040, 5040, 1095, 375},
        {"Label6", "Form3", 120, 240, 615, 255},
        {"Label1", "Form3", 1080, 240, 1215, 255},
        {"Label2", "Form3", 2640, 240, 1215, 255},
        {"Label3", "Form3", 3960, 240, 1215, 255},
        {"Label4", "Form3", 5400, 240, 1215, 255},
        {"Label5", "Form3", 6720, 240, 1215, 255},
        {"Check1(0)", "Form3", 120, 480, 855, 255},
        {"Combo1(0)", "Form3", 1080, 480, 1455, 300},
        {"Combo2(0)", "Form3", 2640, 480, 1335, 300},
        {"Combo3(0)", "Form3", 4080, 480, 1215, 300},
        {"Combo4(0)", "Form3", 5400, 480, 1215, 300},
        {"Combo5(0)", "Form3", 6720, 480, 1215, 300},
        {"Combo2(1)", "Form3", 2640, 840, 1335, 300},
        {"Combo3(2)", "Form3", 4080, 1200, 1215, 300},
        {"Combo4(3)", "Form3", 5400, 1560, 1215, 300},
        {"Check1(6)", "Form3", 120, 2640, 855, 255},
        {"Combo5(6)", "Form3", 6720, 2640, 1215, 300},
        {"Check2", "Frame1", 120, 360, 1095, 180},
        {"Check3", "Frame1", 1440, 360, 1695, 180},
        {"Check4", "Frame1", 3240, 360, 1335, 180},
        {"Check5", "Frame1", 4680, 360, 1455, 180},
        {"Label7", "Frame2", 240, 360, 7695, 255},
    };
    tavrik::test::ExpectPlaces(window, places);

    const std::pair<const char*, QString> captions[] = {
        {"Command1", "确  定"},
        {"Command2", "取  消"},
        {"Label6", "快捷键"},
        {"Label1", "主武器"},
        {"Label2", "副武器"},
        {"Label3", "盔  甲"},
        {"Label4", "手  雷"},
        {"Label5", "辅助装备"},
        {"Check1(0)", "设置1"},
        {"Check1(6)", "设置7"},
        {"Check2", "蹲跳脚本"},
        {"Check3", "察看“FPS”值"},
        {"Check4", "切换走或跑"},
        {"Check5", "改变准星颜色"},
        {"Label7", "在游戏主界面必须先进入“config”选项为各个设置和“跳蹲”设置键位，才能使其生效。"},
    };
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(name);
        QWidget* widget = Named<QWidget>(window, name);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), caption);
        } else {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), caption);
        }
    }
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"})
        EXPECT_TRUE(Named<QLabel>(window, name)->alignment() & Qt::AlignHCenter) << name;
    EXPECT_TRUE(Named<QLabel>(window, "Label7")->wordWrap());
    EXPECT_TRUE(Box(window, 4)->font().bold());
    EXPECT_EQ(Box(window, 4)->font().pointSize(), 9);
    EXPECT_EQ(Box(window, 4)->font().families(), QApplication::font().families());
    for (const char* name : {"Command1", "Command2"}) {
        EXPECT_FALSE(Named<QPushButton>(window, name)->isDefault()) << name;
        EXPECT_FALSE(Named<QPushButton>(window, name)->autoDefault()) << name;
    }
}

TEST_F(Form3Test, TabOrderRunsDownTheBoxesThenTheColumnsThenTheToggles) {
    Form3 window(folder.Path(), messages, nullptr);
    QStringList expected;
    for (int row = 0; row < 7; ++row)
        expected << QStringLiteral("Check1(%1)").arg(row);
    for (int column = 1; column <= 5; ++column)
        for (int row = 0; row < 7; ++row)
            expected << QStringLiteral("Combo%1(%2)").arg(column).arg(row);
    expected << "Check2"
             << "Command1"
             << "Command2"
             << "Check3"
             << "Check4"
             << "Check5"
             << "Command3";

    QWidget* first = Box(window, 0);
    EXPECT_EQ(tavrik::test::TabOrder(first, expected.size()), expected);
    EXPECT_EQ(window.focusWidget(), first);
}

TEST_F(Form3Test, OpensWithTheFirstBoxFocused) {
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), Box(window, 0));
    window.close();
}

TEST_F(Form3Test, HandWrittenScriptFileIsShown) {
    WriteScript(
        u"// 0 16 6 2 11 3\r\n// 1 1 0 2 5 0\r\n// 0 6 0 2 5 0\r\n// 1 2 5 1 8 1\r\n"
        u"// 1 8 0 2 5 0\r\n// 1 9 0 2 5 0\r\n// 1 11 0 2 5 0\r\nalias mine \"say hi\"\r\n");
    Form3 window(folder.Path(), messages, nullptr);
    EXPECT_EQ(Box(window, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(RowTexts(window, 0),
              QStringList({"ESM249(SAW)", "Five-Seven", "护甲+头盔", "2闪1烟", "拆弹+夜视"}));
    EXPECT_EQ(RowTexts(window, 3),
              QStringList({"Schmidt MP", ".40 Daul", "护甲", "1雷2闪1烟", "拆弹器"}));
    EXPECT_EQ(ListsEnabled(window),
              (std::vector<bool>{false, true, false, true, true, true, true}));
}

TEST_F(Form3Test, MalformedScriptFilesShowTheDefaults) {
    const std::u16string goodSix =
        u"// 1 1 0 2 5 0\r\n// 1 6 0 2 5 0\r\n// 1 7 0 2 5 0\r\n// 1 8 0 2 5 0\r\n"
        u"// 1 9 0 2 5 0\r\n// 1 11 0 2 5 0\r\n";
    const std::u16string files[] = {
        u"",
        goodSix,                                // ends before its seventh line
        u"// 0 16 6 2 11 3 \r\n" + goodSix,     // blank after the last value
        u"// 0 17 6 2 11 3\r\n" + goodSix,      // no such primary weapon
        u"// 0 -1 6 2 11 3\r\n" + goodSix,      // no selection
        u"// 3 1 1 1 1 1\r\n" + goodSix,        // no such box state
        u"// 0 1 x 1 1 1\r\n" + goodSix,        // not a number
        u"// 0 1 65537 1 1 1\r\n" + goodSix,    // beyond 16 bits
        u"// 0 16 6 2 11 3\r\n\r\n" + goodSix,  // empty second line
    };
    for (const std::u16string& text : files) {
        SCOPED_TRACE(std::string(text.begin(), text.begin() + std::min<size_t>(text.size(), 20)));
        WriteScript(text);
        Form3 window(folder.Path(), messages, nullptr);
        ExpectDefaultsShown(window);
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

// Default selections with each box state at 0, and no alias after the state lines. Tests use it
// where a valid file must differ visibly from the defaults.
const std::u16string kAllUnticked =
    u"// 0 0 3 0 0 0\r\n// 0 1 0 2 5 0\r\n// 0 6 0 2 5 0\r\n// 0 7 0 2 5 0\r\n"
    u"// 0 8 0 2 5 0\r\n// 0 9 0 2 5 0\r\n// 0 11 0 2 5 0\r\n";

TEST_F(Form3Test, AllRowsUntickedOpenWithEveryListDisabled) {
    WriteScript(kAllUnticked);
    Form3 window(folder.Path(), messages, nullptr);
    EXPECT_EQ(ListsEnabled(window), std::vector<bool>(7, false));
    QTest::mouseClick(Box(window, 3), Qt::LeftButton);
    EXPECT_EQ(Box(window, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(ListsEnabled(window),
              (std::vector<bool>{false, false, false, true, false, false, false}));
}

TEST_F(Form3Test, OnlyTheTickedRowHasItsListsEnabled) {
    WriteScript(
        u"// 0 0 3 0 0 0\r\n// 0 1 0 2 5 0\r\n// 0 6 0 2 5 0\r\n// 0 7 0 2 5 0\r\n"
        u"// 1 8 0 2 5 0\r\n// 0 9 0 2 5 0\r\n// 0 11 0 2 5 0\r\n");
    Form3 window(folder.Path(), messages, nullptr);
    EXPECT_EQ(ListsEnabled(window),
              (std::vector<bool>{false, false, false, false, true, false, false}));
}

TEST_F(Form3Test, UntickingARowDisablesItsListsAndKeepsTheirSelections) {
    Form3 window(folder.Path(), messages, nullptr);
    Box(window, 2)->setChecked(false);  // a change made by the program counts as well
    EXPECT_EQ(ListsEnabled(window), (std::vector<bool>{true, true, false, true, true, true, true}));
    EXPECT_EQ(RowTexts(window, 2), kDefaultRowTexts[2]);
    QTest::mouseClick(Box(window, 2), Qt::LeftButton);
    EXPECT_EQ(ListsEnabled(window), std::vector<bool>(7, true));
    EXPECT_EQ(RowTexts(window, 2), kDefaultRowTexts[2]);
}

TEST_F(Form3Test, GreyedBoxCountsAsEnabledAndClicksNeverReturnToIt) {
    WriteScript(
        u"// 2 0 3 0 0 0\r\n// 1 1 0 2 5 0\r\n// 1 6 0 2 5 0\r\n// 1 7 0 2 5 0\r\n"
        u"// 1 8 0 2 5 0\r\n// 1 9 0 2 5 0\r\n// 1 11 0 2 5 0\r\n");
    Form3 window(folder.Path(), messages, nullptr);
    QCheckBox* box = Box(window, 0);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(ListsEnabled(window), std::vector<bool>(7, true));

    const Qt::CheckState after[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (Qt::CheckState state : after) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->checkState(), state);
    }
    EXPECT_EQ(ListsEnabled(window)[0], false);
}

TEST_F(Form3Test, GreyedBoxLeftAloneIsSavedGreyed) {
    std::string expected = known::DefaultScriptFileBytes();
    expected[3] = '2';  // "// 2 0 3 0 0 0"; the slot still buys its pistol
    folder.Write(u"/tavrik.cfg", expected);
    Form3 window(folder.Path(), messages, nullptr);
    Named<QPushButton>(window, "Command1")->click();
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), expected);
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), known::DefaultActionListBytes());
}

TEST_F(Form3Test, ChangesThroughTheWidgetsAreSavedByteForByte) {
    folder.Write(u"/autoexec.cfg", "bind x kill\r\n");
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    QTest::mouseClick(Box(window, 0), Qt::LeftButton);  // row 0 off: keeps its state line only
    List(window, 2, 6)->setCurrentIndex(6);             // "Five-Seven" beside the AWP
    List(window, 5, 6)->setCurrentIndex(1);             // "拆弹器"
    QTest::mouseClick(Named<QCheckBox>(window, "Check3"), Qt::LeftButton);  // no FPS
    Named<QCheckBox>(window, "Check5")->setChecked(false);                  // no crosshair
    Named<QPushButton>(window, "Command1")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    EXPECT_EQ(folder.Read(u"/tavrik.cfg"),
              FileBytes({
                  u"// 0 0 3 0 0 0",
                  u"// 1 1 0 2 5 0",
                  u"// 1 6 0 2 5 0",
                  u"// 1 7 0 2 5 0",
                  u"// 1 8 0 2 5 0",
                  u"// 1 9 0 2 5 0",
                  u"// 1 11 6 2 5 1",
                  u"alias mcancel \"xcancel; xcancel\"",
                  u"alias xcancel \"slot10; wait; wait; slot10; wait; wait; slot10; slot10\"",
                  u"alias +kb2 \"buy;menuselect 3;menuselect 1;buy;menuselect 6;buyequip;"
                  u"menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
                  u"alias -kb2 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +kb3 \"buy;menuselect 4;menuselect 1;buy;menuselect 6;buyequip;"
                  u"menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
                  u"alias -kb3 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +kb4 \"buy;menuselect 4;menuselect 2;buy;menuselect 6;buyequip;"
                  u"menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
                  u"alias -kb4 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +kb5 \"buy;menuselect 4;menuselect 3;buy;menuselect 6;buyequip;"
                  u"menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
                  u"alias -kb5 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +kb6 \"buy;menuselect 4;menuselect 4;buy;menuselect 6;buyequip;"
                  u"menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
                  u"alias -kb6 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +kb7 \"buy;menuselect 4;menuselect 6;buy;menuselect 6;buy;menuselect "
                  u"1;menuselect 6;buy;menuselect 7;buyequip;menuselect 2;buyequip;menuselect "
                  u"4;buyequip;menuselect 3;buyequip;menuselect 6;mcancel;\"",
                  u"alias -kb7 \"mcancel;slot10; wait; wait; slot10;\"",
                  u"alias +cjump \"+jump;wait;+duck\"",
                  u"alias -cjump \"-jump;wait;-duck\"",
                  u"alias walk_t \"walk_on\"",
                  u"alias walk_on \"alias walk_t walk_off; +speed; developer 1; echo Walking "
                  u"enabled; developer 0\"",
                  u"alias walk_off \"alias walk_t walk_on; -speed; developer 1; echo Running "
                  u"enabled; developer 0\"",
                  u"",
              }));
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "bind x kill\r\nexec tavrik.cfg\r\n");

    // The new entries, then the standard part of the list as the defaults write it.
    std::vector<std::u16string_view> list = {
        u"\"blank\"              \"*****************************\"",
        u"\"blank\"              \"一键买枪键位设置\"",
        u"\"blank\"              \"*****************************\"",
        u"\"+kb2\"             \"SMG(MP5)+护甲+头盔+1雷1闪\"",
        u"\"+kb3\"             \"CV-47(AK47)+护甲+头盔+1雷1闪\"",
        u"\"+kb4\"             \"Krieg 552+护甲+头盔+1雷1闪\"",
        u"\"+kb5\"             \"M4A1+护甲+头盔+1雷1闪\"",
        u"\"+kb6\"             \"Bullpup+护甲+头盔+1雷1闪\"",
        u"\"+kb7\"             \"Magnum(AWP)+Five-Seven+护甲+头盔+1雷1闪+拆弹器\"",
        u"\"blank\"              \"*****************************\"",
        u"\"blank\"              \"其他键位设置\"",
        u"\"blank\"              \"*****************************\"",
        u"\"+cjump\"             \"跳 蹲\"",
        u"\"walk_t\"             \"切换走或跑\"",
    };
    list.insert(list.end(), known::kDefaultActionListLines.begin() + 17,
                known::kDefaultActionListLines.end());
    EXPECT_EQ(list[14], u"\"blank\"              \"**************************\"");
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), FileBytes(list));
}

TEST_F(Form3Test, TogglesOpenAsTheScriptFileLeftThemWhileRowsShowWhatWasSaved) {
    const char* toggles[] = {"Check2", "Check3", "Check4", "Check5"};
    // Each pattern of toggles saved, then the editor reopened to change one slot and saved again.
    const std::vector<std::vector<bool>> patterns = {
        {false, false, false, false}, {false, true, false, false}, {true, false, true, true}};
    for (const std::vector<bool>& pattern : patterns) {
        {
            Form3 window(folder.Path(), messages, nullptr);
            for (int k = 0; k < 4; ++k)
                if (!pattern[k])
                    QTest::mouseClick(Named<QCheckBox>(window, toggles[k]), Qt::LeftButton);
            List(window, 4, 5)->setCurrentIndex(11);
            Box(window, 1)->setChecked(false);
            Named<QPushButton>(window, "Command1")->click();
        }
        const std::string saved = folder.Read(u"/tavrik.cfg");
        {
            Form3 window(folder.Path(), messages, nullptr);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(Named<QCheckBox>(window, toggles[k])->isChecked(), pattern[k])
                    << toggles[k];
            EXPECT_EQ(List(window, 4, 5)->currentText(), "2闪1烟");
            EXPECT_EQ(Box(window, 1)->checkState(), Qt::Unchecked);
            EXPECT_EQ(ListsEnabled(window),
                      (std::vector<bool>{true, false, true, true, true, true, true}));
            Named<QPushButton>(window, "Command1")->click();
        }
        EXPECT_EQ(folder.Read(u"/tavrik.cfg"), saved) << "a save without changes changed it";
        // Back to all ticked for the next pattern.
        {
            Form3 window(folder.Path(), messages, nullptr);
            for (const char* name : toggles)
                Named<QCheckBox>(window, name)->setChecked(true);
            Named<QPushButton>(window, "Command1")->click();
        }
    }
}

TEST_F(Form3Test, ScriptFileWithoutTogglesOpensWithThemOff) {
    WriteScript(kAllUnticked);  // state lines only, as a hand-made file may be
    Form3 window(folder.Path(), messages, nullptr);
    for (const char* name : {"Check2", "Check3", "Check4", "Check5"})
        EXPECT_FALSE(Named<QCheckBox>(window, name)->isChecked()) << name;
}

TEST_F(Form3Test, CancelCloseBoxAndEscWriteNothing) {
    WriteScript(kAllUnticked);
    const std::string before = folder.Read(u"/tavrik.cfg");
    {
        Form3 window(folder.Path(), messages, nullptr);
        window.show();
        QTest::mouseClick(Box(window, 0), Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "Esc closed the editor";
        Named<QPushButton>(window, "Command2")->click();
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
    }
    {
        Form3 window(folder.Path(), messages, nullptr);
        window.show();
        EXPECT_EQ(Box(window, 0)->checkState(), Qt::Unchecked);
        List(window, 1, 0)->setCurrentIndex(3);
        EXPECT_TRUE(window.close());  // the close box
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
}

// Enter presses the focused button, and only that: in a row's box, a list or a toggle it
// presses nothing, no button being a default one.
TEST_F(Form3Test, EnterPressesOnlyTheFocusedButton) {
    WriteScript(kAllUnticked);
    const std::string before = folder.Read(u"/tavrik.cfg");
    struct Case {
        const char* button;
        QDialog::DialogCode result;
    };
    for (auto [button, result] :
         {Case{"Command2", QDialog::Rejected}, Case{"Command1", QDialog::Accepted}}) {
        SCOPED_TRACE(button);
        Form3 window(folder.Path(), messages, nullptr);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (QWidget* control :
             std::initializer_list<QWidget*>{Box(window, 0), List(window, 1, 0), List(window, 5, 6),
                                             Named<QCheckBox>(window, "Check2")}) {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Return);
            QTest::keyClick(control, Qt::Key_Enter);
            EXPECT_TRUE(window.isVisible()) << control->objectName().toStdString();
        }
        EXPECT_EQ(folder.Read(u"/tavrik.cfg"), before);
        auto* pressed = Named<QPushButton>(window, button);
        EXPECT_FALSE(pressed->isDefault());
        pressed->setFocus();
        QTest::keyClick(pressed, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), result);
        // "确  定" saved the three files; "取  消" wrote nothing.
        EXPECT_EQ(folder.Exists(u"/autoexec.cfg"), result == QDialog::Accepted);
    }
}

TEST_F(Form3Test, OpensModallyAndAnswersItsButtons) {
    Form3 cancelled(folder.Path(), messages, nullptr);
    QTimer::singleShot(0, &cancelled, [&] {
        EXPECT_TRUE(cancelled.isModal());
        Named<QPushButton>(cancelled, "Command2")->click();
    });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_TRUE(folder.Entries().empty());

    Form3 saved(folder.Path(), messages, nullptr);
    QTimer::singleShot(0, &saved, [&] { Named<QPushButton>(saved, "Command1")->click(); });
    EXPECT_EQ(saved.exec(), QDialog::Accepted);
    ExpectDefaultFiles(folder);
}

void ExpectWriteMessage(const QStringList& errors, const std::u16string& path) {
    // The assertion leaves this helper before errors[0] is read from an empty list. It ends the
    // helper only; the calling test goes on.
    ASSERT_EQ(errors.size(), 1);
    // The message is a fixed heading, the path with the platform's own separators, a line break
    // and then the reason. The two checks after the start demand a reason that is not empty and
    // stays on one line.
    const QString start = QStringLiteral("无法写入文件：") +
                          QDir::toNativeSeparators(ToQString(path)) + QLatin1Char('\n');
    EXPECT_TRUE(errors[0].startsWith(start)) << errors[0].toStdString();
    EXPECT_GT(errors[0].size(), start.size()) << "no reason given";
    EXPECT_FALSE(errors[0].mid(start.size()).contains(QLatin1Char('\n')));
}

TEST_F(Form3Test, FailedSaveShowsTheMessageAndKeepsTheEditorWithItsChoices) {
    WriteScript(kAllUnticked);
    const std::string before = folder.Read(u"/tavrik.cfg");
    fs::permissions(folder.Native(u"/tavrik.cfg"), fs::perms::owner_read,
                    fs::perm_options::replace);
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    QTest::mouseClick(Box(window, 5), Qt::LeftButton);
    List(window, 3, 5)->setCurrentIndex(1);
    Named<QCheckBox>(window, "Check4")->setChecked(false);

    Named<QPushButton>(window, "Command1")->click();
    ExpectWriteMessage(messages.errors, folder.File(u"/tavrik.cfg"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(Box(window, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(List(window, 3, 5)->currentText(), "护甲");
    EXPECT_EQ(Named<QCheckBox>(window, "Check4")->checkState(), Qt::Unchecked);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});

    // Once the player makes the file writable, the same choices save and the editor closes.
    fs::permissions(folder.Native(u"/tavrik.cfg"), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    Named<QPushButton>(window, "Command1")->click();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const std::string saved = folder.Read(u"/tavrik.cfg");
    EXPECT_TRUE(
        saved.starts_with("// 0 0 3 0 0 0\r\n// 0 1 0 2 5 0\r\n// 0 6 0 2 5 0\r\n"
                          "// 0 7 0 2 5 0\r\n// 0 8 0 2 5 0\r\n// 1 9 0 1 5 0\r\n"
                          "// 0 11 0 2 5 0\r\n"));
    EXPECT_EQ(saved.find("walk"), std::string::npos);
}

TEST_F(Form3Test, FailedActionListKeepsTheFilesWrittenBeforeIt) {
    folder.Write(u"/gfx", "not a folder");
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    Named<QPushButton>(window, "Command1")->click();
    ExpectWriteMessage(messages.errors, folder.File(u"/gfx/shell/kb_act.lst"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), known::DefaultScriptFileBytes());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), known::kAutoexecBytes);
    EXPECT_EQ(folder.Read(u"/gfx"), "not a folder");
    window.close();
}

}  // namespace
}  // namespace tavrik::ui
