// The file probe, the attribute reset and the whole-file replace against the rules Windows
// gives the game's files: sharing modes, read-only, hidden and system attributes, "\" and "/"
// in one path, folders with Chinese names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "temp_folder.h"
#include "text_checks.h"
#include "win32_files.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::AttributesOf;
using test::HeldFile;
using test::SetAttributes;
using test::TempFolder;
using test::Wide;
using test::Win32Code;

// The archive bit is left out of this mask because Windows sets it on files it creates, so a
// comparison through the mask sees only what a test set itself.
constexpr DWORD kReadOnlyHiddenSystem =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

TEST(FileExistsWin32, IsWhatAReaderMayOpenAtThisMoment) {
    TempFolder folder(u"反恐精英cstrike");
    for (const char16_t* name :
         {u"/config.cfg", u"/empty.cfg", u"/readonly.cfg", u"/hidden.cfg", u"/system.cfg",
          u"/all.cfg", u"/exclusive.cfg", u"/noread.cfg", u"/writer.cfg", u"/reader.cfg"})
        folder.Write(name, std::u16string_view(name) == u"/empty.cfg" ? "" : "x\r\n");
    folder.Write(u"/models/player/gign/gign.mdl", "m");
    ASSERT_TRUE(SetAttributes(folder.File(u"/readonly.cfg"), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetAttributes(folder.File(u"/hidden.cfg"), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetAttributes(folder.File(u"/system.cfg"), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetAttributes(folder.File(u"/all.cfg"), kReadOnlyHiddenSystem));

    HeldFile exclusive(folder.File(u"/exclusive.cfg"), GENERIC_READ, 0);
    HeldFile noRead(folder.File(u"/noread.cfg"), GENERIC_WRITE, FILE_SHARE_WRITE);
    // Holders that allow reading do not hide the file, even one that is writing it.
    HeldFile writer(folder.File(u"/writer.cfg"), GENERIC_WRITE, FILE_SHARE_READ);
    HeldFile reader(folder.File(u"/reader.cfg"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(exclusive.Held() && noRead.Held() && writer.Held() && reader.Held());

    const struct {
        std::u16string_view relative;
        bool exists;
    } cases[] = {
        {u"/config.cfg", true},
        {u"/empty.cfg", true},
        {u"/readonly.cfg", true},
        {u"/hidden.cfg", true},
        {u"/system.cfg", true},
        {u"/all.cfg", true},
        {u"/writer.cfg", true},
        {u"/reader.cfg", true},
        {u"/models/player/gign/gign.mdl", true},
        {u"/exclusive.cfg", false},
        {u"/noread.cfg", false},
        {u"/models", false},
        {u"/models/player/gign", false},
        {u"/missing.cfg", false},
        {u"/missing/config.cfg", false},
        {u"/NUL", false},  // a DOS device name opens in any folder, but it is no file
        {u"/CON", false},
        {u"/config.cfg?", false},  // a wildcard is no file name
        {u"/<config>.cfg", false},
        {std::u16string_view(u"/config.cfg\0", 12), false},  // not cut short at the NUL
    };
    for (const auto& c : cases) {
        std::u16string path = FilePath(folder.Path(), c.relative);
        EXPECT_EQ(FileExists(path), c.exists) << test::Utf8(c.relative);
    }

    // Absent only while it is held.
    exclusive.Release();
    noRead.Release();
    EXPECT_TRUE(FileExists(folder.File(u"/exclusive.cfg")));
    EXPECT_TRUE(FileExists(folder.File(u"/noread.cfg")));
}

TEST(FileExistsWin32, ProbeLeavesTheFileFreeForOthers) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "x");
    ASSERT_TRUE(FileExists(folder.File(u"/config.cfg")));
    HeldFile exclusive(folder.File(u"/config.cfg"), GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_TRUE(exclusive.Held()) << "the probe kept a handle open";
}

TEST(ResetAttributesWin32, ClearsReadOnlyHiddenSystemAndArchive) {
    const DWORD cases[] = {
        FILE_ATTRIBUTE_READONLY,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_ARCHIVE,
        kReadOnlyHiddenSystem | FILE_ATTRIBUTE_ARCHIVE,
    };
    for (DWORD attributes : cases) {
        TempFolder folder;
        folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
        const std::u16string path = folder.File(u"/autoexec.cfg");
        ASSERT_TRUE(SetAttributes(path, attributes));
        // Checks that the setup took. The archive bit is masked out of both sides, so for the row
        // with that bit alone this compares 0 with 0.
        ASSERT_EQ(AttributesOf(path) & attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
                  attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE});

        ASSERT_FALSE(platform::SetNormalAttributes(path));
        DWORD after = AttributesOf(path);
        // INVALID_FILE_ATTRIBUTES has every bit set, so a failed query would otherwise look like a
        // file with all attributes.
        ASSERT_NE(after, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(after & kReadOnlyHiddenSystem, 0u) << std::hex << attributes;
        if (!test::RunningOnWine()) {
            EXPECT_EQ(after & FILE_ATTRIBUTE_ARCHIVE, 0u) << std::hex << attributes;
        }
        EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\r\n");
    }
}

TEST(ResetAttributesWin32, MissingFileIsAnErrorOfItsOwn) {
    TempFolder folder;
    EXPECT_EQ(platform::SetNormalAttributes(folder.File(u"/autoexec.cfg")),
              Win32Code(ERROR_FILE_NOT_FOUND));
}

TEST(ReplaceFileAtomicallyWin32, ReadOnlyTargetFailsWithOldBytesAndNoTemporaryFile) {
    // Both rows contain the read-only bit, since that is the one that makes Windows refuse the
    // replacement; a later test shows that hidden and system do not.
    for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY}, kReadOnlyHiddenSystem}) {
        TempFolder folder;
        folder.Write(u"/tavrik.cfg", "old\r\n");
        const std::u16string path = folder.File(u"/tavrik.cfg");
        ASSERT_TRUE(SetAttributes(path, attributes));

        EXPECT_EQ(platform::ReplaceFileAtomically(path, "new\r\n"), Win32Code(ERROR_ACCESS_DENIED));
        EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "old\r\n");
        // The new bytes go to a temporary file beside the target first, so a failure must also
        // remove that file.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
        EXPECT_EQ(AttributesOf(path) & kReadOnlyHiddenSystem, attributes);
    }
}

