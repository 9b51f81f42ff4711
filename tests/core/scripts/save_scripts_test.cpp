#include "scripts/save_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "file_error_expect.h"
#include "files/file_error.h"
#include "files/game_build.h"
#include "files/gbk_text.h"
#include "scripts/action_list.h"
#include "temp_folder.h"
#include "text_checks.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Sets only the slots and leaves the toggles at their initial values, which are on: the known
// files compared against below contain the aliases of all four.
ScriptChoices DefaultChoices() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    return choices;
}

// Replacing the permissions, instead of adding to them, is what takes the owner's write bit away.
void MakeReadOnly(const TempFolder& folder, std::u16string_view relative) {
    fs::permissions(folder.Native(relative), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
}

TEST(SaveScripts, DefaultSlotsWithAllTogglesWriteTheThreeKnownFiles) {
    TempFolder folder;
    // An earlier list of standard entries only: nothing of it is carried over.
    folder.Write(u"/gfx/shell/kb_act.lst", "\"buy\" \"Buy Menu\"\r\n");
    folder.Write(u"/tavrik.cfg", "// 0 0 0 0 0 0\r\nalias mine \"say hi\"\r\n");
    SaveScripts(folder.Path(), DefaultChoices());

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
    SaveScripts(folder.Path(), DefaultChoices());
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), test::DefaultActionListBytes());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"autoexec.cfg", "gfx", "tavrik.cfg"}));
    EXPECT_EQ(folder.Entries(u"/gfx/shell"), std::vector<std::string>{"kb_act.lst"});
}

TEST(SaveScripts, ReadOnlyAutoexecAndActionListAreRewrittenKeepingThePlayersLines) {
    TempFolder folder;
    folder.Write(u"/autoexec.cfg", "rate \"25000\"");
    folder.Write(u"/gfx/shell/kb_act.lst", "\"+voicerecord\"\t\"Use voice communication\"");
    MakeReadOnly(folder, u"/autoexec.cfg");
    MakeReadOnly(folder, u"/gfx/shell/kb_act.lst");
    SaveScripts(folder.Path(), DefaultChoices());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "rate \"25000\"\r\nexec tavrik.cfg");
    std::string list = test::DefaultActionListBytes();
    list.insert(list.size() - 2, "\"+voicerecord\"\t\"Use voice communication\"\r\n");
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), list);
    for (std::u16string_view file : {u"/autoexec.cfg", u"/gfx/shell/kb_act.lst"})
        EXPECT_NE(fs::status(folder.Native(file)).permissions() & fs::perms::owner_write,
                  fs::perms::none);
}

void ExpectWriteError(const std::function<void()>& save, const std::u16string& path) {
    test::ExpectFileError(save, FileAction::Write, path);
}

TEST(SaveScripts, ReadOnlyScriptFileStopsTheSaveBeforeAnyWrite) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "// mine\r\n");
    folder.Write(u"/autoexec.cfg", "bind x kill\r\n");
    folder.Write(u"/gfx/shell/kb_act.lst", "old list");
    MakeReadOnly(folder, u"/tavrik.cfg");
    ExpectWriteError([&] { SaveScripts(folder.Path(), DefaultChoices()); },
                     folder.File(u"/tavrik.cfg"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "// mine\r\n");
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "bind x kill\r\n");
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), "old list");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"autoexec.cfg", "gfx", "tavrik.cfg"}));
}

TEST(SaveScripts, UnwritableAutoexecKeepsTheScriptFileAndLeavesTheActionList) {
    TempFolder folder;
    fs::create_directories(folder.Native(u"/autoexec.cfg"));  // a folder cannot be replaced
    ExpectWriteError([&] { SaveScripts(folder.Path(), DefaultChoices()); },
                     folder.File(u"/autoexec.cfg"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), test::DefaultScriptFileBytes());
    EXPECT_FALSE(folder.Exists(u"/gfx"));
}

