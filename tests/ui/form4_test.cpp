// The chooser between hl.exe and cstrike.exe: its look, its two buttons and its close box. Each
// button starts its game in the game root.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "control.h"
#include "control_places.h"
#include "launch/launcher.h"
#include "launch_test_support.h"
#include "qt_text.h"
#include "recording_message_boxes.h"
#include "start_game.h"

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
using tavrik::test::TempFolder;
using test::RecordingMessageBoxes;

class Form4Test : public ::testing::Test {
protected:
    void SetUp() override {
        tavrik::test::InstallFakeGame(root, "hl.exe");
        tavrik::test::InstallFakeGame(root, "cstrike.exe");
        OpenTheChooser();
    }
    void TearDown() override {
        // Several tests close the chooser themselves, and by then the QPointer may already be
        // null.
        if (chooser)
            chooser->close();
    }

    template <typename T>
    T* Control(const char* name) {
        return tavrik::test::Control<T>(*chooser, name);
    }

    // As StartGame opens it on Windows, on every system: the chooser is a Windows window.
    void OpenTheChooser() {
        StartFoundGame(folder.Path(), FindGame(folder.Path(), GameSystem::Windows, std::nullopt),
                       GameSystem::Windows, messages, nullptr);
        chooser = test::OpenChooser();
        ASSERT_NE(chooser, nullptr);
    }

    std::u16string Exe(WindowsGame game) const {
        return WindowsGameStart(folder.Path(), game)->program;
    }

    TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    fs::path root = folder.GameRoot();
    RecordingMessageBoxes messages;
    QPointer<Form4> chooser;
};

TEST_F(Form4Test, LooksAsDesigned) {
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("选择进入的游戏"));
    EXPECT_EQ(chooser->size(), QSize(210, 95));
    EXPECT_NE(chooser->minimumSize(), chooser->maximumSize());  // a normal, resizable frame
    EXPECT_EQ(chooser->windowType(), Qt::Window);
    const Qt::WindowFlags flags = chooser->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(chooser->windowIcon().pixmap(16).isNull());  // drawn, not only named
    EXPECT_TRUE(chooser->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(chooser->testAttribute(Qt::WA_QuitOnClose));

    auto* label = Control<QLabel>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(),
              QStringLiteral("在您的CS目录中居然同时存在HL.exe 和 cstrike.exe两个文件,"
                             "请您选择有进入的游戏类型！"));
    EXPECT_TRUE(label->wordWrap());
    const tavrik::test::ControlPlace places[] = {
        {"Label1", nullptr, 360, 120, 2340, 780},
        {"Command1", nullptr, 240, 960, 1215, 375},
        {"Command2", nullptr, 1680, 960, 1215, 375},
    };
    tavrik::test::ExpectPlaces(*chooser, places);

    struct Button {
        const char* name;
        const char* caption;
    };
    for (Button b : {Button{"Command1", "HL.EXE"}, Button{"Command2", "CSTRIKE.EXE"}}) {
        auto* button = Control<QPushButton>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QLatin1String(b.caption));
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
    }
    // nextInFocusChain also counts widgets that refuse focus, so the two buttons must be direct
    // neighbours in the chain.
    EXPECT_EQ(Control<QPushButton>("Command1")->nextInFocusChain(),
              Control<QPushButton>("Command2"));
}

// Fonts with tall lines (Noto Sans CJK) must not cut off the end of the question.
TEST_F(Form4Test, TheWholeQuestionFitsItsLabel) {
    auto* label = Control<QLabel>("Label1");
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    // Keeps the text from being made to fit by shrinking it too far. pointSize() is -1 for a font
    // sized in pixels, which fails here too.
    EXPECT_GE(label->font().pointSize(), 7);
}

TEST_F(Form4Test, OpensWithTheFocusOnHlExe) {
    // focusWidget() on the window names the child that would get the focus, so this holds even if
    // the window is not active.
    EXPECT_EQ(chooser->focusWidget(), Control<QPushButton>("Command1"));
}

