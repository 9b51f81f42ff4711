// Code page 936 as the game reads it, the same on every platform: the Windows build converts
// with the system's code page, the POSIX build with iconv, and both must write these bytes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/gbk_text.h"
#include "platform/platform.h"
#include "scripts/buy_catalogue.h"

namespace tavrik {
namespace {

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
        hex += ' ';
    }
    return hex;
}

TEST(GbkCodePage, EveryCatalogueTextHasTheSameBytesOnEveryPlatform) {
    const struct {
        BuyCategory category;
        std::vector<std::string_view> bytes;
    } categories[] = {
        // The last primary is 战术盾牌.
        {BuyCategory::Primary,
         {"\xce\xde",    "SMG(MP5)",       "Schmidt MP",      "ES C90",
          "Mac-10",      "K#M UMP45",      "CV-47(AK47)",     "Krieg 552",
          "M4A1",        "Bullpup",        "Schmidt",         "Magnum(AWP)",
          "D3AU1",       "Krieg 550",      "12 Gauge",        "Auto Shotgun",
          "ESM249(SAW)", "Clarion(FAMAS)", "Defender(Galil)", "\xd5\xbd\xca\xf5\xb6\xdc\xc5\xc6"}},
        {BuyCategory::Secondary,
         {"\xce\xde", "K&M .45", "9*19 mm", "Night Hawk", "228", ".40 Daul", "Five-Seven"}},
        {BuyCategory::Armor, {"\xce\xde", "\xbb\xa4\xbc\xd7", "\xbb\xa4\xbc\xd7+\xcd\xb7\xbf\xf8"}},
        // A digit after a hex escape would be read as part of it, so these are all escapes.
        {BuyCategory::Grenade,
         {
             "\xce\xde",                              // 无
             "\x31\xca\xd6\xc0\xd7",                  // 1手雷
             "\x31\xc9\xc1\xb9\xe2\xc0\xd7",          // 1闪光雷
             "\x31\xd1\xcc\xce\xed\xc0\xd7",          // 1烟雾雷
             "\x32\xc9\xc1\xb9\xe2\xc0\xd7",          // 2闪光雷
             "\x31\xc0\xd7\x31\xc9\xc1",              // 1雷1闪
             "\x31\xc0\xd7\x32\xc9\xc1",              // 1雷2闪
             "\x31\xc0\xd7\x31\xc9\xc1\x31\xd1\xcc",  // 1雷1闪1烟
             "\x31\xc0\xd7\x32\xc9\xc1\x31\xd1\xcc",  // 1雷2闪1烟
             "\x31\xc0\xd7\x31\xd1\xcc",              // 1雷1烟
             "\x31\xc9\xc1\x31\xd1\xcc",              // 1闪1烟
             "\x32\xc9\xc1\x31\xd1\xcc",              // 2闪1烟
         }},
        {BuyCategory::Equip,
         {"\xce\xde", "\xb2\xf0\xb5\xaf\xc6\xf7", "\xd2\xb9\xca\xd3\xd2\xc7",
          "\xb2\xf0\xb5\xaf+\xd2\xb9\xca\xd3"}},
    };
    for (const auto& c : categories) {
        auto texts = DisplayTexts(c.category);
        ASSERT_EQ(texts.size(), c.bytes.size()) << static_cast<int>(c.category);
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(Hex(c.bytes[i]));
            EXPECT_EQ(EncodeGbkStrict(texts[i]), c.bytes[i]);
            EXPECT_EQ(DecodeGbkLossy(c.bytes[i]), texts[i]);
        }
    }
}

TEST(GbkCodePage, ChineseNamesAndMessagesRoundTripThroughFixedBytes) {
    const struct {
        std::u16string_view text;
        std::string_view bytes;
    } cases[] = {
        {u"战士", "\xd5\xbd\xca\xbf"},
        {u"玩家一号", "\xcd\xe6\xbc\xd2\xd2\xbb\xba\xc5"},
        {u"D:\\游戏\\反恐精英", "D:\\\xd3\xce\xcf\xb7\\\xb7\xb4\xbf\xd6\xbe\xab\xd3\xa2"},
        {u"半条命", "\xb0\xeb\xcc\xf5\xc3\xfc"},
        {u"没有发现config.cfg文件！请将本工具复制到cstrike目录下再运行！",
         "\xc3\xbb\xd3\xd0\xb7\xa2\xcf\xd6"
         "config.cfg\xce\xc4\xbc\xfe\xa3\xa1\xc7\xeb\xbd\xab\xb1\xbe\xb9\xa4\xbe\xdf\xb8\xb4\xd6"
         "\xc6\xb5\xbd"
         "cstrike\xc4\xbf\xc2\xbc\xcf\xc2\xd4\xd9\xd4\xcb\xd0\xd0\xa3\xa1"},
        {u"设置已经完成!是否直接进入游戏?",
         "\xc9\xe8\xd6\xc3\xd2\xd1\xbe\xad\xcd\xea\xb3\xc9!\xca\xc7\xb7\xf1\xd6\xb1\xbd\xd3\xbd\xf8"
         "\xc8\xeb\xd3\xce\xcf\xb7?"},
        {u"无法复制文件：", "\xce\xde\xb7\xa8\xb8\xb4\xd6\xc6\xce\xc4\xbc\xfe\xa3\xba"},
        {u"察看“FPS”值",
         "\xb2\xec\xbf\xb4\xa1\xb0"
         "FPS\xa1\xb1\xd6\xb5"},
        {u"é", "\xa8\xa6"},
        {u"€", "\x80"},  // the one single-byte character above ASCII in code page 936
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(platform::EncodeGbk(c.text), std::string(c.bytes));
        EXPECT_EQ(platform::DecodeGbk(c.bytes), std::u16string(c.text));
    }
}

TEST(GbkCodePage, CharactersOutsideCodePage936AreRefusedNotApproximated) {
    // Windows would write a best fit ("A" for "À") or "?" unless told not to.
    const std::u16string cases[] = {
        u"À", u"한", u"\U0001F600", u"name \u2022", std::u16string(1, char16_t{0xD800}),
    };
    for (const auto& text : cases)
        EXPECT_EQ(platform::EncodeGbk(text), std::nullopt);
    EXPECT_EQ(platform::EncodeGbk(u"?"), std::string("?"));  // a real question mark is fine
}

TEST(GbkCodePage, BytesThatAreNoCharacterAreRefused) {
    for (std::string_view bytes : {"\x81", "\xff", "ok \xd5", "\x81\x7f", "\xd5\xbd\xca"})
        EXPECT_EQ(platform::DecodeGbk(bytes), std::nullopt) << Hex(bytes);
}

}  // namespace
}  // namespace tavrik
