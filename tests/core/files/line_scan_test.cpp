#include "files/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavrik {
namespace {

using line_scan::Finder;

constexpr KeyLineFilter kKeys{"hud_fastswitch", "hud_centerid", "setinfo lefthand",
                              "sensitivity",    "cl_righthand", "name"};
constexpr KeyLineFilter kOneKey{"name"};
// Six pairs, the most a filter holds, two of them with the same first byte.
constexpr KeyLineFilter kFullKeys{"aaaa", "aaab", "bbbc", "cccd", "ddde", "~~~~"};
// The keys of console commands, in any case.
constexpr KeyLineFilter kCaselessKeys({"hud_fastswitch", "setinfo", "cl_righthand", "sensitivity",
                                       "name", "exec"},
                                      true);
constexpr KeyLineFilter kCaselessName({"name"}, true);

bool Passes(char byte, char key, char mask) {
    return (byte | mask) == (key | mask);
}

// What ForEachCommandMark must find, worked out byte by byte: every position with the first
// byte of a pair and its fourth byte three bytes on, at the start of the bytes or after a byte
// of 0x20 or less, a ";", a quote, a "+", a "0" or a "2".
std::vector<size_t> Expected(std::string_view bytes, const KeyLineFilter& filter) {
    std::vector<size_t> found;
    const char mask = filter.CaseMask();
    for (size_t at = 0; at + 3 < bytes.size(); ++at) {
        const char before = at == 0 ? '\0' : bytes[at - 1];
        const bool separated = static_cast<unsigned char>(before) <= 0x20 ||
                               std::string_view(";\"+02").find(before) != std::string_view::npos;
        bool pair = false;
        for (size_t k = 0; k < KeyLineFilter::kPairs; ++k)
            pair = pair || (Passes(bytes[at], filter.Firsts()[k], mask) &&
                            Passes(bytes[at + 3], filter.Fourths()[k], mask));
        if (separated && pair)
            found.push_back(at);
    }
    return found;
}

std::vector<size_t> Found(std::string_view bytes, const KeyLineFilter& filter, Finder finder) {
    std::vector<size_t> found;
    line_scan::ForEachCommandMark(
        bytes, filter,
        [&](size_t at) {
            found.push_back(at);
            return at + 1;
        },
        finder);
    return found;
}

// The marks found from the end back, put in the order of the bytes.
std::vector<size_t> FoundFromEnd(std::string_view bytes, const KeyLineFilter& filter,
                                 Finder finder) {
    std::vector<size_t> found;
    line_scan::ForEachCommandMarkFromEnd(
        bytes, [&]() -> const KeyLineFilter& { return filter; },
        [&](size_t at) {
            found.push_back(at);
            return at;
        },
        finder);
    std::reverse(found.begin(), found.end());
    return found;
}

struct NamedFinder {
    const char* name;
    Finder finder;
};

// Every finder this machine runs, so that each is held against the same expectations.
std::vector<NamedFinder> Finders() {
    std::vector<NamedFinder> finders{{"plain", line_scan::PlainFinder()},
                                     {"best", line_scan::BestFinder()}};
    if (Finder sse2 = line_scan::Sse2Finder())
        finders.push_back({"SSE2", sse2});
    if (Finder ssse3 = line_scan::Ssse3Finder())
        finders.push_back({"SSSE3", ssse3});
    if (Finder avx2 = line_scan::Avx2Finder())
        finders.push_back({"AVX2", avx2});
    return finders;
}

void ExpectAllFindersAgree(std::string_view bytes, const KeyLineFilter& filter) {
    const std::vector<size_t> expected = Expected(bytes, filter);
    for (const NamedFinder& finder : Finders()) {
        ASSERT_EQ(Found(bytes, filter, finder.finder), expected)
            << finder.name << ", " << bytes.size() << " bytes";
        ASSERT_EQ(FoundFromEnd(bytes, filter, finder.finder), expected)
            << finder.name << " from the end, " << bytes.size() << " bytes";
    }
}

TEST(ForEachCommandMark, FindsKeysWhereACommandMayBeginWhereverBlocksEnd) {
    // Each case placed at every offset around the ends of the 64-byte blocks and of the
    // 4 KiB pieces the scan works in, and at the very end of the bytes.
    const std::string cases[] = {
        "name \"x\"\r\n",
        "hud_fastswitch \"1\"\r\nsensitivity \"3\"\n",
        "\r\n\r\rnam",               // a line of three bytes cannot begin with a key
        "nam\r\n",                   // nor a line that ends before its fourth byte
        "\r\nname",                  // a key at the very end, without a line end
        "x\rname\r\n",               // after a lone CR
        "x\n\rcl_r\n",               // LF then CR is two line ends
        "\r",                        // a CR at the end may be followed by nothing
        "  name\r\nhud",             // after blanks, not at a line start
        "h\r\n_",                    // a fourth byte on the next line still passes the coarse test
        "\xcd\xe6name\r\n",          // GBK bytes before a key on the same line
        "  NaMe \"x\"; Exec a\r\n",  // any case, after blanks and a semicolon
        "x;name\"name\"xname",       // after a ";" and a quote, not inside a word
    };
    for (const std::string& c : cases)
        for (size_t at :
             {0, 1, 2, 58, 60, 61, 62, 63, 64, 65, 127, 4030, 4093, 4094, 4095, 4096, 4097, 8190}) {
            std::string bytes(at, 'x');
            bytes += c;
            ExpectAllFindersAgree(bytes, kKeys);
            ExpectAllFindersAgree(bytes, kCaselessKeys);
            bytes += std::string(70, 'y');
            ExpectAllFindersAgree(bytes, kKeys);
            ExpectAllFindersAgree(bytes, kCaselessKeys);
        }
}

TEST(ForEachCommandMark, AgreesWithAByteByByteReadingOnRandomText) {
    // Bytes drawn mostly from line ends and the bytes of the keys, with GBK bytes among them.
    const std::string alphabet =
        "\r\n\r\nhhssccnn_ieruadt \"1\xcd\xe6\x80\xff~abdHSCNIE\x7f;\t\x1f!#+02\xa0\xbb";
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 9000, '\0');
        for (char& c : bytes)
            c = alphabet[random() % alphabet.size()];
        for (const KeyLineFilter* filter : {&kKeys, &kOneKey, &kFullKeys, &kCaselessKeys})
            ExpectAllFindersAgree(bytes, *filter);
    }
}

