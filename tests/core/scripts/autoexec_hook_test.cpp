// autoexec.cfg through a save and through switching the scripts off: the player's lines keep
// their bytes, and only the line that runs the script file comes and goes.

#include "scripts/autoexec_hook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scripts/save_scripts.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Ends in CR LF, so an added line follows directly and expected texts can be formed by simple
// joining.
const std::string kRates =
    "rate \"25000\"\r\ncl_updaterate \"101\"\r\ncl_cmdrate \"101\"\r\nfps_max \"100\"\r\n";

// The slots have to be filled in explicitly. What is chosen matters little here, as these tests
// look at autoexec.cfg only.
ScriptChoices DefaultChoices() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    return choices;
}

// Looks at the owner's write bit alone, the one MakeReadOnly takes away.
bool Writable(const TempFolder& folder, std::u16string_view file) {
    return (fs::status(folder.Native(file)).permissions() & fs::perms::owner_write) !=
           fs::perms::none;
}

// Replaces the whole set of permissions, so no write bit of any kind remains. The tests use this
// as a marker: a file that is still read-only afterwards was not written again.
void MakeReadOnly(const TempFolder& folder, std::u16string_view file) {
    fs::permissions(folder.Native(file), fs::perms::owner_read, fs::perm_options::replace);
}

// Each build's console: GoldSrc reads a lone CR as a blank, Xash3D as a line end.
TEST(ScriptFileRuns, EveryFormTheConsoleRunsAndNoneItDoesNot) {
    // One text with the expected answer for each console. The two differ where a lone CR stands:
    // in "exec CR tavrik.cfg" GoldSrc sees two words of one command and runs the file, while
    // Xash3D sees two commands and does not. With the CR between fps_max and exec it is the other
    // way round.
    struct Case {
        std::string_view text;
        bool goldSrc;
        bool xash3d;
    } cases[] = {
        {"exec tavrik.cfg", true, true},
        {"  EXEC Tavrik.CFG\t", true, true},
        {"exec  tavrik.cfg ", true, true},
        {"exec \"tavrik.cfg\"", true, true},
        {"\"exec\" tavrik.cfg", true, true},
        {"exec tavrik.cfg // the buy scripts", true, true},
        {"exec tavrik.cfg;", true, true},
        {"rate 25000; exec tavrik.cfg", true, true},
        {"rate 25000;exec tavrik.cfg;fps_max 101", true, true},
        {"fps_max \"101\"\r\nexec tavrik.cfg\r\n", true, true},
        {"bind \"k\" \"+kb1\"\nexec tavrik.cfg", true, true},
        // Not run: commented out, inside a quoted text, other words, too long to run.
        {"// exec tavrik.cfg", false, false},
        {"rate 1 // ; exec tavrik.cfg", false, false},
        {"echo \"; exec tavrik.cfg\"", false, false},
        {"bind k \"exec tavrik.cfg\"", false, false},
        {"exec tavrik", false, false},
        {"exec tavrik.cfg now", false, false},
        {"exec userconfig.cfg", false, false},
        {"exectavrik.cfg", false, false},
        {"", false, false},
        // A lone CR: one command to GoldSrc, two to Xash3D.
        {"fps_max \"101\"\rexec tavrik.cfg\r\n", false, true},
        {"exec tavrik.cfg\rrate 1", false, true},
        {"exec\rtavrik.cfg", true, false},
        {"exec tavrik.cfg\r", true, true},
    };
    for (const auto& c : cases) {
        // The text is parsed once and gives both answers, so a caller can tell for which console
        // the line is still needed.
        const ScriptRuns runs = ScriptFileRuns(c.text);
        EXPECT_EQ(runs.goldSrc, c.goldSrc) << c.text;
        EXPECT_EQ(runs.xash3d, c.xash3d) << c.text;
    }
    // 4 + 1020 + 10 characters make a command of 1034. Extra blanks alone do no harm, as an
    // earlier case shows; here it is the length that keeps GoldSrc from running it.
    std::string tooLong = "exec" + std::string(1020, ' ') + "tavrik.cfg";
    EXPECT_FALSE(ScriptFileRuns(tooLong).goldSrc);
}

