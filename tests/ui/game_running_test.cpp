// The windows while the game of this root runs, with the stand-in game kept running: the game
// writes config.cfg from memory when it quits, so the main window writes nothing until it has
// closed; the editor's files the game never writes, so the editor saves and says when they take
// effect; "是(Y)" starts no second game.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control.h"
#include "fake_game_run.h"
#include "form1.h"
#include "form1_fixture.h"
#include "form3.h"
#include "key_window_opener.h"
#include "launch_test_support.h"
#include "recording_message_boxes.h"
#include "start_game.h"
#include "temp_folder.h"
#include "worked_examples.h"

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
using tavrik::test::Control;
using tavrik::test::kOneGame;
using tavrik::test::RunningFakeGame;
using tavrik::test::TempFolder;

const QString kGameRunning =
    QStringLiteral("游戏正在运行。\n请先退出游戏，否则游戏退出时会覆盖这些设置。");
const QString kAskStartGame = QStringLiteral("设置已经完成!是否直接进入游戏?");

const char kConfig[] =
    "// made-up game config\r\nhud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\n"
    "setinfo lefthand \"0\"\r\nsensitivity \"3.5\"\r\nname \"Player\"\r\n";
const char kAutoexec[] = "exec tavrik.cfg\r\n";
const char* const kModels[] = {"arctic", "guerilla", "leet", "terror",
                               "gign",   "gsg9",     "sas",  "urban"};

std::u16string ModelFile(const char* name, std::u16string_view extension) {
    const std::u16string n(name, name + std::char_traits<char>::length(name));
    return u"/models/player/" + n + u"/" + n + std::u16string(extension);
}

class GameRunningTest : public test::Form1Fixture {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg", kConfig);
        folder.Write(u"/autoexec.cfg", kAutoexec);
        for (const char* model : kModels)
            folder.Write(ModelFile(model, u".mdl"), std::string("IDST ") + model);
        before = Files();
    }

    // Every file of the game folder with its bytes.
    std::vector<std::pair<std::u16string, std::string>> Files() const {
        std::vector<std::pair<std::u16string, std::string>> files;
        const fs::path top = folder.Native(u"");
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file())
                continue;
            const std::u16string relative =
                u"/" + entry.path().lexically_relative(top).generic_u16string();
            files.emplace_back(relative, folder.Read(relative));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Changes of every kind the apply writes: a setting, a list, a model swap, the scripts off.
    void Change(Form1& w) {
        Control<QCheckBox>(w, "Check2")->setChecked(true);
        Control<QLineEdit>(w, "Text1")->setText("7");
        Control<QComboBox>(w, "Combo3")->setCurrentIndex(1);  // 局域网
        Control<QCheckBox>(w, "Check4")->setChecked(true);
        Control<QComboBox>(w, "Combo1")->setCurrentIndex(2);  // leet
        Control<QCheckBox>(w, "Check5")->setChecked(true);
    }

    void ExpectChangesKept(const Form1& w) {
        EXPECT_TRUE(Control<QCheckBox>(w, "Check2")->isChecked());
        EXPECT_EQ(Control<QLineEdit>(w, "Text1")->text(), "7");
        EXPECT_EQ(Control<QComboBox>(w, "Combo3")->currentIndex(), 1);
        EXPECT_TRUE(Control<QCheckBox>(w, "Check4")->isChecked());
        EXPECT_TRUE(Control<QComboBox>(w, "Combo1")->isEnabled());
        EXPECT_EQ(Control<QComboBox>(w, "Combo1")->currentIndex(), 2);
        EXPECT_TRUE(Control<QCheckBox>(w, "Check5")->isChecked());
    }

    void ExpectApplied() {
        const std::string config = folder.Read(u"/config.cfg");
        EXPECT_NE(config.find("rate \"100000\""), std::string::npos) << config;
        EXPECT_NE(config.find("hud_centerid \"1\""), std::string::npos) << config;
        EXPECT_NE(config.find("sensitivity \"7\""), std::string::npos) << config;
        EXPECT_EQ(folder.Read(ModelFile("arctic", u".mdl")), "IDST leet");
        EXPECT_EQ(folder.Read(ModelFile("arctic", u".bak")), "IDST arctic");
        EXPECT_FALSE(folder.Exists(u"/autoexec.cfg"));
    }

    fs::path root = folder.GameRoot();
    std::vector<std::pair<std::u16string, std::string>> before;
};

