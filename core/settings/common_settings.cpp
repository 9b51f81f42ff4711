#include "settings/common_settings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "files/apply_files.h"
#include "files/file_edits.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/line_scan.h"
#include "files/text_file.h"
#include "files/utf8_text.h"

namespace tavrik {
namespace {

using console::Command;
using console::Engine;
using console::Token;

// The names the reader looks for: the commands of the table's rows, then exec.
constexpr size_t kExecName = kSettingCount;
constexpr size_t kNoName = kSettingCount + 1;

constexpr std::string_view NameAt(size_t i) {
    return i < kSettingCount ? kSettingTable[i].command : kExecCommand;
}

// The first and fourth bytes of every name in any case, for one scan that looks closer only
// where one of them may stand. A file can hold a million lines.
constexpr KeyLineFilter kMarks({NameAt(0), NameAt(1), NameAt(2), NameAt(3), NameAt(4), NameAt(5),
                                NameAt(6), NameAt(7), NameAt(8), NameAt(9), NameAt(10), NameAt(11),
                                NameAt(12), NameAt(13)},
                               true);
static_assert(kSettingCount + 1 == 14, "every name of the table is in kMarks");

// The one row set by setinfo with a key; every other setinfo sets a key the tool does not own.
constexpr size_t kInfoName = static_cast<size_t>(Setting::LeftHand);
constexpr std::string_view kInfoKey = kSettingTable[kInfoName].infoKey;
static_assert(
    [] {
        for (size_t i = 0; i < kSettingCount; ++i)
            if (kSettingTable[i].infoKey.empty() != (i != kInfoName))
                return false;
        return !kInfoKey.empty();
    }(),
    "one row has an info key");

// The marks of a block read from its end back: those of kMarks, but setinfo found by its key,
// which stands after it, so that a line of setinfo commands for other keys holds no mark. rate
// and fps_max come last, to share the class bits of name and hud_* by their fourth bytes once
// the other pairs have taken every bit.
constexpr KeyLineFilter kDecidingMarks({NameAt(0), NameAt(1), kInfoKey, NameAt(3), NameAt(4),
                                        NameAt(5), NameAt(7), NameAt(8), NameAt(9), NameAt(11),
                                        NameAt(12), NameAt(13), NameAt(6), NameAt(10)},
                                       true);
static_assert(kInfoName == 2 && NameAt(6) == "rate" && NameAt(10) == "fps_max",
              "kDecidingMarks holds every name but setinfo, and the info key");
constexpr std::array<size_t, kSettingCount + 1> kDecidingOrder = {0, 1, 2,  3,  4,  5, 7,
                                                                  8, 9, 11, 12, 13, 6, 10};

// kDecidingMarks narrowed to the names still looked for, one bit each: made once for each set of
// names and kept, since a file's blocks settle their names in the same order block after block.
class DecidingFilters {
public:
    const KeyLineFilter& For(unsigned names) {
        for (const Made& made : made_)
            if (made.names == names)
                return made.filter;
        std::array<std::string_view, kSettingCount + 1> keys;
        size_t count = 0;
        for (size_t name : kDecidingOrder)
            if (((names >> name) & 1) != 0)
                keys[count++] = name == kInfoName ? kInfoKey : NameAt(name);
        const std::optional<KeyLineFilter> filter =
            KeyLineFilter::Make(std::span(keys.data(), count), true);
        if (!filter)
            return kDecidingMarks;  // passes more, never fewer
        Made& slot = made_[next_];
        next_ = (next_ + 1) % made_.size();
        slot.names = names;
        slot.filter = *filter;
        return slot.filter;
    }

private:
    struct Made {
        unsigned names = kEmptySlot;
        KeyLineFilter filter = kDecidingMarks;
    };
    static constexpr unsigned kEmptySlot = ~0u;  // no set of names holds every bit
    std::array<Made, 8> made_;
    size_t next_ = 0;
};

// For each byte, the names that have it at position at in either case, one bit each, and the
// names too short to reach there (whatever follows them is looked at later).
constexpr std::array<std::uint16_t, 256> NamesByByte(size_t at) {
    std::array<std::uint16_t, 256> table{};
    for (size_t i = 0; i <= kSettingCount; ++i) {
        const auto bit = static_cast<std::uint16_t>(1u << i);
        const std::string_view name = NameAt(i);
        if (name.size() <= at) {
            for (std::uint16_t& names : table)
                names |= bit;
            continue;
        }
        const auto byte = static_cast<unsigned char>(name[at]);
        table[byte] |= bit;
        if (byte >= 'a' && byte <= 'z')
            table[byte - 'a' + 'A'] |= bit;
    }
    return table;
}

// The bytes of a mark by which its name is told, if any stands there: the first, fourth and
// fifth tell every name but cl_crosshair_color from cl_crosshair_size, the fourteenth those two.
constexpr std::array<size_t, 4> kTellingBytes = {0, 3, 4, 13};
constexpr std::array<std::array<std::uint16_t, 256>, 4> kNamesByTellingByte = {
    NamesByByte(kTellingBytes[0]), NamesByByte(kTellingBytes[1]), NamesByByte(kTellingBytes[2]),
    NamesByByte(kTellingBytes[3])};
static_assert(kSettingCount + 1 <= 16, "a bit for every name");
static_assert(kTellingBytes.back() < 24, "the telling bytes are read with a name's words");
static_assert(
    [] {
        for (size_t i = 0; i <= kSettingCount; ++i)
            for (size_t j = 0; j < i; ++j) {
                bool apart = false;
                for (size_t at : kTellingBytes)
                    apart = apart || (NameAt(i).size() > at && NameAt(j).size() > at &&
                                      (NameAt(i)[at] | 0x20) != (NameAt(j)[at] | 0x20));
                if (!apart)
                    return false;
            }
        return true;
    }(),
    "the telling bytes tell every two names apart");

// The names of each size, one bit each.
constexpr std::array<std::uint16_t, 24> kNamesOfSize = [] {
    std::array<std::uint16_t, 24> names{};
    for (size_t i = 0; i <= kSettingCount; ++i)
        names[NameAt(i).size()] |= static_cast<std::uint16_t>(1u << i);
    return names;
}();

// The name a command's first token is, in any case, or kNoName: of the names of its size, the
// telling bytes leave one at most.
size_t FindName(std::string_view token) {
    if (token.size() >= kNamesOfSize.size())
        return kNoName;
    unsigned names = kNamesOfSize[token.size()];
    for (size_t b = 0; b < kTellingBytes.size() && kTellingBytes[b] < token.size(); ++b)
        names &= kNamesByTellingByte[b][static_cast<unsigned char>(token[kTellingBytes[b]])];
    if (names == 0)
        return kNoName;
    const auto index = static_cast<size_t>(std::countr_zero(names));
    return console::SameName(token, NameAt(index)) ? index : kNoName;
}

// Each name as three little-endian words of eight bytes: its bytes with bit 5 set (so that a
// word of a file with bit 5 set in each byte equals it for the name in any case), the mask of
// its bytes and that of its "_" (which a DEL would pass otherwise). Names are of letters and
// "_" alone, so the comparison is exact.
struct NameWords {
    static constexpr size_t kBytes = 24;
    std::array<std::uint64_t, 3> word{}, mask{}, underscores{};
    size_t size = 0;
};

constexpr std::array<NameWords, kSettingCount + 1> kNameWords = [] {
    std::array<NameWords, kSettingCount + 1> words{};
    for (size_t i = 0; i <= kSettingCount; ++i) {
        const std::string_view name = NameAt(i);
        // The byte after the name is read with its words.
        if (name.size() >= NameWords::kBytes)
            throw "a name longer than its words";
        words[i].size = name.size();
        for (size_t b = 0; b < name.size(); ++b) {
            if (!(name[b] == '_' || (name[b] >= 'a' && name[b] <= 'z')))
                throw "a name of other bytes than small letters and _";
            const auto shift = 8 * (b % 8);
            words[i].word[b / 8] |= std::uint64_t{static_cast<unsigned char>(name[b]) | 0x20u}
                                    << shift;
            words[i].mask[b / 8] |= std::uint64_t{0xFF} << shift;
            if (name[b] == '_')
                words[i].underscores[b / 8] |= std::uint64_t{0xFF} << shift;
        }
    }
    return words;
}();

// Whether the name stands at p, in any case: NameWords::kBytes bytes can be read there.
inline bool NameStandsAt(const char* p, const NameWords& name) {
    std::uint64_t differs = 0;
    // Only the words the name reaches: reading the others costs more than the branch.
    for (size_t k = 0; k < name.word.size() && name.mask[k] != 0; ++k) {
        std::uint64_t raw;
        std::memcpy(&raw, p + 8 * k, 8);
        differs |= ((raw | 0x2020202020202020u) & name.mask[k]) ^ name.word[k];
        differs |= (raw ^ 0x5F5F5F5F5F5F5F5Fu) & name.underscores[k];
    }
    return differs == 0;
}

// Whether a name ends before the byte: a blank, a ";" or a quote, all below 64.
constexpr std::uint64_t kNameEnds = [] {
    std::uint64_t ends = 0;
    for (unsigned byte = 0; byte < 64; ++byte)
        if (console::IsBlank(static_cast<char>(byte)) || byte == ';' || byte == '"')
            ends |= std::uint64_t{1} << byte;
    return ends;
}();
static_assert(
    [] {
        for (unsigned byte = 64; byte < 256; ++byte)
            if (console::IsBlank(static_cast<char>(byte)))
                return false;
        return true;
    }(),
    "every byte that ends a name is below 64");

constexpr bool EndsName(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 64 && ((kNameEnds >> value) & 1) != 0;
}

const SettingRow* NameRow(size_t name) {
    return name < kSettingCount ? &kSettingTable[name] : nullptr;
}

// For setinfo, whether its key may be the row's: the next token, after the name's closing quote
// if any and blanks, begins with the key, quoted or not. Every other setinfo sets a key the
// tool does not own.
bool InfoKeyMayFollow(std::string_view bytes, size_t end, const SettingRow* row) {
    if (row == nullptr || row->infoKey.empty())
        return true;
    if (end < bytes.size() && bytes[end] == '"')
        ++end;
    while (end < bytes.size() && console::IsBlank(bytes[end]))
        ++end;
    if (end < bytes.size() && bytes[end] == '"')
        ++end;
    const std::string_view key = row->infoKey;
    if (bytes.size() - end < key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (bytes[end + i] != key[i])
            return false;
    return true;
}

// Every name, one bit each.
constexpr unsigned kAllNames = (1u << (kSettingCount + 1)) - 1;

// NameAtMark near the end of the bytes, where a name's words cannot be read: name by name.
size_t NameNearEnd(std::string_view bytes, size_t at, unsigned wanted) {
    for (unsigned names = wanted; names != 0; names &= names - 1) {
        const auto index = static_cast<size_t>(std::countr_zero(names));
        const std::string_view name = NameAt(index);
        const size_t end = at + name.size();
        if (end > bytes.size() || !console::SameName(bytes.substr(at, name.size()), name))
            continue;
        if (end == bytes.size() || EndsName(bytes[end]))
            return InfoKeyMayFollow(bytes, end, NameRow(index)) ? index : kNoName;
    }
    return kNoName;
}

// The name of wanted (one bit each) that begins at a mark as a command begins a line or follows
// a blank, a ";" or the quote of a quoted name, or kNoName. The line is then read by the
// console's rules. No name begins another, so at most one stands at a mark. Small, to be
// compiled into the scan: a block can hold a mark in every line.
inline size_t NameAtMark(std::string_view bytes, size_t at, unsigned wanted = kAllNames) {
    if (at > 0) {
        const char before = bytes[at - 1];
        if (!console::IsBlank(before) && before != ';' && before != '"')
            return kNoName;
    }
    if (std::endian::native != std::endian::little || bytes.size() - at < NameWords::kBytes)
        return NameNearEnd(bytes, at, wanted);
    // The telling bytes leave one name at most: one comparison of its words, no branch on which.
    const char* p = bytes.data() + at;
    unsigned names = wanted;
    for (size_t b = 0; b < kTellingBytes.size(); ++b)
        names &= kNamesByTellingByte[b][static_cast<unsigned char>(p[kTellingBytes[b]])];
    if (names == 0)
        return kNoName;
    const auto index = static_cast<size_t>(std::countr_zero(names));
    const NameWords& name = kNameWords[index];
    // The byte after the name first: a longer word that begins like a name fails there.
    if (!EndsName(p[name.size]) || !NameStandsAt(p, name))
        return kNoName;
    return InfoKeyMayFollow(bytes, at + name.size, NameRow(index)) ? index : kNoName;
}

// Where the setinfo begins whose key kInfoKey begins at key, or npos: NameAtMark finds that
// setinfo there, with the key after it (after its closing quote if any, blanks, and the key's
// opening quote if any).
size_t InfoNameBeforeKey(std::string_view bytes, size_t key) {
    constexpr size_t npos = std::string_view::npos;
    if (bytes.substr(key, kInfoKey.size()) != kInfoKey)
        return npos;
    // Back over what InfoKeyMayFollow goes over; the name ends in a letter, which it does not.
    size_t end = key;
    if (end > 0 && bytes[end - 1] == '"')
        --end;
    while (end > 0 && console::IsBlank(bytes[end - 1]))
        --end;
    if (end > 0 && bytes[end - 1] == '"')
        --end;
    const size_t length = NameAt(kInfoName).size();
    if (end < length || NameAtMark(bytes, end - length, 1u << kInfoName) != kInfoName)
        return npos;
    return end - length;
}

// Where the last command of a setting stands: in which file of the reading, at which byte, how
// many bytes from its first token to the end of its last.
struct Place {
    size_t file = 0;
    std::uint64_t offset = 0;
    size_t length = 0;
};

struct Word {
    LastCommand command;
    Place place;
};
using LastWords = std::array<Word, kSettingCount>;

// What a rewrite makes of config.cfg while the reader reads it: each line where a name may
// stand, then the rest of each block.
class ConfigCopy {
public:
    virtual ~ConfigCopy() = default;
    // The names whose lines it is handed, one bit each by Setting.
    virtual std::uint32_t Names() const = 0;
    virtual void Line(std::string_view block, const BlockLine& line) = 0;
    virtual void BlockEnd(std::string_view block) = 0;
};

// The settings the console ends with after running files in the game's order, with where each
// last command stands. Files are read a block of whole lines at a time; only the lines where a
// name may stand are cut into commands, into vectors kept from line to line.
class SettingsReader {
public:
    // strict: a file run by exec that stands there but cannot be read is a failure, not a file
    // that runs nothing.
    SettingsReader(std::u16string gameFolder, Engine engine, bool strict)
        : folder_(std::move(gameFolder)), engine_(engine), strict_(strict) {
        files_.emplace_back(kConfigFile.substr(1), FilePath(folder_, kConfigFile));
    }

    // autoexec.cfg and what it runs, then config.cfg and what it runs.
    void Run() {
        const std::u16string autoexec = FilePath(folder_, kAutoexecFile);
        if (Present(autoexec)) {
            files_.emplace_back(kAutoexecFile.substr(1), autoexec);
            ReadFile(files_.size() - 1, true, words_);
        }
        ReadFile(0, true, words_);
    }

    // One line, run as a line of config.cfg that follows no exec.
    void ApplyLine(std::string_view line) { Apply(line, 0, 0, false, words_); }

    // config.cfg is handed to copy as it is read.
    void CopyConfigTo(ConfigCopy* copy) { copy_ = copy; }

    LastWords& Words() { return words_; }
    const Word& operator[](Setting setting) const { return words_[static_cast<size_t>(setting)]; }
    const std::u16string& PathOf(size_t file) const { return files_[file].path; }
    // Each file read, with the other paths exec reached it by.
    template <typename Visit>
    void ForEachFile(Visit visit) const {
        for (const File& file : files_)
            visit(file.path, file.otherPaths);
    }
    // config.cfg's own line end, when all its lines agree: LF or CR LF. Known when config.cfg
    // was copied (CopyConfigTo), for the lines the copy adds.
    std::string_view ConfigLineEnd() const { return loneLfs_ && !crLfs_ ? "\n" : "\r\n"; }
    void StartAt(std::uint64_t order) { order_ = order; }

private:
    struct File {
        File(std::u16string_view fileName, const std::u16string& filePath)
            : name(fileName), path(filePath) {}
        std::u16string name;  // as exec names it
        std::u16string path;
        // Other names exec reached this file by (a link, a hard link, another case), and
        // their paths.
        std::vector<std::u16string> otherNames;
        std::vector<std::u16string> otherPaths;
        bool Named(std::u16string_view execName) const {
            return name == execName ||
                   std::find(otherNames.begin(), otherNames.end(), execName) != otherNames.end();
        }
        bool read = false;
        LastWords words;  // what running it sets, in the order of running it
        std::uint64_t commands = 0;
    };

    bool Present(const std::u16string& path) const {
        return strict_ ? FileExistsReadableOrNot(path) : FileExists(path);
    }

    // A mark where a name stands: its place in the block and which name.
    struct NameMark {
        std::uint32_t at;
        std::uint32_t name;
    };

    // Each line is a unit of its own to the console (quotes and comments end with it), so only
    // the last line of a block that sets a setting decides it there: the lines that decide are
    // picked from the block's end back (every line that runs an exec, and the last line that sets
    // each setting), then run in order. The lines that lose owned commands in a rewrite of
    // config.cfg are handed to the copy in order as well.
    void ReadFile(size_t index, bool follow, LastWords& words) {
        const std::u16string path = files_[index].path;
        ReadingFile(path, [&] {
            LineBlockReader lines(path, engine_);
            ConfigCopy* copy = index == 0 ? copy_ : nullptr;
            std::vector<BlockLine> deciding;  // from the block's last line back
            std::uint64_t base = 0;
            for (std::string_view block; !(block = lines.Next()).empty(); base += block.size()) {
                deciding.clear();
                if (copy != nullptr)
                    ReadCopiedBlock(block, base, index, follow, words, *copy, deciding);
                else
                    ReadBlock(block, base, index, follow, words, deciding);
            }
        });
    }

    // The block's names found from its end back, each only while it may still decide: once a
    // later line has set a setting its name is looked for no more, and once every setting is
    // set (and no exec is followed) the rest of the block is not read. A setinfo is found by its
    // key: at the key's mark, or, where the key begins a line picked after blanks and quotes
    // only, at the start of that line.
    void ReadBlock(std::string_view block, std::uint64_t base, size_t index, bool follow,
                   LastWords& words, std::vector<BlockLine>& deciding) {
        constexpr size_t npos = std::string_view::npos;
        constexpr unsigned kInfoBit = 1u << kInfoName;
        const unsigned followed = follow ? kAllNames : kAllNames & ~(1u << kExecName);
        std::uint32_t settled = 0;  // by a later line of the block
        // Picks the line of a name at, and returns where the scan goes on.
        auto pick = [&](size_t at) {
            const BlockLine line = BlockLineAround(block, at);
            settled |= SettingsSetBy(block.substr(line.start, line.textEnd - line.start));
            deciding.push_back(line);
            return line.start;
        };
        // Narrowed to the names still wanted, from the next piece of the scan on.
        unsigned filterNames = followed;
        const KeyLineFilter* filter = &kDecidingMarks;
        auto filterFor = [&]() -> const KeyLineFilter& {
            if (const unsigned wanted = followed & ~settled; wanted != filterNames) {
                filterNames = wanted;
                filter = &filters_.For(wanted);
            }
            return *filter;
        };
        line_scan::ForEachCommandMarkFromEnd(block, filterFor, [&](size_t at) -> size_t {
            const unsigned wanted = followed & ~settled;
            size_t name = npos;
            if (NameAtMark(block, at, wanted & ~kInfoBit) != kNoName)
                name = at;
            else if ((wanted & kInfoBit) != 0 && block[at] == kInfoKey[0])
                name = InfoNameBeforeKey(block, at);
            if (name == npos)
                return at;
            size_t resume = pick(name);
            for (;;) {
                if ((followed & ~settled) == 0)
                    return 0;
                if ((settled & kInfoBit) != 0)
                    return resume;
                // A key the scan passed over in the line picked, of a setinfo before it.
                size_t key = resume;
                while (key < at && (console::IsBlank(block[key]) || block[key] == '"'))
                    ++key;
                if (key >= at)
                    return resume;
                const size_t info = InfoNameBeforeKey(block, key);
                if (info == npos || info >= resume)
                    return resume;
                resume = pick(info);
            }
        });
        for (size_t d = deciding.size(); d-- > 0;) {
            const BlockLine& line = deciding[d];
            Apply(block.substr(line.start, line.textEnd - line.start), base + line.start, index,
                  follow, words);
        }
    }

    // The same lines of config.cfg read while a rewrite copies it: every line of a copied name
    // goes to the copy, so the block's names are all found first, from its start.
    void ReadCopiedBlock(std::string_view block, std::uint64_t base, size_t index, bool follow,
                         LastWords& words, ConfigCopy& copy, std::vector<BlockLine>& deciding) {
        const std::uint32_t copied = copy.Names();
        NoteConfigLineEnds(block);
        marks_.clear();
        line_scan::ForEachCommandMark(block, kMarks, [&](size_t at) {
            if (const size_t name = NameAtMark(block, at); name != kNoName)
                marks_.push_back(
                    {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(name)});
            return at + 1;
        });
        std::uint32_t settled = 0;  // by a later line of the block
        size_t taken = block.size();
        for (size_t m = marks_.size(); m-- > 0;) {
            const NameMark mark = marks_[m];
            if (mark.at >= taken)
                continue;  // in a line picked already
            if (mark.name == kExecName ? !follow : ((settled >> mark.name) & 1) != 0)
                continue;
            const BlockLine line = BlockLineAround(block, mark.at);
            settled |= SettingsSetBy(block.substr(line.start, line.textEnd - line.start));
            deciding.push_back(line);
            taken = line.start;
        }
        size_t after = 0;  // the lines before are run or passed over
        for (const NameMark& mark : marks_) {
            if (mark.at < after)
                continue;
            const bool decides = !deciding.empty() && deciding.back().start <= mark.at;
            if (!decides && ((copied >> mark.name) & 1) == 0)
                continue;
            const BlockLine line = decides ? deciding.back() : BlockLineAround(block, mark.at);
            if (decides) {
                deciding.pop_back();
                Apply(block.substr(line.start, line.textEnd - line.start), base + line.start, index,
                      follow, words);
            }
            copy.Line(block, line);
            after = line.next;
        }
        copy.BlockEnd(block);
    }

    // Blocks end at an LF: a CR LF never spans two.
    void NoteConfigLineEnds(std::string_view block) {
        NoteLineEnds(block, false, loneLfs_, crLfs_);
    }

    // Calls each(name, command, tokens, value) for every command of the line (raw bytes
    // without its LF) that sets an owned setting, and each(kExecName, command, tokens, file)
    // for an exec with a file named, in order.
    template <typename Each>
    void ForEachOwnedCommand(std::string_view line, Each&& each) {
        // Most lines are one command as the game writes it: with no ";", no "/" and no CR the
        // line is that one command, with no comment, by the console's rules.
        const bool oneCommand = std::none_of(line.begin(), line.end(), [](char byte) {
            return byte == ';' || byte == '/' || byte == '\r';
        });
        if (oneCommand)
            commands_.assign(1, Command{line, 0, line.size(), false, {}});
        else
            console::SplitCommands(line, commands_, engine_);
        for (size_t c = 0; c < commands_.size(); ++c) {
            const Command command = commands_[c];
            console::Tokenize(command.text, tokens_);
            if (tokens_.empty())
                continue;
            const size_t name = FindName(tokens_[0].text);
            if (name == kNoName)
                continue;
            if (name == kExecName) {
                if (tokens_.size() == 2)
                    each(name, command, tokens_[1].text);
                continue;
            }
            const SettingRow& row = kSettingTable[name];
            if (!row.infoKey.empty()) {
                // setinfo sets a key only with exactly a key and a value; keys keep their case.
                if (tokens_.size() == 3 && tokens_[1].text == row.infoKey)
                    each(name, command, tokens_[2].text);
            } else if (tokens_.size() >= 2) {
                // With the name alone the console shows the value and sets nothing.
                each(name, command, tokens_[1].text);
            }
        }
    }

    // The settings the line sets, one bit each by Setting.
    std::uint32_t SettingsSetBy(std::string_view line) {
        std::uint32_t set = 0;
        ForEachOwnedCommand(line, [&](size_t name, const Command&, std::string_view) {
            if (name < kSettingCount)
                set |= std::uint32_t{1} << name;
        });
        return set;
    }

    void Apply(std::string_view line, std::uint64_t offset, size_t file, bool follow,
               LastWords& words) {
        ForEachOwnedCommand(line, [&](size_t name, const Command& command, std::string_view value) {
            if (name == kExecName) {
                if (follow)
                    Execute(value, words);
                return;
            }
            const size_t from = tokens_.front().offset;
            const size_t to = tokens_.back().offset + tokens_.back().size;
            Word& word = words[name];
            word.command.set = true;
            word.command.value.assign(value);
            word.command.command.assign(command.text.substr(from, to - from));
            word.command.closed = tokens_.back().closed;
            word.command.order = ++order_;
            word.place = {file, offset + command.offset + from, to - from};
        });
    }

    // Runs the file an exec names, where it stands: what it sets overrides what ran before.
    void Execute(std::string_view token, LastWords& words) {
        if (token != execName_ || execName_.empty()) {
            execName_.assign(token);
            execFile_ = FileRunByExec(execName_);
            if (execFile_ && console::SameName(execName_, "tavrik.cfg"))
                execFile_.reset();  // the tool's own: aliases, no settings
        }
        if (!execFile_)
            return;
        size_t index = 0;
        while (index < files_.size() && !files_[index].Named(*execFile_))
            ++index;
        if (index == files_.size()) {
            const std::u16string path = FilePath(folder_, u"/" + *execFile_);
            // A file is one file however it is named (a link, a hard link, "./config.cfg", on
            // Windows another case): one reached already runs as that one, so each file is read
            // once and its commands are rewritten once.
            index = 0;
            while (index < files_.size() && !SameFile(files_[index].path, path))
                ++index;
            if (index == files_.size()) {
                files_.emplace_back(*execFile_, path);
            } else {
                files_[index].otherNames.push_back(*execFile_);
                files_[index].otherPaths.push_back(path);
            }
        }
        if (index == 0)
            return;
        File& run = files_[index];
        if (!run.read) {
            run.read = true;
            if (Present(run.path)) {
                const std::uint64_t outer = order_;
                order_ = 0;
                std::vector<Command> commands = std::move(commands_);
                LastWords inner;
                ReadFile(index, false, inner);
                commands_ = std::move(commands);
                files_[index].words = std::move(inner);
                files_[index].commands = order_;
                order_ = outer;
            }
        }
        const File& done = files_[index];
        for (size_t s = 0; s < kSettingCount; ++s) {
            if (!done.words[s].command.set)
                continue;
            words[s] = done.words[s];
            words[s].command.order += order_;
        }
        order_ += done.commands;
    }

    std::u16string folder_;
    Engine engine_;
    bool strict_;
    std::vector<File> files_;  // config.cfg first, then as the reading meets them
    ConfigCopy* copy_ = nullptr;
    LastWords words_;
    std::uint64_t order_ = 0;
    bool loneLfs_ = false;  // config.cfg has lines that end in an LF alone
    bool crLfs_ = false;    // and lines that end in CR LF
    // Kept from line to line, so that reading a line allocates nothing.
    DecidingFilters filters_;
    std::vector<NameMark> marks_;  // of a block of config.cfg copied
    std::vector<Command> commands_;
    std::vector<Token> tokens_;
    // The game writes the same exec line into every copy of its settings.
    std::string execName_;
    std::optional<std::u16string> execFile_;
};

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::u16string DecodeValue(std::string_view bytes, bool utf8) {
    if (IsAscii(bytes))
        return std::u16string(bytes.begin(), bytes.end());
    return utf8 ? *DecodeUtf8(bytes) : DecodeGbkLossy(bytes);
}

// The command as the console ran it, whole: a quote the line's end closed is closed.
std::string Closed(const LastCommand& command) {
    return command.closed ? command.command : command.command + "\"";
}

// What the window shows of the commands the console ends with.
void Show(const LastWords& words, ConfigRead& read) {
    const Engine engine = EngineOf(read.build);
    for (size_t s = 0; s < kSettingCount; ++s)
        read.last[s] = words[s].command;
    auto at = [&](Setting setting) -> const LastCommand& {
        return read.last[static_cast<size_t>(setting)];
    };
    auto on = [&](Setting setting) {
        return at(setting).set && console::CvarNumber(at(setting).value, engine) != 0;
    };
    CommonSettings& settings = read.settings;
    settings.fastSwitch = on(Setting::FastSwitch) ? 1 : 0;
    settings.centerId = on(Setting::CenterId) ? 1 : 0;
    // 1.6 reads cl_righthand alone; the game writes a stale setinfo after it. Older versions
    // take whichever form ran last.
    const LastCommand& left = at(Setting::LeftHand);
    const LastCommand& right = at(Setting::RightHand);
    if (right.set && (read.gameReadsRightHand || !left.set || right.order > left.order))
        settings.leftHand = on(Setting::RightHand) ? 0 : 1;
    else
        settings.leftHand = on(Setting::LeftHand) ? 1 : 0;
    const LastCommand& sensitivity = at(Setting::Sensitivity);
    if (sensitivity.set) {
        settings.sensitivity = DecodeValue(sensitivity.value, false);
        read.sensitivityLine = Closed(sensitivity);
    } else {
        settings.sensitivity.clear();
        read.sensitivityLine.reset();
    }
    const LastCommand& name = at(Setting::Name);
    if (name.set) {
        read.nameInUtf8 = IsNonAsciiUtf8(name.value);
        settings.name = DecodeValue(name.value, read.nameInUtf8);
        read.nameLine = Closed(name);
    } else {
        settings.name.clear();
        read.nameLine.reset();
    }
    for (size_t c = 0; c < kViewCvarCount; ++c) {
        const auto cvar = static_cast<ViewCvar>(c);
        const LastCommand& command = at(SettingOf(cvar));
        read.viewCvars[cvar] =
            command.set ? std::optional<std::string>(command.value) : std::nullopt;
    }
}

// The command in the tool's form: `name "value"`, or `setinfo key "value"`.
std::string ToolForm(Setting setting, std::string_view value) {
    const SettingRow& row = RowOf(setting);
    std::string command(row.command);
    if (!row.infoKey.empty()) {
        command += ' ';
        command += row.infoKey;
    }
    command += " \"";
    command += value;
    command += '"';
    return command;
}

// A changed name as its bytes in the file: encoded as the game build reads names, or, for a
// build not known, as the name read was. Throws UnencodableText for a name the console cannot
// hold: a quote would end it early, a last byte 0x5C (a backslash, or the second byte of a GBK
// character) makes Xash3D read the closing quote as part of the name and reject the line, and a
// line end would cut the line.
std::string EncodeName(const ConfigRead& read, std::u16string_view name,
                       std::optional<TextEncoding> encoding) {
    if (name.find_first_of(u"\"\r\n") != std::u16string_view::npos)
        throw UnencodableText();
    const bool utf8 = encoding ? *encoding == TextEncoding::Utf8 : read.nameInUtf8;
    std::string bytes = utf8 ? EncodeUtf8Strict(name) : EncodeGbkStrict(name);
    if (!bytes.empty() && bytes.back() == '\\')
        throw UnencodableText();
    return bytes;
}

// The commands the player changed, in the tool's form, by Setting; nothing for the others.
using Changes = std::array<std::optional<std::string>, kSettingCount>;

Changes ChangedCommands(const ConfigRead& read, const CommonSettings& chosen,
                        const ViewCvarValues& changedCvars,
                        std::optional<TextEncoding> nameEncoding) {
    Changes changes;
    auto set = [&](Setting setting, std::string command) {
        changes[static_cast<size_t>(setting)] = std::move(command);
    };
    const CommonSettings& shown = read.settings;
    if (chosen.fastSwitch != shown.fastSwitch)
        set(Setting::FastSwitch, ToolForm(Setting::FastSwitch, std::to_string(chosen.fastSwitch)));
    if (chosen.centerId != shown.centerId)
        set(Setting::CenterId, ToolForm(Setting::CenterId, std::to_string(chosen.centerId)));
    if (chosen.leftHand != shown.leftHand) {
        set(Setting::LeftHand, ToolForm(Setting::LeftHand, chosen.leftHand == 1 ? "1" : "0"));
        set(Setting::RightHand, ToolForm(Setting::RightHand, chosen.leftHand == 1 ? "0" : "1"));
    }
    if (chosen.sensitivity != shown.sensitivity)
        set(Setting::Sensitivity,
            ToolForm(Setting::Sensitivity, EncodeGbkStrict(chosen.sensitivity)));
    if (chosen.name != shown.name)
        set(Setting::Name, ToolForm(Setting::Name, EncodeName(read, chosen.name, nameEncoding)));
    for (size_t c = 0; c < kViewCvarCount; ++c) {
        const auto cvar = static_cast<ViewCvar>(c);
        if (changedCvars[cvar])
            set(SettingOf(cvar), ToolForm(SettingOf(cvar), *changedCvars[cvar]));
    }
    return changes;
}

// The lines that end config.cfg: the changed view cvars, then the five common settings (and
// cl_righthand), each the changed command or the one the game runs last now.
std::vector<std::string> TailLines(const SettingsReader& now, const ConfigRead& read,
                                   const CommonSettings& chosen, const Changes& changes) {
    std::vector<std::string> lines;
    for (size_t c = 0; c < kViewCvarCount; ++c)
        if (const auto& changed = changes[static_cast<size_t>(SettingOf(static_cast<ViewCvar>(c)))])
            lines.push_back(*changed);
    auto line = [&](Setting setting, const std::optional<std::string>& unset) {
        if (const auto& changed = changes[static_cast<size_t>(setting)])
            lines.push_back(*changed);
        else if (now[setting].command.set)
            lines.push_back(Closed(now[setting].command));
        else if (unset)
            lines.push_back(*unset);
    };
    auto box = [](Setting setting, int value) {
        return std::optional<std::string>(ToolForm(setting, value == 1 ? "1" : "0"));
    };
    line(Setting::FastSwitch, box(Setting::FastSwitch, chosen.fastSwitch));
    line(Setting::CenterId, box(Setting::CenterId, chosen.centerId));
    // A game that reads cl_righthand ignores setinfo lefthand: the line a file holds is renewed,
    // and 1.6, which reads it, gets one anyway. Left alone, the two run in the order they ran,
    // for a version that takes the hand from the last of them.
    const bool rightHand = now[Setting::RightHand].command.set || read.gameReadsRightHand;
    const bool rightFirst =
        rightHand && !changes[static_cast<size_t>(Setting::LeftHand)] &&
        now[Setting::LeftHand].command.set && now[Setting::RightHand].command.set &&
        now[Setting::RightHand].command.order < now[Setting::LeftHand].command.order;
    if (rightFirst)
        line(Setting::RightHand, std::nullopt);
    line(Setting::LeftHand, box(Setting::LeftHand, chosen.leftHand));
    if (rightHand && !rightFirst)
        line(Setting::RightHand, box(Setting::RightHand, chosen.leftHand == 1 ? 0 : 1));
    // With none read, an empty text stays unwritten: an empty sensitivity would set the game's
    // to 0, an empty name give the player none.
    line(Setting::Sensitivity, std::nullopt);
    line(Setting::Name, std::nullopt);
    return lines;
}

// One file a rewrite replaces: config.cfg, whose owned commands move to its end, or a file that
// holds the last command of a changed setting, edited in place.
struct PlannedWrite {
    std::u16string path;
    bool config = false;
    std::vector<Edit> edits;  // in the order of their offsets
};

// config.cfg without the commands it loses (those of the five, and of the changed view cvars),
// every other byte kept, then the tail lines.
class ConfigWithoutOwned : public ConfigCopy {
public:
    ConfigWithoutOwned(PieceWriter& out, Engine engine, const Changes& changes)
        : out_(out), engine_(engine), changes_(changes) {}

    std::uint32_t Names() const override {
        std::uint32_t names = 0;
        for (size_t s = 0; s < kSettingCount; ++s)
            if (kSettingTable[s].common || changes_[s].has_value())
                names |= std::uint32_t{1} << s;
        return names;
    }

    void Line(std::string_view block, const BlockLine& line) override {
        const std::string_view text = block.substr(line.start, line.textEnd - line.start);
        console::SplitCommands(text, commands_, engine_);
        outOfLine_.clear();
        for (const Command& command : commands_) {
            console::Tokenize(command.text, tokens_);
            if (tokens_.empty())
                continue;
            const size_t name = FindName(tokens_[0].text);
            if (name >= kSettingCount ||
                !(kSettingTable[name].common || changes_[name].has_value()))
                continue;
            const SettingRow& row = kSettingTable[name];
            if (!row.infoKey.empty() && (tokens_.size() != 3 || tokens_[1].text != row.infoKey))
                continue;
            outOfLine_.push_back(&command);
        }
        if (outOfLine_.empty())
            return;
        Write(block.substr(copied_, line.start - copied_));
        console::WithoutCommands(text, outOfLine_, kept_);
        const std::string_view kept = kept_;
        const bool hasEnd = block[line.next - 1] == '\n';
        if (!console::IsEmptyOfCommands(kept)) {
            Write(kept);
            if (hasEnd)
                Write(block.substr(line.textEnd, line.next - line.textEnd));
            else
                lineEnded_ = false;  // a piece of a long line, or the last line
        } else if (hasEnd && !lineEnded_) {
            // The end of a long line whose first pieces are written.
            Write(block.substr(line.textEnd, line.next - line.textEnd));
        }
        copied_ = line.next;
    }

    void BlockEnd(std::string_view block) override {
        std::string_view rest = block.substr(copied_);
        copied_ = 0;
        // Only the last block can end without an LF. CRs there are blanks to GoldSrc and line
        // ends to Xash3D: the line end written after the line takes their place.
        if (!rest.empty() && rest.back() == '\r') {
            while (!rest.empty() && rest.back() == '\r')
                rest.remove_suffix(1);
            Write(rest);
            lineEnded_ = false;
            return;
        }
        Write(rest);
    }

    void Finish(std::string_view lineEnd, const std::vector<std::string>& tail) {
        if (!lineEnded_)
            out_.Write(lineEnd);  // the file's last line had no line end
        for (const std::string& added : tail) {
            out_.Write(added);
            out_.Write(lineEnd);
        }
    }

private:
    void Write(std::string_view piece) {
        if (piece.empty())
            return;
        out_.Write(piece);
        lineEnded_ = piece.back() == '\n';
    }

    PieceWriter& out_;
    Engine engine_;
    const Changes& changes_;
    size_t copied_ = 0;      // in the block: the bytes before are written or left out
    bool lineEnded_ = true;  // what is written so far ends with a line end, or is nothing
    std::vector<Command> commands_;
    std::vector<Token> tokens_;
    std::vector<const Command*> outOfLine_;
    std::string kept_;
};

// Every file the apply writes, in order: config.cfg (written as it is read), then each file that
// holds the last command of a changed setting, edited there in place. Known once the files are
// read, before config.cfg is put in place.
std::vector<PlannedWrite> PlanWrites(const SettingsReader& now, const Changes& changes,
                                     const std::u16string& configPath) {
    std::vector<PlannedWrite> writes;
    writes.push_back({configPath, true, {}});
    std::map<size_t, std::vector<Edit>> edits;
    for (size_t s = 0; s < kSettingCount; ++s) {
        const Word& word = now[static_cast<Setting>(s)];
        if (changes[s] && word.command.set && word.place.file != 0)
            edits[word.place.file].push_back({word.place.offset, word.place.length, *changes[s]});
    }
    for (auto& [file, fileEdits] : edits) {
        std::sort(fileEdits.begin(), fileEdits.end(),
                  [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
        writes.push_back({now.PathOf(file), false, std::move(fileEdits)});
    }
    return writes;
}

}  // namespace

console::Engine EngineOf(GameBuild build) {
    return build == GameBuild::Xash3D ? Engine::Xash3D : Engine::GoldSrc;
}

void ParseConfigLine(std::string_view raw, ConfigRead& read) {
    SettingsReader reader(u"", EngineOf(read.build), false);
    std::uint64_t order = 0;
    for (size_t s = 0; s < kSettingCount; ++s) {
        reader.Words()[s].command = read.last[s];
        order = std::max(order, read.last[s].order);
    }
    reader.StartAt(order);
    reader.ApplyLine(raw);
    Show(reader.Words(), read);
}

std::optional<std::u16string> FileRunByExec(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find_first_of("\\:~") != name.npos ||
        name.find("..") != name.npos)
        return std::nullopt;
    if (name.size() < 4 || !console::SameName(name.substr(name.size() - 4), ".cfg"))
        return std::nullopt;
    if (console::SameName(name, "config.cfg"))
        return std::nullopt;
    return DecodeGbkLossy(name);
}

ConfigRead ReadConfig(const std::u16string& gameFolder, const GameIdentity& game) {
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    return ReadingFile(path, [&] {
        SettingsReader reader(gameFolder, EngineOf(game.build), false);
        reader.Run();
        ConfigRead read;
        read.build = game.build;
        read.gameReadsRightHand = ReadsRightHand(game.version);
        Show(reader.Words(), read);
        return read;
    });
}

void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen, const ViewCvarValues& changedCvars) {
    const Engine engine = EngineOf(read.build);
    // Encoded first: a text that cannot be written stops the apply before anything changes.
    const Changes changes = ChangedCommands(read, chosen, changedCvars, NameEncoding(read.build));
    // config.cfg is written as the files are read as the game runs them now; a file that cannot
    // be read stops the apply before anything is put in place.
    SettingsReader now(gameFolder, engine, true);
    const std::u16string configPath = FilePath(gameFolder, kConfigFile);
    std::vector<PlannedWrite> writes;
    // Every file of the plan once, and all found writable before the first is put in place.
    ApplyFiles files;
    ReadingFile(configPath, [&] {
        // Opened first: a config.cfg that cannot be read is reported as that, before a write.
        LineBlockReader(configPath).Close();
        files.Take(configPath);
        files.WillWrite(configPath, Attributes::ResetToNormal);
        ReplaceFileByPieces(configPath, Attributes::ResetToNormal, [&](PieceWriter& out) {
            ConfigWithoutOwned copy(out, engine, changes);
            now.CopyConfigTo(&copy);
            now.Run();
            now.CopyConfigTo(nullptr);
            writes = PlanWrites(now, changes, configPath);
            copy.Finish(now.ConfigLineEnd(), TailLines(now, read, chosen, changes));
            for (const PlannedWrite& write : writes)
                if (!write.config && files.Take(write.path))
                    files.WillWrite(write.path, Attributes::ResetToNormal);
            // The other names of each file, so that a hard link the apply reached leads to the
            // new file once it is written.
            now.ForEachFile(
                [&](const std::u16string& path, const std::vector<std::u16string>& otherPaths) {
                    if (otherPaths.empty())
                        return;
                    files.Take(path);
                    for (const std::u16string& other : otherPaths)
                        files.Take(other);
                });
            // Before config.cfg is put in place: a file of the plan that cannot be written stops
            // the apply with nothing changed, named.
            files.CheckWritable();
        });
    });
    // config.cfg is in place: the other files of the plan follow.
    for (const PlannedWrite& write : writes)
        if (!write.config)
            WriteEdits(write.path, write.edits);
    // A hard link the apply reached leads to the new file again.
    files.Rejoin();
    // A file of the reading that kept its bytes (the game's last word on its settings is in
    // config.cfg's last lines now) loses what a killed apply left beside it all the same.
    now.ForEachFile([&](const std::u16string& path, const std::vector<std::u16string>&) {
        if (!files.Writes(path))
            ClearLeftovers(path);
    });
}

}  // namespace tavrik
