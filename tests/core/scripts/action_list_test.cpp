/*
 * Tests the action list at two levels: the text made from a ScriptChoices value, and the bytes
 * that go to disk. ActionListText gives the tool's own entries, and ActionListBytes encodes that
 * text and appends what CarriedActionEntries keeps of an existing list. The first tests compare
 * the text with expected entries from a shared table of cases. The later ones feed in old lists as
 * raw bytes and check which entries, titles and comments survive, in which order and with which
 * bytes. The last test ties both halves together: a command the tool writes must be one that
 * IsToolCommand knows, or it would be carried over and listed twice.
 */
#include "scripts/action_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/gbk_text.h"
#include "script_test_support.h"
#include "text_checks.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

using test::Lines;
using test::NoSlotsNoToggles;
using test::OnlyRow;

// These two lines must match the generated text to the blank, since NewEntries finds its place by
// comparing whole lines.
const std::u16string kBuyStars = u"\"blank\"              \"*****************************\"";
const std::u16string kStandardTitle = u"\"blank\"              \"标准的CS命令\"";

// The entries between the buy-slot title block and the title block of the standard commands.
std::vector<std::u16string> NewEntries(const ScriptChoices& choices) {
    // The text is cut into lines once and all positions are taken from this one vector, so the
    // iterators below stay valid together.
    std::vector<std::u16string> lines = Lines(ActionListText(choices));
    // With fewer than three lines the whole vector is compared, so a short text fails the check
    // with its content shown and no iterator runs past the end.
    EXPECT_EQ(
        lines.size() >= 3 ? std::vector<std::u16string>(lines.begin(), lines.begin() + 3) : lines,
        (std::vector<std::u16string>{kBuyStars, u"\"blank\"              \"一键买枪键位设置\"",
                                     kBuyStars}));
    // Only the middle line of the standard title block is unique enough to search for; the line
    // above it belongs to the same block.
    auto title = std::find(lines.begin(), lines.end(), kStandardTitle);
    EXPECT_NE(title, lines.end());
    // Three lines of the first title block and one frame line must come before the standard title.
    // At index 4 the range is empty, which is the result for no active slot and no toggle; below 4
    // the range would run backwards.
    if (title == lines.end() || title - lines.begin() < 4)
        return {};
    return {lines.begin() + 3, title - 1};
}

const std::u16string kFps = u"\"fps\"             \"查看 FPS\"";

// One set of choices with the entries it must add between the two title blocks. The name goes into
// the trace, so a failure in a loop tells which case it was.
struct ActionCase {
    const char* name;
    ScriptChoices choices;
    std::vector<std::u16string> entries;
};

