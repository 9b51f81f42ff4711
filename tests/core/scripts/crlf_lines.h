#pragma once
// Splits a text built by the writers into its lines, checking that every line ends in CR LF.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrik::test {

inline std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return lines;
}

}  // namespace tavrik::test