TEST_F(GameRunningTest, TheApplyWritesNothingAndCancelGoesBackToTheWindowWithEveryChoice) {
    RunningFakeGame game(root, kOneGame);
    ASSERT_TRUE(game.Started());
    Form1& w = Open();
    Change(w);
    Control<QPushButton>(w, "Command1")->click();  // and 取消 to the message

    EXPECT_EQ(messages.retryQuestions, QStringList{kGameRunning});
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(w.isVisible());
    ExpectChangesKept(w);

    // Once the game is closed, the same choices apply.
    ASSERT_TRUE(game.End());
    Control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(messages.retryQuestions.size(), 1);
    EXPECT_EQ(messages.questions, QStringList{kAskStartGame});
    ExpectApplied();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(GameRunningTest, RetryAsksAgainWhileTheGameRunsAndAppliesOnceItHasEnded) {
    RunningFakeGame game(root, kOneGame);
    ASSERT_TRUE(game.Started());
    Form1& w = Open();
    Change(w);
    // Retry with the game still running, then the player quits it and retries.
    messages.retryAnswers = {true, true};
    messages.whileAskedToRetry = [&] {
        if (messages.retryQuestions.size() == 1) {
            EXPECT_EQ(Files(), before);
            return;
        }
        EXPECT_TRUE(game.End());
    };
    Control<QPushButton>(w, "Command1")->click();

    EXPECT_EQ(messages.retryQuestions, QStringList({kGameRunning, kGameRunning}));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_EQ(messages.questions, QStringList{kAskStartGame});
    ExpectApplied();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(GameRunningTest, AGameOfTheSameNameInAnotherFolderDoesNotStopTheApply) {
    tavrik::test::InstallFakeGame(root, kOneGame);  // this root's game, not running
    TempFolder other;
    RunningFakeGame game(other.GameRoot(), kOneGame);
    ASSERT_TRUE(game.Started());
    Form1& w = Open();
    Change(w);
    Control<QPushButton>(w, "Command1")->click();

    EXPECT_TRUE(messages.retryQuestions.isEmpty());
    EXPECT_EQ(messages.questions, QStringList{kAskStartGame});
    ExpectApplied();
}

TEST_F(GameRunningTest, TheEditorSavesAndSaysOnceThatTheKeysTakeEffectAtTheNextStart) {
    const QString atNextStart =
        QStringLiteral("脚本已经保存。游戏正在运行，新的按键在下次启动游戏时生效。");
    fs::remove(folder.Native(u"/autoexec.cfg"));
    RunningFakeGame game(root, kOneGame);
    ASSERT_TRUE(game.Started());
    {
        Form3 editor(folder.Path(), messages, nullptr);
        editor.show();
        Control<QPushButton>(editor, "Command1")->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_EQ(messages.errors, QStringList{atNextStart});
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), tavrik::test::DefaultScriptFileBytes());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), tavrik::test::kAutoexecBytes);
    // (In the encoding of the stand-in's build: Xash3D's on Linux.)
    EXPECT_NE(folder.Read(u"/gfx/shell/kb_act.lst").find("\"+kb1\""), std::string::npos);

    // With the game closed the save says nothing.
    ASSERT_TRUE(game.End());
    messages.errors.clear();
    Form3 editor(folder.Path(), messages, nullptr);
    editor.show();
    Control<QPushButton>(editor, "Command1")->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The game writes its binds into config.cfg when it quits: the editor saves its scripts, then
// asks before it writes the keys, and "取消" keeps it open with the keys chosen.
TEST_F(GameRunningTest, TheEditorWritesTheChosenKeysOnlyOnceTheGameHasEnded) {
    RunningFakeGame game(root, kOneGame);
    ASSERT_TRUE(game.Started());
    Form3 editor(folder.Path(), messages, nullptr);
    editor.show();
    test::WithKeyWindow(editor, [](KeyWindow& keys) {
        test::Choose(keys, 0, "F3");
        Control<QPushButton>(keys, "Command1")->click();
    });
    Control<QPushButton>(editor, "Command1")->click();
    EXPECT_EQ(messages.retryQuestions, QStringList{kGameRunning});
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), tavrik::test::DefaultScriptFileBytes());

    messages.retryAnswers = {true};
    messages.whileAskedToRetry = [&] { EXPECT_TRUE(game.End()); };
    Control<QPushButton>(editor, "Command1")->click();
    EXPECT_EQ(messages.retryQuestions.size(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_FALSE(editor.isVisible());
    const KeyBinds binds = ReadKeyBinds(folder.Path(), IdentifyGame(folder.Path()));
    EXPECT_EQ(binds.KeysOf("+kb1"), std::vector<std::string>{"F3"});
    EXPECT_TRUE(folder.Read(u"/config.cfg").starts_with(kConfig));
}

TEST_F(GameRunningTest, YesWhileTheGameRunsStartsNothingAndSaysSo) {
    RunningFakeGame game(root, kOneGame);
    ASSERT_TRUE(game.Started());
    fs::remove(tavrik::test::LaunchLog(root));
    StartGame(folder.Path(), messages, nullptr);
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("游戏已经在运行，没有再次启动。")});
    EXPECT_EQ(test::OpenChooser(), nullptr);
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
}

}  // namespace
}  // namespace tavrik::ui
