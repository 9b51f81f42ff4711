// The key window, opened from the script editor over a made-up game folder: its rows, place and
// order, the keys its first items name, its two questions, and what the editor's "确  定" writes
// of its choices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "control.h"
#include "control_places.h"
#include "form3.h"
#include "key_window.h"
#include "key_window_opener.h"
#include "qt_text.h"
#include "recording_message_boxes.h"
#include "settings/key_binds.h"
#include "temp_folder.h"

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
using tavrik::test::Control;
using test::Choose;
using test::WithKeyWindow;

// As the game writes config.cfg, with a player's userconfig.cfg that binds the wheel in lower
// case without quotes.
constexpr char kConfig[] =
    "// This file is overwritten whenever you change your user settings in the game.\r\n"
    "// Add custom configurations to the file \"userconfig.cfg\".\r\n"
    "\r\n"
    "unbindall\r\n"
    "bind \"F1\" \"+kb1\"\r\n"
    "bind \"F5\" \"snapshot\"\r\n"
    "bind \"w\" \"+forward\"\r\n"
    "sensitivity \"3\"\r\n"
    "exec userconfig.cfg\r\n";
constexpr char kUserConfig[] = "bind mwheeldown +cjump\r\n";

// The rows of a folder without a script file: the seven default slots, then the four toggles.
const QStringList kDefaultRows = {"设置1",
                                  "设置2 SMG(MP5)",
                                  "设置3 CV-47(AK47)",
                                  "设置4 Krieg 552",
                                  "设置5 M4A1",
                                  "设置6 Bullpup",
                                  "设置7 Magnum(AWP)",
                                  "蹲跳",
                                  "FPS",
                                  "走/跑",
                                  "准星"};
constexpr int kDuckJumpRow = 7;

QComboBox* List(const QWidget& window, int row) {
    return Control<QComboBox>(window, QStringLiteral("Combo1(%1)").arg(row));
}

class KeyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg", kConfig);
        folder.Write(u"/userconfig.cfg", kUserConfig);
    }

    QStringList Captions(const KeyWindow& window) const {
        QStringList captions;
        for (int row = 0;; ++row) {
            auto* label = window.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(row));
            if (!label)
                return captions;
            captions << label->text();
        }
    }

    QString FirstItem(const KeyWindow& window, int row) const {
        return List(window, row)->itemText(0);
    }

    tavrik::test::TempFolder folder;
    test::RecordingMessageBoxes messages;
};

TEST_F(KeyWindowTest, TheEditorsButtonSitsRightOfCancelOnTheButtonsRow) {
    Form3 editor(folder.Path(), messages, nullptr);
    const tavrik::test::ControlPlace places[] = {
        {"Command1", nullptr, 1920, 5040, 1095, 375},
        {"Command2", nullptr, 5040, 5040, 1095, 375},
        {"Command3", nullptr, 6960, 5040, 1215, 375},
    };
    tavrik::test::ExpectPlaces(editor, places);
    auto* button = Control<QPushButton>(editor, "Command3");
    EXPECT_EQ(button->text(), "设置按键…");
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
    // Inside the window, clear of the frames above it.
    EXPECT_LE(button->geometry().right(), editor.width());
    EXPECT_GT(button->geometry().top(), Control<QWidget>(editor, "Frame2")->geometry().bottom());
}

