// Paths on Linux are bytes; the rest of the tool holds them as UTF-16 text.

#include "platform/posix/posix_support.h"

namespace tavrik::platform::posix {
namespace {

void AppendUtf16(std::u16string& text, char32_t c) {
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
        return;
    }
    // The 20 bits left after the subtraction are split in two halves of ten: U+1F600 leaves
    // 0xF600, which gives 0xD83D and 0xDE00.
    c -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (c >> 10));
    text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

}  // namespace

std::u16string FromNative(std::string_view bytes) {
    std::u16string text;
    // Enough for any input: a byte yields at most one unit, and a four-byte sequence only two.
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t c = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        }
        // Length stays 0 for a lead of 0x80 to 0xBF or from 0xF8 up. The bound refuses a sequence
        // cut off by the end before the loop reads past it.
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Each character keeps one spelling, or the bytes would not come back: C0 AF would turn
        // into a plain slash, and ED B2 80 into U+DC80, which stands for the single byte 0x80.
        valid = valid && c >= smallest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            // Only the lead is consumed, so decoding resumes at the very next byte: C3 41 becomes
            // U+DCC3 and then "A".
            text += static_cast<char16_t>(0xDC00 + lead);
            ++i;
            continue;
        }
        AppendUtf16(text, c);
        i += length;
    }
    return text;
}

std::optional<std::string> ToNative(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0)
            return std::nullopt;
        // A low surrogate that belongs to a pair never gets here, because the pair branch below
        // steps over it: D800 DC80 is read as U+10080, not as an escaped byte.
        if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += static_cast<char>(c - 0xDC00);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

}  // namespace tavrik::platform::posix
