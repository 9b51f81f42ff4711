// StartGame in the four cases of a game root, with the stand-in game as hl.exe and cstrike.exe.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <fstream>

#include "files/file_error.h"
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

const QString kNoGame = QStringLiteral("您的CS目录中没有发现hl.exe或cstrike.exe!");

class StartGameTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (Form4* chooser = test::OpenChooser())
            chooser->close();
    }

    std::u16string Exe(std::u16string_view name) const {
        return *GameExecutable(folder.path(), name);
    }

    TempFolder folder;
    fs::path root = folder.GameRoot();
    RecordingMessageBoxes messages;
};

TEST_F(StartGameTest, OneExecutableIsStartedWithTheLaunchArgumentsAndNoChooser) {
    struct Case {
        const char* file;
        std::u16string_view name;
    };
    for (Case c : {Case{"hl.exe", kHlExe}, Case{"cstrike.exe", kCstrikeExe}}) {
        fs::remove(root / "hl.exe");
        fs::remove(root / "cstrike.exe");
        fs::remove(tavrik::test::LaunchLog(root));
        tavrik::test::InstallFakeGame(root, c.file);

        StartGame(folder.path(), messages, nullptr);
        std::optional<std::string> log = tavrik::test::WaitForLaunchLog(root);
        ASSERT_TRUE(log) << c.file << " did not start";
        EXPECT_EQ(*log, tavrik::test::ExpectedLaunchLog(Exe(c.name)));
        EXPECT_EQ(test::OpenChooser(), nullptr);
        EXPECT_TRUE(messages.errors.isEmpty());
    }
}

TEST_F(StartGameTest, BothExecutablesOpenTheChooserAndStartNothing) {
    tavrik::test::InstallFakeGame(root, "hl.exe");
    tavrik::test::InstallFakeGame(root, "cstrike.exe");
    QWidget mainWindow;
    mainWindow.show();
    StartGame(folder.path(), messages, &mainWindow);
    Form4* chooser = test::OpenChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isModal());
    EXPECT_EQ(chooser->parentWidget(), nullptr);  // outlives the main window
    mainWindow.close();
    EXPECT_TRUE(chooser->isVisible());
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(StartGameTest, NeitherExecutableGivesOneMessageAndStartsNothing) {
    // Folders named like the executables are no programs.
    fs::create_directory(root / "hl.exe");
    StartGame(folder.path(), messages, nullptr);
    EXPECT_EQ(messages.errors, QStringList{kNoGame});
    EXPECT_EQ(test::OpenChooser(), nullptr);
}

TEST_F(StartGameTest, AGameFolderWithoutAGameRootGivesTheSameMessage) {
    StartGame(u"/tmp/x", messages, nullptr);
    EXPECT_EQ(messages.errors, QStringList{kNoGame});
}

TEST_F(StartGameTest, AFileThatIsNoProgramGivesTheSystemsReason) {
    {
        std::ofstream text(root / "cstrike.exe", std::ios::binary);
        text << "not a program\r\n";
    }
    fs::permissions(root / "cstrike.exe", fs::perms::owner_all, fs::perm_options::add);
    StartGame(folder.path(), messages, nullptr);
    ASSERT_EQ(messages.errors.size(), 1);
    const QString head = QStringLiteral("无法启动游戏：") +
                         QDir::toNativeSeparators(FromText(Exe(kCstrikeExe))) + u'\n';
    EXPECT_TRUE(messages.errors[0].startsWith(head)) << messages.errors[0].toStdString();
    EXPECT_GT(messages.errors[0].size(), head.size());
}

#ifndef _WIN32
TEST_F(StartGameTest, AnExecutableWithoutExecutePermissionIsReportedPosix) {
    tavrik::test::InstallFakeGame(root, "hl.exe");
    fs::permissions(root / "hl.exe", fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    StartGame(folder.path(), messages, nullptr);
    EXPECT_EQ(
        messages.errors,
        QStringList{QStringLiteral("无法启动游戏：") + FromText(Exe(kHlExe)) + u'\n' +
                    FromText(ReasonText(std::make_error_code(std::errc::permission_denied)))});
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
}
#endif

}  // namespace
}  // namespace tavrik::ui