TEST_F(KeyWindowTest, RowsAreTheActiveSlotsAndTickedTogglesAsTheEditorShowsThem) {
    Form3 editor(folder.Path(), messages, nullptr);
    WithKeyWindow(editor, [&](KeyWindow& window) { EXPECT_EQ(Captions(window), kDefaultRows); });

    // Unsaved changes count: a slot switched off, another slot's primary changed, a toggle
    // switched off, and a slot that buys nothing.
    Control<QCheckBox>(editor, "Check1(2)")->setChecked(false);
    Control<QComboBox>(editor, "Combo1(4)")->setCurrentIndex(1);
    const QString primary = Control<QComboBox>(editor, "Combo1(4)")->currentText();
    Control<QCheckBox>(editor, "Check3")->setChecked(false);
    for (int column = 1; column <= 5; ++column)
        Control<QComboBox>(editor, QStringLiteral("Combo%1(6)").arg(column))->setCurrentIndex(0);
    WithKeyWindow(editor, [&](KeyWindow& window) {
        EXPECT_EQ(Captions(window),
                  (QStringList{"设置1", "设置2 SMG(MP5)", "设置4 Krieg 552", "设置5 " + primary,
                               "设置6 Bullpup", "蹲跳", "走/跑", "准星"}));
    });
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(KeyWindowTest, PlacesComeFromTwipsAndTheTabRunsRowByRowThenTheButtons) {
    Form3 editor(folder.Path(), messages, nullptr);
    WithKeyWindow(editor, [&](KeyWindow& window) {
        EXPECT_EQ(window.windowTitle(), "设置按键");
        EXPECT_EQ(window.objectName(), "Form5");
        EXPECT_TRUE(window.isModal());
        // 11 rows 360 twips apart from 120, then the buttons 120 twips below the last row's step.
        EXPECT_EQ(window.size(), QSize(4575 / 15, (4200 + 375 + 120) / 15));
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        const tavrik::test::ControlPlace places[] = {
            {"Label1(0)", nullptr, 120, 150, 2160, 255},
            {"Combo1(0)", nullptr, 2400, 120, 2055, 300},
            {"Label1(1)", nullptr, 120, 510, 2160, 255},
            {"Combo1(1)", nullptr, 2400, 480, 2055, 300},
            {"Label1(10)", nullptr, 120, 3750, 2160, 255},
            {"Combo1(10)", nullptr, 2400, 3720, 2055, 300},
            {"Command1", nullptr, 960, 4200, 1095, 375},
            {"Command2", nullptr, 2520, 4200, 1095, 375},
        };
        tavrik::test::ExpectPlaces(window, places);
        EXPECT_EQ(Control<QPushButton>(window, "Command1")->text(), "确  定");
        EXPECT_EQ(Control<QPushButton>(window, "Command2")->text(), "取  消");
        for (int row = 0; row < 11; ++row)
            EXPECT_EQ(Control<QLabel>(window, QStringLiteral("Label1(%1)").arg(row))->buddy(),
                      List(window, row));

        QStringList expected;
        for (int row = 0; row < 11; ++row)
            expected << QStringLiteral("Combo1(%1)").arg(row);
        expected << "Command1"
                 << "Command2";
        QWidget* first = List(window, 0);
        EXPECT_EQ(tavrik::test::TabOrder(first, expected.size()), expected);
        EXPECT_EQ(window.focusWidget(), first);

        // Enter presses the focused button only.
        QTest::keyClick(List(window, 0), Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        auto* cancel = Control<QPushButton>(window, "Command2");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    });
}

TEST_F(KeyWindowTest, WithNoSlotOrToggleInUseItSaysSoAboveItsButtons) {
    Form3 editor(folder.Path(), messages, nullptr);
    for (int row = 0; row < 7; ++row)
        Control<QCheckBox>(editor, QStringLiteral("Check1(%1)").arg(row))->setChecked(false);
    for (const char* toggle : {"Check2", "Check3", "Check4", "Check5"})
        Control<QCheckBox>(editor, toggle)->setChecked(false);
    WithKeyWindow(editor, [&](KeyWindow& window) {
        EXPECT_TRUE(window.findChildren<QComboBox*>().isEmpty());
        EXPECT_EQ(Control<QLabel>(window, "Label2")->text(), "没有启用的设置或脚本。");
        EXPECT_EQ(window.size(), QSize(4575 / 15, (600 + 375 + 120) / 15));
        const tavrik::test::ControlPlace places[] = {
            {"Label2", nullptr, 120, 150, 2160, 255},
            {"Command1", nullptr, 960, 600, 1095, 375},
            {"Command2", nullptr, 2520, 600, 1095, 375},
        };
        tavrik::test::ExpectPlaces(window, places);
        EXPECT_EQ(window.focusWidget(), Control<QPushButton>(window, "Command1"));
        Control<QPushButton>(window, "Command1")->click();
        EXPECT_TRUE(window.Changes().empty());
    });
}

TEST_F(KeyWindowTest, FirstItemsNameTheKeyTheGameEndsWithAndTheKeysFollow) {
    Form3 editor(folder.Path(), messages, nullptr);
    WithKeyWindow(editor, [&](KeyWindow& window) {
        EXPECT_EQ(FirstItem(window, 0), "不变 (F1)");
        EXPECT_EQ(FirstItem(window, 1), "不变 (无)");
        // Bound in lower case by userconfig.cfg, shown as the list names it.
        EXPECT_EQ(FirstItem(window, kDuckJumpRow), "不变 (MWHEELDOWN)");
        EXPECT_EQ(FirstItem(window, 8), "不变 (无)");
        QComboBox* list = List(window, 0);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
        const auto keys = BindableKeys();
        ASSERT_EQ(list->count(), static_cast<int>(keys.size()) + 1);
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(list->itemText(static_cast<int>(i) + 1).toStdString(), keys[i]);
        EXPECT_EQ(window.Changes().size(), 0u);
    });
}

TEST_F(KeyWindowTest, AKeyTheGameBindsToSomethingElseIsTakenOnlyOnYes) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        messages.questions.clear();
        messages.answers = {yes};
        Form3 editor(folder.Path(), messages, nullptr);
        WithKeyWindow(editor, [&](KeyWindow& window) {
            Choose(window, 1, "F2");  // bound to nothing: no question
            EXPECT_TRUE(messages.questions.isEmpty());
            Choose(window, 1, "F5");
            EXPECT_EQ(messages.questions,
                      QStringList{"F5 当前: snapshot\n是否改为“设置2 SMG(MP5)”？"});
            EXPECT_EQ(List(window, 1)->currentText(), yes ? "F5" : "F2");
            ASSERT_EQ(window.Changes().size(), 1u);
            EXPECT_EQ(window.Changes()[0].command, "+kb2");
            EXPECT_EQ(window.Changes()[0].key, yes ? "F5" : "F2");
            // The row's own key asks nothing.
            Choose(window, 0, "F1");
            EXPECT_EQ(messages.questions.size(), 1);
        });
    }
}