TEST(SaveScripts, ShellPathThatIsAFileFailsOnTheActionList) {
    TempFolder folder;
    folder.Write(u"/gfx", "not a folder");
    ExpectWriteError([&] { SaveScripts(folder.Path(), DefaultChoices()); },
                     folder.File(u"/gfx/shell/kb_act.lst"));
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), test::DefaultScriptFileBytes());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), test::kAutoexecBytes);
    EXPECT_EQ(folder.Read(u"/gfx"), "not a folder");
}

TEST(SaveScripts, ChoiceOutsideItsCategoryWritesNothing) {
    TempFolder folder;
    ScriptChoices choices = DefaultChoices();
    choices.slots[3][4] = 12;
    EXPECT_THROW(SaveScripts(folder.Path(), choices), std::out_of_range);
    EXPECT_TRUE(folder.Entries().empty());
}

// A made-up list in the style the game ships in later versions: voice, command menu, autobuy.
const std::string kStockList =
    "\"blank\"\t\t\"==========================\"\r\n\"blank\"\t\t\"Movement\"\r\n"
    "\"blank\"\t\t\"==========================\"\r\n\"+forward\"\t\t\"Move forward\"\r\n"
    "\"+back\"\t\t\"Move back\"\r\n\"+jump\"\t\t\"Jump\"\r\n\"+duck\"\t\t\"Duck\"\r\n"
    "\"blank\"\t\t\"Communication\"\r\n\"+voicerecord\"\t\t\"Use voice communication\"\r\n"
    "\"messagemode\"\t\t\"Chat message\"\r\n\"+commandmenu\"\t\t\"Command menu\"\r\n"
    "\"blank\"\t\t\"Combat\"\r\n\"+attack\"\t\t\"Fire\"\r\n\"buy\"\t\t\"Buy menu\"\r\n"
    "\"autobuy\"\t\t\"Automatic buy\"\r\n\"rebuy\"\t\t\"Rebuy previous\"\r\n"
    "\"cheer\"\t\t\"Cheer\"\r\n\"quit\"\t\t\"Quit game\"\r\n";
// What a save carries over of it: the entries the tool does not write, with the headings over them.
const std::string kStockExtras =
    "\"blank\"\t\t\"Communication\"\r\n\"+voicerecord\"\t\t\"Use voice "
    "communication\"\r\n\"+commandmenu\"\t\t\"Command menu\"\r\n"
    "\"blank\"\t\t\"Combat\"\r\n\"autobuy\"\t\t\"Automatic buy\"\r\n"
    "\"rebuy\"\t\t\"Rebuy previous\"\r\n\"cheer\"\t\t\"Cheer\"\r\n";

// The written list with the given lines before its final empty line.
std::string WithCarried(std::string list, const std::string& carried) {
    // Needs a list that ends in CR LF; with fewer than two bytes the position would wrap around
    // and insert would throw.
    list.insert(list.size() - 2, carried);
    return list;
}

// The tool's list with the labels the stock list gives its standard commands: only "buy"'s
// differs ("Buy menu").
std::string WithStockLabels(std::string list) {
    const std::string tools = "\"buy\"                    \"Buy Menu\"";
    const size_t at = list.find(tools);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        list.replace(at + tools.size() - 5, 4, "menu");
    return list;
}

TEST(SaveScripts, ActionListKeepsTheEntriesItDoesNotWriteBeforeItsLastLine) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string after;
    } cases[] = {
        {"no earlier list: the known list", std::nullopt, test::DefaultActionListBytes()},
        {"the tool's own list", test::DefaultActionListBytes(), test::DefaultActionListBytes()},
        {"standard entries only, in the game's own layout",
         "\"blank\"\t\t\"Movement\"\r\n\"+forward\"\t\t\"Move forward\"\r\n\"quit\"\t\"Quit game\"",
         test::DefaultActionListBytes()},
        {"the stock list of a later version", kStockList,
         WithCarried(WithStockLabels(test::DefaultActionListBytes()), kStockExtras)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.before)
            folder.Write(u"/gfx/shell/kb_act.lst", *c.before);
        SaveScripts(folder.Path(), DefaultChoices());
        const std::string written = folder.Read(u"/gfx/shell/kb_act.lst");
        EXPECT_EQ(written, c.after);
        EXPECT_TRUE(written.ends_with("\r\n\r\n"));
        SaveScripts(folder.Path(), DefaultChoices());
        EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), c.after) << "a second save changed it";
    }
    EXPECT_EQ(test::DefaultActionListBytes().size(), 3248u);
}

