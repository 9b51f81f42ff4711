#include "files/game_version.h"

#include <new>
#include <optional>

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The tokens of liblist.gam, as the engine's parser cuts them: a quoted text up to its closing
// quote (or the end of the file), or a run of non-blank bytes. Blanks and line ends separate
// them and "//" comments out the rest of the line. The bytes are GBK or UTF-8 at most, whose
// bytes after the first of a character are never a blank, a quote or a slash.
class Tokens {
public:
    explicit Tokens(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::string_view> Next() {
        for (;;) {
            while (!rest_.empty() && IsBlank(rest_.front()))
                rest_.remove_prefix(1);
            if (!rest_.starts_with("//"))
                break;
            const size_t lineEnd = rest_.find_first_of("\r\n");
            rest_.remove_prefix(lineEnd == std::string_view::npos ? rest_.size() : lineEnd);
        }
        if (rest_.empty())
            return std::nullopt;
        if (rest_.front() == '"') {
            const size_t close = rest_.find('"', 1);
            const std::string_view token = rest_.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            rest_.remove_prefix(close == std::string_view::npos ? rest_.size() : close + 1);
            return token;
        }
        size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end]) && rest_[end] != '"')
            ++end;
        const std::string_view token = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return token;
    }

private:
    std::string_view rest_;
};

bool EqualsWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value as the engine's atof reads it, compared with 1.6 exactly: leading blanks, then
// digits, then a point and digits; whatever follows the number does not count.
bool IsCs16OrLater(std::string_view value) {
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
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
    Tokens tokens(bytes);
    while (std::optional<std::string_view> token = tokens.Next()) {
        if (!EqualsWithoutCase(*token, "version"))
            continue;
        const std::optional<std::string_view> value = tokens.Next();
        if (!value)
            break;
        version = IsCs16OrLater(*value) ? GameVersion::Cs16 : GameVersion::Older;
    }
    return version;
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
