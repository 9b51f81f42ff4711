#pragma once
// Which game this is, in one value: the release its liblist.gam names, which decides the buy
// commands and the hand cvar, and the build the game root holds, which decides the encoding of
// Chinese text. The launcher looks at the same root files (FindRootFiles). The windows read it
// once, when the main window opens, and hand it to what they write.

#include <string>

#include "files/game_build.h"
#include "files/game_version.h"

namespace tavrik {

struct GameIdentity {
    GameVersion version = GameVersion::Older;
    GameBuild build = GameBuild::Unknown;
    bool operator==(const GameIdentity&) const = default;
};

// The release and the build of the game folder; never throws.
GameIdentity IdentifyGame(const std::u16string& gameFolder);

}  // namespace tavrik
