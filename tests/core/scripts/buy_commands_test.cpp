// The buy alias of every choice of every category, in game folders whose liblist.gam says 1.6
// and in those of the older games: each item by its own command in 1.6, the buy-menu sequences
// byte for byte otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_folder.h"
#include "files/game_version.h"
#include "files/gbk_text.h"
#include "script_test_support.h"
#include "scripts/buy_catalogue.h"
#include "scripts/save_scripts.h"
#include "scripts/script_file.h"
#include "temp_folder.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

using test::Lines;
using test::OnlyRow;
using test::TempFolder;

// One choice of one category with its command under both kinds of version. The text is there to
// confirm that the index still points to the intended item.
struct BuyCase {
    BuyCategory category;
    int index;
    std::u16string_view text;
    std::u16string_view older;  // empty: not sold before 1.6
    std::u16string_view cs16;
};

constexpr BuyCategory P = BuyCategory::Primary;
constexpr BuyCategory S = BuyCategory::Secondary;
constexpr BuyCategory A = BuyCategory::Armor;
constexpr BuyCategory G = BuyCategory::Grenade;
constexpr BuyCategory E = BuyCategory::Equip;

// Rows for bundles repeat the single commands in a fixed order: explosive, flash, smoke. Choice 8
// is "hegren;flash;flash;sgren;" in 1.6 and menu items 4, 3, 3, 5 before it. Weapons carry their
// ammunition, except the shield, which has none. The last three primary rows have an empty older
// command, as they came with 1.6.
const BuyCase kBuyCases[] = {
    {P, 1, u"SMG(MP5)", u"buy;menuselect 3;menuselect 1;buy;menuselect 6;", u"mp5;primammo;"},
    {P, 2, u"Schmidt MP", u"buy;menuselect 3;menuselect 2;buy;menuselect 6;", u"tmp;primammo;"},
    {P, 3, u"ES C90", u"buy;menuselect 3;menuselect 3;buy;menuselect 6;", u"p90;primammo;"},
    {P, 4, u"Mac-10", u"buy;menuselect 3;menuselect 4;buy;menuselect 6;", u"mac10;primammo;"},
    {P, 5, u"K#M UMP45", u"buy;menuselect 3;menuselect 5;buy;menuselect 6;", u"ump45;primammo;"},
    {P, 6, u"CV-47(AK47)", u"buy;menuselect 4;menuselect 1;buy;menuselect 6;", u"ak47;primammo;"},
    {P, 7, u"Krieg 552", u"buy;menuselect 4;menuselect 2;buy;menuselect 6;", u"sg552;primammo;"},
    {P, 8, u"M4A1", u"buy;menuselect 4;menuselect 3;buy;menuselect 6;", u"m4a1;primammo;"},
    {P, 9, u"Bullpup", u"buy;menuselect 4;menuselect 4;buy;menuselect 6;", u"aug;primammo;"},
    {P, 10, u"Schmidt", u"buy;menuselect 4;menuselect 5;buy;menuselect 6;", u"scout;primammo;"},
    {P, 11, u"Magnum(AWP)", u"buy;menuselect 4;menuselect 6;buy;menuselect 6;", u"awp;primammo;"},
    {P, 12, u"D3AU1", u"buy;menuselect 4;menuselect 7;buy;menuselect 6;", u"g3sg1;primammo;"},
    {P, 13, u"Krieg 550", u"buy;menuselect 4;menuselect 8;buy;menuselect 6;", u"sg550;primammo;"},
    {P, 14, u"12 Gauge", u"buy;menuselect 2;menuselect 1;buy;menuselect 6;", u"m3;primammo;"},
    {P, 15, u"Auto Shotgun", u"buy;menuselect 2;menuselect 2;buy;menuselect 6;",
     u"xm1014;primammo;"},
    {P, 16, u"ESM249(SAW)", u"buy;menuselect 5;menuselect 1;buy;menuselect 6;", u"m249;primammo;"},
    {P, 17, u"Clarion(FAMAS)", u"", u"famas;primammo;"},
    {P, 18, u"Defender(Galil)", u"", u"galil;primammo;"},
    {P, 19, u"战术盾牌", u"", u"shield;"},
    {S, 1, u"K&M .45", u"buy;menuselect 1;menuselect 1;buy;menuselect 7;", u"usp;secammo;"},
    {S, 2, u"9*19 mm", u"buy;menuselect 1;menuselect 2;buy;menuselect 7;", u"glock;secammo;"},
    {S, 3, u"Night Hawk", u"buy;menuselect 1;menuselect 3;buy;menuselect 7;", u"deagle;secammo;"},
    {S, 4, u"228", u"buy;menuselect 1;menuselect 4;buy;menuselect 7;", u"p228;secammo;"},
    {S, 5, u".40 Daul", u"buy;menuselect 1;menuselect 5;buy;menuselect 7;", u"elites;secammo;"},
    {S, 6, u"Five-Seven", u"buy;menuselect 1;menuselect 6;buy;menuselect 7;", u"fn57;secammo;"},
    {A, 1, u"护甲", u"buyequip;menuselect 1;", u"vest;"},
    {A, 2, u"护甲+头盔", u"buyequip;menuselect 2;", u"vesthelm;"},
    {G, 1, u"1手雷", u"buyequip;menuselect 4;", u"hegren;"},
    {G, 2, u"1闪光雷", u"buyequip;menuselect 3;", u"flash;"},
    {G, 3, u"1烟雾雷", u"buyequip;menuselect 5;", u"sgren;"},
    {G, 4, u"2闪光雷", u"buyequip;menuselect 3;buyequip;menuselect 3;", u"flash;flash;"},
    {G, 5, u"1雷1闪", u"buyequip;menuselect 4;buyequip;menuselect 3;", u"hegren;flash;"},
    {G, 6, u"1雷2闪", u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 3;",
     u"hegren;flash;flash;"},
    {G, 7, u"1雷1闪1烟", u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 5;",
     u"hegren;flash;sgren;"},
    {G, 8, u"1雷2闪1烟",
     u"buyequip;menuselect 4;buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;",
     u"hegren;flash;flash;sgren;"},
    {G, 9, u"1雷1烟", u"buyequip;menuselect 4;buyequip;menuselect 5;", u"hegren;sgren;"},
    {G, 10, u"1闪1烟", u"buyequip;menuselect 3;buyequip;menuselect 5;", u"flash;sgren;"},
    {G, 11, u"2闪1烟", u"buyequip;menuselect 3;buyequip;menuselect 3;buyequip;menuselect 5;",
     u"flash;flash;sgren;"},
    {E, 1, u"拆弹器", u"buyequip;menuselect 6;", u"defuser;"},
    {E, 2, u"夜视仪", u"buyequip;menuselect 7;", u"nvgs;"},
    {E, 3, u"拆弹+夜视", u"buyequip;menuselect 6;buyequip;menuselect 7;", u"defuser;nvgs;"},
};