TEST(AutoexecHook, ASaveKeepsEveryLineAndAddsTheExecLineOnlyWhenMissing) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // nothing: no autoexec.cfg
        std::string after;
    } cases[] = {
        {"no file: the single line", std::nullopt, "exec tavrik.cfg\r\n"},
        {"empty file", "", "exec tavrik.cfg\r\n"},
        {"the player's rates", kRates, kRates + "exec tavrik.cfg\r\n"},
        {"no line end after the last line, nor after the exec line",
         "rate \"25000\"\r\nfps_max \"100\"",
         "rate \"25000\"\r\nfps_max \"100\"\r\nexec tavrik.cfg"},
        {"LF line ends are kept", "rate 25000\nbind \"x\" \"kill\"\n",
         "rate 25000\nbind \"x\" \"kill\"\nexec tavrik.cfg\r\n"},
        {"a comment does not run it", "// exec tavrik.cfg\r\n",
         "// exec tavrik.cfg\r\nexec tavrik.cfg\r\n"},
        {"already there in another case", kRates + "  Exec Tavrik.cfg\r\nbind \"k\" \"+kb1\"\r\n",
         kRates + "  Exec Tavrik.cfg\r\nbind \"k\" \"+kb1\"\r\n"},
        {"already there as the last line without line end", "rate 25000\r\nexec tavrik.cfg",
         "rate 25000\r\nexec tavrik.cfg"},
        {"run from among other commands", "rate 25000; exec \"tavrik.cfg\" // scripts\r\n",
         "rate 25000; exec \"tavrik.cfg\" // scripts\r\n"},
        {"an LF after a last line that ends in a lone CR, which the exec line ends in",
         "rate 1\r\nfps_max \"101\"\r", "rate 1\r\nfps_max \"101\"\r\nexec tavrik.cfg\r"},
        {"a lone CR before it: GoldSrc would not run it", "fps_max \"101\"\rexec tavrik.cfg\r\n",
         "fps_max \"101\"\rexec tavrik.cfg\r\nexec tavrik.cfg\r\n"},
        {"bytes of another encoding", "echo \"\xe4\xbd\xa0\xe5\xa5\xbd\"\r\n\xff\xfe\r\n",
         "echo \"\xe4\xbd\xa0\xe5\xa5\xbd\"\r\n\xff\xfe\r\nexec tavrik.cfg\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.before)
            folder.Write(u"/autoexec.cfg", *c.before);
        SaveScripts(folder.Path(), DefaultChoices());
        EXPECT_EQ(folder.Read(u"/autoexec.cfg"), c.after);
        // A second save finds the line and does not write the file at all.
        MakeReadOnly(folder, u"/autoexec.cfg");
        SaveScripts(folder.Path(), DefaultChoices());
        EXPECT_EQ(folder.Read(u"/autoexec.cfg"), c.after);
        EXPECT_FALSE(Writable(folder, u"/autoexec.cfg"));
    }
}

