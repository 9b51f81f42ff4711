/*
 * Checks strict conversion between UTF-8 bytes and UTF-16 text in both directions. Decoding
 * malformed bytes yields an empty optional, while encoding an unpaired surrogate throws
 * UnencodableText. A separate predicate accepts only well-formed UTF-8 that holds at least one
 * non-ASCII character.
 */
#include "files/utf8_text.h"

#include <gtest/gtest.h>

#include "files/file_error.h"

namespace tavrik {
namespace {

TEST(Utf8Text, RoundTripsEveryLengthOfSequence) {
    // The last text sits on the length borders: U+07FF is the last two-byte character, U+0800 the
    // first three-byte one and U+FFFF the last. U+1F600 is a surrogate pair in UTF-16 and four
    // bytes in UTF-8.
    const std::u16string texts[] = {u"",       u"Player",      u"é玩家",
                                    u"战斗ID", u"\U0001F600x", u"\u07FF\u0800\uFFFF"};
    for (const auto& text : texts) {
        std::string bytes = EncodeUtf8Strict(text);
        EXPECT_EQ(DecodeUtf8(bytes), text);
    }
    EXPECT_EQ(EncodeUtf8Strict(u"玩家"), "\xe7\x8e\xa9\xe5\xae\xb6");
    EXPECT_EQ(EncodeUtf8Strict(u"\U0001F600"), "\xf0\x9f\x98\x80");
}

TEST(Utf8Text, RejectsWhatIsNotStrictUtf8) {
    struct Case {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"GBK name", "\xcd\xe6\xbc\xd2"},
        {"lone continuation byte", "a\x80"},
        {"sequence cut at the end", "\xe7\x8e"},
        {"overlong slash", "\xc0\xaf"},
        {"overlong three-byte form", "\xe0\x80\xaf"},
        {"surrogate", "\xed\xa0\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
        {"byte never used", "\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DecodeUtf8(c.bytes).has_value()) << c.why;
        EXPECT_FALSE(IsNonAsciiUtf8(c.bytes)) << c.why;
    }
}

TEST(Utf8Text, OnlyNonAsciiUtf8CountsAsUtf8) {
    EXPECT_FALSE(IsNonAsciiUtf8(""));
    EXPECT_FALSE(IsNonAsciiUtf8("name \"Player\""));  // ASCII reads the same in GBK
    EXPECT_TRUE(IsNonAsciiUtf8("name \"\xe7\x8e\xa9\xe5\xae\xb6\""));
}

TEST(Utf8Text, UnpairedSurrogatesCannotBeEncoded) {
    EXPECT_THROW(EncodeUtf8Strict(std::u16string(1, char16_t(0xD800))), UnencodableText);
    EXPECT_THROW(EncodeUtf8Strict(u"a" + std::u16string(1, char16_t(0xDC00))), UnencodableText);
}

}  // namespace
}  // namespace tavrik
