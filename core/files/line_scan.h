#pragma once
// Looking through the bytes of a file in one pass, many bytes at a time: which line ends it
// holds, its last LF, and where keys may stand as the names of commands.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tavrik {

// Position of the last LF of bytes at or after from, or npos: sixty-four bytes at a time from
// the end, then sixteen, where the processor has SSE2, for a line that runs on for a block or
// more.
inline size_t FindLastLf(std::string_view bytes, size_t from) {
    const char* data = bytes.data();
    size_t end = bytes.size();
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lf = _mm_set1_epi8('\n');
    auto load = [&](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    };
    // Four vectors tested as one: a block without an LF takes one test.
    for (; end >= from + 64; end -= 64) {
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(load(end - 64), lf), _mm_cmpeq_epi8(load(end - 48), lf)),
            _mm_or_si128(_mm_cmpeq_epi8(load(end - 32), lf), _mm_cmpeq_epi8(load(end - 16), lf)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; end >= from + 16; end -= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
        if (found != 0)
            return end - 16 + (31 - static_cast<size_t>(std::countl_zero(found)));
    }
#endif
    for (; end > from; --end)
        if (data[end - 1] == '\n')
            return end - 1;
    return std::string_view::npos;
}

// The console's line around position at of a block of whole lines: from just after the LF
// before it to its own LF (or the end of the bytes), and where its text ends (before the CR of a
// CR LF). The file's last line, without an LF, ends before the CRs at its end: they are read as
// its line end, which a rewrite makes of them.
struct BlockLine {
    size_t start, textEnd, next;
};
BlockLine BlockLineAround(std::string_view bytes, size_t at);

// Which line ends bytes holds: an LF alone, a CR LF. crBefore says whether the byte before bytes
// is a CR; what is found is added to lf and crLf. Thirty-two or sixteen bytes at a time where
// the processor has AVX2 or SSE2.
void NoteLineEnds(std::string_view bytes, bool crBefore, bool& lf, bool& crLf);

// A coarse test for commands that may begin with one of a few keys, made from the keys: the
// first and fourth bytes where a command may begin are those of a key. Every command that
// begins with a key passes; most that do not, fail, and cost a reader nothing.
class KeyLineFilter {
public:
    static constexpr size_t kPairs = 16;  // different pairs of first and fourth byte at most
    static constexpr size_t kBits = 6;    // the classes below keep bits 6 and 7 for separators

    // Keys of at least four printable ASCII bytes, with at most kPairs different pairs of first
    // and fourth byte; anything else does not compile. Beyond kBits pairs, a pair shares the
    // class bit of one with its first or else its fourth byte (anything else does not compile),
    // so that the table lookups pass a few more bytes than the pairs: they only cost a closer
    // look.
    // A caseless filter passes a byte that differs from a key's byte in bit 5 alone as well:
    // both cases of a letter, and a few other bytes.
    consteval KeyLineFilter(std::initializer_list<std::string_view> keys, bool caseless = false) {
        Fill(std::span(keys.begin(), keys.size()), caseless);
    }

    // The same filter made while the program runs, for keys known then (a subset of a filter's
    // keys, say); nothing for keys that do not make one.
    static constexpr std::optional<KeyLineFilter> Make(std::span<const std::string_view> keys,
                                                       bool caseless = false) {
        KeyLineFilter filter;
        if (!filter.Fill(keys, caseless))
            return std::nullopt;
        return filter;
    }

    // Pair i is Firsts()[i] and Fourths()[i]. A byte b passes for a key's byte k when
    // (b | CaseMask()) == (k | CaseMask()).
    const std::array<char, kPairs>& Firsts() const { return firsts_; }
    const std::array<char, kPairs>& Fourths() const { return fourths_; }
    char CaseMask() const { return caseMask_; }

    using Table = std::array<unsigned char, 16>;
    const Table& FirstLow() const { return firstLow_; }
    const Table& FirstHigh() const { return firstHigh_; }
    const Table& FourthLow() const { return fourthLow_; }
    const Table& FourthHigh() const { return fourthHigh_; }

private:
    constexpr KeyLineFilter() = default;

    // Keys that make no filter do not compile where the filter is a constant.
    static constexpr bool Refuse(const char* why) {
        if (std::is_constant_evaluated())
            throw why;
        return false;
    }

