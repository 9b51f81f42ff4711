#include "files/game_version.h"

#include <new>
#include <vector>

#include "files/console_syntax.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value as the engine's atof reads it, compared with 1.6 exactly: leading blanks, then
// digits, then a point and digits; whatever follows the number does not count.
bool IsCs16OrLater(std::string_view value) {
    value = console::TrimBlanks(value);
    if (value.starts_with('+'))
        value.remove_prefix(1);
    size_t digits = 0;
    while (digits < value.size() && IsDigit(value[digits]))
        ++digits;
    std::string_view whole = value.substr(0, digits);
    value.remove_prefix(digits);
    std::string_view fraction;
    if (value.starts_with('.')) {
        value.remove_prefix(1);
        size_t fractionDigits = 0;
        while (fractionDigits < value.size() && IsDigit(value[fractionDigits]))
            ++fractionDigits;
        fraction = value.substr(0, fractionDigits);
    }
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    if (whole.size() > 1 || (whole.size() == 1 && whole.front() > '1'))
        return true;  // 2 or more
    if (whole != "1")
        return false;  // below 1, or no number at all ("Beta 7.1")
    return !fraction.empty() && fraction.front() >= '6';
}

}  // namespace

GameVersion GameVersionOfLiblist(std::string_view bytes) {
    GameVersion version = GameVersion::Older;
    // Saved by a text editor as UTF-8, the file may begin with a byte order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // liblist.gam is read as the console reads a .cfg file: a key and its value to a line, in
    // any case, with blanks, quotes and comments as the console takes them.
    for (const console::Line& line : console::SplitLines(bytes))
        for (const std::vector<console::Token>& command : console::LineCommands(line.text))
            if (command.size() >= 2 && console::SameName(command[0].text, "version"))
                version = IsCs16OrLater(command[1].text) ? GameVersion::Cs16 : GameVersion::Older;
    return version;
}

bool ReadsRightHand(GameVersion version) {
    return version == GameVersion::Cs16;
}

GameVersion ReadGameVersion(const std::u16string& gameFolder) noexcept {
    try {
        const std::u16string path = FilePath(gameFolder, kLiblistFile);
        if (!FileExists(path))
            return GameVersion::Older;
        return GameVersionOfLiblist(ReadWholeFileBytes(path));
    } catch (const FileError&) {
        // Gone or locked between the probe and the read: as if it were missing.
        return GameVersion::Older;
    } catch (const std::bad_alloc&) {
        return GameVersion::Older;
    }
}

}  // namespace tavrik