// A Steam folder's list, read a block at a time: the tool's labels in UTF-8, Steam's tokens kept
// on the standard entries, the player's entries with their LF line ends; as the text read whole
// gives, also where a line end falls across two blocks of the read.
TEST(SaveScripts, ASteamListKeepsItsTokensAndItsLineEnds) {
    const std::string steam =
        "\"blank\"\t\"#Valve_Movement_Title\"\n\"+forward\"\t\"#Valve_Move_Forward\"\n"
        "\"+voicerecord\"\t\"#Valve_Use_Voice_Communication\"\n\"cheer\" \"C\"\r\n";
    constexpr size_t kBlock = 256 * 1024;
    // The last byte of the first block is: nothing of it (a small list); the CR of a comment's
    // CR LF ("// " and the x's before it); the CR of cheer's line.
    const std::string comment = "// " + std::string(kBlock - 4, 'x') + "\r\n";
    const std::string before1 = "// " + std::string(kBlock - 3 - steam.size(), 'x') + "\n";
    for (const std::string& before : {steam, comment + steam, before1 + steam}) {
        SCOPED_TRACE(before.size());
        TempFolder folder;
        std::ofstream(folder.GameRoot() / "steam_api.dll", std::ios::binary) << "stand-in";
        folder.Write(u"/gfx/shell/kb_act.lst", before);
        const std::optional<TextEncoding> labels =
            ActionListEncoding(DetectGameBuild(folder.Path()));
        ASSERT_EQ(labels, TextEncoding::Utf8);
        SaveScripts(folder.Path(), DefaultChoices(), IdentifyGame(folder.Path()));
        const std::string written = folder.Read(u"/gfx/shell/kb_act.lst");
        EXPECT_EQ(written, ActionListBytes(DefaultChoices(), before, labels) + "\r\n");
        EXPECT_TRUE(written.starts_with(test::Utf8(test::kDefaultActionListLines[0]) + "\r\n" +
                                        test::Utf8(test::kDefaultActionListLines[1]) + "\r\n"));
        EXPECT_NE(written.find("\"+forward\"               \"#Valve_Move_Forward\"\r\n"),
                  std::string::npos);
        EXPECT_TRUE(written.ends_with(
            "\"+voicerecord\"\t\"#Valve_Use_Voice_Communication\"\n\"cheer\" \"C\"\r\n\r\n"));
        SaveScripts(folder.Path(), DefaultChoices(), IdentifyGame(folder.Path()));
        EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"), written) << "a second save changed it";
    }
}

TEST(SaveScripts, SavesWithOtherChoicesNeverPileUpTheToolsEntries) {
    TempFolder folder;
    folder.Write(u"/gfx/shell/kb_act.lst", kStockList);
    SaveScripts(folder.Path(), DefaultChoices());

    ScriptChoices fewer = DefaultChoices();
    fewer.fps = fewer.duckJump = false;
    fewer.slots[2][kEnabledColumn] = 0;
    SaveScripts(folder.Path(), fewer);
    const std::string list = folder.Read(u"/gfx/shell/kb_act.lst");
    EXPECT_EQ(list, WithCarried(WithStockLabels(EncodeGbkStrict(ActionListText(fewer)) + "\r\n"),
                                kStockExtras));
    EXPECT_EQ(list.find("\"fps\""), std::string::npos);
    EXPECT_EQ(list.find("\"+kb3\""), std::string::npos);
    EXPECT_EQ(list.find("\"+cjump\""), std::string::npos);

    SaveScripts(folder.Path(), DefaultChoices());
    EXPECT_EQ(folder.Read(u"/gfx/shell/kb_act.lst"),
              WithCarried(WithStockLabels(test::DefaultActionListBytes()), kStockExtras));
}

}  // namespace
}  // namespace tavrik