    constexpr bool Fill(std::span<const std::string_view> keys, bool caseless) {
        caseMask_ = caseless ? 0x20 : 0;
        size_t count = 0;
        for (std::string_view key : keys) {
            if (key.size() < 4)
                return Refuse("a key is shorter than four bytes");
            for (char c : key)
                if (c < 0x20 || c > 0x7E)
                    return Refuse("a key is not printable ASCII");
            bool known = false;
            for (size_t i = 0; i < count; ++i)
                known = known || (firsts_[i] == key[0] && fourths_[i] == key[3]);
            if (known)
                continue;
            if (count == kPairs)
                return Refuse("too many different pairs of first and fourth byte");
            firsts_[count] = key[0];
            fourths_[count] = key[3];
            ++count;
        }
        // A bit for each pair; with more pairs than bits, pairs of one first byte share a bit,
        // then those of one fourth byte, which passes fewer other bytes than any other sharing.
        std::array<size_t, kPairs> bitOf{};
        size_t bits = 0;
        for (size_t i = 0; i < count; ++i) {
            size_t bit = kBits;
            if (count > kBits)
                for (size_t j = 0; j < i && bit == kBits; ++j)
                    if (firsts_[j] == firsts_[i])
                        bit = bitOf[j];
            if (bit == kBits && bits < kBits)
                bit = bits++;
            for (size_t j = 0; j < i && bit == kBits; ++j)
                if (fourths_[j] == fourths_[i])
                    bit = bitOf[j];
            if (bit == kBits)
                return Refuse("too many pairs that share neither byte with another");
            bitOf[i] = bit;
        }
        if (count == 0)
            return Refuse("no keys");
        // Classes of a byte by its low and high four bits: bit k of firstLow[b & 15] &
        // firstHigh[b >> 4] is set when b is the first byte of a pair of bit k, likewise for
        // the fourth byte. Bit 5 of a byte is bit 1 of its high half.
        for (size_t i = 0; i < count; ++i) {
            const auto bit = static_cast<unsigned char>(1u << bitOf[i]);
            const auto first = static_cast<unsigned char>(firsts_[i]);
            const auto fourth = static_cast<unsigned char>(fourths_[i]);
            firstLow_[first & 15] |= bit;
            firstHigh_[first >> 4] |= bit;
            fourthLow_[fourth & 15] |= bit;
            fourthHigh_[fourth >> 4] |= bit;
            if (caseless) {
                firstHigh_[(first >> 4) ^ 2] |= bit;
                fourthHigh_[(fourth >> 4) ^ 2] |= bit;
            }
        }
        // Unused places repeat a pair, so that a scan can compare with all of them.
        for (size_t i = count; i < kPairs; ++i) {
            firsts_[i] = firsts_[0];
            fourths_[i] = fourths_[0];
        }
        // The first tables mark the bytes that may separate as well (see MaySeparate): bit 7
        // every byte below 0x20, bit 6 a blank, a quote and a ";", and "+", "0" and "2", which
        // share their halves.
        for (auto& low : firstLow_)
            low |= 0x80;
        firstHigh_[0] |= 0x80;
        firstHigh_[1] |= 0x80;
        for (size_t low : {size_t{0x0}, size_t{0x2}, size_t{0xB}})
            firstLow_[low] |= 0x40;
        firstHigh_[2] |= 0x40;
        firstHigh_[3] |= 0x40;
        return true;
    }

    char caseMask_ = 0;
    std::array<char, kPairs> firsts_{};
    std::array<char, kPairs> fourths_{};
    alignas(16) Table firstLow_{};
    alignas(16) Table firstHigh_{};
    alignas(16) Table fourthLow_{};
    alignas(16) Table fourthHigh_{};
};

