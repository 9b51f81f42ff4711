#include "scripts/script_choices.h"

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

bool IsBlank(char16_t c) {
    return c <= u' ';
}

void SkipBlanks(std::u16string_view& text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The text begins with the word, compared without case, followed by a blank, a quote or the end.
bool TakeWord(std::u16string_view& text, std::u16string_view word) {
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(word[i]))
            return false;
    if (text.size() > word.size() && !IsBlank(text[word.size()]) && text[word.size()] != u'"')
        return false;
    text.remove_prefix(word.size());
    return true;
}

}  // namespace

bool DefinesAlias(const std::vector<std::u16string>& lines, std::u16string_view name) {
    for (std::u16string_view line : lines) {
        SkipBlanks(line);
        if (!TakeWord(line, u"alias"))
            continue;
        SkipBlanks(line);
        if (TakeWord(line, name))
            return true;
    }
    return false;
}

ScriptChoices LoadScriptChoices(const std::u16string& gameFolder) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    const std::u16string path = FilePath(gameFolder, kScriptFile);
    if (!FileExists(path))
        return choices;
    std::vector<std::u16string> lines;
    try {
        lines = ReadLines(path);
    } catch (const FileError&) {
        // Gone or locked between the probe and the read: as if it were missing.
        return choices;
    }
    choices.slots = SlotsFromScriptLines(lines);
    choices.duckJump = DefinesAlias(lines, u"+cjump");
    choices.fps = DefinesAlias(lines, u"fps");
    choices.walkRun = DefinesAlias(lines, u"walk_t");
    choices.crosshair = DefinesAlias(lines, u"cross");
    return choices;
}

}  // namespace tavrik