TEST_F(KeyWindowTest, AKeyAnotherRowHoldsGoesToTheNewRowOnYesOnly) {
    Form3 editor(folder.Path(), messages, nullptr);
    WithKeyWindow(editor, [&](KeyWindow& window) {
        // F1 runs slot 1 now.
        messages.answers = {false};
        Choose(window, 1, "F1");
        EXPECT_EQ(messages.questions, QStringList{"F1 当前: 设置1\n是否改为“设置2 SMG(MP5)”？"});
        EXPECT_EQ(List(window, 1)->currentIndex(), 0);
        EXPECT_EQ(FirstItem(window, 0), "不变 (F1)");

        messages.answers = {true};
        Choose(window, 1, "F1");
        EXPECT_EQ(List(window, 1)->currentText(), "F1");
        // Slot 1 left alone loses the key to slot 2's bind.
        EXPECT_EQ(List(window, 0)->currentIndex(), 0);
        EXPECT_EQ(FirstItem(window, 0), "不变 (无)");

        // Chosen by another row in this window: that row goes back to "不变".
        messages.questions.clear();
        messages.answers = {false, true};
        Choose(window, 2, "F1");
        EXPECT_EQ(messages.questions,
                  QStringList{"F1 当前: 设置2 SMG(MP5)\n是否改为“设置3 CV-47(AK47)”？"});
        EXPECT_EQ(List(window, 2)->currentIndex(), 0);
        EXPECT_EQ(List(window, 1)->currentText(), "F1");
        Choose(window, 2, "F1");
        EXPECT_EQ(List(window, 2)->currentText(), "F1");
        EXPECT_EQ(List(window, 1)->currentIndex(), 0);
        EXPECT_EQ(FirstItem(window, 1), "不变 (无)");
        ASSERT_EQ(window.Changes().size(), 1u);
        EXPECT_EQ(window.Changes()[0].command, "+kb3");

        // Slot 3 gives it up again: slot 1, left alone, keeps its key after all.
        List(window, 2)->setCurrentIndex(0);
        EXPECT_EQ(FirstItem(window, 0), "不变 (F1)");
        EXPECT_EQ(messages.questions.size(), 2);
    });
}

