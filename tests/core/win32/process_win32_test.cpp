// Processes on Windows: the game started through CreateProcessW as the stand-in game records it,
// the program folder as a started program sees it, and the system's error texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_game_run.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "launch/launcher.h"
#include "platform/platform.h"
#include "temp_folder.h"
#include "win32_files.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::Utf8;
using test::Win32Code;

const std::vector<std::u16string> kGameArguments{u"-console", u"-game", u"cstrike"};

TEST(StartDetachedWin32, GameGetsTheQuotedPathTheArgumentsAMinimizedWindowAndItsFolder) {
    const struct {
        std::u16string_view gameFolder;  // below the temporary folder
        std::vector<std::u16string> arguments;
        bool spaceInPath;
        std::string commandTail;  // what the command line holds after the path
    } cases[] = {
        {u"Half-Life\\cstrike", kGameArguments, false, " -console -game cstrike"},
        {u"Half Life\\cstrike", kGameArguments, true, " -console -game cstrike"},
        {u"半条命 中文版\\cstrike", kGameArguments, true, " -console -game cstrike"},
        // Eight characters, not bytes, cut from a Chinese game folder lead to the real game root.
        {u"半条命\\反恐精英版本c", kGameArguments, false, " -console -game cstrike"},
        {u"Half-Life\\cstrike",
         {u"-game", u"counter strike", u"+name"},
         false,
         " -game \"counter strike\" +name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::Utf8(c.gameFolder));
        TempFolder folder(c.gameFolder);
        const std::u16string root = *GameRoot(folder.Path());
        const std::u16string executable = FilePath(root, kHlExe);  // "...\Half Life/hl.exe"
        ASSERT_EQ(executable.find(u' ') != std::u16string::npos, c.spaceInPath);
        test::InstallFakeGame(fs::path(root), "hl.exe");
        // Unquoted, "...\Half Life/hl.exe" would start "...\Half.exe" first.
        const fs::path above = fs::path(root).parent_path();
        if (c.spaceInPath)
            test::InstallFakeGame(above, "Half.exe");

        ASSERT_FALSE(platform::StartDetached(executable, c.arguments, root));
        auto log = test::WaitForLaunchLog(fs::path(root));
        ASSERT_TRUE(log.has_value()) << "the game did not start";

        // The shell's command line: the path quoted, in Windows' separators.
        std::string path = Utf8(executable);
        std::replace(path.begin(), path.end(), '/', '\\');
        EXPECT_EQ(*log, "cmdline=\"" + path + "\"" + c.commandTail + "\nshow=" +
                            std::to_string(SW_SHOWMINIMIZED) + "\ncwd=" + Utf8(root) + "\n");
        EXPECT_FALSE(fs::exists(test::LaunchLog(above)));
    }
}

// The shell's start asks for no window of its own and leaves the message to the tool: a file
// that is no program gives an error whose text, told with the file, holds no insert.
TEST(StartDetachedWin32, AFileThatIsNoProgramIsReportedInWordsThatNameIt) {
    TempFolder folder(u"Half Life\\cstrike");
    const std::u16string root = *GameRoot(folder.Path());
    const std::u16string executable = FilePath(root, kHlExe);
    for (std::string_view content : {std::string_view(), std::string_view("not a program\r\n")}) {
        SCOPED_TRACE(content.empty() ? "empty" : "text");
        std::ofstream(fs::path(root) / "hl.exe", std::ios::binary | std::ios::trunc) << content;
        const std::error_code error = platform::StartDetached(executable, kGameArguments, root);
        ASSERT_TRUE(error);
        const std::u16string text = platform::SystemDescription(error, executable);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find(u'%'), std::u16string::npos) << Utf8(text);
        EXPECT_EQ(platform::SystemDescription(error).find(u'%'), std::u16string::npos);
    }
    EXPECT_FALSE(test::WaitForLaunchLog(fs::path(root), std::chrono::milliseconds(300)));
}

TEST(StartDetachedWin32, AWorkingFolderThatIsGoneIsReported) {
    TempFolder folder(u"Half Life\\cstrike");
    const std::u16string root = *GameRoot(folder.Path());
    test::InstallFakeGame(fs::path(root), "hl.exe");
    EXPECT_EQ(platform::StartDetached(FilePath(root, kHlExe), kGameArguments, root + u"-gone"),
              Win32Code(ERROR_DIRECTORY));
    EXPECT_FALSE(test::WaitForLaunchLog(fs::path(root), std::chrono::milliseconds(300)));
}

