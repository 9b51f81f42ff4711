// What the script editor opens with: slots from the state lines, toggles from the aliases.

#include "scripts/script_choices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/gbk_text.h"
#include "scripts/save_scripts.h"
#include "temp_folder.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

using test::TempFolder;

// The order is duck-jump, FPS, walk/run, crosshair. The expected arrays in this file depend on it,
// so a change here must be made there too.
std::array<bool, 4> Toggles(const ScriptChoices& choices) {
    return {choices.duckJump, choices.fps, choices.walkRun, choices.crosshair};
}

// Seven lines, one for each slot row, starting with the enabled column. The last row is unticked,
// which sets these rows apart from the defaults, where all seven are ticked.
const std::u16string kStateLines =
    u"// 1 0 3 0 0 0\r\n// 1 1 0 2 5 0\r\n// 1 6 0 2 5 0\r\n// 1 7 0 2 5 0\r\n"
    u"// 1 8 0 2 5 0\r\n// 1 9 0 2 5 0\r\n// 0 11 0 2 5 0\r\n";

TEST(LoadScriptChoices, EachToggleIsOnExactlyWhenTheFileDefinesItsAlias) {
    struct Case {
        const char* what;
        std::u16string aliases;  // after the state lines
        std::array<bool, 4> toggles;
    } cases[] = {
        {"state lines alone", u"", {false, false, false, false}},
        {"the FPS toggle alone",
         u"alias fps \"fpson\"\r\nalias fpson \"cl_showfps 1; alias fps fpsoff\"\r\n",
         {false, true, false, false}},
        {"duck-jump and crosshair",
         u"alias +cjump \"+jump;wait;+duck\"\r\nalias -cjump \"-jump;wait;-duck\"\r\n"
         u"alias cross \"adjust_crosshair\"\r\n",
         {true, false, false, true}},
        {"written by hand: case and blanks as the console takes them",
         u"  ALIAS  Walk_T \"walk_on\"\r\n\talias\tcross\t\"adjust_crosshair\"\r\n",
         {false, false, true, true}},
        {"only the key alias counts, not its helpers",
         u"alias fpson \"cl_showfps 1\"\r\nalias -cjump \"-jump\"\r\nalias walk_on \"+speed\"\r\n",
         {false, false, false, false}},
        {"several commands on a line, a quoted name",
         u"alias fps \"fpson\"; alias \"Cross\" \"adjust_crosshair\"\r\n",
         {false, true, false, true}},
        {"after a lone CR, the last line without line end",
         u"echo hi\ralias walk_t \"walk_on\"\r\nalias +cjump \"+jump\"",
         {true, false, true, false}},
        {"inside a quoted text or after a comment: no command",
         u"bind k \"alias fps fpson\"\r\necho \"; alias cross x\"\r\nrate 1 // ; alias walk_t "
         u"x\r\n",
         {false, false, false, false}},
        {"a comment defines nothing",
         u"// alias fps \"fpson\"\r\nalias crossx \"x\"\r\n",
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/tavrik.cfg", EncodeGbkStrict(kStateLines + c.aliases + u"\r\n"));
        const ScriptChoices loaded = LoadScriptChoices(folder.Path(), {GameVersion::Older});
        EXPECT_EQ(Toggles(loaded), c.toggles);
        EXPECT_EQ(loaded.slots, LoadSlots(folder.Path(), GameVersion::Older));
        EXPECT_EQ(loaded.slots[6][kEnabledColumn], 0);
    }
}

TEST(LoadScriptChoices, NoScriptFileGivesTheDefaultsWithEveryToggleOn) {
    TempFolder folder;
    const ScriptChoices loaded = LoadScriptChoices(folder.Path(), {GameVersion::Cs16});
    EXPECT_EQ(loaded.slots, DefaultSlots());
    EXPECT_EQ(Toggles(loaded), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(LoadScriptChoices, WhatASaveWroteReadsBackAsItWasChosen) {
    for (GameVersion version : {GameVersion::Older, GameVersion::Cs16}) {
        for (int pattern = 0; pattern < 16; ++pattern) {
            ScriptChoices chosen;
            chosen.slots = DefaultSlots();
            chosen.slots[4] = {1, 16, 6, 2, 11, 3};
            if (version == GameVersion::Cs16)
                chosen.slots[5] = {1, 19, 6, 2, 11, 3};  // the shield
            chosen.duckJump = (pattern & 1) != 0;
            chosen.fps = (pattern & 2) != 0;
            chosen.walkRun = (pattern & 4) != 0;
            chosen.crosshair = (pattern & 8) != 0;
            TempFolder folder;
            SaveScripts(folder.Path(), chosen, {version});
            const ScriptChoices loaded = LoadScriptChoices(folder.Path(), {version});
            EXPECT_EQ(Toggles(loaded), Toggles(chosen)) << pattern;
            EXPECT_EQ(loaded.slots, chosen.slots) << pattern;
        }
    }
}

// A script saved in a 1.6 folder with a 1.6 weapon, read where the game is older (the player
// copied the folder, or put back an older release): the defaults, as for any row the editor
// cannot show.
TEST(LoadScriptChoices, A16WeaponInAnOlderFolderGivesTheDefaults) {
    ScriptChoices chosen;
    chosen.slots = DefaultSlots();
    chosen.slots[2] = {1, 17, 0, 2, 5, 0};
    TempFolder folder;
    SaveScripts(folder.Path(), chosen, {GameVersion::Cs16});
    EXPECT_EQ(LoadScriptChoices(folder.Path(), {GameVersion::Cs16}).slots, chosen.slots);
    EXPECT_EQ(LoadScriptChoices(folder.Path(), {GameVersion::Older}).slots, DefaultSlots());
}

}  // namespace
}  // namespace tavrik
