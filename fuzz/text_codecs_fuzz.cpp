// GBK (code page 936) both ways, and the strict UTF-8 of UTF-8 names. Invariants: bytes that
// decode encode back to the same bytes, text that encodes decodes back to the same text, the
// lossy decoder agrees with the strict one where that one succeeds, and never grows the text.

#include <cstdint>
#include <optional>
#include <string>

#include "files/file_error.h"
#include "files/gbk_text.h"
#include "files/utf8_text.h"
#include "fuzz_check.h"
#include "platform/platform.h"

namespace {

using tavrik::fuzz::Require;

std::u16string AsUtf16(std::string_view bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<std::u16string> gbk = tavrik::platform::DecodeGbk(bytes);
    const std::u16string lossy = tavrik::DecodeGbkLossy(bytes);
    Require(lossy.size() <= bytes.size(), "one character at most per byte");
    if (gbk) {
        Require(lossy == *gbk, "the lossy decoder agrees with the strict one");
        std::optional<std::string> back = tavrik::platform::EncodeGbk(*gbk);
        Require(back && *back == bytes, "GBK bytes encode back to themselves");
    }

    const std::u16string text = AsUtf16(bytes);
    if (std::optional<std::string> encoded = tavrik::platform::EncodeGbk(text)) {
        std::optional<std::u16string> back = tavrik::platform::DecodeGbk(*encoded);
        Require(back && *back == text, "text GBK can hold decodes back to itself");
    }

    if (std::optional<std::u16string> utf8 = tavrik::DecodeUtf8(bytes)) {
        Require(tavrik::EncodeUtf8Strict(*utf8) == bytes, "UTF-8 bytes encode back to themselves");
        bool ascii = true;
        for (char c : bytes)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        Require(tavrik::IsNonAsciiUtf8(bytes) == !ascii, "non-ASCII UTF-8 is told as such");
    } else {
        Require(!tavrik::IsNonAsciiUtf8(bytes), "malformed UTF-8 is no UTF-8");
    }
    try {
        const std::string encoded = tavrik::EncodeUtf8Strict(text);
        std::optional<std::u16string> back = tavrik::DecodeUtf8(encoded);
        Require(back && *back == text, "text encodes to UTF-8 and back");
    } catch (const tavrik::UnencodableText&) {
        // an unpaired surrogate
    }
    return 0;
}
