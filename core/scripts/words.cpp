/*
 * Splits text by repeated searches for the delimiter; each Word holds its own copy, so the pieces
 * outlive the text they came from.
 */
#include "scripts/words.h"

#include <utility>

namespace tavrik {

int Word::Length() const {
    return static_cast<int>(value_.size());
}

void Word::Value(std::u16string_view value) {
    value_ = value;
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
        // May equal the text's length, where substr still gives an empty word.
        start = found + 1;
    }
}

}  // namespace tavrik
