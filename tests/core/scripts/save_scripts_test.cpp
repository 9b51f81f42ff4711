#include "scripts/save_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "files/file_error.h"
#include "temp_folder.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

ScriptChoices DefaultChoices() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    return choices;
}

void MakeReadOnly(const TempFolder& folder, std::u16string_view relative) {
    fs::permissions(folder.Native(relative), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
}

TEST(SaveScripts, DefaultSlotsWithAllTogglesWriteTheThreeKnownFiles) {
    TempFolder folder;
    folder.Write(u"/autoexec.cfg", "bind x kill\r\n");
    folder.Write(u"/gfx/shell/kb_act.lst", "\"buy\" \"Buy Menu\"\r\n");
    folder.Write(u"/tavrik.cfg", "// 0 0 0 0 0 0\r\nalias mine \"say hi\"\r\n");
    SaveScripts(folder.path(), DefaultChoices());

    const std::string script = folder.Read(u"/tavrik.cfg");
    const std::string actions = folder.Read(u"/gfx/shell/kb_act.lst");
    EXPECT_EQ(script, test::DefaultScriptFileBytes());
    EXPECT_EQ(script.size(), 1880u);
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), test::kAutoexecBytes);
    EXPECT_EQ(test::kAutoexecBytes.size(), 17u);
    EXPECT_EQ(actions, test::DefaultActionListBytes());
    EXPECT_EQ(actions.size(), 3248u);
    EXPECT_EQ(test::kDefaultScriptFileLines.size(), 33u);
    EXPECT_EQ(test::kDefaultActionListLines.size(), 76u);
    EXPECT_TRUE(script.ends_with("\r\n\r\n"));
    EXPECT_TRUE(actions.ends_with("\"Quit game\"\r\n\r\n"));
    // GBK, not UTF-8: "一键买枪键位设置" starts with D2 BB.
    EXPECT_NE(actions.find("\"\xD2\xBB\xBC\xFC"), std::string::npos);
}

TEST(SaveScripts, MissingShellFolderIsCreated) {
    TempFolder folder;
    SaveScripts(folder.path(), DefaultChoices());
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), test::DefaultActionListBytes());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"autoexec.cfg", "gfx", "tavrik.cfg"}));
    EXPECT_EQ(folder.Entries(u"/gfx/shell"), std::vector<std::string>{"kb_act.lst"});
}

TEST(SaveScripts, ReadOnlyAutoexecAndActionListAreReplaced) {
    TempFolder folder;
    folder.Write(u"/autoexec.cfg", "old");
    folder.Write(u"/gfx/shell/kb_act.lst", "old");
    MakeReadOnly(folder, u"/autoexec.cfg");
    MakeReadOnly(folder, u"/gfx/shell/kb_act.lst");
    SaveScripts(folder.path(), DefaultChoices());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), test::kAutoexecBytes);
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), test::DefaultActionListBytes());
}

void ExpectWriteError(const std::function<void()>& save, const std::u16string& path) {
    try {
        save();
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileAction::Write);
        EXPECT_TRUE(error.path() == path);
        EXPECT_TRUE(error.code());
    }
}

TEST(SaveScripts, ReadOnlyScriptFileStopsTheSaveBeforeAnyWrite) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "// mine\r\n");
    folder.Write(u"/autoexec.cfg", "bind x kill\r\n");
    folder.Write(u"/gfx/shell/kb_act.lst", "old list");
    MakeReadOnly(folder, u"/tavrik.cfg");
    ExpectWriteError([&] { SaveScripts(folder.path(), DefaultChoices()); },
                     folder.File(u"/tavrik.cfg"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "// mine\r\n");
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "bind x kill\r\n");
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), "old list");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"autoexec.cfg", "gfx", "tavrik.cfg"}));
}

TEST(SaveScripts, UnwritableAutoexecKeepsTheScriptFileAndLeavesTheActionList) {
    TempFolder folder;
    fs::create_directories(folder.Native(u"/autoexec.cfg"));  // a folder cannot be replaced
    ExpectWriteError([&] { SaveScripts(folder.path(), DefaultChoices()); },
                     folder.File(u"/autoexec.cfg"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), test::DefaultScriptFileBytes());
    EXPECT_FALSE(folder.Exists(u"/gfx"));
}

TEST(SaveScripts, ShellPathThatIsAFileFailsOnTheActionList) {
    TempFolder folder;
    folder.Write(u"/gfx", "not a folder");
    ExpectWriteError([&] { SaveScripts(folder.path(), DefaultChoices()); },
                     folder.File(u"/gfx/shell/kb_act.lst"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), test::DefaultScriptFileBytes());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), test::kAutoexecBytes);
    EXPECT_EQ(folder.Read(u"/gfx"), "not a folder");
}

TEST(SaveScripts, ChoiceOutsideItsCategoryWritesNothing) {
    TempFolder folder;
    ScriptChoices choices = DefaultChoices();
    choices.slots[3][4] = 12;
    EXPECT_THROW(SaveScripts(folder.path(), choices), std::out_of_range);
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace tavrik