TEST_F(Form4Test, EachButtonStartsItsExecutableAndClosesTheChooser) {
    struct Case {
        const char* button;
        WindowsGame executable;
    };
    for (Case c : {Case{"Command1", WindowsGame::Hl}, Case{"Command2", WindowsGame::Cstrike}}) {
        // The first pass uses the chooser from SetUp; its click closes that one, so the second
        // pass opens another.
        if (!chooser)
            OpenTheChooser();
        // Without this the second pass could read the log left by Command1. On the first pass
        // there is nothing to remove, which is no error.
        fs::remove(tavrik::test::LaunchLog(root));
        Control<QPushButton>(c.button)->click();
        std::optional<std::string> log = tavrik::test::WaitForLaunchLog(root);
        ASSERT_TRUE(log) << c.button << " started nothing";
        EXPECT_EQ(*log, tavrik::test::ExpectedLaunchLog(Exe(c.executable)));
        // WA_DeleteOnClose deletes through deleteLater(), so the pointer turns null only once
        // deferred deletions have run.
        test::DeleteClosedWindows();
        EXPECT_TRUE(chooser.isNull()) << c.button << " left the chooser open";
        EXPECT_TRUE(messages.errors.isEmpty());
    }
}

void Press(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TEST_F(Form4Test, EscStartsNothing) {
    Press(Control<QPushButton>("Command1"), Qt::Key_Escape);
    Press(chooser, Qt::Key_Escape);
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
    EXPECT_TRUE(chooser->isVisible());
}

// Enter, on the main keys or the keypad, presses the focused button: it starts its game.
TEST_F(Form4Test, EnterPressesTheFocusedButton) {
    struct Case {
        const char* button;
        int key;
        WindowsGame executable;
    };
    for (Case c : {Case{"Command1", Qt::Key_Return, WindowsGame::Hl},
                   Case{"Command2", Qt::Key_Enter, WindowsGame::Cstrike}}) {
        SCOPED_TRACE(c.button);
        if (!chooser)
            OpenTheChooser();
        fs::remove(tavrik::test::LaunchLog(root));
        auto* button = Control<QPushButton>(c.button);
        button->setFocus();
        EXPECT_FALSE(button->isDefault());
        Press(button, c.key);
        std::optional<std::string> log = tavrik::test::WaitForLaunchLog(root);
        ASSERT_TRUE(log) << "Enter started nothing";
        EXPECT_EQ(*log, tavrik::test::ExpectedLaunchLog(Exe(c.executable)));
        test::DeleteClosedWindows();
        EXPECT_TRUE(chooser.isNull());
    }
}

TEST_F(Form4Test, CloseBoxStartsNothing) {
    chooser->close();
    test::DeleteClosedWindows();
    EXPECT_TRUE(chooser.isNull());
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
}

// The main window has gone by the time the chooser is used: closing it is the end of the run.
TEST_F(Form4Test, ClosingTheChooserEndsTheProgram) {
    int lastWindowClosed = 0;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, chooser,
                     [&] { ++lastWindowClosed; });
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // Ends the event loop after 5 seconds, so a chooser that fails to end the run gives a failed
    // test, not a hang.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QApplication::quit();
    });
    guard.start(5000);
    // The close has to happen inside exec(), as a quit requested before the loop runs has no
    // effect. In a good run the loop starts, the chooser closes, lastWindowClosed goes from 0 to 1
    // and exec() returns with timedOut still false.
    QTimer::singleShot(0, chooser, [this] { chooser->close(); });
    QApplication::exec();
    EXPECT_FALSE(timedOut) << "the program kept running";
    EXPECT_EQ(lastWindowClosed, 1);
    test::DeleteClosedWindows();
    EXPECT_TRUE(chooser.isNull());
}

TEST_F(Form4Test, AButtonDoesNotLookAgainAndReportsAnExecutableThatWentAway) {
    // Removed only after the chooser has opened, so the click acts on what was found earlier and
    // the failure comes from the start itself.
    fs::remove(root / "cstrike.exe");
    Control<QPushButton>("Command2")->click();
    // Fatal, because the lines below index errors[0].
    ASSERT_EQ(messages.errors.size(), 1);
    const QString head = QStringLiteral("无法启动游戏：") +
                         QDir::toNativeSeparators(ToQString(Exe(WindowsGame::Cstrike))) + u'\n';
    EXPECT_TRUE(messages.errors[0].startsWith(head)) << messages.errors[0].toStdString();
    // The head ends with the newline, so a longer message means some reason follows it; the
    // wording of that reason is left open.
    EXPECT_GT(messages.errors[0].size(), head.size());
    test::DeleteClosedWindows();
    EXPECT_TRUE(chooser.isNull());
}

}  // namespace
}  // namespace tavrik::ui