TEST(ForEachCommandMarkFromEnd, ANarrowedFilterFindsEveryMarkOfItsKeysFromThenOn) {
    // The reader narrows the filter to one key once it has found a mark: every mark of that key
    // before is still found, and nothing the wide filter would not find.
    std::mt19937 random(20261231);
    const std::string alphabet = "\r\n  ;\"nameNAMEhud_fastswitchsetinfoexec";
    for (int round = 0; round < 100; ++round) {
        std::string bytes(random() % 20000, '\0');
        for (char& c : bytes)
            c = alphabet[random() % alphabet.size()];
        const std::vector<size_t> wide = Expected(bytes, kCaselessKeys);
        const std::vector<size_t> narrow = Expected(bytes, kCaselessName);
        for (const NamedFinder& finder : Finders()) {
            std::vector<size_t> found;
            line_scan::ForEachCommandMarkFromEnd(
                bytes,
                [&]() -> const KeyLineFilter& {
                    return found.empty() ? kCaselessKeys : kCaselessName;
                },
                [&](size_t at) {
                    found.push_back(at);
                    return at;
                },
                finder.finder);
            std::reverse(found.begin(), found.end());
            SCOPED_TRACE(std::string(finder.name) + ", round " + std::to_string(round));
            ASSERT_TRUE(std::includes(wide.begin(), wide.end(), found.begin(), found.end()));
            if (found.empty())
                continue;
            std::vector<size_t> narrowBefore;
            for (size_t at : narrow)
                if (at < found.back())
                    narrowBefore.push_back(at);
            ASSERT_TRUE(std::includes(found.begin(), found.end(), narrowBefore.begin(),
                                      narrowBefore.end()));
        }
    }
}

TEST(KeyLineFilter, MadeWhileTheProgramRunsItIsTheFilterOfTheSameKeys) {
    const std::string_view keys[] = {"hud_fastswitch", "setinfo", "cl_righthand",
                                     "sensitivity",    "name",    "exec"};
    const std::optional<KeyLineFilter> made = KeyLineFilter::Make(keys, true);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->Firsts(), kCaselessKeys.Firsts());
    EXPECT_EQ(made->Fourths(), kCaselessKeys.Fourths());
    EXPECT_EQ(made->CaseMask(), kCaselessKeys.CaseMask());
    EXPECT_EQ(made->FirstLow(), kCaselessKeys.FirstLow());
    EXPECT_EQ(made->FirstHigh(), kCaselessKeys.FirstHigh());
    EXPECT_EQ(made->FourthLow(), kCaselessKeys.FourthLow());
    EXPECT_EQ(made->FourthHigh(), kCaselessKeys.FourthHigh());
    // Keys that make no filter make nothing.
    const std::string_view shortKey[] = {"abc"};
    EXPECT_FALSE(KeyLineFilter::Make(shortKey).has_value());
    const std::string_view apart[] = {"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff", "gggg"};
    EXPECT_FALSE(KeyLineFilter::Make(apart).has_value());
    EXPECT_FALSE(KeyLineFilter::Make({}).has_value());
}

