#pragma once
// A text cut into words at a one-character delimiter; the state lines of the script file are
// read this way.

#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

// One piece of a split text.
class Word {
public:
    // Number of UTF-16 characters of the value.
    int Length() const;
    void Value(std::u16string_view value);
    const std::u16string& Value() const { return value_; }

private:
    std::u16string value_;
};

// The pieces of the text between the occurrences of the delimiter, in order. A text with n
// delimiters gives n + 1 words: neighbouring delimiters and one at either end give empty words,
// and the empty text gives one empty word. Characters compare exactly, case included.
std::vector<Word> SplitWords(std::u16string_view text, char16_t delimiter);

}  // namespace tavrik
