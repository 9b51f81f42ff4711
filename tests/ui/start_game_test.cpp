// StartGame for what a game root offers on each system, with the stand-in game in place of the
// games and of the Steam client.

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

const QString kNoWindowsGame =
    QStringLiteral("您的CS目录中没有发现hl.exe、cstrike.exe或xash3d.exe!");
const QString kNoLinuxGame = QStringLiteral("您的CS目录中没有发现hl.sh、hl_linux或xash3d!");

class StartGameTest : public ::testing::Test {
protected:
    // A chooser opened without a parent is closed by nobody else. TearDown runs before the
    // listener's OnTestEnd, which would report a chooser still visible as a failure.
    void TearDown() override {
        if (Form4* chooser = test::OpenChooser())
            chooser->close();
    }

    // StartGame as it runs on the system given, whatever this one is.
    void StartOn(GameSystem system, const std::optional<std::u16string>& steam = std::nullopt) {
        StartFoundGame(folder.Path(), FindGame(folder.Path(), system, steam), system, messages,
                       nullptr);
    }

    std::u16string Program(std::string_view name) const {
        return (root / std::string(name)).u16string();
    }

    TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    fs::path root = folder.GameRoot();
    RecordingMessageBoxes messages;
};

TEST_F(StartGameTest, TheSystemsGameStartsInTheGameRootWithTheLaunchArgumentsAndNoChooser) {
    tavrik::test::InstallFakeGame(root, tavrik::test::kOneGame);
    StartGame(folder.Path(), messages, nullptr);
    std::optional<std::string> log = tavrik::test::WaitForLaunchLog(root);
    ASSERT_TRUE(log) << "the game did not start";
    EXPECT_EQ(*log, tavrik::test::ExpectedLaunchLog(Program(tavrik::test::kOneGame)));
    EXPECT_EQ(test::OpenChooser(), nullptr);
    EXPECT_TRUE(messages.errors.isEmpty());
}

#ifndef _WIN32
TEST_F(StartGameTest, SteamStartsCounterStrikeInTheGameRootInPlaceOfHlShPosix) {
    TempFolder bin(u"bin");
    tavrik::test::InstallFakeGame(bin.Path(), "steam");
    tavrik::test::InstallFakeGame(root, "hl.sh");
    StartOn(GameSystem::Linux, bin.File(u"/steam"));
    std::optional<std::string> log = tavrik::test::WaitForLaunchLog(bin.Path());
    ASSERT_TRUE(log) << "steam did not start";
    EXPECT_EQ(*log,
              tavrik::test::ExpectedLaunchLog(
                  bin.File(u"/steam"), {u"-applaunch", u"10", u"-console"}, root.u16string()));
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
    EXPECT_TRUE(messages.errors.isEmpty());
}
#endif

TEST_F(StartGameTest, BothWindowsGamesOpenTheChooserAndStartNothing) {
    tavrik::test::InstallFakeGame(root, "hl.exe");
    tavrik::test::InstallFakeGame(root, "cstrike.exe");
    QWidget mainWindow;
    mainWindow.show();
    StartFoundGame(folder.Path(), FindGame(folder.Path(), GameSystem::Windows, std::nullopt),
                   GameSystem::Windows, messages, &mainWindow);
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

TEST_F(StartGameTest, NothingToStartGivesOneMessageNamingWhatTheSystemLooksFor) {
    // Folders named like the games are no programs; the other system's games are none either.
    fs::create_directory(root / "hl.exe");
    fs::create_directory(root / "xash3d.exe");
    fs::create_directory(root / "hl.sh");
    tavrik::test::InstallFakeGame(root, "hl_linux.exe");
    tavrik::test::InstallFakeGame(root, "xash3d.dll");
    StartOn(GameSystem::Windows);
    StartOn(GameSystem::Linux, u"/usr/bin/steam");
    EXPECT_EQ(messages.errors, (QStringList{kNoWindowsGame, kNoLinuxGame}));
    EXPECT_EQ(test::OpenChooser(), nullptr);
    messages.errors.clear();
    StartGame(folder.Path(), messages, nullptr);
    EXPECT_EQ(messages.errors,
              QStringList{ThisGameSystem() == GameSystem::Windows ? kNoWindowsGame : kNoLinuxGame});
}

TEST_F(StartGameTest, AGameFolderWithoutAGameRootGivesTheSameMessage) {
    StartGame(u"/tmp/x", messages, nullptr);
    EXPECT_EQ(messages.errors.size(), 1);
    // Which of the two messages comes depends on the system running the test; either one is
    // accepted, but exactly one.
    EXPECT_TRUE(messages.errors == QStringList{kNoWindowsGame} ||
                messages.errors == QStringList{kNoLinuxGame});
}

// The system's reason in whole words: on Windows its text for a file that is no program leaves
// a place for the file ("%1 的 EXE 格式无效。"), which names the file, never shows as "%1".
TEST_F(StartGameTest, AFileThatIsNoProgramGivesTheSystemsReasonWithoutAnInsert) {
    for (std::string_view content : {std::string_view(), std::string_view("not a program\r\n")}) {
        SCOPED_TRACE(content.empty() ? "an empty file" : "a text");
        messages.errors.clear();
        std::ofstream(root / tavrik::test::kOneGame, std::ios::binary | std::ios::trunc) << content;
        fs::permissions(root / tavrik::test::kOneGame, fs::perms::owner_all, fs::perm_options::add);
        StartGame(folder.Path(), messages, nullptr);
        ASSERT_EQ(messages.errors.size(), 1);
        const QString head = QStringLiteral("无法启动游戏：") +
                             QDir::toNativeSeparators(ToQString(Program(tavrik::test::kOneGame))) +
                             u'\n';
        EXPECT_TRUE(messages.errors[0].startsWith(head)) << messages.errors[0].toStdString();
        EXPECT_GT(messages.errors[0].size(), head.size());
        EXPECT_FALSE(messages.errors[0].contains(u'%')) << messages.errors[0].toStdString();
    }
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
}

#ifndef _WIN32
TEST_F(StartGameTest, AGameWithoutExecutePermissionIsReportedAndNothingElseIsTriedPosix) {
    // hl.sh is the first Linux game: found but not executable, it is reported, and hl_linux
    // after it is not started in its place.
    tavrik::test::InstallFakeGame(root, "hl.sh");
    tavrik::test::InstallFakeGame(root, "hl_linux");
    fs::permissions(root / "hl.sh", fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    StartOn(GameSystem::Linux);
    EXPECT_EQ(
        messages.errors,
        QStringList{QStringLiteral("无法启动游戏：") + ToQString(Program("hl.sh")) + u'\n' +
                    ToQString(ReasonText(std::make_error_code(std::errc::permission_denied)))});
    test::WaitForAStrayStart();
    EXPECT_FALSE(fs::exists(tavrik::test::LaunchLog(root)));
}
#endif

}  // namespace
}  // namespace tavrik::ui
