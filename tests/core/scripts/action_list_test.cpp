#include "scripts/action_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/game_build.h"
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
    struct Case {
        const char* what;
        std::string existing;
        std::vector<std::string> carried;
        // The labels it gives the tool's standard commands, and the line end of its entries.
        std::vector<std::pair<std::string, std::string>> labels = {};
        const char* lineEnd = "\r\n";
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
          rebuy, cheer},
         {{"+forward", "Move forward"},
          {"+jump", "Jump"},
          {"messagemode", "Chat message"},
          {"+attack", "Fire"},
          {"buy", "Buy menu"},
          {"drop", "Drop weapon"}}},
        {"older stock list: only standard commands",
         "\"+forward\"\t\t\"Move forward\"\r\n\"+reload\"\t\t\"Reload weapon\"\r\n\r\n",
         {},
         {{"+forward", "Move forward"}, {"+reload", "Reload weapon"}}},
        {"the tool's own earlier list", test::DefaultActionListBytes(), {}},
        {"the tool's earlier list with the player's entries after it",
         test::DefaultActionListBytes() + "\"kill\"   \"Suicide\"\r\n" + voice + "\r\n",
         {"\"kill\"   \"Suicide\"", voice}},
        {"commands compare without case",
         "\"+FORWARD\"  \"x\"\r\n\"BLANK\"  \"Title\"\r\n\"FPS\"  \"x\"\r\n\"+KB3\"  \"x\"\r\n"
         "\"Walk_T\"  \"x\"\r\n",
         {},
         {{"+forward", "x"}}},
        {"a slot the tool never writes is the player's",
         "\"+kb8\"  \"AWP again\"\r\n",
         {"\"+kb8\"  \"AWP again\""}},
        {"comments and unquoted entries stay as they are",
         "// my own binds\r\n  +voicerecord  \"Voice\"\r\n+klook \"Keyboard look\"\r\n",
         {"// my own binds", "  +voicerecord  \"Voice\""},
         {{"+klook", "Keyboard look"}}},
        {"LF line ends, no final line end, bytes of another encoding",
         "\"cheer\"\t\"\xe6\xac\xa2\xe5\x91\xbc\"\n\"autobuy\"\t\"\xd7\xd4\xb6\xaf\"",
         {"\"cheer\"\t\"\xe6\xac\xa2\xe5\x91\xbc\"", "\"autobuy\"\t\"\xd7\xd4\xb6\xaf\""},
         {},
         "\n"},
        {"blank lines are not entries", "\r\n   \r\n\t\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CarriedActionEntries(c.existing), c.carried);
        const ListLabels found = CarryEntries(
            c.existing, [](std::string_view) {}, [](std::string_view) {});
        for (const auto& [command, label] : c.labels)
            EXPECT_EQ(found.LabelOf(command), label) << command;
        std::string expected = EncodedActionList(NoSlotsNoToggles(), TextEncoding::Gbk, &found);
        if (c.labels.empty()) {
            EXPECT_EQ(expected, EncodeGbkStrict(ActionListText(NoSlotsNoToggles())));
        }
        for (const std::string& line : c.carried)
            expected += line + c.lineEnd;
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

// An entry of the tool's standard list as it writes it: command, W blanks, label.
std::string Entry(std::string_view command, int gap, std::string_view label) {
    return "\"" + std::string(command) + "\"" + std::string(static_cast<size_t>(gap), ' ') + "\"" +
           std::string(label) + "\"";
}

// The default list with some standard entries' labels replaced: {command, W, label}.
struct Relabel {
    const char* command;
    int gap;
    std::string label;
};
std::string DefaultListWith(const std::vector<Relabel>& labels, TextEncoding encoding) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    std::string list = EncodedLabels(ActionListText(choices), encoding);
    for (const Relabel& relabel : labels) {
        // The entry's line, whatever the tool's label: from its start to its closing quote.
        const std::string start = "\r\n" + Entry(relabel.command, relabel.gap, "");
        const size_t at = list.find(start.substr(0, start.size() - 1));
        EXPECT_NE(at, std::string::npos) << relabel.command;
        if (at == std::string::npos)
            continue;
        const size_t label = at + start.size() - 1;
        list.replace(label, list.find("\"\r\n", label) - label, relabel.label);
    }
    return list;
}

