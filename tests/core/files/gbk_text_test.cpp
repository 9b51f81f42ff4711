#include "files/gbk_text.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

TEST(GbkText, RoundTripsChineseAndAscii) {
    const std::u16string texts[] = {u"",          u"Player",      u"战斗ID",
                                    u"护甲+头盔", u"察看“FPS”值", u"１２ＡＢ！，"};
    for (const auto& text : texts)
        EXPECT_EQ(DecodeGbkLossy(EncodeGbkStrict(text)), text);
    EXPECT_EQ(EncodeGbkStrict(u"雷"), "\xc0\xd7");
}

TEST(GbkText, InvalidBytesDecodeToReplacementCharactersWithoutLosingTheRest) {
    // 0xFF never starts a GBK character, and a lead byte at the very end has no trail byte.
    EXPECT_EQ(DecodeGbkLossy("name \"\xff\xd5\xbd\"\x81"), u"name \"\uFFFD战\"\uFFFD");
}

TEST(GbkText, CharactersOutsideGbkCannotBeEncoded) {
    EXPECT_THROW(EncodeGbkStrict(u"\U0001F600"), std::exception);
    EXPECT_THROW(EncodeGbkStrict(u"한국"), std::exception);  // Hangul is not in GBK
}

}  // namespace
}  // namespace tavrik
