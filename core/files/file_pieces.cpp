#include "files/file_pieces.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>

#include "files/file_error.h"
#include "files/line_scan.h"
#include "files/to_platform.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavrik {
namespace {

constexpr size_t kBlock = size_t{1} << 18;  // fits a core's cache with room to spare

#if defined(__SSE2__) || defined(_M_X64)
#define TAVRIK_SSE2_CUT 1

// Bit i set where byte i of the 64 at data is the byte (or, for a blank, any of 0x01 to 0x20).
struct CutMarks {
    std::uint64_t quotes = 0, semicolons = 0, slashes = 0, blanks = 0;
};

CutMarks MarkForCut(const char* data) {
    CutMarks m;
    for (int part = 0; part < 64; part += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + part));
        auto bits = [&](__m128i v) {
            return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(v))} << part;
        };
        m.quotes |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        m.semicolons |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
        m.slashes |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')));
        const __m128i less = _mm_sub_epi8(bytes, _mm_set1_epi8(1));  // a NUL becomes 0xFF
        m.blanks |= bits(_mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(0x1F)), less));
    }
    return m;
}

// Bit i set where an odd number of the bits 0 to i of x are.
std::uint64_t PrefixParity(std::uint64_t x) {
    for (int shift = 1; shift < 64; shift *= 2)
        x ^= x << shift;
    return x;
}

// The same with AVX2 and a carry-less multiply (by all ones, which is the prefix parity), for
// the processors that have them: a line of commands a block long is cut in half the steps.
#if defined(__GNUC__) && defined(__x86_64__)
#define TAVRIK_AVX2_CUT 1
#define TAVRIK_AVX2_CLMUL __attribute__((target("avx2,pclmul")))

struct Avx2CutMarker {
    TAVRIK_AVX2_CLMUL static CutMarks Mark(const char* data) {
        CutMarks m;
        for (int part = 0; part < 64; part += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + part));
            m.quotes |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"')), part);
            m.semicolons |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(';')), part);
            m.slashes |= Bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('/')), part);
            const __m256i less = _mm256_sub_epi8(bytes, _mm256_set1_epi8(1));
            m.blanks |=
                Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(less, _mm256_set1_epi8(0x1F)), less), part);
        }
        return m;
    }
    TAVRIK_AVX2_CLMUL static std::uint64_t Bits(__m256i v, int part) {
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))} << part;
    }
    TAVRIK_AVX2_CLMUL static std::uint64_t Parity(std::uint64_t x) {
        const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                                     _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }
};
#endif

struct Sse2CutMarker {
    static CutMarks Mark(const char* data) { return MarkForCut(data); }
    static std::uint64_t Parity(std::uint64_t x) { return PrefixParity(x); }
};

// Where a cut may be, as far as sixty-four bytes at a time go.
struct CutScan {
    size_t at = 0;         // the bytes before are scanned
    size_t after = 0;      // just after the last ";" that ends a command, or 0
    bool quoted = false;   // at is inside quotes
    bool comment = false;  // a comment runs from before at to the end
};

// The bytes from the start in blocks of 64 while a block and one byte more are left.
template <typename Marker>
inline CutScan ScanForCut(std::string_view bytes) {
    CutScan scan;
    std::uint64_t startBefore = 1;  // the bytes begin where a command begins
    size_t i = 0;
    for (; i + 64 < bytes.size(); i += 64) {
        const CutMarks m = Marker::Mark(bytes.data() + i);
        const std::uint64_t inQuotes =
            Marker::Parity(m.quotes) ^ (scan.quoted ? ~std::uint64_t{0} : 0);
        scan.quoted = (inQuotes >> 63) != 0;
        const std::uint64_t semicolons = m.semicolons & ~inQuotes;
        const std::uint64_t slashAfter =
            (m.slashes >> 1) | (std::uint64_t{bytes[i + 64] == '/'} << 63);
        // "//" begins a comment where a command begins or after a blank.
        const std::uint64_t starts = ((m.blanks | semicolons) << 1) | startBefore;
        const std::uint64_t comments = m.slashes & slashAfter & ~inQuotes & starts;
        const std::uint64_t ends =
            comments != 0 ? semicolons & ((comments & (~comments + 1)) - 1) : semicolons;
        if (ends != 0)
            scan.after = i + 64 - static_cast<size_t>(std::countl_zero(ends));
        if (comments != 0) {
            scan.comment = true;  // the comment runs to the end of the line
            break;
        }
        startBefore = ((m.blanks | semicolons) >> 63) & 1;
    }
    scan.at = i;
    return scan;
}