TEST(ReplaceFileAtomicallyWin32, TargetHeldWithoutDeleteSharingFailsAndKeepsItsBytes) {
    // The game keeps its model files open while it runs; they may be read but not replaced.
    for (DWORD share :
         {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        TempFolder folder;
        folder.Write(u"/gign.mdl", "old model");
        const std::u16string path = folder.File(u"/gign.mdl");
        HeldFile game(path, GENERIC_READ, share);
        ASSERT_TRUE(game.Held());

        std::error_code error = platform::ReplaceFileAtomically(path, "new model");
        EXPECT_TRUE(error) << "share " << share;
        game.Release();
        EXPECT_EQ(folder.Read(u"/gign.mdl"), "old model");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"gign.mdl"});
    }
}

TEST(ReplaceFileAtomicallyWin32, HiddenOrSystemTargetIsReplacedAndKeepsItsAttributes) {
    for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                             DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        TempFolder folder;
        folder.Write(u"/tavrik.cfg", "old\r\n");
        const std::u16string path = folder.File(u"/tavrik.cfg");
        ASSERT_TRUE(SetAttributes(path, attributes));

        // Unlike the raw ReplaceFileAtomically, WriteWholeFile takes text and ends the line
        // itself: u"new" arrives as "new\r\n".
        WriteWholeFile(path, u"new");
        EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "new\r\n");
        EXPECT_EQ(AttributesOf(path) & kReadOnlyHiddenSystem, attributes);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
    }
}

TEST(ReplaceFileAtomicallyWin32, FailedWriteDeletesTheTemporaryFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old\r\n");
    // The armed error hits the write of the replacement bytes, before config.cfg is touched, and
    // comes back as the return value.
    platform::testing::FailNextWrite(Win32Code(ERROR_DISK_FULL));
    EXPECT_EQ(platform::ReplaceFileAtomically(folder.File(u"/config.cfg"), "new\r\n"),
              Win32Code(ERROR_DISK_FULL));
    EXPECT_EQ(folder.Read(u"/config.cfg"), "old\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
}

TEST(ReplaceFileAtomicallyWin32, FolderInPlaceOfTheTargetIsRefused) {
    TempFolder folder;
    folder.Write(u"/gfx/shell/keep.txt", "k");
    EXPECT_EQ(platform::ReplaceFileAtomically(folder.File(u"/gfx/shell"), "x"),
              Win32Code(ERROR_ACCESS_DENIED));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"gfx"});
    EXPECT_EQ(folder.Entries(u"/gfx/shell"), std::vector<std::string>{"keep.txt"});
}