// A standard command of the old list keeps its label, as its bytes: a Steam list's token, which
// the game shows in the player's language, or the player's own words; the others get the tool's.
TEST(ActionList, StandardEntriesKeepTheLabelsTheOldListGivesThem) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    const std::string forwardGbk = EncodeGbkStrict(u"前进");
    const std::string fireGbk = EncodeGbkStrict(u"开火");
    struct Case {
        const char* what;
        std::string existing;
        std::vector<Relabel> labels;
        std::string carried;
    } cases[] = {
        {"Steam's localisation tokens",
         "\"blank\"\t\t\"==========================\"\r\n"
         "\"blank\"\t\t\"#Valve_Movement_Title\"\r\n"
         "\"blank\"\t\t\"==========================\"\r\n"
         "\"+forward\"\t\t\"#Valve_Move_Forward\"\r\n\"+back\"\t\t\"#Valve_Move_Back\"\r\n"
         "\"+jump\"\t\t\"#Valve_Jump\"\r\n\"+duck\"\t\t\"#Valve_Duck\"\r\n"
         "\"blank\"\t\t\"#Valve_Communication_Title\"\r\n"
         "\"+voicerecord\"\t\t\"#Valve_Use_Voice_Communication\"\r\n"
         "\"messagemode\"\t\t\"#Valve_Chat_Message\"\r\n",
         {{"+forward", 15, "#Valve_Move_Forward"},
          {"+back", 18, "#Valve_Move_Back"},
          {"+jump", 18, "#Valve_Jump"},
          {"+duck", 18, "#Valve_Duck"},
          {"messagemode", 16, "#Valve_Chat_Message"}},
         "\"blank\"\t\t\"#Valve_Communication_Title\"\r\n"
         "\"+voicerecord\"\t\t\"#Valve_Use_Voice_Communication\"\r\n"},
        {"a German player's words, in UTF-8",
         "\"+forward\" \"Vorw\xc3\xa4rts\"\r\n\"+jump\" \"Springen\"\r\n\"buy\" "
         "\"Kaufmen\xc3\xbc\"\r\n"
         "\"quit\" \"Spiel beenden\"\r\n",
         {{"+forward", 15, "Vorw\xc3\xa4rts"},
          {"+jump", 18, "Springen"},
          {"buy", 20, "Kaufmen\xc3\xbc"},
          {"quit", 19, "Spiel beenden"}},
         ""},
        {"a Chinese list in GBK",
         "\"+forward\" \"" + forwardGbk + "\"\r\n\"+attack\" \"" + fireGbk + "\"\r\n",
         {{"+forward", 15, forwardGbk}, {"+attack", 16, fireGbk}},
         ""},
        {"the first of two entries of a command, in any case",
         "\"+FORWARD\" \"first\"\r\n\"+forward\" \"second\"\r\n",
         {{"+forward", 15, "first"}},
         ""},
        {"an unquoted label gets its quotes; one too long or with a quote does not count",
         "+reload Reload!\r\n\"+use\" \"" + std::string(2000, 'u') +
             "\"\r\n+duck Du\"ck\r\n\"+left\" \"\"\r\n",
         {{"+reload", 16, "Reload!"}, {"+left", 18, ""}},
         ""},
        {"the tool's own list: the same list", test::DefaultActionListBytes(), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = DefaultListWith(c.labels, TextEncoding::Gbk) + c.carried;
        const std::string written = ActionListBytes(choices, c.existing, TextEncoding::Gbk);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(ActionListBytes(choices, written + "\r\n", TextEncoding::Gbk), written)
            << "a second save changed it";
    }
}

