#include "scripts/script_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "script_test_support.h"
#include "scripts/buy_catalogue.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

using test::Lines;
using test::NoSlotsNoToggles;
using test::OnlyRow;

// The lines after the seven state lines.
std::vector<std::u16string> AliasLines(const ScriptChoices& choices) {
    // Every row writes a state line whether it is active or not, so the aliases begin at the same
    // place for all choices. Lines also checks that the text ends with CR LF.
    std::vector<std::u16string> lines = Lines(ScriptFileText(choices));
    EXPECT_GE(lines.size(), 7u);
    return {lines.begin() + 7, lines.end()};
}

// These two aliases come first even when no slot is active. Each slot alias ends by calling
// mcancel, which runs xcancel twice.
const std::u16string kMcancel = u"alias mcancel \"xcancel; xcancel\"";
const std::u16string kXcancel =
    u"alias xcancel \"slot10; wait; wait; slot10; wait; wait; slot10; slot10\"";
// The release half of a slot key: the console runs the "-" alias when a key bound to the "+" alias
// is let go. A single character is enough for the number, since the rows give only 1 to 7.
std::u16string Release(char16_t n) {
    return u"alias -kb" + std::u16string(1, n) + u" \"mcancel;slot10; wait; wait; slot10;\"";
}
// What weapon 11 expands to: the menu steps for the weapon, then "buy;menuselect 6;" for its
// ammunition.
const std::u16string kAwp = u"buy;menuselect 4;menuselect 6;buy;menuselect 6;";
const std::u16string kCross = u"alias cross \"adjust_crosshair\"";

struct ScriptCase {
    const char* name;
    ScriptChoices choices;
    std::vector<std::u16string> aliasLines;
};

std::vector<ScriptCase> ScriptCases() {
    std::vector<ScriptCase> cases;
    cases.push_back({"no active slot and no toggle", NoSlotsNoToggles(), {kMcancel, kXcancel}});
    {
        // Slot numbers follow the rows, not the count of active slots.
        ScriptChoices choices = NoSlotsNoToggles();
        // Row 1 holds 1 0 2 5 0 after the enabled column. Weapon 1 gives "menuselect 3;menuselect
        // 1" and its ammunition, the 0 adds nothing, the 2 gives "buyequip;menuselect 2", and the
        // 5 gives the two steps 4 and 3. The closing mcancel follows.
        choices.slots[1][kEnabledColumn] = 1;
        choices.slots[4][kEnabledColumn] = 2;  // greyed counts as enabled
        cases.push_back({"rows 1 and 4 active",
                         choices,
                         {kMcancel, kXcancel,
                          u"alias +kb2 \"buy;menuselect 3;menuselect 1;buy;menuselect 6;"
                          u"buyequip;menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;"
                          u"mcancel;\"",
                          Release(u'2'),
                          u"alias +kb5 \"buy;menuselect 4;menuselect 3;buy;menuselect 6;"
                          u"buyequip;menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;"
                          u"mcancel;\"",
                          Release(u'5')}});
    }
    {
        ScriptChoices choices = NoSlotsNoToggles();
        choices.slots[0] = {1, 0, 0, 0, 0, 0};  // ticked but buys nothing
        choices.slots[6] = {1, 11, 0, 0, 0, 0};
        cases.push_back(
            {"ticked row with nothing chosen gets no alias",
             choices,
             {kMcancel, kXcancel, u"alias +kb7 \"" + kAwp + u"mcancel;\"", Release(u'7')}});
    }
    {
        ScriptChoices choices = NoSlotsNoToggles();
        // Read by column: 8 gives the weapon and ammunition steps, 3 the pistol with
        // "buy;menuselect 7", 1 gives "buyequip;menuselect 1", 11 the equipment steps 3, 3 and 5,
        // and the last 3 gives steps 6 and 7.
        choices.slots[2] = {1, 8, 3, 1, 11, 3};
        cases.push_back({"all five choices in column order",
                         choices,
                         {kMcancel, kXcancel,
                          u"alias +kb3 \"buy;menuselect 4;menuselect 3;buy;menuselect 6;"
                          u"buy;menuselect 1;menuselect 3;buy;menuselect 7;buyequip;menuselect 1;"
                          u"buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;"
                          u"buyequip;menuselect 6;buyequip;menuselect 7;mcancel;\"",
                          Release(u'3')}});
    }
    {
        ScriptChoices choices = NoSlotsNoToggles();
        choices.crosshair = true;
        cases.push_back({"only crosshair, no slot", choices, {kMcancel, kXcancel, kCross}});
        // The crosshair toggle is still on from the case before, so this one fixes the order: slot
        // aliases first, toggle aliases after them.
        choices.slots[6][kEnabledColumn] = 1;
        cases.push_back({"only crosshair after a slot",
                         choices,
                         {kMcancel, kXcancel,
                          u"alias +kb7 \"" + kAwp +
                              u"buyequip;menuselect 2;buyequip;menuselect 4;buyequip;menuselect 3;"
                              u"mcancel;\"",
                          Release(u'7'), kCross}});
    }
    {
        ScriptChoices choices = NoSlotsNoToggles();
        choices.duckJump = true;
        cases.push_back({"only duck-jump",
                         choices,
                         {kMcancel, kXcancel, u"alias +cjump \"+jump;wait;+duck\"",
                          u"alias -cjump \"-jump;wait;-duck\""}});
    }
    {
        ScriptChoices choices = NoSlotsNoToggles();
        // Each toggle has an alias for the key and two helpers that point it at each other.
        // Pressing fps runs fpson, which shows the rate and makes the next press run fpsoff.
        choices.fps = choices.walkRun = true;
        cases.push_back(
            {"fps and walk/run",
             choices,
             {kMcancel, kXcancel, u"alias fps \"fpson\"",
              u"alias fpson \"cl_showfps 1; alias fps fpsoff\"",
              u"alias fpsoff \"cl_showfps 0; alias fps fpson\"", u"alias walk_t \"walk_on\"",
              u"alias walk_on \"alias walk_t walk_off; +speed; developer 1; echo Walking enabled; "
              u"developer 0\"",
              u"alias walk_off \"alias walk_t walk_on; -speed; developer 1; echo Running "
              u"enabled; developer 0\""}});
    }
    return cases;
}

