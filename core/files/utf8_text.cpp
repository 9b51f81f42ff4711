/*
 * Converts between UTF-8 bytes and UTF-16 text strictly in both directions: bad input is refused
 * as a whole, never repaired or replaced. Decoding answers with nothing, encoding throws.
 * Characters above U+FFFF take two UTF-16 units, which both directions split or join by the same
 * arithmetic.
 */
#include "files/utf8_text.h"

#include <algorithm>

#include "files/file_error.h"

namespace tavrik {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void AppendCodePoint(std::u16string& text, char32_t code) {
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
        return;
    }
    // The 20 bits left are split in halves: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
    code -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (code >> 10));
    text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view bytes) {
    std::u16string text;
    // Enough for any input, since a sequence never yields more UTF-16 units than it has bytes.
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length;
        char32_t code;
        char32_t smallest;
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // The value smallest is the lowest code that needs this many bytes; the check after
            // the loop uses it to refuse overlong forms.
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
            return std::nullopt;
        }
        // Keeps the loop below from reading past the end when the last sequence is cut short.
        if (bytes.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(byte))
                return std::nullopt;
            code = (code << 6) | (byte & 0x3F);
        }
        // C1 81 decodes to 0x41, below 0x80, so it is overlong; ED A0 80 gives the surrogate
        // 0xD800, and F4 90 80 80 gives 0x110000, beyond the last code point.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        AppendCodePoint(text, code);
        i += length;
    }
    return text;
}

bool IsNonAsciiUtf8(std::string_view bytes) {
    const bool nonAscii = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    return nonAscii && DecodeUtf8(bytes).has_value();
}

std::string EncodeUtf8Strict(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high half counts only with a low half right after it; any other surrogate falls to the
        // throw below.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Undoes the split of AppendCodePoint: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600. The extra step of i then skips the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            throw UnencodableText();
        }
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // U+4E2D becomes E4 B8 AD: the top 4 bits, then two groups of 6.
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

}  // namespace tavrik