// Used by two tests: one compares the entries, the other checks that the rest of the list keeps
// its shape whatever was added.
std::vector<ActionCase> ActionCases() {
    std::vector<ActionCase> cases;
    cases.push_back({"nothing active", NoSlotsNoToggles(), {}});
    // Each case starts from a fresh copy with everything off, so a toggle set for one case cannot
    // leak into the next.
    ScriptChoices allToggles = NoSlotsNoToggles();
    allToggles.duckJump = allToggles.fps = allToggles.walkRun = allToggles.crosshair = true;
    cases.push_back(
        {"all toggles, no slot",
         allToggles,
         {kBuyStars, u"\"blank\"              \"其他键位设置\"", kBuyStars,
          u"\"+cjump\"             \"跳 蹲\"", kFps, u"\"walk_t\"             \"切换走或跑\"",
          u"\"cross\"             \"改变准星颜色\""}});
    // The title block over the toggles belongs to duck-jump. With fps alone its entry stands
    // directly after whatever came before, be it the first title block or the last slot.
    ScriptChoices fpsOnly = NoSlotsNoToggles();
    fpsOnly.fps = true;
    cases.push_back({"fps without duck-jump follows the title block", fpsOnly, {kFps}});
    // Only the enabled column is set. The expected label names a rifle, armour and grenades, so
    // the row must still hold its choices while it is switched off. Row 5 gives +kb6, as rows
    // count from 0 and keys from 1.
    fpsOnly.slots[5][kEnabledColumn] = 1;
    cases.push_back({"fps without duck-jump follows the last slot",
                     fpsOnly,
                     {u"\"+kb6\"             \"Bullpup+护甲+头盔+1雷1闪\"", kFps}});
    // A label joins the chosen parts with "+". Nothing precedes the pistol here, so the joining
    // plus must not show at the front.
    cases.push_back({"secondary alone loses the leading plus",
                     OnlyRow(0, {1, 0, 3, 0, 0, 0}),
                     {u"\"+kb1\"             \"Night Hawk\""}});
    // The plus inside this label is part of the armour's own name and must survive the removal of
    // a leading one. The 2 in the first column also shows that an enabled value other than 1
    // counts as active.
    cases.push_back({"armour alone keeps its own plus",
                     OnlyRow(3, {2, 0, 0, 2, 0, 0}),
                     {u"\"+kb4\"             \"护甲+头盔\""}});
    cases.push_back({"equipment alone",
                     OnlyRow(6, {1, 0, 0, 0, 0, 3}),
                     {u"\"+kb7\"             \"拆弹+夜视\""}});
    // The columns after the enabled one are primary, secondary, armour, grenades and equipment,
    // and the label follows that order: 8 is M4A1, 3 Night Hawk, 1 armour, 11 two flashes and a
    // smoke, 3 kit and goggles.
    cases.push_back({"all five choices",
                     OnlyRow(2, {1, 8, 3, 1, 11, 3}),
                     {u"\"+kb3\"             \"M4A1+Night Hawk+护甲+2闪1烟+拆弹+夜视\""}});
    // Keys come from the row and not from a running count: rows 1 and 4 give +kb2 and +kb5 with no
    // renumbering. Row 5 is enabled but has nothing chosen, so it adds no entry.
    ScriptChoices rows = NoSlotsNoToggles();
    rows.slots[1][kEnabledColumn] = 1;
    rows.slots[4][kEnabledColumn] = 1;
    rows.slots[5] = {1, 0, 0, 0, 0, 0};  // ticked, buys nothing
    cases.push_back({"slots numbered by rows",
                     rows,
                     {u"\"+kb2\"             \"SMG(MP5)+护甲+头盔+1雷1闪\"",
                      u"\"+kb5\"             \"M4A1+护甲+头盔+1雷1闪\""}});
    return cases;
}

TEST(ActionList, NewEntriesFollowActiveSlotsByRowAndTheTogglesThatAreOn) {
    for (const ActionCase& c : ActionCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewEntries(c.choices), c.entries);
        // The second title must be absent from the whole text, not just from the part NewEntries
        // cuts out.
        if (!c.choices.duckJump) {
            EXPECT_EQ(ActionListText(c.choices).find(u"其他键位设置"), std::u16string::npos);
        }
    }
}

// The one empty line of the text is after "+mlook"; the file's last one comes from the write.
TEST(ActionList, OnlyMlookIsFollowedByAnEmptyLine) {
    for (const ActionCase& c : ActionCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> lines = Lines(ActionListText(c.choices));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), u""), 1);
        auto empty = std::find(lines.begin(), lines.end(), u"");
        // Stops the test before the step back to the previous line, which needs the empty line not
        // to be the first.
        ASSERT_NE(empty, lines.begin());
        EXPECT_EQ(*(empty - 1), u"\"+mlook\"             \"Mouse look\"");
        EXPECT_EQ(lines.back(), u"\"quit\"                   \"Quit game\"");
        // The distance counts the empty line itself, so 20 means 19 entries after it.
        EXPECT_EQ(lines.end() - empty, 20);  // "+klook" to "quit" after it
    }
}

TEST(ActionList, DefaultSlotsWithAllTogglesGiveTheKnownList) {
    // Only the slots are filled in; the toggles keep their initial values, and the expected list
    // relies on those being on.
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    // The table describes the file, whose closing line end yields one more, empty, element. The
    // text has none yet, so the last element is left out.
    std::vector<std::u16string> expected(test::kDefaultActionListLines.begin(),
                                         test::kDefaultActionListLines.end() - 1);
    EXPECT_EQ(Lines(ActionListText(choices)), expected);
}

