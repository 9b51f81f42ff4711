// liblist.gam as any bytes: the version is read without a crash, and a version line after
// whatever the file holds decides it, as the game's last key does.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/game_version.h"
#include "fuzz_check.h"

using tavrik::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tavrik::GameVersion version = tavrik::GameVersionOfLiblist(bytes);
    Require(tavrik::GameVersionOfLiblist(bytes) == version, "the same bytes, the same version");
    Require(
        tavrik::GameVersionOfLiblist(bytes + "\nversion \"1.6\"\n") == tavrik::GameVersion::Cs16,
        "a last version line of 1.6 makes the game 1.6");
    Require(
        tavrik::GameVersionOfLiblist(bytes + "\r\nVERSION 1.5\r\n") == tavrik::GameVersion::Older,
        "a last version line of 1.5 makes the game older");
    // A lone CR ends a comment to Xash3D, so only a text without line ends is all comment.
    if (bytes.find_first_of("\r\n") == std::string::npos)
        Require(tavrik::GameVersionOfLiblist("// " + bytes) == tavrik::GameVersion::Older,
                "a comment names no version");
    return 0;
}
