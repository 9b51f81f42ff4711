/*
 * Probes version, then build; an unreadable liblist.gam gives Older without stopping the build
 * probe.
 */
#include "files/game_identity.h"

namespace tavrik {

GameIdentity IdentifyGame(const std::u16string& gameFolder) {
    return {ReadGameVersion(gameFolder), DetectGameBuild(gameFolder)};
}

}  // namespace tavrik
