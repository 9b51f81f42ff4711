#include "files/line_scan.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TAVRIK_X86_FINDERS 1
#endif

namespace tavrik {

BlockLine BlockLineAround(std::string_view bytes, size_t at) {
    constexpr size_t npos = std::string_view::npos;
    const size_t before = at == 0 ? npos : bytes.rfind('\n', at - 1);
    const size_t start = before == npos ? 0 : before + 1;
    const size_t lf = bytes.find('\n', at);
    if (lf != npos)
        return {start, lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf, lf + 1};
    size_t textEnd = bytes.size();
    while (textEnd > start && bytes[textEnd - 1] == '\r')
        --textEnd;
    return {start, textEnd, bytes.size()};
}

}  // namespace tavrik

namespace tavrik::line_scan {
namespace {

// Bit i for byte i of a block of 64 bytes.
struct BlockMarks {
    std::uint64_t seps = 0;  // MaySeparate passes it
    std::uint64_t keys = 0;  // passes the filter, were a command to begin there
};

// Turns the marks of each block into positions; Marker::Mark(data) marks one block.
template <typename Marker>
inline size_t FindWith(const Marker& marker, const char* data, size_t blocks, Carry& carry,
                       std::uint32_t* positions) {
    size_t count = 0;
    std::uint64_t separated = carry.separated ? 1 : 0;
    for (size_t block = 0; block < blocks; ++block, data += 64) {
        const BlockMarks m = marker.Mark(data);
        std::uint64_t events = ((m.seps << 1) | separated) & m.keys;
        separated = m.seps >> 63;
        const auto first = static_cast<std::uint32_t>(block * 64);
        for (; events != 0; events &= events - 1)
            positions[count++] = first + static_cast<std::uint32_t>(std::countr_zero(events));
    }
    carry.separated = separated != 0;
    return count;
}

class PlainMarker {
public:
    explicit PlainMarker(const KeyLineFilter& filter) : filter_(filter) {}

    BlockMarks Mark(const char* data) const {
        BlockMarks m;
        const char mask = filter_.CaseMask();
        for (size_t i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (MaySeparate(data[i]))
                m.seps |= bit;
            for (size_t k = 0; k < KeyLineFilter::kPairs; ++k)
                if ((data[i] | mask) == (filter_.Firsts()[k] | mask) &&
                    (data[i + 3] | mask) == (filter_.Fourths()[k] | mask))
                    m.keys |= bit;
        }
        return m;
    }

private:
    const KeyLineFilter& filter_;
};

size_t FindPlain(const char* data, size_t blocks, const KeyLineFilter& filter, Carry& carry,
                 std::uint32_t* positions) {
    return FindWith(PlainMarker(filter), data, blocks, carry, positions);
}

#ifdef TAVRIK_X86_FINDERS

// SSE2, which every x86-64 processor has (the first ones have nothing newer): each pair of the
// filter compared on its own, the separators compared one by one.
class Sse2Marker {
public:
    explicit Sse2Marker(const KeyLineFilter& filter) : mask_(_mm_set1_epi8(filter.CaseMask())) {
        for (size_t k = 0; k < KeyLineFilter::kPairs; ++k) {
            firsts_[k] = _mm_set1_epi8(static_cast<char>(filter.Firsts()[k] | filter.CaseMask()));
            fourths_[k] = _mm_set1_epi8(static_cast<char>(filter.Fourths()[k] | filter.CaseMask()));
        }
    }

    BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (int part = 0; part < 64; part += 16) {
            const __m128i bytes = Load(data + part);
            __m128i seps = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x20)), bytes);
            for (char other : {';', '"', '+', '0', '2'})
                seps = _mm_or_si128(seps, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(other)));
            m.seps |= Bits(seps) << part;
            const __m128i folded = _mm_or_si128(bytes, mask_);
            const __m128i later = _mm_or_si128(Load(data + part + 3), mask_);
            __m128i keys = _mm_setzero_si128();
            for (size_t k = 0; k < KeyLineFilter::kPairs; ++k)
                keys = _mm_or_si128(keys, _mm_and_si128(_mm_cmpeq_epi8(folded, firsts_[k]),
                                                        _mm_cmpeq_epi8(later, fourths_[k])));
            m.keys |= Bits(keys) << part;
        }
        return m;
    }

private:
    static __m128i Load(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static std::uint64_t Bits(__m128i v) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
    }

    __m128i mask_;
    __m128i firsts_[KeyLineFilter::kPairs];
    __m128i fourths_[KeyLineFilter::kPairs];
};

__attribute__((flatten)) size_t FindSse2(const char* data, size_t blocks,
                                         const KeyLineFilter& filter, Carry& carry,
                                         std::uint32_t* positions) {
    return FindWith(Sse2Marker(filter), data, blocks, carry, positions);
}

