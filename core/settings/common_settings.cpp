#include "settings/common_settings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/line_scan.h"
#include "files/text_file.h"
#include "files/utf8_text.h"

namespace tavrik {
namespace {

enum class Key {
    None,
    FastSwitch,
    CenterId,
    LeftHand,
    QuotedLeftHand,
    RightHand,
    Sensitivity,
    Name
};

struct OwnedKey {
    std::string_view text;
    Key key;
};

// A key owns every line that begins with it, exactly and case-sensitively. The game writes the
// hand setting as `setinfo "lefthand" "1"`; later versions use the cvar cl_righthand instead,
// where "0" is the left hand. No key is the start of another, so a line has at most one.
constexpr std::array<OwnedKey, 7> kOwnedKeys = {{
    {"hud_fastswitch", Key::FastSwitch},
    {"hud_centerid", Key::CenterId},
    {"setinfo lefthand", Key::LeftHand},
    {"setinfo \"lefthand\"", Key::QuotedLeftHand},
    {"cl_righthand", Key::RightHand},
    {"sensitivity", Key::Sensitivity},
    {"name", Key::Name},
}};

// The test works on the raw bytes, so a line in another encoding survives untouched. That is
// safe because a line's first byte always starts a character: GBK's trail bytes run from 0x40 and
// can look like ASCII letters, but a lead byte (0x81 and up) never matches the ASCII start of a
// key, and a line never begins with a trail byte.
const OwnedKey* FindOwnedKey(std::string_view raw) {
    // config.cfg can hold a million lines, so every line is first held against the first eight
    // bytes of each key as one number; only a line that passes is compared in full.
    struct Prefix {
        std::uint64_t bytes = 0;
        std::uint64_t mask = 0;
    };
    static constexpr auto kPrefixes = [] {
        std::array<Prefix, kOwnedKeys.size()> prefixes{};
        for (size_t k = 0; k < kOwnedKeys.size(); ++k)
            for (size_t i = 0; i < 8 && i < kOwnedKeys[k].text.size(); ++i) {
                auto byte =
                    static_cast<std::uint64_t>(static_cast<unsigned char>(kOwnedKeys[k].text[i]));
                prefixes[k].bytes |= byte << (8 * i);
                prefixes[k].mask |= std::uint64_t{0xFF} << (8 * i);
            }
        return prefixes;
    }();
    static constexpr std::array<bool, 256> kFirstBytes = [] {
        std::array<bool, 256> first{};
        for (const OwnedKey& owned : kOwnedKeys)
            first[static_cast<unsigned char>(owned.text[0])] = true;
        return first;
    }();
    if (raw.empty() || !kFirstBytes[static_cast<unsigned char>(raw[0])])
        return nullptr;
    std::uint64_t start = 0;
    if (raw.size() >= 8 && std::endian::native == std::endian::little) {
        std::memcpy(&start, raw.data(), 8);
    } else {
        for (size_t i = 0; i < 8 && i < raw.size(); ++i)
            start |= static_cast<std::uint64_t>(static_cast<unsigned char>(raw[i])) << (8 * i);
    }
    for (size_t k = 0; k < kOwnedKeys.size(); ++k) {
        if ((start & kPrefixes[k].mask) != kPrefixes[k].bytes)
            continue;
        if (raw.substr(0, kOwnedKeys[k].text.size()) == kOwnedKeys[k].text)
            return &kOwnedKeys[k];
    }
    return nullptr;
}

// The helpers below read a line as raw bytes when it is ASCII, which reads the same in GBK and
// UTF-8, a byte to a character, and as decoded text otherwise.

// The character at a 1-based position is "1"; a position past the end fails the test.
template <typename Char>
bool ValueIsOne(std::basic_string_view<Char> line, size_t position) {
    return line.size() >= position && line[position - 1] == Char{'1'};
}

// The first character of a hand line's value: after the key, its blanks and an opening quote,
// so that the value reads with or without quotes. Nothing when the line ends before it.
template <typename Char>
std::optional<Char> HandValue(std::basic_string_view<Char> line, size_t keyLength) {
    size_t i = keyLength;
    while (i < line.size() && (line[i] == Char{' '} || line[i] == Char{'\t'}))
        ++i;
    if (i < line.size() && line[i] == Char{'"'})
        ++i;
    if (i >= line.size())
        return std::nullopt;
    return line[i];
}

// Where the texts begin: the 1-based positions after `sensitivity "` and `name "`.
constexpr size_t kSensitivityText = 14;
constexpr size_t kNameText = 7;

// The text from the 1-based position up to, not including, the last character; a line of
// exactly position characters gives the empty text. A shorter line sets nothing (false).
template <typename Char>
bool TakeQuotedText(std::basic_string_view<Char> line, size_t position, std::u16string& text) {
    if (line.size() < position)
        return false;
    text.assign(line.begin() + static_cast<std::ptrdiff_t>(position - 1), line.end() - 1);
    return true;
}

// Applies an owned line read as line, raw being its bytes. True when it set a text.
template <typename Char>
bool ApplyOwnedLine(const OwnedKey& owned, std::basic_string_view<Char> line, std::string_view raw,
                    bool utf8, ConfigRead& read) {
    CommonSettings& settings = read.settings;
    const size_t keyLength = owned.text.size();
    switch (owned.key) {
        case Key::FastSwitch:
            if (ValueIsOne(line, 17))
                settings.fastSwitch = 1;
            return false;
        case Key::CenterId:
            if (ValueIsOne(line, 15))
                settings.centerId = 1;
            return false;
        case Key::LeftHand:
        case Key::QuotedLeftHand:
            if (auto value = HandValue(line, keyLength))
                settings.leftHand = *value == Char{'1'} ? 1 : 0;
            return false;
        case Key::RightHand:
            if (auto value = HandValue(line, keyLength))
                settings.leftHand = *value == Char{'0'} ? 1 : 0;
            return false;
        case Key::Sensitivity:
            if (!TakeQuotedText(line, kSensitivityText, settings.sensitivity))
                return false;
            read.sensitivityLine = raw;
            return true;
        case Key::Name:
            if (!TakeQuotedText(line, kNameText, settings.name))
                return false;
            read.nameLine = raw;
            read.nameInUtf8 = utf8;
            return true;
        case Key::None:
            break;
    }
    return false;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Decodes only a line that is not ASCII: from UTF-8 for a name line that is valid UTF-8, from
// GBK otherwise.
bool ApplyOwnedLine(const OwnedKey& owned, std::string_view raw, ConfigRead& read) {
    if (IsAscii(raw))
        return ApplyOwnedLine(owned, raw, raw, false, read);
    const bool utf8 = owned.key == Key::Name && IsNonAsciiUtf8(raw);
    const std::u16string line = utf8 ? *DecodeUtf8(raw) : DecodeGbkLossy(raw);
    return ApplyOwnedLine(owned, std::u16string_view(line), raw, utf8, read);
}

std::string CheckValue(int value) {
    return std::to_string(value);
}

// The sensitivity line to write, or none. A text left as it was read goes back as its line;
// with no line read, the empty text stays unwritten, since an empty value would set the game's
// sensitivity to 0.
std::optional<std::string> SensitivityLine(const ConfigRead& read, std::u16string_view text) {
    if (text == read.settings.sensitivity)
        return read.sensitivityLine;
    return "sensitivity \"" + EncodeGbkStrict(text) + "\"";
}

// A name left as it was read goes back as its line; a changed one is encoded as the game build
// reads names, or, for a build not known, as that line was.
std::string NameLine(const ConfigRead& read, std::u16string_view name,
                     std::optional<TextEncoding> encoding) {
    if (name == read.settings.name && read.nameLine)
        return *read.nameLine;
    const bool utf8 = encoding ? *encoding == TextEncoding::Utf8 : read.nameInUtf8;
    return "name \"" + (utf8 ? EncodeUtf8Strict(name) : EncodeGbkStrict(name)) + "\"";
}

// The first and fourth bytes of the keys, for a scan that skips lines no key can begin.
constexpr KeyLineFilter kKeyLines{kOwnedKeys[0].text, kOwnedKeys[1].text, kOwnedKeys[2].text,
                                  kOwnedKeys[3].text, kOwnedKeys[4].text, kOwnedKeys[5].text,
                                  kOwnedKeys[6].text};

// Where the line that begins at start ends, after its line end.
size_t NextLineStart(std::string_view bytes, size_t start) {
    size_t end = FindLineEnd(bytes, start);
    if (end == std::string_view::npos)
        return bytes.size();
    return end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
}

// Writes the lines of the block that the tool does not own, each ended by CR LF. The bytes
// between two places where something changes go out as one piece: an owned line, which is
// left out, and a line end other than CR LF, which becomes one. True when the block held a
// cl_righthand line.
bool CopyUnownedLines(std::string_view block, PieceWriter& out) {
    bool rightHandLine = false;
    size_t copied = 0;  // the bytes before are written or left out
    line_scan::ForEachKeyLineMark(block, kKeyLines, true, [&](size_t at) {
        if (block[at] == '\r' || block[at] == '\n') {
            out.Write(block.substr(copied, at - copied));
            out.Write("\r\n");
            return copied = at + 1;
        }
        const OwnedKey* owned = FindOwnedKey(block.substr(at));
        if (owned == nullptr)
            return at + 1;
        rightHandLine = rightHandLine || owned->key == Key::RightHand;
        out.Write(block.substr(copied, at - copied));
        return copied = NextLineStart(block, at);
    });
    if (copied < block.size()) {
        out.Write(block.substr(copied));
        if (block.back() != '\r' && block.back() != '\n')
            out.Write("\r\n");  // the file's last line had no line end
    }
    return rightHandLine;
}

// The owned lines of config.cfg in file order, applied as ParseConfigLine applies them, except
// that of the text lines only the last one that sets its text is decoded: config.cfg can hold
// a name line in every copy of the game's settings that was pasted into it.
class ConfigReader {
public:
    // Applies the owned lines of a block of whole lines.
    void Read(std::string_view block) {
        line_scan::ForEachKeyLineMark(block, kKeyLines, false, [&](size_t at) {
            const OwnedKey* owned = FindOwnedKey(block.substr(at));
            if (owned == nullptr)
                return at + 1;
            const size_t end = std::min(FindLineEnd(block, at), block.size());
            Apply(*owned, block.substr(at, end - at));
            return end;
        });
    }

    ConfigRead Finish() {
        for (Pending* text : {&sensitivity_, &name_})
            if (text->waiting)
                ApplyOwnedLine(*text->owned, text->raw, read_);
        return std::move(read_);
    }

private:
    // The last text line of a key whose text it certainly sets, not yet applied.
    struct Pending {
        const OwnedKey* owned = nullptr;
        std::string raw;
        bool waiting = false;
    };

    void Apply(const OwnedKey& owned, std::string_view raw) {
        Pending* text = owned.key == Key::Sensitivity ? &sensitivity_
                        : owned.key == Key::Name      ? &name_
                                                      : nullptr;
        if (text == nullptr) {
            ApplyOwnedLine(owned, raw, read_);
            return;
        }
        const size_t position = owned.key == Key::Sensitivity ? kSensitivityText : kNameText;
        // With the bytes before the text ASCII, the line has enough characters exactly when
        // it has enough bytes: every byte after them decodes to a character of its own or
        // shares one with the next.
        if (raw.size() >= position - 1 && IsAscii(raw.substr(0, position - 1))) {
            if (raw.size() >= position) {
                text->owned = &owned;
                text->raw.assign(raw);
                text->waiting = true;
            }
            return;
        }
        if (ApplyOwnedLine(owned, raw, read_))
            text->waiting = false;
    }

    ConfigRead read_;
    Pending sensitivity_;
    Pending name_;
};

}  // namespace

void ParseConfigLine(std::string_view raw, ConfigRead& read) {
    if (const OwnedKey* owned = FindOwnedKey(raw))
        ApplyOwnedLine(*owned, raw, read);
}

ConfigRead ReadConfig(const std::u16string& gameFolder) {
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    // Block by block, so that only the lines of owned keys are ever copied or decoded.
    return ReadingFile(path, [&] {
        ConfigReader reader;
        LineBlockReader lines(path);
        for (std::string_view block; !(block = lines.Next()).empty();)
            reader.Read(block);
        return reader.Finish();
    });
}

void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen, std::optional<TextEncoding> nameEncoding) {
    const std::optional<std::string> sensitivity = SensitivityLine(read, chosen.sensitivity);
    const std::string name = NameLine(read, chosen.name, nameEncoding);
    const std::u16string path = FilePath(gameFolder, kConfigFile);

    // Opened first: a file that cannot be read is reported before anything changes. A line too
    // long to hold is a failure to read the file as well.
    ReadingFile(path, [&] {
        LineBlockReader lines(path);
        WriteWholeFileByPieces(path, Attributes::ResetToNormal, [&](PieceWriter& out) {
            bool rightHandLine = false;
            for (std::string_view block; !(block = lines.Next()).empty();)
                rightHandLine = CopyUnownedLines(block, out) || rightHandLine;
            lines.Close();  // Windows moves nothing over a file that is open
            out.Write("hud_fastswitch \"" + CheckValue(chosen.fastSwitch) + "\"\r\n");
            out.Write("hud_centerid \"" + CheckValue(chosen.centerId) + "\"\r\n");
            out.Write("setinfo lefthand \"" + CheckValue(chosen.leftHand) + "\"\r\n");
            // A game that reads cl_righthand ignores setinfo lefthand: the line the file held is
            // renewed, and 1.6, which reads it, gets one anyway.
            if (rightHandLine || read.gameReadsRightHand)
                out.Write("cl_righthand \"" + CheckValue(chosen.leftHand == 1 ? 0 : 1) + "\"\r\n");
            if (sensitivity)
                out.Write(*sensitivity + "\r\n");
            out.Write(name);
        });
    });
}

}  // namespace tavrik
