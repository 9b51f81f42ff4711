// The game's own files under Windows rules: attributes the player or the game set on them, and
// files the running game keeps open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_error_expect.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "models/player_models.h"
#include "scripts/autoexec_hook.h"
#include "scripts/save_scripts.h"
#include "settings/common_settings.h"
#include "temp_folder.h"
#include "win32_files.h"

namespace tavrik {
namespace {

using test::AttributesOf;
using test::HeldFile;
using test::SetAttributes;
using test::TempFolder;
using test::Win32Code;

constexpr DWORD kReadOnlyHiddenSystem =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

const DWORD kAttributeCases[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                                 FILE_ATTRIBUTE_SYSTEM, kReadOnlyHiddenSystem};

TEST(RewriteConfigWin32, ReadOnlyHiddenOrSystemConfigIsRewrittenAndLeftNormal) {
    for (DWORD attributes : kAttributeCases) {
        SCOPED_TRACE(attributes);
        TempFolder folder;
        folder.Write(kConfigFile,
                     "bind \"w\" \"+forward\"\r\nname \"old\"\r\nsensitivity \"9\"\r\n");
        const std::u16string config = FilePath(folder.Path(), kConfigFile);
        ASSERT_TRUE(SetAttributes(config, attributes));

        CommonSettings chosen;
        chosen.fastSwitch = 1;
        chosen.sensitivity = u"3.5";
        chosen.name = u"战士";
        RewriteConfig(folder.Path(), ReadConfig(folder.Path()), chosen);

        EXPECT_EQ(folder.Read(kConfigFile),
                  "bind \"w\" \"+forward\"\r\n"
                  "hud_fastswitch \"1\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n"
                  "sensitivity \"3.5\"\r\nname \"\xd5\xbd\xca\xbf\"\r\n");
        EXPECT_EQ(AttributesOf(config) & kReadOnlyHiddenSystem, 0u);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
    }
}

TEST(SaveScriptsWin32, ReadOnlyScriptFileFailsCleanlyWithItsOldBytes) {
    for (DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
        TempFolder folder;
        folder.Write(kScriptFile, "// 1 1 0 0 0 0\r\nold script\r\n");
        const std::u16string script = FilePath(folder.Path(), kScriptFile);
        ASSERT_TRUE(SetAttributes(script, attributes));

        test::ExpectFileError([&] { SaveScripts(folder.Path(), ScriptChoices{}); },
                              FileAction::Write, script, Win32Code(ERROR_ACCESS_DENIED));
        EXPECT_EQ(folder.Read(kScriptFile), "// 1 1 0 0 0 0\r\nold script\r\n");
        EXPECT_EQ(AttributesOf(script) & kReadOnlyHiddenSystem, attributes);
        // The save stops at its first file: no autoexec.cfg, no action list, no temporary file.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
    }
}

TEST(AutoexecWin32, ReadOnlyAutoexecGoesOnlyAfterItsResetAndASaveBringsItBack) {
    for (DWORD attributes : kAttributeCases) {
        SCOPED_TRACE(attributes);
        TempFolder folder;
        folder.Write(kAutoexecFile, "exec mine.cfg\r\n");
        const std::u16string autoexec = FilePath(folder.Path(), kAutoexecFile);
        ASSERT_TRUE(SetAttributes(autoexec, attributes));

        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            // Windows does not delete a read-only file, which is why the reset comes first.
            test::ExpectFileError([&] { RemoveFile(autoexec); }, FileAction::Delete, autoexec,
                                  Win32Code(ERROR_ACCESS_DENIED));
            ASSERT_TRUE(FileExists(autoexec));
        }
        RemoveFile(autoexec, Attributes::ResetToNormal);
        EXPECT_FALSE(FileExists(autoexec));

        SaveScripts(folder.Path(), ScriptChoices{});
        EXPECT_EQ(folder.Read(kAutoexecFile), "exec tavrik.cfg\r\n");
        EXPECT_EQ(AttributesOf(autoexec) & kReadOnlyHiddenSystem, 0u);
    }
}

TEST(AutoexecWin32, SwitchingTheScriptsOffRewritesOrDeletesAFileWithAnyAttributes) {
    for (DWORD attributes : kAttributeCases) {
        SCOPED_TRACE(attributes);
        TempFolder folder;
        const std::u16string autoexec = FilePath(folder.Path(), kAutoexecFile);
        folder.Write(kAutoexecFile, "rate 25000\r\nexec tavrik.cfg\r\n");
        ASSERT_TRUE(SetAttributes(autoexec, attributes));
        UnhookScriptFile(folder.Path());
        EXPECT_EQ(folder.Read(kAutoexecFile), "rate 25000\r\n");
        EXPECT_EQ(AttributesOf(autoexec) & kReadOnlyHiddenSystem, 0u);

        folder.Write(kAutoexecFile, "exec tavrik.cfg\r\n");
        ASSERT_TRUE(SetAttributes(autoexec, attributes));
        UnhookScriptFile(folder.Path());
        EXPECT_FALSE(FileExistsReadableOrNot(autoexec));
    }
}

TEST(AutoexecWin32, FilesTheGameHoldsWithoutReadSharingStopTheSaveBeforeAnyWrite) {
    for (std::u16string_view held : {kAutoexecFile, kActionListFile}) {
        TempFolder folder;
        folder.Write(kAutoexecFile, "rate 25000\r\n");
        folder.Write(kActionListFile, "\"+voicerecord\"\t\"Use voice communication\"\r\n");
        const std::u16string path = FilePath(folder.Path(), held);
        HeldFile holder(path, GENERIC_READ, 0);
        ASSERT_TRUE(holder.Held());
        test::ExpectFileError([&] { SaveScripts(folder.Path(), ScriptChoices{}); },
                              FileAction::Read, path);
        holder.Release();
        EXPECT_FALSE(FileExistsReadableOrNot(FilePath(folder.Path(), kScriptFile)));
        EXPECT_EQ(folder.Read(kAutoexecFile), "rate 25000\r\n");
    }
}

TEST(AutoexecWin32, ReadOnlyAutoexecLeftInPlaceGetsTheExecLineFromASave) {
    for (DWORD attributes : kAttributeCases) {
        SCOPED_TRACE(attributes);
        TempFolder folder;
        folder.Write(kAutoexecFile, "exec mine.cfg\r\n");
        folder.Write(kActionListFile, "\"blank\" \"old\"\r\n");
        const std::u16string autoexec = FilePath(folder.Path(), kAutoexecFile);
        const std::u16string actionList = FilePath(folder.Path(), kActionListFile);
        ASSERT_TRUE(SetAttributes(autoexec, attributes));
        ASSERT_TRUE(SetAttributes(actionList, attributes));

        SaveScripts(folder.Path(), ScriptChoices{});
        EXPECT_EQ(folder.Read(kAutoexecFile), "exec mine.cfg\r\nexec tavrik.cfg\r\n");
        EXPECT_EQ(AttributesOf(autoexec) & kReadOnlyHiddenSystem, 0u);
        EXPECT_NE(folder.Read(kActionListFile), "\"blank\" \"old\"\r\n");
        EXPECT_EQ(AttributesOf(actionList) & kReadOnlyHiddenSystem, 0u);
        EXPECT_EQ(folder.Entries(),
                  (std::vector<std::string>{"autoexec.cfg", "gfx", "tavrik.cfg"}));
    }
}

// Windows refuses a file that is in use with one of these two, depending on the call.
bool IsLockError(std::error_code code) {
    return code == Win32Code(ERROR_SHARING_VIOLATION) || code == Win32Code(ERROR_ACCESS_DENIED);
}

// A game folder with all eight models, each file holding its own name.
class ChangeSkinWin32 : public ::testing::Test {
protected:
    // Each model's bytes name the model they came from, so after a swap the content tells which
    // source was copied: "model arctic" in leet's file means leet now looks like arctic.
    void SetUp() override {
        for (std::u16string_view name : PlayerModels)
            WriteModel(name, "model " + Ascii(name));
    }