TEST(StartDetachedWin32, MissingExecutableIsReportedAndStartsNothing) {
    TempFolder folder(u"Half Life\\cstrike");
    const std::u16string root = *GameRoot(folder.Path());
    test::InstallFakeGame(fs::path(root), "cstrike.exe");
    EXPECT_EQ(platform::StartDetached(FilePath(root, kHlExe), kGameArguments, root),
              Win32Code(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(test::WaitForLaunchLog(fs::path(root), std::chrono::milliseconds(300)));
}

// Starts a copy of the probe from the folder and returns the program folder it saw.
std::u16string ProgramFolderSeenFrom(const fs::path& exe, const std::string& logName) {
    std::wstring commandLine =
        L"\"" + exe.wstring() + L"\" " + std::wstring(logName.begin(), logName.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return u"<not started>";
    ::WaitForSingleObject(process.hProcess, 30000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::ifstream in(exe.parent_path() / logName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return text;
}

TEST(ProgramFolderWin32, IsTheFolderOfTheProgramFileEvenWithChineseNames) {
    TempFolder folder(u"半条命\\cstrike");
    fs::path exe = fs::path(folder.Path()) / "tavrik.exe";
    fs::copy_file(TAVRIK_PROGRAM_FOLDER_PROBE, exe);
    EXPECT_EQ(ProgramFolderSeenFrom(exe, "folder.txt"), folder.Path());

    // The test program itself: its own file is in the folder, which has no trailing "\".
    std::u16string own = platform::ProgramFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own.back(), u'\\');
    EXPECT_TRUE(fs::exists(fs::path(own) / "win32_test.exe"));
}

TEST(ProgramFolderWin32, DriveRootKeepsItsSeparator) {
    TempFolder folder;
    const std::u16string drive = folder.Path().substr(0, 3);  // "C:\" of the temporary folder
    ASSERT_TRUE(drive.size() == 3 && drive[1] == u':' && drive[2] == u'\\');
    const std::string name = "tavrik-probe-" + std::to_string(::GetCurrentProcessId());
    const fs::path exe = fs::path(drive) / (name + ".exe");
    std::error_code error;
    fs::copy_file(TAVRIK_PROGRAM_FOLDER_PROBE, exe, error);
    if (error)
        GTEST_SKIP() << "no program can be put into " << Utf8(drive);

    const std::u16string seen = ProgramFolderSeenFrom(exe, name + ".txt");
    EXPECT_EQ(seen, drive);
    // "C:\" + "/name.exe": the drive root joined as any other game folder.
    EXPECT_TRUE(FileExists(FilePath(seen, u"/" + fs::path(name + ".exe").u16string())));
    fs::remove(exe, error);
    fs::remove(fs::path(drive) / (name + ".txt"), error);
}

TEST(SystemDescriptionWin32, IsTheSystemsOwnTextWithoutItsLineEnd) {
    const std::u16string denied = platform::SystemDescription(Win32Code(ERROR_ACCESS_DENIED));
    const std::u16string full = platform::SystemDescription(Win32Code(ERROR_DISK_FULL));
    const std::u16string sharing = platform::SystemDescription(Win32Code(ERROR_SHARING_VIOLATION));
    for (const std::u16string& text : {denied, full, sharing}) {
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), u'\n');
        EXPECT_NE(text.back(), u'\r');
        EXPECT_EQ(text.find(u"Error "), std::u16string::npos) << test::Utf8(text);
    }
    EXPECT_NE(denied, full);
    EXPECT_NE(denied, sharing);
    wchar_t system[512] = {};
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, ERROR_ACCESS_DENIED, 0, system, 512, nullptr);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(denied + u"\r\n", std::u16string(system, system + length))
        << "not its line end alone";
    // A text with a place for the file names it there, in Windows' separators; without a file
    // the place is left out. Wine and Windows say "%1 is not a valid Win32 application." or the
    // like.
    const std::u16string badExe =
        platform::SystemDescription(Win32Code(ERROR_BAD_EXE_FORMAT), u"D:\\游戏\\Half Life/hl.exe");
    EXPECT_EQ(badExe.find(u'%'), std::u16string::npos) << test::Utf8(badExe);
    EXPECT_NE(badExe.find(u"D:\\游戏\\Half Life\\hl.exe"), std::u16string::npos)
        << test::Utf8(badExe);
    const std::u16string badExeAlone = platform::SystemDescription(Win32Code(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(badExeAlone.find(u'%'), std::u16string::npos) << test::Utf8(badExeAlone);
    EXPECT_FALSE(badExeAlone.empty());
    // The runtime's errno-style errors read the same as the Win32 codes they stand for.
    EXPECT_EQ(platform::SystemDescription(std::make_error_code(std::errc::permission_denied)),
              denied);
    EXPECT_EQ(platform::SystemDescription(std::make_error_code(std::errc::no_space_on_device)),
              full);
}

}  // namespace
}  // namespace tavrik