TEST_F(KeyWindowTest, TheEditorsOkWritesTheChosenKeysAndNothingForRowsLeftAlone) {
    {
        // Left on "不变", cancelled, or the editor cancelled: nothing of the binds is written.
        Form3 editor(folder.Path(), messages, nullptr);
        editor.show();
        WithKeyWindow(
            editor, [&](KeyWindow& window) { Control<QPushButton>(window, "Command1")->click(); });
        WithKeyWindow(editor, [&](KeyWindow& window) { Choose(window, 0, "F3"); });
        Control<QPushButton>(editor, "Command1")->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_TRUE(folder.Exists(u"/tavrik.cfg"));
        EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
        EXPECT_EQ(folder.Read(u"/userconfig.cfg"), kUserConfig);
    }
    {
        Form3 editor(folder.Path(), messages, nullptr);
        editor.show();
        WithKeyWindow(editor, [&](KeyWindow& window) {
            Choose(window, 0, "F3");
            Control<QPushButton>(window, "Command1")->click();
        });
        Control<QPushButton>(editor, "Command2")->click();
        EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    }

    Form3 editor(folder.Path(), messages, nullptr);
    editor.show();
    WithKeyWindow(editor, [&](KeyWindow& window) {
        Choose(window, 0, "F3");
        // Slot 1 moved off F1, whose bind its change takes away: F1 is free for slot 2.
        Choose(window, 1, "F1");
        EXPECT_TRUE(messages.questions.isEmpty());
        Choose(window, kDuckJumpRow, "MWHEELUP");
        Choose(window, 4, "KP_END");
        Control<QPushButton>(window, "Command1")->click();
    });
    // Shown again at the next opening, until the editor writes them.
    WithKeyWindow(editor, [&](KeyWindow& window) {
        EXPECT_EQ(List(window, 0)->currentText(), "F3");
        EXPECT_EQ(List(window, kDuckJumpRow)->currentText(), "MWHEELUP");
    });
    // A row switched off after its key was chosen keeps the key it had.
    Control<QCheckBox>(editor, "Check1(4)")->setChecked(false);
    Control<QPushButton>(editor, "Command1")->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.errors.isEmpty());

    const KeyBinds binds = ReadKeyBinds(folder.Path(), IdentifyGame(folder.Path()));
    EXPECT_EQ(binds.KeysOf("+kb1"), std::vector<std::string>{"F3"});
    EXPECT_EQ(binds.KeysOf("+cjump"), std::vector<std::string>{"MWHEELUP"});
    EXPECT_TRUE(binds.KeysOf("+kb5").empty());
    EXPECT_EQ(binds.CommandOf("F5"), "snapshot");
    EXPECT_EQ(binds.CommandOf("w"), "+forward");
    EXPECT_EQ(binds.KeysOf("+kb2"), std::vector<std::string>{"F1"});
    EXPECT_EQ(binds.CommandOf("mwheeldown"), std::nullopt);
    EXPECT_NE(folder.Read(u"/config.cfg").find("sensitivity \"3\"\r\n"), std::string::npos);
}

// A folder where config.cfg belongs, which every system refuses to read as a file.
void MakeConfigAFolder(const tavrik::test::TempFolder& folder) {
    fs::remove(folder.Native(u"/config.cfg"));
    fs::create_directory(folder.Native(u"/config.cfg"));
}

void ExpectReadFailureOfConfig(const QStringList& errors, const tavrik::test::TempFolder& folder) {
    ASSERT_EQ(errors.size(), 1);
    const QString start = QStringLiteral("无法读取文件：") +
                          QDir::toNativeSeparators(ToQString(folder.File(u"/config.cfg"))) + u'\n';
    EXPECT_TRUE(errors[0].startsWith(start)) << errors[0].toStdString();
    EXPECT_GT(errors[0].size(), start.size()) << "no reason given";
}

TEST_F(KeyWindowTest, FailuresNameTheFileAndKeepTheEditorOpenWithTheChosenKeys) {
    Form3 editor(folder.Path(), messages, nullptr);
    editor.show();
    WithKeyWindow(editor, [&](KeyWindow& window) {
        Choose(window, 0, "F3");
        Control<QPushButton>(window, "Command1")->click();
    });
    // The files are read again when the keys are written.
    MakeConfigAFolder(folder);
    Control<QPushButton>(editor, "Command1")->click();
    ExpectReadFailureOfConfig(messages.errors, folder);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), QDialog::Accepted);

    // Once the file is back, the same keys are written and the editor closes.
    fs::remove(folder.Native(u"/config.cfg"));
    folder.Write(u"/config.cfg", kConfig);
    messages.errors.clear();
    Control<QPushButton>(editor, "Command1")->click();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(ReadKeyBinds(folder.Path(), IdentifyGame(folder.Path())).KeyOf("+kb1"), "F3");
}

TEST_F(KeyWindowTest, AConfigThatCannotBeReadOpensNoKeyWindow) {
    Form3 editor(folder.Path(), messages, nullptr);
    editor.show();
    MakeConfigAFolder(folder);
    bool opened = false;
    QTimer::singleShot(0, &editor, [&] {
        if (auto* window = qobject_cast<KeyWindow*>(QApplication::activeModalWidget())) {
            opened = true;
            window->reject();
        }
    });
    Control<QPushButton>(editor, "Command3")->click();
    EXPECT_FALSE(opened);
    ExpectReadFailureOfConfig(messages.errors, folder);
    EXPECT_TRUE(editor.isVisible());
    editor.close();
}

}  // namespace
}  // namespace tavrik::ui