TEST(AutoexecUnhook, OnlyTheLinesThatRunTheScriptFileGo) {
    struct Case {
        const char* what;
        std::string before;
        std::optional<std::string> after;  // nothing: the file is deleted
    } cases[] = {
        {"the tool's line alone", "exec tavrik.cfg\r\n", std::nullopt},
        {"blank lines count as nothing", "\r\n  \r\nexec tavrik.cfg\r\n\t\r\n", std::nullopt},
        {"the player's rates stay", kRates + "exec tavrik.cfg\r\n", kRates},
        {"every line end kept as it was", "rate 1\nexec tavrik.cfg\r\nfps_max 100",
         "rate 1\nfps_max 100"},
        {"every running line, whatever its case; the last line keeps having no line end",
         "EXEC tavrik.cfg\r\nrate 1\r\nexec tavrik.cfg", "rate 1"},
        {"a last line that goes with a lone CR leaves one", "rate 1\nexec tavrik.cfg\r",
         "rate 1\r"},
        {"a last line that goes with its LF leaves the line end before it",
         "rate 1\r\nexec tavrik.cfg\n", "rate 1\r\n"},
        {"a comment is kept", "// exec tavrik.cfg\r\nexec tavrik.cfg\r\n",
         "// exec tavrik.cfg\r\n"},
        {"out of a line of several commands, with its ';'", "rate 25000; exec tavrik.cfg\r\n",
         "rate 25000\r\n"},
        {"the first of several", "exec tavrik.cfg; rate 25000\r\n", " rate 25000\r\n"},
        {"one in the middle", "rate 1;exec tavrik.cfg;fps_max 101\r\n", "rate 1;fps_max 101\r\n"},
        {"quoted, any case and blanks", kRates + "  EXEC   \"Tavrik.cfg\"  \r\n", kRates},
        {"its comment stays", "rate 1\r\nexec tavrik.cfg // buy scripts\r\n",
         "rate 1\r\n // buy scripts\r\n"},
        {"the rest of the line before a comment stays", "rate 1; exec tavrik.cfg // x\n",
         "rate 1 // x\n"},
        {"every such command, a line left with ';' alone goes",
         "exec tavrik.cfg;;exec tavrik.cfg\r\nrate 1\r\n", "rate 1\r\n"},
        {"after a lone CR", "fps_max 101\rexec tavrik.cfg\r\n", "fps_max 101\r\n"},
        {"a quoted one is no command", "bind k \"exec tavrik.cfg\"\r\nexec tavrik.cfg\r\n",
         "bind k \"exec tavrik.cfg\"\r\n"},
        {"nothing runs it: untouched", kRates + "exec userconfig.cfg\r\n",
         kRates + "exec userconfig.cfg\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/autoexec.cfg", c.before);
        UnhookScriptFile(folder.Path());
        ASSERT_EQ(folder.Exists(u"/autoexec.cfg"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(folder.Read(u"/autoexec.cfg"), *c.after);
        }
    }
}

TEST(AutoexecUnhook, ReadOnlyFilesAreRewrittenOrDeletedAndUntouchedOnesStayReadOnly) {
    TempFolder folder;
    folder.Write(u"/autoexec.cfg", kRates + "exec tavrik.cfg\r\n");
    MakeReadOnly(folder, u"/autoexec.cfg");
    UnhookScriptFile(folder.Path());
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), kRates);
    EXPECT_TRUE(Writable(folder, u"/autoexec.cfg"));

    MakeReadOnly(folder, u"/autoexec.cfg");
    UnhookScriptFile(folder.Path());  // nothing left to remove
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), kRates);
    EXPECT_FALSE(Writable(folder, u"/autoexec.cfg"));

    TempFolder only;
    only.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    MakeReadOnly(only, u"/autoexec.cfg");
    UnhookScriptFile(only.Path());
    EXPECT_FALSE(only.Exists(u"/autoexec.cfg"));
}

TEST(AutoexecUnhook, MissingFileOrFolderInItsPlaceIsLeftAlone) {
    TempFolder folder;
    UnhookScriptFile(folder.Path());
    EXPECT_TRUE(folder.Entries().empty());
    fs::create_directory(folder.Native(u"/autoexec.cfg"));
    UnhookScriptFile(folder.Path());
    EXPECT_TRUE(fs::is_directory(folder.Native(u"/autoexec.cfg")));
}

// A save and then "停止启用脚本" give back the player's file byte for byte, however its last line
// ends; saving again hooks it as the first save did.
TEST(AutoexecHook, SwitchingOffAndSavingAgainGivesBackTheSameFile) {
    const std::string lines[] = {"rate 25000", "rate 25000\r\nfps_max 101",
                                 "rate 25000\nfps_max 101", "bind \"k\" \"+kb1\"; rate 1"};
    const char* ends[] = {"", "\n", "\r\n", "\r"};
    for (const std::string& text : lines) {
        for (const char* end : ends) {
            const std::string player = text + end;
            SCOPED_TRACE(::testing::PrintToString(player));
            TempFolder folder;
            folder.Write(u"/autoexec.cfg", player);
            SaveScripts(folder.Path(), DefaultChoices());
            const std::string hooked = folder.Read(u"/autoexec.cfg");
            EXPECT_TRUE(ScriptFileRuns(hooked).Everywhere());
            EXPECT_EQ(hooked, HookedAutoexec(player));
            UnhookScriptFile(folder.Path());
            EXPECT_EQ(folder.Read(u"/autoexec.cfg"), player);
            EXPECT_EQ(UnhookAutoexec(hooked).bytes, player);
            SaveScripts(folder.Path(), DefaultChoices());
            EXPECT_EQ(folder.Read(u"/autoexec.cfg"), hooked);
        }
    }
}

}  // namespace
}  // namespace tavrik