// How a game folder names its version: the liblist.gam written there, or none.
enum class Layout { File, None, Folder };
// One state of a game folder with the version that must be read from it. The bytes matter for
// Layout::File alone.
struct Liblist {
    const char* name;
    Layout layout;
    std::string_view bytes;
    GameVersion version;
};

using namespace std::string_view_literals;

// A missing, unreadable or unknown version must count as Older, since its menu sequences are the
// fallback. In the binary row the literal is split after \x7f, because the E would otherwise be
// read as another hex digit, and the sv suffix keeps the bytes after the first zero.
const Liblist kLiblists[] = {
    {"1.6", Layout::File, "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n", GameVersion::Cs16},
    {"1.5", Layout::File, "game \"Counter-Strike\"\r\nversion \"1.5\"\r\n", GameVersion::Older},
    {"a beta", Layout::File, "game \"Counter-Strike\"\r\nversion \"Beta 7.1\"\r\n",
     GameVersion::Older},
    {"none", Layout::None, "", GameVersion::Older},
    {"unreadable: a folder in its place", Layout::Folder, "", GameVersion::Older},
    {"unreadable: binary bytes", Layout::File,
     "\x7f"
     "ELF\x02\x01\x01\0\0\0version\0\x81\xff"sv,
     GameVersion::Older},
};