namespace line_scan {

// Whether a byte may stand before a command, where a command may begin: a blank (a NUL passes
// too: 0x00 to 0x20), a ";" or a quote, and a "+", a "0" or a "2", which share the halves of
// those bytes in the tables of the vector finders (they pass only to fail a closer look).
constexpr bool MaySeparate(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20 || byte == ';' || byte == '"' || byte == '+' ||
           byte == '0' || byte == '2';
}

// What one block of 64 bytes passes to the next.
struct Carry {
    bool separated = true;  // the byte before may separate, or there is none
};

// Writes the positions (from data) that ForEachCommandMark calls found for, in blocks of 64
// bytes, and returns how many. Reads 64 * blocks + 3 bytes of data.
using Finder = size_t (*)(const char* data, size_t blocks, const KeyLineFilter& filter,
                          Carry& carry, std::uint32_t* positions);

// The finders: one byte at a time for any processor, and 16 or 32 bytes at a time, nullptr
// where the processor or the build has no SSE2, SSSE3 or AVX2. Many processors sold into the
// 2020s (Pentium, Celeron) have SSSE3 but no AVX2.
Finder PlainFinder();
Finder Sse2Finder();
Finder Ssse3Finder();
Finder Avx2Finder();
// The fastest finder this processor runs.
Finder BestFinder();

// Calls found(at), in order, for every position where a command may begin (the start of the
// bytes, or after a byte that MaySeparate passes) with the first byte of a pair of the filter
// there and the fourth byte of that pair three bytes on. found returns the position from which
// the scan goes on, so that it can skip what it has taken (at + 1 takes nothing). finder (for
// tests) replaces the fastest one.
template <typename Found>
void ForEachCommandMark(std::string_view bytes, const KeyLineFilter& filter, Found&& found,
                        Finder finder = nullptr);

// The same marks from the end of the bytes back, for a reader whose later lines decide: found(at)
// returns the position below which the scan goes on (at takes nothing, 0 ends the scan), so that
// a reader that needs nothing more stops there and one that takes a line scans on before it.
// filter() gives the filter before each piece of 4 KiB, so that a reader that needs fewer keys
// as it goes can narrow it: found is called for the marks of the filter of each piece.
template <typename FilterFor, typename Found>
void ForEachCommandMarkFromEnd(std::string_view bytes, FilterFor&& filter, Found&& found,
                               Finder finder = nullptr);

template <typename Found>
void ForEachCommandMark(std::string_view bytes, const KeyLineFilter& filter, Found&& found,
                        Finder finder) {
    if (finder == nullptr)
        finder = BestFinder();
    constexpr size_t kChunkBlocks = 64;  // 4 KiB at a time, found while in the L1 cache
    std::uint32_t positions[kChunkBlocks * 64];
    char tail[2 * 64 + 16];
    const size_t size = bytes.size();
    Carry carry;
    size_t base = 0;
    size_t resume = 0;
    while (base < size) {
        const size_t left = size - base;
        size_t blocks = 0, count = 0;
        if (left >= 64 + 3) {
            blocks = std::min((left - 3) / 64, kChunkBlocks);
            count = finder(bytes.data() + base, blocks, filter, carry, positions);
        } else {
            // The end: copied where zeros follow, which are no key bytes.
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, bytes.data() + base, left);
            blocks = (left + 63) / 64;
            count = finder(tail, blocks, filter, carry, positions);
        }
        for (size_t i = 0; i < count; ++i) {
            const size_t at = base + positions[i];
            if (at >= resume)
                resume = found(at);
        }
        base += blocks * 64;
    }
}

template <typename FilterFor, typename Found>
void ForEachCommandMarkFromEnd(std::string_view bytes, FilterFor&& filter, Found&& found,
                               Finder finder) {
    if (finder == nullptr)
        finder = BestFinder();
    constexpr size_t kChunkBlocks = 64;  // as in ForEachCommandMark
    std::uint32_t positions[kChunkBlocks * 64];
    const size_t size = bytes.size();
    // The blocks of 64 bytes from the start, as ForEachCommandMark cuts them; a finder reads three
    // bytes past its last block, so the blocks within three bytes of the end are read from a copy.
    const size_t inPlace = size >= 3 ? (size - 3) / 64 : 0;
    auto separatedBefore = [&](size_t block) {
        Carry carry;
        carry.separated = block == 0 || MaySeparate(bytes[block * 64 - 1]);
        return carry;
    };
    size_t resume = size;  // marks at or after it are taken
    auto report = [&](size_t base, size_t count) {
        for (size_t i = count; i-- > 0 && resume > 0;)
            if (const size_t at = base + positions[i]; at < resume)
                resume = found(at);
    };
    if (inPlace * 64 < size) {
        // The end: copied where zeros follow, which are no key bytes.
        char tail[2 * 64 + 16] = {};
        const size_t base = inPlace * 64;
        std::memcpy(tail, bytes.data() + base, size - base);
        Carry carry = separatedBefore(inPlace);
        report(base, finder(tail, (size - base + 63) / 64, filter(), carry, positions));
    }
    for (size_t end = inPlace; end > 0 && resume > 0;) {
        end = std::min(end, (resume + 63) / 64);  // blocks wholly taken are not read
        const size_t start = end > kChunkBlocks ? end - kChunkBlocks : 0;
        Carry carry = separatedBefore(start);
        report(start * 64,
               finder(bytes.data() + start * 64, end - start, filter(), carry, positions));
        end = start;
    }
}

}  // namespace line_scan
}  // namespace tavrik