// The process id of a program that ran and ended: this test program listing its tests.
DWORD PidOfAnEndedProcess() {
    wchar_t self[32768];
    DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    // The quotes keep a path with blanks in one piece. The option makes the child print the test
    // names and exit; without it the child would run this same test and start a child of its own.
    // The string is not const because CreateProcessW may write into its buffer.
    std::wstring command = L"\"" + std::wstring(self, length) + L"\" --gtest_list_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process))
        return 0;
    ::WaitForSingleObject(process.hProcess, 60000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Both handles are closed before returning; an open one would keep the ended process known to
    // Windows under its id.
    return process.dwProcessId;
}

TEST(ReplaceFileAtomicallyWin32, RemovesWhatEndedWritersOfTheTargetLeftAndNothingElse) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old\r\n");
    const DWORD ended = PidOfAnEndedProcess();
    // 0 is the helper's answer when no process could be started, and names built from it would
    // prove nothing.
    ASSERT_NE(ended, 0u);
    // Builds a temporary file's name from the target, ".tavrik-", the writer's process id and a
    // tail. For config.cfg, id 4321 and "-0.tmp" that is config.cfg.tavrik-4321-0.tmp.
    auto name = [](const std::string& target, DWORD pid, const char* tail) {
        return target + ".tavrik-" + std::to_string(pid) + tail;
    };
    const std::string dead = name("config.cfg", ended, "-0.tmp");
    // Each kept name breaks one condition for removal: the writer has ended, the target is the
    // same, the id is a number, the ending is .tmp.
    const std::vector<std::string> kept = {
        name("config.cfg", ::GetCurrentProcessId(), "-7.tmp"),  // a running copy's
        name("tavrik.cfg", ended, "-0.tmp"),                    // another file's
        "config.cfg.tavrik-x-0.tmp",
        "config.cfg.tavrik-" + std::to_string(ended) + "-0.txt",
    };
    folder.Write(u"/" + fs::path(dead).u16string(), "half");
    for (const std::string& entry : kept)
        folder.Write(u"/" + fs::path(entry).u16string(), "not this one's");

    WriteWholeFile(folder.File(u"/config.cfg"), u"new");
    EXPECT_EQ(folder.Read(u"/config.cfg"), "new\r\n");
    std::vector<std::string> expected = kept;
    expected.push_back("config.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
}

TEST(ReplaceFileAtomicallyWin32, DeviceNamesAreNoFilesToReadOrWrite) {
    TempFolder folder;
    std::string bytes;
    // Windows opens NUL from any folder and reads it as empty, so without the refusal it would
    // pass for an empty file.
    EXPECT_EQ(platform::ReadFileBytes(folder.File(u"/NUL"), bytes),
              platform::MakeError(platform::Refusal::NotARegularFile));
    // The console either opens as a device or not at all (no console): never read as a file.
    EXPECT_TRUE(platform::ReadFileBytes(folder.File(u"/CON"), bytes));
    for (const char16_t* device : {u"/NUL", u"/CON"})
        EXPECT_TRUE(platform::ReplaceFileAtomically(folder.File(device), "x"));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(ReplaceFileAtomicallyWin32, DanglingLinkIsRefusedAndNothingIsCreated) {
    TempFolder folder;
    const std::u16string link = folder.File(u"/tavrik.cfg");
    const std::u16string missing = folder.File(u"/missing.cfg");
    // Wine answers success but makes no link.
    if (!::CreateSymbolicLinkW(Wide(link).c_str(), Wide(missing).c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        folder.Entries().empty())
        GTEST_SKIP() << "this system makes no symbolic links here";
    // Following the link would create missing.cfg, and replacing the link would leave a file in
    // its place. The call must report an error instead.
    EXPECT_TRUE(platform::ReplaceFileAtomically(link, "new"));
    EXPECT_FALSE(FileExists(missing));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
}

TEST(GameFilesWin32, MixedSeparatorsReachFilesInFoldersWithChineseNames) {
    TempFolder folder(u"游戏\\半条命\\反恐精英");
    const std::u16string& gameFolder = folder.Path();
    ASSERT_NE(gameFolder.find(u'\\'), std::u16string::npos);
    ASSERT_EQ(gameFolder.find(u'/'), std::u16string::npos);

    const std::u16string config = FilePath(gameFolder, kConfigFile);
    EXPECT_FALSE(FileExists(config));
    WriteWholeFile(config, u"name \"战士\"");
    EXPECT_TRUE(FileExists(config));
    EXPECT_EQ(ReadFirstLines(config, 2), std::vector<std::u16string>{u"name \"战士\""});
    EXPECT_EQ(folder.Read(kConfigFile), "name \"\xd5\xbd\xca\xbf\"\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});

    ASSERT_FALSE(platform::MakeFolders(FilePath(gameFolder, kActionListFolder)));
    WriteWholeFile(FilePath(gameFolder, kActionListFile), u"\"blank\" \"=========\"");
    EXPECT_TRUE(FileExists(FilePath(gameFolder, kActionListFile)));

    RemoveFile(config, Attributes::ResetToNormal);
    EXPECT_FALSE(FileExists(config));
}

TEST(MakeFoldersWin32, CreatesEveryMissingLevelWhicheverSeparatorIsUsed) {
    TempFolder folder;
    const std::u16string deep = folder.Path() + u"\\models/player\\玩家/";
    EXPECT_FALSE(platform::MakeFolders(deep));
    EXPECT_FALSE(platform::MakeFolders(deep));  // already there
    folder.Write(u"/models/player/玩家/玩家.mdl", "m");
    EXPECT_TRUE(FileExists(folder.File(u"/models/player/玩家/玩家.mdl")));

    folder.Write(u"/file", "f");
    EXPECT_TRUE(platform::MakeFolders(folder.File(u"/file/below")));
}

}  // namespace
}  // namespace tavrik