// SSSE3 and AVX2: a byte's class looked up by its two halves in the filter's tables (pshufb),
// so that all pairs of the filter and the separators take the same few steps. The two markers
// differ only in the width of their vectors; each is compiled for its own instructions.
#define TAVRIK_SSSE3 __attribute__((target("ssse3")))
#define TAVRIK_AVX2 __attribute__((target("avx2")))

class Ssse3Marker {
public:
    TAVRIK_SSSE3 explicit Ssse3Marker(const KeyLineFilter& filter)
        : firstLow_(Table(filter.FirstLow())),
          firstHigh_(Table(filter.FirstHigh())),
          fourthLow_(Table(filter.FourthLow())),
          fourthHigh_(Table(filter.FourthHigh())) {}

    TAVRIK_SSSE3 BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (int part = 0; part < 64; part += 16) {
            const __m128i first = Class(Load(data + part), firstLow_, firstHigh_);
            // Bits 7 and 6: a separator.
            m.seps |= Bits(_mm_or_si128(first, _mm_add_epi8(first, first))) << part;
            const __m128i fourth = Class(Load(data + part + 3), fourthLow_, fourthHigh_);
            // As in Avx2Marker.
            const __m128i both = _mm_and_si128(first, fourth);
            m.keys |= Bits(_mm_adds_epu8(both, _mm_set1_epi8(0x7F))) << part;
        }
        return m;
    }

private:
    TAVRIK_SSSE3 static __m128i Table(const KeyLineFilter::Table& sixteen) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen.data()));
    }
    TAVRIK_SSSE3 static __m128i Load(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    // pshufb gives 0 for an index byte of 128 or more, which is right for those bytes: no class
    // holds one. So the low half needs no mask.
    TAVRIK_SSSE3 static __m128i Class(__m128i bytes, __m128i low, __m128i high) {
        const __m128i highs = _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(15));
        return _mm_and_si128(_mm_shuffle_epi8(low, bytes), _mm_shuffle_epi8(high, highs));
    }
    TAVRIK_SSSE3 static std::uint64_t Bits(__m128i v) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
    }

    __m128i firstLow_, firstHigh_, fourthLow_, fourthHigh_;
};

// flatten: the steps are compiled into this function, for its instructions, whatever the
// compiler would otherwise inline.
TAVRIK_SSSE3 __attribute__((flatten)) size_t FindSsse3(const char* data, size_t blocks,
                                                       const KeyLineFilter& filter, Carry& carry,
                                                       std::uint32_t* positions) {
    return FindWith(Ssse3Marker(filter), data, blocks, carry, positions);
}

class Avx2Marker {
public:
    TAVRIK_AVX2 explicit Avx2Marker(const KeyLineFilter& filter)
        : firstLow_(Table(filter.FirstLow())),
          firstHigh_(Table(filter.FirstHigh())),
          fourthLow_(Table(filter.FourthLow())),
          fourthHigh_(Table(filter.FourthHigh())) {}

    TAVRIK_AVX2 BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (int part = 0; part < 64; part += 32) {
            const __m256i first = Class(Load(data + part), firstLow_, firstHigh_);
            // Bits 7 and 6: a separator.
            m.seps |= Bits(_mm256_or_si256(first, _mm256_add_epi8(first, first))) << part;
            const __m256i fourth = Class(Load(data + part + 3), fourthLow_, fourthHigh_);
            // The fourth tables have only the pairs' bits, so both is below 64 and adding 127
            // with saturation sets the top bit exactly of the bytes that are not zero.
            const __m256i both = _mm256_and_si256(first, fourth);
            m.keys |= Bits(_mm256_adds_epu8(both, _mm256_set1_epi8(0x7F))) << part;
        }
        return m;
    }

private:
    TAVRIK_AVX2 static __m256i Table(const KeyLineFilter::Table& sixteen) {
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen.data())));
    }
    TAVRIK_AVX2 static __m256i Load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    // As in Ssse3Marker.
    TAVRIK_AVX2 static __m256i Class(__m256i bytes, __m256i low, __m256i high) {
        const __m256i highs = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(15));
        return _mm256_and_si256(_mm256_shuffle_epi8(low, bytes), _mm256_shuffle_epi8(high, highs));
    }
    TAVRIK_AVX2 static std::uint64_t Bits(__m256i v) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
    }

    __m256i firstLow_, firstHigh_, fourthLow_, fourthHigh_;
};

TAVRIK_AVX2 __attribute__((flatten)) size_t FindAvx2(const char* data, size_t blocks,
                                                     const KeyLineFilter& filter, Carry& carry,
                                                     std::uint32_t* positions) {
    return FindWith(Avx2Marker(filter), data, blocks, carry, positions);
}

