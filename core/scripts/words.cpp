#include "scripts/words.h"

#include <utility>

namespace tavrik {
namespace {

bool IsUpper(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||
           (c >= 0xFF21 && c <= 0xFF3A);
}

bool IsLower(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

// Upper and lower case lie 0x20 apart in all three ranges.
std::u16string MapCase(const std::u16string& text, bool (*from)(char16_t), int shift) {
    std::u16string result = text;
    for (char16_t& c : result)
        if (from(c))
            c = static_cast<char16_t>(c + shift);
    return result;
}

}  // namespace

int Word::Length() const {
    return static_cast<int>(value_.size());
}

std::u16string Word::LowerCase() const {
    return MapCase(value_, IsUpper, 0x20);
}

std::u16string Word::UpperCase() const {
    return MapCase(value_, IsLower, -0x20);
}

void Word::Value(std::u16string_view vData) {
    value_ = vData;
}

std::vector<Word> SplitWords(std::u16string_view text, char16_t delimiter) {
    std::vector<Word> words;
    size_t start = 0;
    while (true) {
        size_t found = text.find(delimiter, start);
        Word word;
        word.Value(text.substr(
            start, found == std::u16string_view::npos ? std::u16string_view::npos : found - start));
        words.push_back(std::move(word));
        if (found == std::u16string_view::npos)
            return words;
        start = found + 1;
    }
}

}  // namespace tavrik
