#include "settings/common_settings.h"

#include <array>

#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

// A key owns every line that begins with it, exactly and case-sensitively.
constexpr std::array<std::string_view, 5> kOwnedKeys = {"hud_centerid", "hud_fastswitch",
                                                        "setinfo lefthand", "sensitivity", "name"};

bool StartsWith(std::u16string_view line, std::u16string_view key) {
    return line.substr(0, key.size()) == key;
}

// The character at a 1-based position is "1"; a position past the end fails the test.
bool ValueIsOne(std::u16string_view line, size_t position) {
    return line.size() >= position && line[position - 1] == u'1';
}

// The text from the 1-based position up to, not including, the last character: empty for a line
// that ends at the position. A line shorter than that holds no value and sets nothing.
void TakeQuotedText(std::u16string_view line, size_t position, std::u16string& text) {
    if (line.size() < position)
        return;
    text = std::u16string(line.substr(position - 1, line.size() - position));
}

// Keys are ASCII and GBK never uses bytes below 0x80 inside a double-byte character, so the
// test works on the raw bytes: a line in another encoding survives untouched.
bool IsOwnedLine(std::string_view raw) {
    for (std::string_view key : kOwnedKeys)
        if (raw.substr(0, key.size()) == key)
            return true;
    return false;
}

std::string CheckValue(int value) {
    return std::to_string(value);
}

}  // namespace

void ParseConfigLine(std::u16string_view line, CommonSettings& settings) {
    if (StartsWith(line, u"hud_fastswitch") && ValueIsOne(line, 17))
        settings.fastSwitch = 1;
    if (StartsWith(line, u"hud_centerid") && ValueIsOne(line, 15))
        settings.centerId = 1;
    if (StartsWith(line, u"setinfo lefthand") && ValueIsOne(line, 19))
        settings.leftHand = 1;
    if (StartsWith(line, u"sensitivity"))
        TakeQuotedText(line, 14, settings.sensitivity);
    if (StartsWith(line, u"name"))
        TakeQuotedText(line, 7, settings.name);
}

CommonSettings ReadConfig(const std::u16string& gameFolder) {
    CommonSettings settings;
    for (const std::u16string& line : ReadLines(FilePath(gameFolder, kConfigFile)))
        ParseConfigLine(line, settings);
    return settings;
}

void RewriteConfig(const std::u16string& gameFolder, const CommonSettings& settings,
                   std::u16string_view sensitivityText) {
    const std::string name = EncodeGbkStrict(settings.name);
    const std::string sensitivity = EncodeGbkStrict(sensitivityText);
    const std::u16string path = FilePath(gameFolder, kConfigFile);

    std::string text;
    for (const std::string& raw : ReadRawLines(path)) {
        if (IsOwnedLine(raw))
            continue;
        text += raw;
        text += "\r\n";
    }
    text += "hud_fastswitch \"" + CheckValue(settings.fastSwitch) + "\"\r\n";
    text += "hud_centerid \"" + CheckValue(settings.centerId) + "\"\r\n";
    text += "setinfo lefthand \"" + CheckValue(settings.leftHand) + "\"\r\n";
    text += "sensitivity \"" + sensitivity + "\"\r\n";
    text += "name \"" + name + "\"";

    if (FileExists(path))
        ResetAttributes(path);
    WriteWholeFileBytes(path, std::move(text));
}

}  // namespace tavrik