TEST(ActionList, ChoiceOutsideItsCategoryIsRefused) {
    // Armour has the indices 0 to 2, so 3 is the first one past the end, and a negative index must
    // be refused as well. The last call takes the highest secondary index, 6, and primary 16, the
    // last one sold before 1.6, to show that the limits do not cut too early.
    EXPECT_THROW(SlotDescription({1, 0, 0, 3, 0, 0}), std::out_of_range);
    EXPECT_THROW(SlotDescription({1, -1, 0, 0, 0, 0}), std::out_of_range);
    EXPECT_EQ(SlotDescription({1, 16, 6, 0, 0, 0}), u"ESM249(SAW)+Five-Seven");
}

TEST(ActionList, CarriesTheEntriesOfCommandsTheToolDoesNotWrite) {
    const std::string voice = "\"+voicerecord\"\t\t\"Use voice communication\"";
    const std::string commandMenu = "\"+commandmenu\"\t\t\"Command menu\"";
    const std::string autobuy = "\"autobuy\"\t\t\"Automatic buy\"";
    const std::string rebuy = "\"rebuy\"\t\t\"Rebuy previous\"";
    const std::string cheer = "\"cheer\"\t\t\"Cheer\"";
    // The existing list goes in as raw bytes and carried holds the expected entries in their old
    // order. In the stock list the "Movement" heading disappears because +forward and +jump are
    // both the tool's, while "Communication" and "Combat" stay because entries such as autobuy
    // under them are kept.
    struct Case {
        const char* what;
        std::string existing;
        std::vector<std::string> carried;
    } cases[] = {
        {"stock list of a later game version",
         "\"blank\"\t\t\"==========================\"\r\n\"blank\"\t\t\"Movement\"\r\n"
         "\"blank\"\t\t\"==========================\"\r\n\"+forward\"\t\t\"Move forward\"\r\n"
         "\"+jump\"\t\t\"Jump\"\r\n\"blank\"\t\t\"Communication\"\r\n" +
             voice + "\r\n\"messagemode\"\t\t\"Chat message\"\r\n" + commandMenu +
             "\r\n\"blank\"\t\t\"Combat\"\r\n\"+attack\"\t\t\"Fire\"\r\n\"buy\"\t\t\"Buy "
             "menu\"\r\n" +
             autobuy + "\r\n" + rebuy + "\r\n" + cheer + "\r\n\"drop\"\t\t\"Drop weapon\"\r\n",
         {"\"blank\"\t\t\"Communication\"", voice, commandMenu, "\"blank\"\t\t\"Combat\"", autobuy,
          rebuy, cheer}},
        {"older stock list: only standard commands",
         "\"+forward\"\t\t\"Move forward\"\r\n\"+reload\"\t\t\"Reload weapon\"\r\n\r\n",
         {}},
        {"the tool's own earlier list", test::DefaultActionListBytes(), {}},
        {"the tool's earlier list with the player's entries after it",
         test::DefaultActionListBytes() + "\"kill\"   \"Suicide\"\r\n" + voice + "\r\n",
         {"\"kill\"   \"Suicide\"", voice}},
        {"commands compare without case",
         "\"+FORWARD\"  \"x\"\r\n\"BLANK\"  \"Title\"\r\n\"FPS\"  \"x\"\r\n\"+KB3\"  \"x\"\r\n"
         "\"Walk_T\"  \"x\"\r\n",
         {}},
        {"a slot the tool never writes is the player's",
         "\"+kb8\"  \"AWP again\"\r\n",
         {"\"+kb8\"  \"AWP again\""}},
        {"comments and unquoted entries stay as they are",
         "// my own binds\r\n  +voicerecord  \"Voice\"\r\n+klook \"Keyboard look\"\r\n",
         {"// my own binds", "  +voicerecord  \"Voice\""}},
        {"LF line ends, no final line end, bytes of another encoding",
         "\"cheer\"\t\"\xe6\xac\xa2\xe5\x91\xbc\"\n\"autobuy\"\t\"\xd7\xd4\xb6\xaf\"",
         {"\"cheer\"\t\"\xe6\xac\xa2\xe5\x91\xbc\"", "\"autobuy\"\t\"\xd7\xd4\xb6\xaf\""}},
        {"blank lines are not entries", "\r\n   \r\n\t\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CarriedActionEntries(c.existing), c.carried);
        // The new file is the tool's text followed by the carried entries, each ended with CR LF
        // even where the old list used LF or had no final line end.
        std::string expected = EncodeGbkStrict(ActionListText(NoSlotsNoToggles()));
        for (const std::string& line : c.carried)
            expected += line + "\r\n";
        EXPECT_EQ(ActionListBytes(NoSlotsNoToggles(), c.existing), expected);
    }
}

TEST(ActionList, TheToolsLabelsAreInTheEncodingOfTheMenuAndCarriedEntriesKeepTheirBytes) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    const std::string carried = "\"cheer\"\t\"\xd7\xd4\xb6\xaf\"";  // a GBK label of the player
    // The old list holds the tool's whole output plus one player entry. Only that entry may come
    // through, so saving over an earlier list does not double it.
    const std::string existing = test::DefaultActionListBytes() + carried + "\r\n";
    EXPECT_EQ(ActionListBytes(choices, existing, TextEncoding::Gbk),
              EncodeGbkStrict(ActionListText(choices)) + carried + "\r\n");
    // Leaving out the encoding must mean GBK.
    EXPECT_EQ(ActionListBytes(choices, existing),
              ActionListBytes(choices, existing, TextEncoding::Gbk));
    // Just the tool's text changes its encoding. The carried bytes are appended as they were, so
    // the result can hold two encodings at once.
    const std::string utf8 = ActionListBytes(choices, existing, TextEncoding::Utf8);
    EXPECT_EQ(utf8, test::Utf8(ActionListText(choices)) + carried + "\r\n");
    // Line 2 of the list, the buy-slot title, as Xash3D's menu reads it.
    EXPECT_NE(
        utf8.find("\"blank\"              \"\xe4\xb8\x80\xe9\x94\xae\xe4\xb9\xb0\xe6\x9e\xaa"),
        std::string::npos);
}

