#include "files/line_scan.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TAVRIK_X86_FINDERS 1
#endif

namespace tavrik::line_scan {
namespace {

// Bit i for byte i of a block of 64 bytes.
struct BlockMarks {
    std::uint64_t ends = 0;  // CR or LF (only for line starts)
    std::uint64_t crs = 0;   // CR (only where asked for)
    std::uint64_t seps = 0;  // may end what comes before a command (only for command starts)
    std::uint64_t keys = 0;  // passes the filter, were a line to begin there
};

// Whether a byte may stand before a command, as Marks::CommandStarts has it.
constexpr bool MaySeparate(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20 || byte == ';' || byte == '"' || byte == '+' ||
           byte == '0' || byte == '2';
}

// Turns the marks of each block into positions; Marker::Mark<kCrs, kSeps>(data) marks one
// block, its line ends or, with kSeps, its separators.
template <typename Marker, bool kOddEnds, bool kCommands>
inline size_t FindWith(const Marker& marker, const char* data, size_t blocks, Carry& carry,
                       std::uint32_t* positions) {
    static_assert(!(kOddEnds && kCommands), "command starts mark no odd line ends");
    size_t count = 0;
    std::uint64_t endBefore = carry.endBefore ? 1 : 0;
    std::uint64_t crBefore = carry.crBefore ? 1 : 0;
    for (size_t block = 0; block < blocks; ++block, data += 64) {
        const BlockMarks m = marker.template Mark<kOddEnds, kCommands>(data);
        const std::uint64_t starts = kCommands ? m.seps : m.ends;
        std::uint64_t events = ((starts << 1) | endBefore) & m.keys;
        endBefore = starts >> 63;
        if constexpr (kOddEnds) {
            // A CR not followed by LF and an LF not preceded by CR. The byte after the block
            // can be read: it is one of the three beyond it.
            const std::uint64_t lfs = m.ends & ~m.crs;
            const std::uint64_t lfAfter = data[64] == '\n' ? 1 : 0;
            events |= m.crs & ~((lfs >> 1) | (lfAfter << 63));
            events |= lfs & ~((m.crs << 1) | crBefore);
            crBefore = m.crs >> 63;
        }
        const auto first = static_cast<std::uint32_t>(block * 64);
        for (; events != 0; events &= events - 1)
            positions[count++] = first + static_cast<std::uint32_t>(std::countr_zero(events));
    }
    carry.endBefore = endBefore != 0;
    carry.crBefore = crBefore != 0;
    return count;
}

class PlainMarker {
public:
    explicit PlainMarker(const KeyLineFilter& filter) : filter_(filter) {}

    template <bool kCrs, bool kSeps>
    BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (size_t i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (data[i] == '\r' || data[i] == '\n')
                m.ends |= bit;
            if (kSeps && MaySeparate(data[i]))
                m.seps |= bit;
            if (kCrs && data[i] == '\r')
                m.crs |= bit;
            const char mask = filter_.CaseMask();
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

template <bool kOddEnds, bool kCommands>
size_t FindPlain(const char* data, size_t blocks, const KeyLineFilter& filter, Carry& carry,
                 std::uint32_t* positions) {
    return FindWith<PlainMarker, kOddEnds, kCommands>(PlainMarker(filter), data, blocks, carry,
                                                      positions);
}

#ifdef TAVRIK_X86_FINDERS

// As MaySeparate, for sixteen bytes.
inline __m128i Separators(__m128i bytes) {
    __m128i seps = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x20)), bytes);
    for (char other : {';', '"', '+', '0', '2'})
        seps = _mm_or_si128(seps, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(other)));
    return seps;
}

// SSE2, which every x86-64 processor has (the first ones have nothing newer): each pair of the
// filter compared on its own.
class Sse2Marker {
public:
    explicit Sse2Marker(const KeyLineFilter& filter) : mask_(_mm_set1_epi8(filter.CaseMask())) {
        for (size_t k = 0; k < KeyLineFilter::kPairs; ++k) {
            firsts_[k] = _mm_set1_epi8(static_cast<char>(filter.Firsts()[k] | filter.CaseMask()));
            fourths_[k] = _mm_set1_epi8(static_cast<char>(filter.Fourths()[k] | filter.CaseMask()));
        }
    }