    static std::string Ascii(std::u16string_view name) { return {name.begin(), name.end()}; }
    std::u16string Model(std::u16string_view name) const { return ModelFile(folder_.Path(), name); }
    std::u16string Backup(std::u16string_view name) const {
        return BackupFile(folder_.Path(), name);
    }
    std::string Read(const std::u16string& path) const {
        return folder_.Read(path.substr(folder_.Path().size()));
    }
    void WriteModel(std::u16string_view name, const std::string& bytes) const {
        folder_.Write(Model(name).substr(folder_.Path().size()), bytes);
    }
    // Every model folder holds its model and its backup and nothing else.
    void ExpectNoStrayFiles() const {
        for (std::u16string_view name : PlayerModels) {
            std::u16string relative = u"/models/player/" + std::u16string(name);
            EXPECT_EQ(folder_.Entries(relative),
                      (std::vector<std::string>{Ascii(name) + ".bak", Ascii(name) + ".mdl"}));
        }
    }

    TempFolder folder_;
};

TEST_F(ChangeSkinWin32, ModelTheGameIsReadingIsReportedAndKeptTheOthersAreSwapped) {
    // The game reads its models with read sharing only: a copy may read them, not replace them.
    HeldFile game(Model(u"leet"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(game.Held());

    std::vector<FileError> failures = ChangeSkin(folder_.Path(), 0);  // terrorists as arctic
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Source(), Backup(u"arctic"));
    EXPECT_EQ(failures[0].Path(), Model(u"leet"));
    EXPECT_TRUE(IsLockError(failures[0].Code())) << failures[0].Code();
    game.Release();

    EXPECT_EQ(Read(Model(u"leet")), "model leet");
    for (std::u16string_view name : {u"arctic", u"guerilla", u"terror"})
        EXPECT_EQ(Read(Model(name)), "model arctic") << Ascii(name);
    for (std::u16string_view name : PlayerModels) {
        EXPECT_EQ(Read(Backup(name)), "model " + Ascii(name));
        if (name == u"gign" || name == u"gsg9" || name == u"sas" || name == u"urban") {
            EXPECT_EQ(Read(Model(name)), "model " + Ascii(name));
        }
    }
    ExpectNoStrayFiles();
}

TEST_F(ChangeSkinWin32, ModelHeldExclusivelyGetsNoBackupAndIsNeverOverwritten) {
    HeldFile editor(Model(u"gsg9"), GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(editor.Held());

    std::vector<FileError> failures = ChangeSkin(folder_.Path(), 6);  // counter-terrorists as sas
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Source(), Model(u"gsg9"));
    EXPECT_EQ(failures[0].Path(), Backup(u"gsg9"));
    EXPECT_EQ(failures[0].Code(), Win32Code(ERROR_SHARING_VIOLATION));
    editor.Release();

    EXPECT_EQ(Read(Model(u"gsg9")), "model gsg9");
    EXPECT_FALSE(FileExists(Backup(u"gsg9")));
    for (std::u16string_view name : {u"gign", u"sas", u"urban"})
        EXPECT_EQ(Read(Model(name)), "model sas") << Ascii(name);

    // Once free, the next apply backs it up as it still is and swaps it too.
    EXPECT_TRUE(ChangeSkin(folder_.Path(), 6).empty());
    EXPECT_EQ(Read(Backup(u"gsg9")), "model gsg9");
    EXPECT_EQ(Read(Model(u"gsg9")), "model sas");
    ExpectNoStrayFiles();
}

TEST_F(ChangeSkinWin32, RestoreWithABackupLockedRestoresTheRestAndLosesNothing) {
    ASSERT_TRUE(ChangeSkin(folder_.Path(), 1).empty());  // terrorists as guerilla
    ASSERT_EQ(Read(Model(u"arctic")), "model guerilla");

    {
        HeldFile locked(Backup(u"arctic"), GENERIC_READ, 0);
        ASSERT_TRUE(locked.Held());
        // The probe cannot open the held backup, but it is there: it is never made anew from
        // the swapped model. The restore cannot read it, so the model keeps what it holds.
        std::vector<FileError> failures = ChangeSkin(folder_.Path(), kRestoreModels);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].Source(), Backup(u"arctic"));
        EXPECT_EQ(failures[0].Path(), Model(u"arctic"));
        EXPECT_TRUE(IsLockError(failures[0].Code())) << failures[0].Code();
    }
    EXPECT_EQ(Read(Model(u"arctic")), "model guerilla");
    for (std::u16string_view name : PlayerModels) {
        EXPECT_EQ(Read(Backup(name)), "model " + Ascii(name));
        if (name != u"arctic") {
            EXPECT_EQ(Read(Model(name)), "model " + Ascii(name));
        }
    }

    EXPECT_TRUE(ChangeSkin(folder_.Path(), kRestoreModels).empty());
    EXPECT_EQ(Read(Model(u"arctic")), "model arctic");
    ExpectNoStrayFiles();
}

}  // namespace
}  // namespace tavrik