#endif

#ifdef TAVRIK_X86_FINDERS
// NoteLineEnds sixty-four bytes at a time; returns where it stopped (a multiple of 64).
TAVRIK_AVX2 size_t NoteLineEndsAvx2(const char* data, size_t size, bool crBefore, bool& lf,
                                    bool& crLf) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lfs = _mm256_set1_epi8('\n');
    size_t i = 0;
    for (; i + 64 <= size && !(lf && crLf); i += 64) {
        __m256i lone = _mm256_setzero_si256(), pairs = _mm256_setzero_si256();
        for (size_t part = i; part < i + 64; part += 32) {
            const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + part));
            __m256i afterCr;
            if (part > 0) {
                afterCr = _mm256_cmpeq_epi8(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + part - 1)), cr);
            } else {
                // The byte before the first is the carry: the rest are read from one on.
                alignas(32) char before[32];
                before[0] = crBefore ? '\r' : '\0';
                std::memcpy(before + 1, data, 31);
                afterCr = _mm256_cmpeq_epi8(
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(before)), cr);
            }
            const __m256i isLf = _mm256_cmpeq_epi8(chunk, lfs);
            lone = _mm256_or_si256(lone, _mm256_andnot_si256(afterCr, isLf));
            pairs = _mm256_or_si256(pairs, _mm256_and_si256(afterCr, isLf));
        }
        lf = lf || _mm256_movemask_epi8(lone) != 0;
        crLf = crLf || _mm256_movemask_epi8(pairs) != 0;
    }
    return i;
}
#endif

}  // namespace

Finder PlainFinder() {
    return FindPlain;
}

Finder Sse2Finder() {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("sse2"))
        return FindSse2;
#endif
    return nullptr;
}

Finder Ssse3Finder() {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("ssse3"))
        return FindSsse3;
#endif
    return nullptr;
}

Finder Avx2Finder() {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("avx2"))
        return FindAvx2;
#endif
    return nullptr;
}

Finder BestFinder() {
    static const Finder kBest = [] {
        for (Finder (*make)() : {Avx2Finder, Ssse3Finder, Sse2Finder})
            if (Finder finder = make())
                return finder;
        return PlainFinder();
    }();
    return kBest;
}

}  // namespace tavrik::line_scan

namespace tavrik {

void NoteLineEnds(std::string_view bytes, bool crBefore, bool& lf, bool& crLf) {
    const char* data = bytes.data();
    const size_t size = bytes.size();
    size_t i = 0;
    unsigned carry = crBefore ? 1 : 0;
#ifdef TAVRIK_X86_FINDERS
    static const bool kAvx2 = __builtin_cpu_supports("avx2");
    if (kAvx2) {
        i = line_scan::NoteLineEndsAvx2(data, size, crBefore, lf, crLf);
        if (i > 0 && i < size)
            carry = data[i - 1] == '\r' ? 1 : 0;
    }
#endif
#if defined(__SSE2__) || defined(_M_X64)
    // Sixty-four bytes at a time, the line ends of each kind gathered in registers.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    bool lone = lf, pairs = crLf;
    for (; i + 64 <= size && !(lone && pairs); i += 64) {
        __m128i loneBits = _mm_setzero_si128(), pairBits = _mm_setzero_si128();
        for (size_t part = i; part < i + 64; part += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + part));
            // The bytes before; before the first one, the carry.
            const __m128i before =
                part > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + part - 1))
                         : _mm_or_si128(_mm_slli_si128(chunk, 1),
                                        _mm_cvtsi32_si128(carry != 0 ? '\r' : 0));
            const __m128i isLf = _mm_cmpeq_epi8(chunk, lfs);
            const __m128i afterCr = _mm_cmpeq_epi8(before, cr);
            loneBits = _mm_or_si128(loneBits, _mm_andnot_si128(afterCr, isLf));
            pairBits = _mm_or_si128(pairBits, _mm_and_si128(afterCr, isLf));
        }
        lone = lone || _mm_movemask_epi8(loneBits) != 0;
        pairs = pairs || _mm_movemask_epi8(pairBits) != 0;
    }
    lf = lone;
    crLf = pairs;
    if (i > 0 && i < size)
        carry = data[i - 1] == '\r' ? 1 : 0;
#endif
    for (; i < size && !(lf && crLf); ++i) {
        if (data[i] == '\n') {
            lf = lf || carry == 0;
            crLf = crLf || carry != 0;
        }
        carry = data[i] == '\r' ? 1 : 0;
    }
}

}  // namespace tavrik