TEST(ScriptFile, AliasesFollowActiveSlotsByRowAndTheTogglesThatAreOn) {
    for (const ScriptCase& c : ScriptCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AliasLines(c.choices), c.aliasLines);
    }
}

TEST(ScriptFile, InactiveRowsKeepTheirStateLines) {
    ScriptChoices choices = NoSlotsNoToggles();
    // Unticked, yet with a value in every other column: all of them must stay in the state line,
    // so that the player's selection is not lost while the row is off.
    choices.slots[3] = {0, 16, 6, 2, 11, 3};
    const std::u16string text = ScriptFileText(choices);
    EXPECT_TRUE(
        text.starts_with(u"// 0 0 3 0 0 0\r\n// 0 1 0 2 5 0\r\n// 0 6 0 2 5 0\r\n"
                         u"// 0 16 6 2 11 3\r\n// 0 8 0 2 5 0\r\n// 0 9 0 2 5 0\r\n"
                         u"// 0 11 0 2 5 0\r\n" +
                         kMcancel + u"\r\n"));
    // Seven state lines and the two cancel aliases; the unticked rows add nothing more.
    EXPECT_EQ(Lines(text).size(), 9u);
}

// The worked example, less the final empty line that the whole-file write adds.
TEST(ScriptFile, DefaultSlotsWithAllTogglesGiveTheKnownScript) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    // The example has 33 lines, of which 32 are compared: 7 state lines, 2 cancel aliases, 14 for
    // seven slots, and 2, 3, 3 and 1 for the toggles.
    std::vector<std::u16string> expected(test::kDefaultScriptFileLines.begin(),
                                         test::kDefaultScriptFileLines.end() - 1);
    EXPECT_EQ(Lines(ScriptFileText(choices)), expected);
}

TEST(ScriptFile, ChoiceOutsideItsCategoryIsRefused) {
    // The weapon limit depends on the version: 17 is refused for Older but is a weapon in Cs16,
    // where 19 is still accepted and 20 is not.
    SlotRow row = {1, 17, 0, 0, 0, 0};
    EXPECT_THROW(BuyBody(row, GameVersion::Older), std::out_of_range);
    EXPECT_EQ(BuyBody(row, GameVersion::Cs16), u"famas;primammo;mcancel;");
    row = {1, 20, 0, 0, 0, 0};
    EXPECT_THROW(BuyBody(row, GameVersion::Cs16), std::out_of_range);
    // A negative number must be refused as well, in either version, and in a column other than the
    // weapon.
    row = {1, 0, 0, 0, -1, 0};
    EXPECT_THROW(BuyBody(row, GameVersion::Older), std::out_of_range);
    EXPECT_THROW(BuyBody(row, GameVersion::Cs16), std::out_of_range);
    // Zero in the weapon column is valid and adds no commands, so the body starts directly with
    // the pistol.
    row = {1, 0, 3, 0, 0, 0};
    EXPECT_EQ(BuyBody(row, GameVersion::Older),
              u"buy;menuselect 1;menuselect 3;buy;menuselect 7;mcancel;");
}

// All five choices in column order, in 1.6: the commands joined as the menu sequences are.
TEST(ScriptFile, A16SlotJoinsTheItemCommandsInColumnOrder) {
    EXPECT_EQ(
        BuyBody({1, 8, 6, 2, 8, 3}, GameVersion::Cs16),
        u"m4a1;primammo;fn57;secammo;vesthelm;hegren;flash;flash;sgren;defuser;nvgs;mcancel;");
}

// The game refuses the shield, without a word, to one who holds the Dual Elites: the pistol is
// bought first, so that a counter-terrorist who picked up Elites drops them for the slot's pistol
// and then gets the shield.
TEST(ScriptFile, A16ShieldIsBoughtAfterThePistol) {
    const std::u16string_view pistols[] = {u"",
                                           u"usp;secammo;",
                                           u"glock;secammo;",
                                           u"deagle;secammo;",
                                           u"p228;secammo;",
                                           u"elites;secammo;",
                                           u"fn57;secammo;"};
    for (int secondary = 0; secondary < 7; ++secondary) {
        SCOPED_TRACE(secondary);
        const SlotRow row = {1, kShieldIndex, static_cast<std::int16_t>(secondary), 2, 5, 1};
        EXPECT_EQ(
            BuyBody(row, GameVersion::Cs16),
            std::u16string(pistols[secondary]) + u"shield;vesthelm;hegren;flash;defuser;mcancel;");
    }
    EXPECT_EQ(BuyBody({1, kShieldIndex, 6, 2, 8, 3}, GameVersion::Cs16),
              u"fn57;secammo;shield;vesthelm;hegren;flash;flash;sgren;defuser;nvgs;mcancel;");
    // Older versions sell no shield.
    EXPECT_THROW(BuyBody({1, kShieldIndex, 6, 0, 0, 0}, GameVersion::Older), std::out_of_range);
}

}  // namespace
}  // namespace tavrik