// The tool's labels in the encoding the build's menu reads; for an unknown build, in that of the
// list's own non-ASCII labels (GBK when it has none). The player's entries keep their bytes.
TEST(ActionList, TheToolsLabelsAreInTheEncodingOfTheBuildOrOfTheListsLabels) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    const std::string cheerGbk = "\"cheer\" \"" + EncodeGbkStrict(u"欢呼") + "\"\r\n";
    const std::string cheerUtf8 = "\"cheer\" \"" + test::Utf8(u"欢呼") + "\"\r\n";
    const std::string tokens =
        "\"+forward\" \"#Valve_Move_Forward\"\r\n"
        "\"+voicerecord\" \"#Valve_Use_Voice_Communication\"\r\n";
    const std::string toolsUtf8 = EncodedLabels(ActionListText(choices), TextEncoding::Utf8);
    struct List {
        const char* what;
        std::string bytes;
        TextEncoding unknownBuild;  // what an unknown build writes over it
    } lists[] = {
        {"no list", "", TextEncoding::Gbk},
        {"Steam's tokens, all ASCII", tokens, TextEncoding::Gbk},
        {"the player's GBK label", cheerGbk, TextEncoding::Gbk},
        {"the player's UTF-8 label", cheerUtf8, TextEncoding::Utf8},
        {"the tool's list written in UTF-8", toolsUtf8 + "\r\n" + cheerUtf8, TextEncoding::Utf8},
        {"the tool's list written in GBK", test::DefaultActionListBytes(), TextEncoding::Gbk},
        {"GBK and UTF-8 labels together", cheerUtf8 + cheerGbk, TextEncoding::Gbk},
        {"a UTF-8 sequence cut short", "\"cheer\" \"\xe6\xac\"\r\n", TextEncoding::Gbk},
    };
    struct Build {
        GameBuild build;
        std::optional<TextEncoding> labels;
    } builds[] = {
        {GameBuild::Steam, TextEncoding::Utf8},
        {GameBuild::Xash3D, TextEncoding::Utf8},
        {GameBuild::OldNonSteam, TextEncoding::Gbk},
        {GameBuild::Unknown, std::nullopt},
    };
    for (const Build& build : builds) {
        for (const List& list : lists) {
            SCOPED_TRACE(::testing::Message()
                         << "build " << static_cast<int>(build.build) << ", " << list.what);
            const TextEncoding expected = build.labels.value_or(list.unknownBuild);
            const std::string written =
                ActionListBytes(choices, list.bytes, ActionListEncoding(build.build));
            // The tool's part: its 20 lines up to the standard entries.
            std::string head;
            for (size_t line = 0; line < 20; ++line)
                head += EncodedLabels(test::kDefaultActionListLines[line], expected) + "\r\n";
            EXPECT_TRUE(written.starts_with(head));
            if (list.bytes.ends_with(cheerGbk) || list.bytes.ends_with(cheerUtf8)) {
                EXPECT_TRUE(written.ends_with(list.bytes.substr(list.bytes.rfind("\"cheer\""))));
            }
            EXPECT_EQ(ActionListBytes(choices, written + "\r\n", ActionListEncoding(build.build)),
                      written)
                << "a second save changed it";
        }
    }
}

// Entries carried over keep their own line ends: the first that follows each, or for one that
// shares its line with the next entry or ends the list, the last line end before it.
TEST(ActionList, CarriedEntriesKeepTheirOwnLineEnds) {
    struct Case {
        const char* what;
        std::string existing;
        std::string carried;
    } cases[] = {
        {"LF", "\"cheer\" \"Cheer\"\n\"+forward\" \"Move forward\"\n\"autobuy\" \"Auto\"\n",
         "\"cheer\" \"Cheer\"\n\"autobuy\" \"Auto\"\n"},
        {"lone CR", "\"cheer\" \"Cheer\"\r\"autobuy\" \"Auto\"\r",
         "\"cheer\" \"Cheer\"\r\"autobuy\" \"Auto\"\r"},
        {"each its own", "\"a\" \"A\"\r\n\"b\" \"B\"\n\"c\" \"C\"\r",
         "\"a\" \"A\"\r\n\"b\" \"B\"\n\"c\" \"C\"\r"},
        {"blanks before the line end", "\"a\" \"A\"  \t\n\"b\" \"B\"\n",
         "\"a\" \"A\"\n\"b\" \"B\"\n"},
        {"two on a line of an LF list", "\"x\" \"X\"\n\"a\" \"A\" \"b\" \"B\"\n",
         "\"x\" \"X\"\n\"a\" \"A\"\n\"b\" \"B\"\n"},
        {"the last without a line end", "\"a\" \"A\"\n\"b\" \"B\"", "\"a\" \"A\"\n\"b\" \"B\"\n"},
        {"a heading and a comment",
         "// mine\n\"blank\" \"Mine\"\n\"+jump\" \"Jump\"\n\"+myjump\" \"MJ\"\n",
         "// mine\n\"blank\" \"Mine\"\n\"+myjump\" \"MJ\"\n"},
        {"a comment inside a heading's block",
         "\"blank\" \"Mine\"\r\n// note\n\"+myjump\" \"MJ\"\r\n",
         "\"blank\" \"Mine\"\r\n// note\n\"+myjump\" \"MJ\"\r\n"},
        {"a label over two lines, then an LF", "\"cheer\"\n\"Che\r\ner\"\n",
         "\"cheer\"\n\"Che\r\ner\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ActionListBytes(NoSlotsNoToggles(), c.existing),
                  EncodeGbkStrict(ActionListText(NoSlotsNoToggles())) + c.carried);
    }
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