#ifdef TAVRIK_AVX2_CUT
TAVRIK_AVX2_CLMUL __attribute__((flatten)) CutScan ScanForCutAvx2(std::string_view bytes) {
    return ScanForCut<Avx2CutMarker>(bytes);
}
#endif

CutScan ScanForCutBest(std::string_view bytes) {
#ifdef TAVRIK_AVX2_CUT
    static const bool kAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
    if (kAvx2)
        return ScanForCutAvx2(bytes);
#endif
    return ScanForCut<Sse2CutMarker>(bytes);
}
#endif

// Just after the last ";" of bytes that ends a command, as the engine cuts a line (outside quotes
// and comments; bytes begin where a command begins), or 0 for none. Sixty-four bytes at a time
// where the processor has SSE2 and no CR makes Xash3D end a command.
size_t AfterLastCommandEnd(std::string_view bytes, console::Engine engine) {
    const bool crEnds = engine == console::Engine::Xash3D;
    bool quoted = false;
    size_t after = 0;
    size_t i = 0;
#ifdef TAVRIK_SSE2_CUT
    if (!crEnds || bytes.find('\r') == std::string_view::npos) {
        const CutScan scan = ScanForCutBest(bytes);
        if (scan.comment)
            return scan.after;
        i = scan.at;
        after = scan.after;
        quoted = scan.quoted;
    }
#endif
    bool comment = false;
    size_t start = after;  // of the current command
    for (; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (crEnds && byte == '\r') {
            quoted = comment = false;
            start = i + 1;
            continue;
        }
        if (comment)
            continue;
        if (byte == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (byte == '/' && i + 1 < bytes.size() && bytes[i + 1] == '/' &&
            (i == start || console::IsBlank(bytes[i - 1]))) {
            comment = true;
            continue;
        }
        if (byte == ';')
            after = start = i + 1;
    }
    return after;
}

}  // namespace

// PieceWriter keeps a reference to the platform layer's sink: the same type, so no temporary.
static_assert(std::is_same_v<PieceSink, platform::PieceSink>);

struct LineBlockReader::OpenFile {
    platform::FileReader reader;
};

LineBlockReader::LineBlockReader(const std::u16string& path,
                                 std::optional<console::Engine> cutLongLines)
    : path_(path), file_(std::make_unique<OpenFile>()), cut_(cutLongLines) {
    if (std::error_code error = file_->reader.Open(path))
        throw FileError(FileAction::Read, path, error);
}

LineBlockReader::~LineBlockReader() = default;

void LineBlockReader::Close() {
    file_->reader.Close();
}

