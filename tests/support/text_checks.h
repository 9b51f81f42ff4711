#pragma once
// Text helpers of the tests: the lines of a text the writers build, and UTF-8 for failure
// messages, so that a Chinese text in a trace reads as itself.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"
#include "files/utf8_text.h"

namespace tavrik::test {

// The lines of a text, checking that every line ends in CR LF.
inline std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return lines;
}

inline std::string Utf8(std::u16string_view text) {
    try {
        return EncodeUtf8Strict(text);
    } catch (const UnencodableText&) {
        return "(text with a lone surrogate)";
    }
}

}  // namespace tavrik::test