// Layout::None needs no branch: the folder is left without a liblist.gam.
void LayOut(const TempFolder& folder, const Liblist& liblist) {
    if (liblist.layout == Layout::File)
        folder.Write(kLiblistFile, liblist.bytes);
    else if (liblist.layout == Layout::Folder)
        std::filesystem::create_directory(folder.Native(kLiblistFile));
}

// The +kb1 line of a script file whose first row buys only the choice.
std::u16string BuyAliasOf(const BuyCase& c, GameVersion version) {
    SlotRow row = {1, 0, 0, 0, 0, 0};
    row[static_cast<size_t>(c.category) + 1] = static_cast<std::int16_t>(c.index);
    return Lines(ScriptFileText(OnlyRow(0, row), version)).at(9);
}

TEST(BuyCommands, EveryChoiceBuysAsTheFoldersGameVersionSellsIt) {
    for (const Liblist& liblist : kLiblists) {
        SCOPED_TRACE(liblist.name);
        TempFolder folder;
        LayOut(folder, liblist);
        const GameVersion version = ReadGameVersion(folder.Path());
        ASSERT_EQ(version, liblist.version);
        for (const BuyCase& c : kBuyCases) {
            SCOPED_TRACE(test::Utf8(c.text));
            ASSERT_EQ(DisplayTexts(c.category)[static_cast<size_t>(c.index)], c.text);
            const std::u16string_view expected = version == GameVersion::Cs16 ? c.cs16 : c.older;
            if (expected.empty()) {
                EXPECT_THROW(BuyAliasOf(c, version), std::out_of_range);
                continue;
            }
            EXPECT_EQ(BuyAliasOf(c, version),
                      u"alias +kb1 \"" + std::u16string(expected) + u"mcancel;\"");
        }
    }
}

// Guards the table against a growing catalogue: a new item without a row makes the counts differ.
TEST(BuyCommands, TheTableCoversEveryChoiceOfEveryCategory) {
    size_t choices = 0;
    // The empty choice of each category has no row, hence the - 1. That gives 19 + 6 + 2 + 11 + 3
    // = 41 rows.
    for (int column = 1; column <= kBuyCategoryCount; ++column)
        choices += DisplayTexts(CategoryOfColumn(column)).size() - 1;
    EXPECT_EQ(std::size(kBuyCases), choices);
}

// The default slots, saved in a 1.6 folder with all four toggles on.
TEST(BuyCommands, DefaultSlotsInA16FolderWriteTheItemCommands) {
    TempFolder folder;
    folder.Write(kLiblistFile, "version \"1.6\"\r\n");
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    SaveScripts(folder.Path(), choices, IdentifyGame(folder.Path()));
    EXPECT_EQ(folder.Read(kScriptFile), test::FileBytes(test::kCs16DefaultScriptFileLines));
    // The action list names the items as before.
    EXPECT_EQ(folder.Read(kActionListFile), test::DefaultActionListBytes());
}

// Outside a 1.6 folder the worked example comes out byte for byte.
TEST(BuyCommands, DefaultSlotsOutsideA16FolderWriteTheKnownScript) {
    for (const Liblist& liblist : kLiblists) {
        if (liblist.version == GameVersion::Cs16)
            continue;
        SCOPED_TRACE(liblist.name);
        TempFolder folder;
        LayOut(folder, liblist);
        ScriptChoices choices;
        choices.slots = DefaultSlots();
        SaveScripts(folder.Path(), choices, IdentifyGame(folder.Path()));
        EXPECT_EQ(folder.Read(kScriptFile), test::FileBytes(test::kDefaultScriptFileLines));
    }
}

}  // namespace
}  // namespace tavrik
