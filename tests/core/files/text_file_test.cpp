#include "files/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "file_error_expect.h"
#include "files/console_syntax.h"
#include "files/file_error.h"
#include "files/file_pieces.h"
#include "files/gbk_text.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

using test::TempFolder;

// The texts of the lines, as the console cuts them.
std::vector<std::string> LineTexts(std::string_view bytes) {
    std::vector<std::string> texts;
    for (const console::Line& line : console::SplitLines(bytes))
        texts.emplace_back(line.text);
    return texts;
}

TEST(FileExists, TrueForAnyReadableFileFalseForEverythingElse) {
    TempFolder folder;
    folder.Write(u"/empty.cfg", "");
    folder.Write(u"/readonly.cfg", "x");
    std::filesystem::permissions(folder.Native(u"/readonly.cfg"),
                                 std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    // A folder exists at its path but holds no text to read, so it must not count as a file.
    std::filesystem::create_directory(folder.Native(u"/models"));

    EXPECT_TRUE(FileExists(folder.File(u"/empty.cfg")));
    EXPECT_TRUE(FileExists(folder.File(u"/readonly.cfg")));
    EXPECT_FALSE(FileExists(folder.File(u"/models")));
    EXPECT_FALSE(FileExists(folder.File(u"/missing.cfg")));
    EXPECT_FALSE(FileExists(folder.File(u"/missing/config.cfg")));
    // An empty path is answered with false, not with an exception.
    EXPECT_FALSE(FileExists(u""));
}

TEST(ReadFirstLines, DecodesGbkAndCountsCharacters) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"\xd5\xbd\xca\xbf\"\r\nsensitivity \"3\"\r\n");
    auto lines = ReadFirstLines(folder.File(u"/config.cfg"), 5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"name \"战士\"");
    EXPECT_EQ(lines[0].size(), 9u);
}

TEST(ReadWholeFileBytes, MissingFileIsAReadError) {
    TempFolder folder;
    test::ExpectFileError([&] { ReadWholeFileBytes(folder.File(u"/config.cfg")); },
                          FileAction::Read, folder.File(u"/config.cfg"));
}

// The first lines read from the start of the file alone must be what reading all of it gives,
// wherever a line or a CR LF meets the edge of a piece read.
TEST(ReadFirstLines, SameAsTheFirstLinesOfTheWholeFile) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short lines, many more after", std::string("a\r\nb\r\n") + std::string(20000, 'x')},
        {"first line longer than a piece", std::string(70000, 'y') + "\r\nb\r\nc"},
        {"CR LF split by the piece edge", std::string(4095, 'z') + "\r\nb\r\nc\r\n"},
        {"lone CR at the piece edge", std::string(4095, 'z') + "\r" + "b\nc\rd\r\n"},
        {"fewer lines than asked", "a\r\nb"},
        {"last line without its end", "a\r\nb\r\nc"},
        {"empty lines", "\r\n\r\n\r\n"},
        {"empty file", ""},
        {"GBK text", "\xd5\xbd\xca\xbf\r\n\xd5\xbd\r\nx\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write(u"/tavrik.cfg", c.bytes);
        std::vector<std::u16string> all;
        for (const std::string& text : LineTexts(c.bytes))
            all.push_back(DecodeGbkLossy(text));
        for (size_t count : {size_t{1}, size_t{3}, size_t{7}}) {
            std::vector<std::u16string> first(all.begin(),
                                              all.begin() + std::min(count, all.size()));
            EXPECT_EQ(ReadFirstLines(folder.File(u"/tavrik.cfg"), count), first) << count;
        }
    }
}

TEST(ReadFirstLines, MissingFileIsAReadError) {
    TempFolder folder;
    test::ExpectFileError([&] { ReadFirstLines(folder.File(u"/tavrik.cfg"), 7); }, FileAction::Read,
                          folder.File(u"/tavrik.cfg"));
}

// Blocks must cut the file only after a whole line end, wherever the reads end: a CR LF across
// the end of a read, a line longer than the buffer, a lone CR at the end of the file.
TEST(LineBlockReader, BlocksAreTheFileCutAtLineEnds) {
    constexpr size_t kRead = size_t{1} << 18;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF across the end of a read", std::string(kRead - 1, 'a') + "\r\nb\r\n"},
        {"lone CR at the end of a read", std::string(kRead - 1, 'a') + "\rb\rc"},
        {"LF at the end of a read", std::string(kRead - 1, 'a') + "\n\nb"},
        {"line longer than the buffer", "x\r\n" + std::string(3 * kRead, 'y') + "\r\nz"},
        {"many short lines",
         [] {
             std::string text;
             for (int i = 0; text.size() < 3 * kRead; ++i)
                 text += "bind \"" + std::to_string(i) + (i % 3 ? "\"\r\n" : "\"\n");
             return text;
         }()},
        {"lone CR ends the file", "a\r\nb\r"},
        {"no line end at all", "abc"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write(u"/config.cfg", c.bytes);
        LineBlockReader reader(folder.File(u"/config.cfg"));
        std::string joined;
        std::vector<std::string> lines;
        for (std::string_view block; !(block = reader.Next()).empty();) {
            joined += block;
            for (std::string& line : LineTexts(block))
                lines.push_back(std::move(line));
            if (joined.size() < c.bytes.size()) {
                ASSERT_TRUE(block.back() == '\n' || block.back() == '\r');
                EXPECT_FALSE(block.back() == '\r' && c.bytes[joined.size()] == '\n');
            }
        }
        EXPECT_EQ(joined, c.bytes);
        EXPECT_EQ(lines, LineTexts(c.bytes));
        EXPECT_TRUE(reader.Next().empty());
    }
}

