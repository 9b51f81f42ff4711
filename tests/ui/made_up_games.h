#pragma once
// Made-up game folders that the core tells apart by their files: the game root's programs and
// libraries, and the liblist.gam of cstrike. The window tests lay each out and check that a
// window shows and writes what the core gives for the game the folder holds; which game reads
// what is the core's to say, and its tests'.

#include <cstddef>
#include <fstream>
#include <vector>

#include "temp_folder.h"

namespace tavrik::ui::test {

struct MadeUpGame {
    const char* what;
    std::vector<const char*> rootFiles;  // stand-ins, in the game root
    const char* liblist;                 // nullptr: none
};

inline const MadeUpGame kMadeUpGames[] = {
    {"no game files at all", {}, nullptr},
    {"hl.exe and steam_api.dll, liblist.gam of 1.6",
     {"hl.exe", "steam_api.dll"},
     "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n"},
    {"hl.exe, Steam.dll and hw.dll, liblist.gam of 1.6",
     {"hl.exe", "Steam.dll", "hw.dll"},
     "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n"},
    {"xash3d, liblist.gam of 1.5", {"xash3d"}, "version \"1.5\"\n"},
};
inline constexpr size_t kMadeUpGameCount = std::size(kMadeUpGames);

inline void LayOut(const tavrik::test::TempFolder& folder, const MadeUpGame& game) {
    for (const char* file : game.rootFiles)
        std::ofstream(folder.GameRoot() / file, std::ios::binary) << "stand-in";
    if (game.liblist)
        folder.Write(u"/liblist.gam", game.liblist);
}

}  // namespace tavrik::ui::test