// The menu reads the list token by token, a command and then its label, whatever the lines.
TEST(ActionList, EntriesAreReadAsTheMenuReadsThemWhateverTheLines) {
    // Entries are pairs of tokens, so line ends inside a pair are kept and two pairs on one line
    // are judged separately. From "+forward" "Move forward" "+voicerecord" "Voice" the first pair
    // goes and the second becomes an entry of its own.
    struct Case {
        const char* what;
        std::string existing;
        std::vector<std::string> carried;
    } cases[] = {
        {"a label on the line after its command",
         "\"cheer\"\r\n\t\t\"Cheer\"\r\n",
         {"\"cheer\"\r\n\t\t\"Cheer\""}},
        {"the tool's entry on two lines leaves nothing behind",
         "\"+kb1\"\r\n\"Night Hawk\"\r\n\"cheer\"  \"Cheer\"\r\n",
         {"\"cheer\"  \"Cheer\""}},
        {"two entries on one line, one of them the tool's",
         "\"+forward\" \"Move forward\" \"+voicerecord\" \"Voice\"\r\n"
         "  \"autobuy\" \"Auto\" \"fps\" \"FPS\"\r\n",
         {"\"+voicerecord\" \"Voice\"", "  \"autobuy\" \"Auto\""}},
        {"unquoted words and a quoted '//'",
         "+voicerecord Voice\r\n\"say_team\" \"Team // chat\"\r\n",
         {"+voicerecord Voice", "\"say_team\" \"Team // chat\""}},
        {"a comment between command and label stays in the entry",
         "\"cheer\" // cheer up\r\n \"Cheer\"\r\n",
         {"\"cheer\" // cheer up\r\n \"Cheer\""}},
        {"a command without label at the end, blanks after it left out",
         "\"cheer\" \"Cheer\"\r\n\"kill\"\r\n\r\n",
         {"\"cheer\" \"Cheer\"", "\"kill\""}},
        {"a label the list ends in gets its closing quote",
         "\"cheer\" \"Cheer",
         {"\"cheer\" \"Cheer\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CarriedActionEntries(c.existing), c.carried);
    }
}

// Title lines are "blank" entries. The player's stay with the entries under them, when any of
// those is kept; the tool's own title blocks never come back.
TEST(ActionList, ThePlayersTitlesStayWithTheirEntries) {
    const std::string mine = "\"blank\"  \"=== My scripts ===\"";
    const std::string frame = "\"blank\"  \"---------\"";
    const std::string jump = "\"+myjump\"  \"Jump throw\"";
    // The tool's titles are written here with a single blank between the two words, unlike in the
    // generated text, so they have to be recognised by their label and not by the whole line.
    const std::string toolTitle = "\"blank\" \"" + EncodeGbkStrict(u"其他键位设置") + "\"";
    const std::string stars = "\"blank\" \"*****************************\"";
    // Consecutive "blank" entries form one heading, kept or dropped as a whole. A comment does not
    // count as an entry: after a heading, +jump and a note, only the note is left. A heading of
    // the tool is dropped without taking the player's entries under it along.
    struct Case {
        const char* what;
        std::string existing;
        std::vector<std::string> carried;
    } cases[] = {
        {"a heading over the player's entries", mine + "\r\n" + jump + "\r\n", {mine, jump}},
        {"a framed heading, whole",
         frame + "\r\n" + mine + "\r\n" + frame + "\r\n" + jump,
         {frame, mine, frame, jump}},
        {"a heading whose entries are all the tool's goes",
         mine + "\r\n\"+jump\" \"Jump\"\r\n\"+duck\" \"Duck\"\r\n",
         {}},
        {"the tool's entries under it do not matter",
         mine + "\r\n\"+jump\" \"Jump\"\r\n" + jump + "\r\n",
         {mine, jump}},
        {"a heading with nothing under it goes", jump + "\r\n" + mine + "\r\n", {jump}},
        {"the tool's own block goes, even with the player's entries under it",
         stars + "\r\n" + toolTitle + "\r\n" + stars + "\r\n" + jump + "\r\n",
         {jump}},
        {"the tool's own block written for Xash3D, in UTF-8, goes too",
         stars + "\r\n\"blank\" \"" + test::Utf8(u"其他键位设置") + "\"\r\n" + stars + "\r\n" +
             jump,
         {jump}},
        {"each heading with its own entries",
         mine + "\r\n" + jump + "\r\n\"blank\" \"Movement\"\r\n\"+back\" \"Back\"\r\n" + frame +
             "\r\n\"cheer\" \"Cheer\"\r\n",
         {mine, jump, frame, "\"cheer\" \"Cheer\""}},
        {"a comment under a heading stays in its place",
         mine + "\r\n\"+jump\" \"Jump\"\r\n// my note\r\n" + jump + "\r\n",
         {mine, "// my note", jump}},
        {"and stays when the heading goes",
         mine + "\r\n\"+jump\" \"Jump\"\r\n// my note\r\n" + frame + "\r\n",
         {"// my note"}},
        {"a comment line stays where it stands",
         "// voice\r\n\"+voicerecord\" \"Voice\"\r\n",
         {"// voice", "\"+voicerecord\" \"Voice\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CarriedActionEntries(c.existing), c.carried);
    }
}

TEST(ActionList, EveryCommandTheToolWritesIsItsOwn) {
    // Slots and toggles are all on, so the loop meets the generated commands as well as the
    // standard ones.
    ScriptChoices everything;
    everything.slots = DefaultSlots();
    for (const std::u16string& line : Lines(ActionListText(everything))) {
        // An empty line has no command, and substr(1) would throw on it.
        if (line.empty())
            continue;
        // The command stands between the first two quotes. For "fps" in quotes the closing one is
        // at index 4, so three characters are taken from index 1.
        const std::u16string command = line.substr(1, line.find(u'"', 1) - 1);
        EXPECT_TRUE(IsToolCommand(test::Utf8(command))) << test::Utf8(command);
    }
    for (std::string_view command : {"+kb1", "+kb7", "+cjump", "fps", "walk_t", "cross"})
        EXPECT_TRUE(IsToolCommand(command)) << command;
    // Near misses: slot numbers just outside 1 to 7, the minus form of a command, and a longer
    // word that starts with one. The whole word has to match.
    for (std::string_view command : {"+kb0", "+kb8", "-cjump", "fpson", "+voicerecord", "cheer"})
        EXPECT_FALSE(IsToolCommand(command)) << command;
}

}  // namespace
}  // namespace tavrik
