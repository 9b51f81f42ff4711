#include "files/gbk_text.h"

#include "files/file_error.h"
#include "platform/platform.h"

namespace tavrik {

std::u16string DecodeGbkLossy(std::string_view bytes) {
    if (auto text = platform::DecodeGbk(bytes))
        return *std::move(text);
    // Slow path, only for lines that are not valid GBK: decode character by character.
    std::u16string text;
    size_t i = 0;
    while (i < bytes.size()) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += static_cast<char16_t>(byte);
            ++i;
            continue;
        }
        if (i + 1 < bytes.size()) {
            if (auto pair = platform::DecodeGbk(bytes.substr(i, 2)); pair && pair->size() == 1) {
                text += *pair;
                i += 2;
                continue;
            }
        }
        if (auto single = platform::DecodeGbk(bytes.substr(i, 1)); single && single->size() == 1)
            text += *single;  // 0x80, the euro sign of code page 936
        else
            text += u'\uFFFD';
        ++i;
    }
    return text;
}

std::string EncodeGbkStrict(std::u16string_view text) {
    auto bytes = platform::EncodeGbk(text);
    if (!bytes)
        throw UnencodableText();
    return *std::move(bytes);
}

}  // namespace tavrik
