// The seven state lines at the top of tavrik.cfg. Invariants: the loader takes a table only when
// every line holds exactly six values its columns can hold, and then exactly those values (a
// reader written apart from it says which); a table it takes is written back to lines that load
// to the same table; otherwise the editor shows the default slots.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/console_syntax.h"
#include "files/gbk_text.h"
#include "files/text_file.h"
#include "fuzz_check.h"
#include "scripts/slot_table.h"

namespace {

using tavrik::fuzz::Require;

// A value as the state lines hold it: an optional minus, then ASCII digits (leading zeros
// allowed), in 16 bits.
std::optional<int> Value(std::u16string_view word) {
    const bool negative = !word.empty() && word[0] == u'-';
    size_t i = negative ? 1 : 0;
    if (i == word.size())
        return std::nullopt;
    long value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < u'0' || word[i] > u'9')
            return std::nullopt;
        value = std::min(value * 10 + (word[i] - u'0'), 100000L);
    }
    value = negative ? -value : value;
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<int>(value);
}

// The table by a plain reading of the lines: three characters skipped, six words at blanks.
std::optional<tavrik::SlotTable> Reference(const std::vector<std::u16string>& lines,
                                           tavrik::GameVersion version) {
    if (lines.size() < 7)
        return std::nullopt;
    tavrik::SlotTable table{};
    for (size_t row = 0; row < 7; ++row) {
        if (lines[row].size() < 4)
            return std::nullopt;
        std::u16string_view rest = std::u16string_view(lines[row]).substr(3);
        std::vector<std::u16string_view> words;
        size_t start = 0;
        for (size_t i = 0; i <= rest.size(); ++i)
            if (i == rest.size() || rest[i] == u' ') {
                words.push_back(rest.substr(start, i - start));
                start = i + 1;
            }
        if (words.size() != 6)
            return std::nullopt;
        for (int column = 0; column < 6; ++column) {
            std::optional<int> value = Value(words[column]);
            if (!value || !tavrik::InColumnRange(column, *value, version))
                return std::nullopt;
            table[row][column] = static_cast<std::int16_t>(*value);
        }
    }
    return table;
}

std::vector<std::u16string> Decoded(std::string_view bytes) {
    std::vector<std::u16string> lines;
    for (const tavrik::console::Line& line : tavrik::console::SplitLines(bytes))
        lines.push_back(tavrik::DecodeGbkLossy(line.text));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::vector<std::u16string> lines =
        Decoded(std::string_view(reinterpret_cast<const char*>(data), size));
    // A game older than 1.6 takes fewer primary items: a table for it is one for 1.6 too.
    for (tavrik::GameVersion version : {tavrik::GameVersion::Older, tavrik::GameVersion::Cs16}) {
        const std::optional<tavrik::SlotTable> table = tavrik::ParseStateLines(lines, version);
        const std::optional<tavrik::SlotTable> reference = Reference(lines, version);
        Require(table.has_value() == reference.has_value(),
                "a table exactly for well-formed lines");
        if (!table)
            continue;
        Require(*table == *reference, "the values the lines hold");
        Require(tavrik::InRanges(*table, version), "every value in its column's range");
        if (version == tavrik::GameVersion::Older)
            Require(tavrik::ParseStateLines(lines, tavrik::GameVersion::Cs16) == table,
                    "an older game's table reads the same in 1.6");
        const std::string written = tavrik::EncodeGbkStrict(tavrik::StateLinesText(*table));
        const std::optional<tavrik::SlotTable> back =
            tavrik::ParseStateLines(Decoded(written), version);
        Require(back && *back == *table, "the table written back loads the same");
    }
    return 0;
}
