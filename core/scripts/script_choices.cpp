#include "scripts/script_choices.h"

#include "files/file_error.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/line_scan.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text begins with the word, compared without case, followed by a blank, a quote or the end.
bool TakeWord(std::string_view& text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(word[i]))
            return false;
    if (text.size() > word.size() && !IsBlank(text[word.size()]) && text[word.size()] != '"')
        return false;
    text.remove_prefix(word.size());
    return true;
}

constexpr std::string_view kToggleAliases[] = {"+cjump", "fps", "walk_t", "cross"};

}  // namespace

bool DefinesAlias(std::string_view line, std::string_view name) {
    SkipBlanks(line);
    if (!TakeWord(line, "alias"))
        return false;
    SkipBlanks(line);
    return TakeWord(line, name);
}

ScriptChoices LoadScriptChoices(const std::u16string& gameFolder, GameVersion version) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    choices.version = version;
    const std::u16string path = FilePath(gameFolder, kScriptFile);
    if (!FileExists(path))
        return choices;
    // The aliases are ASCII, so the lines are looked at as bytes, a block at a time: a script
    // file of any size opens the editor in little memory.
    bool defined[std::size(kToggleAliases)] = {};
    try {
        LineBlockReader reader(path);
        for (std::string_view block; !(block = reader.Next()).empty();) {
            ForEachLine(block, [&](std::string_view line, std::string_view) {
                for (size_t k = 0; k < std::size(kToggleAliases); ++k)
                    defined[k] = defined[k] || DefinesAlias(line, kToggleAliases[k]);
            });
        }
    } catch (const FileError&) {
        // Gone or locked between the probe and the read: as if it were missing.
        return choices;
    }
    choices.slots = LoadSlots(gameFolder, version);
    choices.duckJump = defined[0];
    choices.fps = defined[1];
    choices.walkRun = defined[2];
    choices.crosshair = defined[3];
    return choices;
}

}  // namespace tavrik
