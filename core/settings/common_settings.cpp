#include "settings/common_settings.h"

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

// The character at a 1-based position is "1"; a position past the end fails the test.
bool ValueIsOne(std::u16string_view line, size_t position) {
    return line.size() >= position && line[position - 1] == u'1';
}

// The first character of a hand line's value: after the key, its blanks and an opening quote,
// so that the value reads with or without quotes. Nothing when the line ends before it.
std::optional<char16_t> HandValue(std::u16string_view line, size_t keyLength) {
    size_t i = keyLength;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    if (i < line.size() && line[i] == u'"')
        ++i;
    if (i >= line.size())
        return std::nullopt;
    return line[i];
}

// The text from the 1-based position up to, not including, the last character; a line of
// exactly position characters gives the empty text. A shorter line sets nothing (false).
bool TakeQuotedText(std::u16string_view line, size_t position, std::u16string& text) {
    if (line.size() < position)
        return false;
    text = std::u16string(line.substr(position - 1, line.size() - position));
    return true;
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

// A name left as it was read goes back as its line; a changed one is encoded as that line was.
std::string NameLine(const ConfigRead& read, std::u16string_view name) {
    if (name == read.settings.name && read.nameLine)
        return *read.nameLine;
    return "name \"" + (read.nameInUtf8 ? EncodeUtf8Strict(name) : EncodeGbkStrict(name)) + "\"";
}

// Writes the lines of the block that the tool does not own, each ended by CR LF; a run of lines
// that already end so goes out as one piece. True when the block held a cl_righthand line.
bool CopyUnownedLines(std::string_view block, PieceWriter& out) {
    bool rightHandLine = false;
    std::string_view run;
    auto flush = [&] {
        if (!run.empty())
            out.Write(run);
        run = {};
    };
    ForEachLine(block, [&](std::string_view line, std::string_view ending) {
        if (const OwnedKey* owned = FindOwnedKey(line)) {
            rightHandLine = rightHandLine || owned->key == Key::RightHand;
            flush();
        } else if (ending == "\r\n") {
            // The line and its end follow the run directly in the block.
            run = std::string_view(run.empty() ? line.data() : run.data(),
                                   run.size() + line.size() + ending.size());
        } else {
            flush();
            out.Write(line);
            out.Write("\r\n");
        }
    });
    flush();
    return rightHandLine;
}

}  // namespace

void ParseConfigLine(std::string_view raw, ConfigRead& read) {
    const OwnedKey* owned = FindOwnedKey(raw);
    if (owned == nullptr)
        return;
    const bool utf8 = owned->key == Key::Name && IsNonAsciiUtf8(raw);
    const std::u16string line = utf8 ? *DecodeUtf8(raw) : DecodeGbkLossy(raw);
    CommonSettings& settings = read.settings;
    switch (owned->key) {
        case Key::FastSwitch:
            if (ValueIsOne(line, 17))
                settings.fastSwitch = 1;
            break;
        case Key::CenterId:
            if (ValueIsOne(line, 15))
                settings.centerId = 1;
            break;
        case Key::LeftHand:
        case Key::QuotedLeftHand:
            if (auto value = HandValue(line, owned->text.size()))
                settings.leftHand = *value == u'1' ? 1 : 0;
            break;
        case Key::RightHand:
            if (auto value = HandValue(line, owned->text.size()))
                settings.leftHand = *value == u'0' ? 1 : 0;
            break;
        case Key::Sensitivity:
            if (TakeQuotedText(line, 14, settings.sensitivity))
                read.sensitivityLine = std::string(raw);
            break;
        case Key::Name:
            if (TakeQuotedText(line, 7, settings.name)) {
                read.nameLine = std::string(raw);
                read.nameInUtf8 = utf8;
            }
            break;
        case Key::None:
            break;
    }
}

ConfigRead ReadConfig(const std::u16string& gameFolder) {
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    // Block by block, so that only the lines of owned keys are ever copied or decoded.
    return ReadingFile(path, [&] {
        ConfigRead read;
        LineBlockReader lines(path);
        for (std::string_view block; !(block = lines.Next()).empty();)
            ForEachLine(block, [&](std::string_view line, std::string_view) {
                ParseConfigLine(line, read);
            });
        return read;
    });
}

void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen) {
    const std::optional<std::string> sensitivity = SensitivityLine(read, chosen.sensitivity);
    const std::string name = NameLine(read, chosen.name);
    const std::u16string path = FilePath(gameFolder, kConfigFile);

    // Opened first: a file that cannot be read is reported before anything changes. A line too
    // long to hold is a failure to read the file as well.
    ReadingFile(path, [&] {
        LineBlockReader lines(path);
        if (FileExists(path))
            ResetAttributes(path);
        WriteWholeFileByPieces(path, [&](PieceWriter& out) {
            bool rightHandLine = false;
            for (std::string_view block; !(block = lines.Next()).empty();)
                rightHandLine = CopyUnownedLines(block, out) || rightHandLine;
            lines.Close();  // Windows moves nothing over a file that is open
            out.Write("hud_fastswitch \"" + CheckValue(chosen.fastSwitch) + "\"\r\n");
            out.Write("hud_centerid \"" + CheckValue(chosen.centerId) + "\"\r\n");
            out.Write("setinfo lefthand \"" + CheckValue(chosen.leftHand) + "\"\r\n");
            // A game that reads cl_righthand ignores setinfo lefthand, so the line it held is
            // renewed.
            if (rightHandLine)
                out.Write("cl_righthand \"" + CheckValue(chosen.leftHand == 1 ? 0 : 1) + "\"\r\n");
            if (sensitivity)
                out.Write(*sensitivity + "\r\n");
            out.Write(name);
        });
    });
}

}  // namespace tavrik