TEST(NoteLineEnds, FindsEachKindOfLineEndWhereverItStands) {
    // Against a byte-by-byte reading, with a CR before the bytes or not, at every length up to a
    // few blocks of 64 bytes, over bytes mostly of line ends.
    std::mt19937 random(20261231);
    const std::string alphabet = "\r\n\r\nxx";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 300, 'x');
        // A few line ends, or many.
        const size_t ends = round % 2 == 0 ? random() % 4 : bytes.size();
        for (size_t e = 0; e < ends && !bytes.empty(); ++e)
            bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
        const bool crBefore = random() % 2 == 0;
        bool lf = false, crLf = false;
        char before = crBefore ? '\r' : 'x';
        for (char byte : bytes) {
            if (byte == '\n')
                (before == '\r' ? crLf : lf) = true;
            before = byte;
        }
        bool foundLf = false, foundCrLf = false;
        NoteLineEnds(bytes, crBefore, foundLf, foundCrLf);
        ASSERT_EQ(foundLf, lf) << round;
        ASSERT_EQ(foundCrLf, crLf) << round;
    }
}

TEST(FindLastLf, FindsTheLastLfAtOrAfterTheStartGiven) {
    std::mt19937 random(20261230);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 100, 'x');
        for (size_t e = random() % 3; e > 0 && !bytes.empty(); --e)
            bytes[random() % bytes.size()] = random() % 2 == 0 ? '\n' : '\r';
        const size_t from = random() % (bytes.size() + 1);
        const size_t last = bytes.rfind('\n');
        const size_t expected =
            last != std::string::npos && last >= from ? last : std::string::npos;
        ASSERT_EQ(FindLastLf(bytes, from), expected) << round;
    }
}

TEST(ForEachCommandMark, SkipsWhatFoundTakes) {
    // A reader that takes the line it found: the marks inside that line are not reported, and
    // the scan goes on after it, in the same block or in a later one.
    std::string longLine = "name";
    while (longLine.size() < 5000)
        longLine += " name";
    longLine += "\n";
    const std::string first = "name \"a\"; name \"b\"\n";
    const std::string bytes = first + longLine + "name\r\nx\n";
    for (const NamedFinder& finder : Finders()) {
        std::vector<size_t> found;
        line_scan::ForEachCommandMark(
            bytes, kOneKey,
            [&](size_t at) {
                found.push_back(at);
                return bytes.find('\n', at) + 1;
            },
            finder.finder);
        EXPECT_EQ(found, (std::vector<size_t>{0, first.size(), first.size() + longLine.size()}))
            << finder.name;
    }
}

TEST(ForEachCommandMarkFromEnd, SkipsWhatFoundTakesAndStopsWhereFoundEndsIt) {
    // A reader that takes the line it found, from the end back: the marks after its start are
    // not reported, however many blocks of the scan the line spans, and 0 ends the scan.
    std::string longLine = "name";
    while (longLine.size() < 9000)
        longLine += " name";
    longLine += "\n";
    const std::string first = "name \"a\"; name \"b\"\n";
    const std::string bytes = first + longLine + "x name\r\nname";
    const size_t lastLine = first.size() + longLine.size();
    for (const NamedFinder& finder : Finders()) {
        std::vector<size_t> found;
        line_scan::ForEachCommandMarkFromEnd(
            bytes, [&]() -> const KeyLineFilter& { return kOneKey; },
            [&](size_t at) {
                found.push_back(at);
                const size_t lf = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
                return lf == std::string::npos ? 0 : lf + 1;
            },
            finder.finder);
        EXPECT_EQ(found, (std::vector<size_t>{bytes.size() - 4, lastLine + 2, lastLine - 5,
                                              first.size() - 9}))
            << finder.name;
        std::vector<size_t> untilTheFirst;
        line_scan::ForEachCommandMarkFromEnd(
            bytes, [&]() -> const KeyLineFilter& { return kOneKey; },
            [&](size_t at) {
                untilTheFirst.push_back(at);
                return size_t{0};
            },
            finder.finder);
        EXPECT_EQ(untilTheFirst, (std::vector<size_t>{bytes.size() - 4})) << finder.name;
    }
}

}  // namespace
}  // namespace tavrik
