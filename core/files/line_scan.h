#pragma once
// Cutting bytes into lines in one pass. CR LF, a lone CR and a lone LF each end a line; an empty
// line is a line; a final line end adds no empty line after it.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tavrik {

// Position of the first CR or LF at or after from, or npos. Sixteen bytes at a time where the
// processor has SSE2 (every x86-64 one), else eight: config.cfg can hold a million lines, and a
// call of memchr per line costs more than the line.
inline size_t FindLineEnd(std::string_view bytes, size_t from) {
    const char* data = bytes.data();
    const size_t size = bytes.size();
    size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (ends != 0)
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(ends)));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            // High bit of a byte set exactly where that byte of x is zero.
            auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow) + kLow) | x | kLow); };
            std::uint64_t ends =
                zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n'));
            if (ends != 0)
                return i + static_cast<size_t>(std::countr_zero(ends)) / 8;
        }
    }
    for (; i < size; ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return std::string_view::npos;
}

// Calls line(text, ending) for every line in order: the line without its end, and the end
// itself ("\r\n", "\r", "\n", or empty for a last line that has none). Both views point into
// bytes, one right after the other.
template <typename Line>
void ForEachLine(std::string_view bytes, Line&& line) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = FindLineEnd(bytes, start);
        if (end == std::string_view::npos) {
            line(bytes.substr(start), bytes.substr(bytes.size()));
            return;
        }
        size_t next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        line(bytes.substr(start, end - start), bytes.substr(end, next - end));
        start = next;
    }
}

}  // namespace tavrik