TEST(WriteWholeFile, AppendsOneCrLf) {
    TempFolder folder;
    WriteWholeFile(folder.File(u"/a.cfg"), u"x\r\ny");
    EXPECT_EQ(folder.Read(u"/a.cfg"), "x\r\ny\r\n");
    // The shorter text must replace the longer one whole, and even an empty text gets its line
    // end.
    WriteWholeFile(folder.File(u"/a.cfg"), u"");
    EXPECT_EQ(folder.Read(u"/a.cfg"), "\r\n");
    WriteWholeFile(folder.File(u"/a.cfg"), u"一键买枪");
    EXPECT_EQ(folder.Read(u"/a.cfg"), "\xd2\xbb\xbc\xfc\xc2\xf2\xc7\xb9\r\n");
}

TEST(WriteWholeFile, CharacterOutsideGbkIsRefusedBeforeTouchingTheFile) {
    TempFolder folder;
    folder.Write(u"/a.cfg", "old");
    // The text has to be encoded before the file is opened for writing, or the old content would
    // be lost by the time the character is refused.
    EXPECT_THROW(WriteWholeFile(folder.File(u"/a.cfg"), u"smile \U0001F600"), UnencodableText);
    EXPECT_EQ(folder.Read(u"/a.cfg"), "old");
}

TEST(RemoveFile, RemovesAReadOnlyFileAfterAttributeReset) {
    TempFolder folder;
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    std::filesystem::permissions(folder.Native(u"/autoexec.cfg"),
                                 std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    RemoveFile(folder.File(u"/autoexec.cfg"), Attributes::ResetToNormal);
    EXPECT_FALSE(folder.Exists(u"/autoexec.cfg"));
    // Removing a file that is already gone is an error, not a silent success.
    EXPECT_THROW(RemoveFile(folder.File(u"/autoexec.cfg")), FileError);
}

TEST(IsNotARegularFile, KnowsTheCoresOwnRefusalFromTheSystemsErrors) {
    EXPECT_TRUE(IsNotARegularFile(platform::MakeError(platform::Refusal::NotARegularFile)));
    // A folder has an error of the system's own, so it is told apart from this refusal, as is an
    // error code that holds no error.
    EXPECT_FALSE(IsNotARegularFile(std::make_error_code(std::errc::is_a_directory)));
    EXPECT_FALSE(IsNotARegularFile({}));
}

}  // namespace
}  // namespace tavrik

namespace tavrik {
namespace {

// Where a ";" ends a command in a line as that engine reads it: outside quotes and comments, a
// lone CR ending a command (and its quote and comment) to Xash3D. One byte at a time.
std::set<size_t> CommandEnds(std::string_view line, console::Engine engine) {
    std::set<size_t> ends;
    bool quoted = false, comment = false;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (engine == console::Engine::Xash3D && line[i] == '\r') {
            quoted = comment = false;
            start = i + 1;
            continue;
        }
        if (comment)
            continue;
        if (line[i] == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (line.compare(i, 2, "//") == 0 && (i == start || console::IsBlank(line[i - 1]))) {
            comment = true;
            continue;
        }
        if (line[i] == ';') {
            ends.insert(i + 1);
            start = i + 1;
        }
    }
    return ends;
}

// A line longer than a block comes in pieces, each cut just after a ";" that ends a command, never
// inside quotes or a comment, for either engine, whatever stands around the cuts: after the last
// such ";" of the block's bytes, so that a piece is as long as it can be.
TEST(LineBlockReader, LongLinesAreCutOnlyWhereACommandEnds) {
    constexpr size_t kRead = size_t{1} << 18;
    std::mt19937 random(20261231);
    // The later rounds without "/": no comment ends the commands early, so that the cuts fall
    // near the ends of the reads.
    for (int round = 0; round < 18; ++round) {
        const std::string alphabet = round < 12 ? "aaaa  \"\";;//\t" : "aaaa  \"\";;\t";
        const console::Engine engine =
            round % 2 == 0 ? console::Engine::GoldSrc : console::Engine::Xash3D;
        std::string line(3 * kRead + random() % kRead, 'a');
        for (char& byte : line)
            byte = alphabet[random() % alphabet.size()];
        // Now and then a lone CR, and long stretches of one kind: an open quote, a comment.
        if (round % 3 == 1)
            for (int i = 0; i < 5; ++i)
                line[random() % line.size()] = '\r';
        if (round % 4 == 2)
            line.replace(random() % kRead, kRead / 2, std::string(kRead / 2, 'q'));
        const std::set<size_t> ends = CommandEnds(line, engine);
        TempFolder folder;
        folder.Write(u"/config.cfg", line + "\n");
        LineBlockReader reader(folder.File(u"/config.cfg"), engine);
        std::string joined;
        for (std::string_view block; !(block = reader.Next()).empty();) {
            const size_t before = joined.size();
            joined += block;
            if (joined.size() <= line.size()) {
                ASSERT_TRUE(ends.count(joined.size()) == 1)
                    << round << ": cut at " << joined.size();
                // A block holds a read's bytes at least.
                const auto later = ends.upper_bound(joined.size());
                ASSERT_TRUE(later == ends.end() || *later > before + kRead)
                    << round << ": cut at " << joined.size() << " before " << *later;
            }
        }
        EXPECT_EQ(joined, line + "\n") << round;
    }
}

}  // namespace
}  // namespace tavrik