std::string_view LineBlockReader::Next() {
    // What the last read left after the last line end goes to the front.
    if (handed_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + handed_, kept_);
        handed_ = 0;
    }
    for (;;) {
        if (atEnd_) {
            std::string_view rest(buffer_.get(), kept_);
            handed_ = kept_;
            kept_ = 0;
            return rest;
        }
        if (bufferSize_ == kept_) {
            try {
                // A small file needs no more than its size; a line longer than a block, more.
                const size_t first =
                    static_cast<size_t>(std::min<std::uint64_t>(kBlock, file_->reader.Size() + 1));
                const size_t size = bufferSize_ == 0 ? first : bufferSize_ * 2;
                std::unique_ptr<char[]> larger(new char[size]);
                if (kept_ > 0)
                    std::memcpy(larger.get(), buffer_.get(), kept_);
                buffer_ = std::move(larger);
                bufferSize_ = size;
            } catch (const std::bad_alloc&) {
                throw FileError(FileAction::Read, path_,
                                std::make_error_code(std::errc::not_enough_memory));
            }
        }
        size_t got = 0;
        if (std::error_code error =
                file_->reader.Read(buffer_.get() + kept_, bufferSize_ - kept_, got))
            throw FileError(FileAction::Read, path_, error);
        if (got == 0) {
            atEnd_ = true;
            continue;
        }
        // Hand out up to the last LF, the console's line end. Only the bytes just read are
        // searched: those before hold none, or they would have been handed out.
        const size_t searched = kept_;
        kept_ += got;
        std::string_view bytes(buffer_.get(), kept_);
        const size_t last = FindLastLf(bytes, searched);
        if (last == std::string_view::npos) {
            // A line longer than a block: the commands before its last ";" go out now.
            if (cut_ && kept_ == bufferSize_ && kept_ >= kBlock)
                if (const size_t after = AfterLastCommandEnd(bytes, *cut_); after > 0) {
                    handed_ = after;
                    kept_ -= handed_;
                    return bytes.substr(0, handed_);
                }
            continue;
        }
        handed_ = last + 1;
        kept_ -= handed_;
        return bytes.substr(0, handed_);
    }
}

void PieceWriter::Write(std::string_view piece) {
    if (error_)
        return;
    // A large piece, such as a whole block of lines read, goes out as it is, after what was
    // gathered before it: copying it first would cost more than the write.
    if (piece.size() >= kBlock / 2) {
        if (!(error_ = Finish()))
            error_ = sink_(piece);
        return;
    }
    if (buffer_.size() + piece.size() > kBlock && (error_ = Finish()))
        return;
    if (buffer_.capacity() < kBlock)
        buffer_.reserve(kBlock);
    buffer_ += piece;
}

std::error_code PieceWriter::Finish() {
    if (!error_ && !buffer_.empty())
        error_ = sink_(buffer_);
    buffer_.clear();
    return error_;
}

void ReadFileBlocks(const std::u16string& path,
                    const std::function<void(std::string_view)>& block) {
    platform::FileReader file;
    if (std::error_code error = file.Open(path))
        throw FileError(FileAction::Read, path, error);
    std::string buffer;
    try {
        buffer.resize(static_cast<size_t>(std::min<std::uint64_t>(kBlock, file.Size() + 1)));
    } catch (const std::bad_alloc&) {
        throw FileError(FileAction::Read, path, std::make_error_code(std::errc::not_enough_memory));
    }
    for (;;) {
        size_t got = 0;
        if (std::error_code error = file.Read(buffer.data(), buffer.size(), got))
            throw FileError(FileAction::Read, path, error);
        if (got == 0)
            return;
        block(std::string_view(buffer.data(), got));
    }
}

void ReplaceFileByPieces(const std::u16string& path, Attributes attributes,
                         const std::function<void(PieceWriter&)>& make) {
    std::exception_ptr failure;
    std::error_code error = platform::ReplaceFileByPieces(
        path,
        [&](const platform::PieceSink& sink) -> std::error_code {
            PieceWriter writer(sink);
            try {
                make(writer);
            } catch (...) {
                failure = std::current_exception();
                return std::make_error_code(std::errc::operation_canceled);
            }
            return writer.Finish();
        },
        PlatformReset(attributes));
    if (failure)
        std::rethrow_exception(failure);
    if (error)
        throw FileError(FileAction::Write, path, error);
}

void WriteWholeFileByPieces(const std::u16string& path, Attributes attributes,
                            const std::function<void(PieceWriter&)>& make) {
    ReplaceFileByPieces(path, attributes, [&](PieceWriter& writer) {
        make(writer);
        writer.Write("\r\n");
    });
}

}  // namespace tavrik