    template <bool kCrs, bool kSeps>
    BlockMarks Mark(const char* data) const {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        BlockMarks m;
        for (int part = 0; part < 64; part += 16) {
            const __m128i bytes = Load(data + part);
            if constexpr (kSeps) {
                m.seps |= Bits(Separators(bytes)) << part;
            } else {
                const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
                m.ends |= Bits(_mm_or_si128(isCr, _mm_cmpeq_epi8(bytes, lf))) << part;
                if constexpr (kCrs)
                    m.crs |= Bits(isCr) << part;
            }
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

template <bool kOddEnds, bool kCommands>
__attribute__((flatten)) size_t FindSse2(const char* data, size_t blocks,
                                         const KeyLineFilter& filter, Carry& carry,
                                         std::uint32_t* positions) {
    return FindWith<Sse2Marker, kOddEnds, kCommands>(Sse2Marker(filter), data, blocks, carry,
                                                     positions);
}

// SSSE3 and AVX2: a byte's class looked up by its two halves in the filter's tables (pshufb),
// so that all pairs of the filter and the line ends take the same few steps. The two markers
// differ only in the width of their vectors; each is compiled for its own instructions.
#define TAVRIK_SSSE3 __attribute__((target("ssse3")))
#define TAVRIK_AVX2 __attribute__((target("avx2")))

class Ssse3Marker {
public:
    TAVRIK_SSSE3 explicit Ssse3Marker(const KeyLineFilter& filter)
        : firstLow_(Table(filter.FirstLow())),
          firstHigh_(Table(filter.FirstHigh())),
          startLow_(Table(filter.StartLow())),
          startHigh_(Table(filter.StartHigh())),
          fourthLow_(Table(filter.FourthLow())),
          fourthHigh_(Table(filter.FourthHigh())) {}

    template <bool kCrs, bool kSeps>
    TAVRIK_SSSE3 BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (int part = 0; part < 64; part += 16) {
            const __m128i bytes = Load(data + part);
            const __m128i first =
                kSeps ? Class(bytes, startLow_, startHigh_) : Class(bytes, firstLow_, firstHigh_);
            if constexpr (kSeps) {
                m.seps |= Bits(_mm_or_si128(first, _mm_add_epi8(first, first))) << part;  // 7, 6
            } else {
                m.ends |= Bits(first) << part;  // bit 7
                if constexpr (kCrs)
                    m.crs |= Bits(_mm_slli_epi16(first, 1)) << part;  // bit 6
            }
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

    __m128i firstLow_, firstHigh_, startLow_, startHigh_, fourthLow_, fourthHigh_;
};

// flatten: the steps are compiled into this function, for its instructions, whatever the
// compiler would otherwise inline.
template <bool kOddEnds, bool kCommands>
TAVRIK_SSSE3 __attribute__((flatten)) size_t FindSsse3(const char* data, size_t blocks,
                                                       const KeyLineFilter& filter, Carry& carry,
                                                       std::uint32_t* positions) {
    return FindWith<Ssse3Marker, kOddEnds, kCommands>(Ssse3Marker(filter), data, blocks, carry,
                                                      positions);
}

class Avx2Marker {
public:
    TAVRIK_AVX2 explicit Avx2Marker(const KeyLineFilter& filter)
        : firstLow_(Table(filter.FirstLow())),
          firstHigh_(Table(filter.FirstHigh())),
          startLow_(Table(filter.StartLow())),
          startHigh_(Table(filter.StartHigh())),
          fourthLow_(Table(filter.FourthLow())),
          fourthHigh_(Table(filter.FourthHigh())) {}

    template <bool kCrs, bool kSeps>
    TAVRIK_AVX2 BlockMarks Mark(const char* data) const {
        BlockMarks m;
        for (int part = 0; part < 64; part += 32) {
            const __m256i bytes = Load(data + part);
            const __m256i first =
                kSeps ? Class(bytes, startLow_, startHigh_) : Class(bytes, firstLow_, firstHigh_);
            if constexpr (kSeps) {
                // Bits 7 and 6.
                m.seps |= Bits(_mm256_or_si256(first, _mm256_add_epi8(first, first))) << part;
            } else {
                m.ends |= Bits(first) << part;  // bit 7
                if constexpr (kCrs)
                    m.crs |= Bits(_mm256_slli_epi16(first, 1)) << part;  // bit 6
            }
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

    __m256i firstLow_, firstHigh_, startLow_, startHigh_, fourthLow_, fourthHigh_;
};

template <bool kOddEnds, bool kCommands>
TAVRIK_AVX2 __attribute__((flatten)) size_t FindAvx2(const char* data, size_t blocks,
                                                     const KeyLineFilter& filter, Carry& carry,
                                                     std::uint32_t* positions) {
    return FindWith<Avx2Marker, kOddEnds, kCommands>(Avx2Marker(filter), data, blocks, carry,
                                                     positions);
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

// The finder of a template for the choices; command starts mark no odd line ends.
#define TAVRIK_PICK(Find, oddEnds, marks)                \
    ((marks) == Marks::CommandStarts ? Find<false, true> \
                                     : ((oddEnds) ? Find<true, false> : Find<false, false>))

Finder PlainFinder(bool oddEnds, Marks marks) {
    return TAVRIK_PICK(FindPlain, oddEnds, marks);
}

Finder Sse2Finder(bool oddEnds, Marks marks) {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("sse2"))
        return TAVRIK_PICK(FindSse2, oddEnds, marks);
#endif
    (void)oddEnds;
    (void)marks;
    return nullptr;
}

Finder Ssse3Finder(bool oddEnds, Marks marks) {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("ssse3"))
        return TAVRIK_PICK(FindSsse3, oddEnds, marks);
#endif
    (void)oddEnds;
    (void)marks;
    return nullptr;
}

Finder Avx2Finder(bool oddEnds, Marks marks) {
#ifdef TAVRIK_X86_FINDERS
    if (__builtin_cpu_supports("avx2"))
        return TAVRIK_PICK(FindAvx2, oddEnds, marks);
#endif
    (void)oddEnds;
    (void)marks;
    return nullptr;
}

Finder BestFinder(bool oddEnds, Marks marks) {
    auto best = [](bool odd, Marks where) {
        if (Finder avx2 = Avx2Finder(odd, where))
            return avx2;
        if (Finder ssse3 = Ssse3Finder(odd, where))
            return ssse3;
        if (Finder sse2 = Sse2Finder(odd, where))
            return sse2;
        return PlainFinder(odd, where);
    };
    static const Finder kFinders[2][2] = {
        {best(false, Marks::LineStarts), best(false, Marks::CommandStarts)},
        {best(true, Marks::LineStarts), best(true, Marks::CommandStarts)}};
    return kFinders[oddEnds ? 1 : 0][marks == Marks::CommandStarts ? 1 : 0];
}

#undef TAVRIK_PICK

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
