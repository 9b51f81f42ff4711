#include "files/game_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "temp_folder.h"

namespace tavrik {
namespace {

using namespace std::string_view_literals;
using test::TempFolder;

struct LiblistCase {
    const char* name;
    // A view and not a C string, because one row holds NUL bytes. Its sv literal keeps the full
    // length, where a plain literal would be cut at the first NUL.
    std::string_view bytes;
    GameVersion version;
};

// A liblist.gam as the Steam and the Chinese non-Steam 1.6 folders have it, made up.
constexpr std::string_view kSteamLiblist =
    "// Valve Game Info file\r\n"
    "//  These are key/value pairs.  Certain mods will use different settings.\r\n"
    "//\r\n"
    "game \"Counter-Strike\"\r\n"
    "url_info \"www.example.com\"\r\n"
    "url_dl \"\"\r\n"
    "version \"1.6\"\r\n"
    "size \"184000000\"\r\n"
    "svonly \"0\"\r\n"
    "secure \"1\"\r\n"
    "type \"multiplayer_only\"\r\n"
    "cldll \"1\"\r\n"
    "hlversion \"1111\"\r\n"
    "gamedll \"dlls\\mp.dll\"\r\n"
    "gamedll_linux \"dlls/cs.so\"\r\n"
    "gamedll_osx \"dlls/cs.dylib\"\r\n"
    "trainmap \"tr_1\"\r\n"
    "edicts\t\"1800\"\r\n";

// A version counts as 1.6 when its number is 1.6 or more, with the digits after the dot read as a
// fraction: 1.55 is below 1.6 although 55 is more than 6. Text after the number is ignored, but a
// value that begins with a word, such as "Beta 7.1", is older. Of several version lines the last
// decides, whether it raises or lowers the answer. The key must match whole, in upper or lower
// case, and its value must stand on the same line.
const LiblistCase kCases[] = {
    {"Steam folder, CR LF", kSteamLiblist, GameVersion::Cs16},
    {"LF alone", "game \"Counter-Strike\"\nversion \"1.6\"\ngamedll_linux \"dlls/cs.so\"\n",
     GameVersion::Cs16},
    {"version as the last line without a line end", "game \"cs\"\r\nversion \"1.6\"",
     GameVersion::Cs16},
    {"version as the first line", "version \"1.6\"\r\ngame \"Counter-Strike\"\r\n",
     GameVersion::Cs16},
    {"upper case key", "GAME \"Counter-Strike\"\r\nVERSION \"1.6\"\r\n", GameVersion::Cs16},
    {"mixed case key", "Version \"1.6\"\r\n", GameVersion::Cs16},
    {"blanks and tabs around", "  \t version\t \t\"1.6\"   \r\n", GameVersion::Cs16},
    {"comment after the value", "version \"1.6\" // the Steam release\r\n", GameVersion::Cs16},
    {"comment right after the value", "version \"1.6\"// the Steam release\r\n", GameVersion::Cs16},
    {"value without quotes", "version 1.6\r\n", GameVersion::Cs16},
    {"Chinese game name in GBK", "game \"\xb7\xb4\xbf\xd6\xbe\xab\xd3\xa2\"\r\nversion \"1.6\"\r\n",
     GameVersion::Cs16},
    {"UTF-8 byte order mark", "\xEF\xBB\xBFversion \"1.6\"\r\n", GameVersion::Cs16},
    {"1.60", "version \"1.60\"\r\n", GameVersion::Cs16},
    {"later release", "version \"1.7\"\r\n", GameVersion::Cs16},
    {"2", "version \"2\"\r\n", GameVersion::Cs16},
    {"10.0", "version \"10.0\"\r\n", GameVersion::Cs16},
    {"text after the number", "version \"1.6 (build 3248)\"\r\n", GameVersion::Cs16},
    {"the last version line counts", "version \"1.5\"\r\nversion \"1.6\"\r\n", GameVersion::Cs16},

    {"1.5", "game \"Counter-Strike\"\r\nversion \"1.5\"\r\n", GameVersion::Older},
    {"1.4", "version \"1.4\"\r\n", GameVersion::Older},
    {"1.55 is below 1.6", "version \"1.55\"\r\n", GameVersion::Older},
    {"1", "version \"1\"\r\n", GameVersion::Older},
    {"0.16", "version \"0.16\"\r\n", GameVersion::Older},
    {"a beta", "version \"Beta 7.1\"\r\n", GameVersion::Older},
    {"a later line of an older version", "version \"1.6\"\r\nversion \"1.5\"\r\n",
     GameVersion::Older},
    {"commented out", "// version \"1.6\"\r\nversion \"1.5\"\r\n", GameVersion::Older},
    {"commented out alone", "//version \"1.6\"\r\n", GameVersion::Older},
    {"a lone CR ends a comment, as it ends a line to Xash3D", "// old\rversion \"1.6\"\r",
     GameVersion::Cs16},
    {"a key that only begins with version", "versions \"1.6\"\r\nversionx \"1.6\"\r\n",
     GameVersion::Older},
    {"another key's value", "hlversion \"1.6\"\r\n", GameVersion::Older},
    {"no value", "game \"cs\"\r\nversion", GameVersion::Older},
    {"the value on the next line", "version\r\n\"1.6\"\r\n", GameVersion::Older},
    {"two keys to a line, as the console splits them", "game \"cs\"; version \"1.6\"\r\n",
     GameVersion::Cs16},
    {"empty value", "version \"\"\r\n", GameVersion::Older},
    {"no version key", "game \"Counter-Strike\"\r\ngamedll \"dlls\\mp.dll\"\r\n",
     GameVersion::Older},
    {"empty file", "", GameVersion::Older},
    {"quote never closed", "version \"1.6", GameVersion::Cs16},
    {"binary bytes",
     "\x7f"
     "ELF\x02\x01\0\0version\0\xff\x81"sv,
     GameVersion::Older},
};

TEST(GameVersion, LiblistIsReadInTheFormsRealFoldersHave) {
    for (const LiblistCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameVersionOfLiblist(c.bytes), c.version);
    }
}

TEST(GameVersion, TheFoldersLiblistGamDecides) {
    TempFolder folder;
    EXPECT_EQ(ReadGameVersion(folder.Path()), GameVersion::Older);  // none
    folder.Write(kLiblistFile, kSteamLiblist);
    EXPECT_EQ(ReadGameVersion(folder.Path()), GameVersion::Cs16);
    folder.Write(kLiblistFile, "version \"1.5\"\r\n");
    EXPECT_EQ(ReadGameVersion(folder.Path()), GameVersion::Older);
}

TEST(GameVersion, AFolderInPlaceOfLiblistGamIsAnOlderGame) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Native(kLiblistFile));
    EXPECT_EQ(ReadGameVersion(folder.Path()), GameVersion::Older);
}

}  // namespace
}  // namespace tavrik
