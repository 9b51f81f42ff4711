// The console's syntax fed a block at a time cuts text exactly as the line functions of the
// module cut it, wherever the blocks happen to end.

#include "files/console_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/console_syntax.h"

namespace tavrik::console {
namespace {

// Owns its strings, since the stream hands a command over in pieces. All three fields are
// compared, so a right cut with a wrong CR flag still fails.
struct Cut {
    std::string text;
    bool afterLoneCr = false;
    std::string comment;
    bool operator==(const Cut&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cut& cut) {
    return out << "{" << cut.text << "|" << cut.afterLoneCr << "|" << cut.comment << "}";
}

// The commands as the stream hands them on, in the shape SplitCommands gives.
class Recorder : public CommandReader {
public:
    std::vector<Cut> cuts;
    void Text(std::string_view bytes) override { text_ += bytes; }
    void End(CommandEnd how, std::string_view) override {
        // A comment brings two ends, one where it begins and one where it stops, but SplitCommands
        // gives one command for both. For "a // c\rb" the ends are Comment, LoneCr and LineEnd:
        // the first pushes a cut, the second pushes none, the third pushes "b".
        if (afterComment_) {
            // The empty command from the comment to its end is the comment's.
            afterComment_ = false;
        } else {
            cuts.push_back({text_, afterLoneCr_, {}});
            afterComment_ = how == CommandEnd::Comment;
        }
        text_.clear();
        // Set in both branches, so a lone CR that ends a comment also marks the command after it.
        afterLoneCr_ = how == CommandEnd::LoneCr;
    }
    // Relies on End having pushed the command first, as back() needs a cut to append to. A comment
    // may come in several pieces.
    void Comment(std::string_view bytes) override { cuts.back().comment += bytes; }

private:
    std::string text_;
    bool afterLoneCr_ = false;
    bool afterComment_ = false;
};

// The block size must not be zero, or the loop would never advance. The last block may be short:
// "a;;b;" and its LF go in blocks of 2 as "a;", ";b" and ";\n".
std::vector<Cut> Streamed(std::string_view line, size_t block) {
    Recorder recorder;
    CommandSplitter splitter(recorder);
    const std::string text = std::string(line) + "\n";
    for (size_t at = 0; at < text.size(); at += block)
        splitter.Feed(std::string_view(text).substr(at, block));
    splitter.Finish();
    return recorder.cuts;
}

// The line with an LF after it, as SplitLines and SplitCommands cut it.
std::vector<Cut> ByLine(std::string_view line) {
    // Without the LF an empty line would give SplitLines nothing to return, and at(0) would throw.
    const std::string text = std::string(line) + "\n";
    std::vector<Cut> cuts;
    for (const Command& command : SplitCommands(SplitLines(text).at(0).text))
        cuts.push_back(
            {std::string(command.text), command.afterLoneCr, std::string(command.comment)});
    return cuts;
}

TEST(CommandSplitter, CutsAsSplitCommandsDoesInBlocksOfAnySize) {
    const std::string_view lines[] = {
        "",
        "exec tavrik.cfg",
        "  rate 25000; exec \"tavrik.cfg\" // the scripts",
        "a;;b;",
        "echo \"a;b // c\"; d",
        "bind k \"x\"//y",
        "bind k x // y; z",
        "//",
        "/",
        "a/b//c",
        "fps_max 101\rexec tavrik.cfg",
        "a // c\rb",
        "\"open; quote\rb;c",
        "\r\r",
        "x\t//\tnote",
    };
    // Blocks of 1 part every pair of neighbours, so "//" is torn in two; 1000 is longer than any
    // sample, which then comes whole.
    for (std::string_view line : lines)
        for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}})
            EXPECT_EQ(Streamed(line, block), ByLine(line)) << line << " in blocks of " << block;
}

// Whole texts, empty lines among them, against SplitLines and SplitCommands line by line.
TEST(CommandSplitter, CutsWholeTextsLineByLineInBlocksOfAnySize) {
    // The first and last texts end in LF, which must not bring one more empty line; the second
    // ends without one. In "b\r\r\n" only the second CR belongs to the line end, so the first
    // stays in the line and ends a command.
    const std::string_view texts[] = {
        "\n\n\r\n\nexec tavrik.cfg\r\n\r\n\n",
        "rate 1\r\n\r\n\r\n// note\r\n\r\nexec tavrik.cfg",
        "a;\n\nb\r\r\n\n\rc\n",
    };
    for (std::string_view text : texts) {
        std::vector<Cut> expected;
        for (const Line& line : SplitLines(text))
            for (const Command& command : SplitCommands(line.text))
                expected.push_back(
                    {std::string(command.text), command.afterLoneCr, std::string(command.comment)});
        for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
            Recorder recorder;
            CommandSplitter splitter(recorder);
            for (size_t at = 0; at < text.size(); at += block)
                splitter.Feed(text.substr(at, block));
            splitter.Finish();
            EXPECT_EQ(recorder.cuts, expected) << text << " in blocks of " << block;
        }
    }
}

TEST(CommandSplitter, ALineEndsAtLfWithItsCrAndALastLineWithoutOne) {
    struct Piece {
        CommandEnd how;
        std::string bytes;
        bool operator==(const Piece&) const = default;
    };
    struct Ends : CommandReader {
        std::vector<Piece> pieces;
        void Text(std::string_view) override {}
        void End(CommandEnd how, std::string_view bytes) override {
            pieces.push_back({how, std::string(bytes)});
        }
        void Comment(std::string_view) override {}
    };
    // The last CR has no LF after it, so it ends "c" as a lone CR, and the empty command behind it
    // gets a line end with no bytes: four ends in all.
    const std::string text = "a\r\nb\nc\r";
    for (size_t block : {size_t{1}, size_t{100}}) {
        Ends ends;
        CommandSplitter splitter(ends);
        for (size_t at = 0; at < text.size(); at += block)
            splitter.Feed(std::string_view(text).substr(at, block));
        // Only here can the last CR be told from the first half of a CR LF, so the ends are
        // complete only after this call.
        splitter.Finish();
        EXPECT_EQ(ends.pieces, (std::vector<Piece>{{CommandEnd::LineEnd, "\r\n"},
                                                   {CommandEnd::LineEnd, "\n"},
                                                   {CommandEnd::LoneCr, "\r"},
                                                   {CommandEnd::LineEnd, ""}}));
    }
}

// The menu's reading of a list: tokens whatever the lines, quoted ones across them, comments
// where a token would begin.
TEST(TokenSplitter, TokensAsTheMenuReadsThemInBlocksOfAnySize) {
    struct Tokens : TokenReader {
        std::vector<std::string> tokens;
        std::string comments;
        // True from the first piece of a token to its TokenEnd. Without it a token cut by the end
        // of a block would count as two.
        bool open = false;
        void Token(std::string_view bytes) override {
            if (!open)
                tokens.emplace_back();
            open = true;
            tokens.back() += bytes;
        }
        void TokenEnd() override { open = false; }
        void Gap(std::string_view) override {}
        void Comment(std::string_view bytes) override { comments += bytes; }
    };
    // Tokens keep their quotes. A quote left open runs to the end of the text and still gives a
    // token; "a//b" is one word, and "/ /x" is two, since its slashes do not touch.
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
        std::string comments;
    } cases[] = {
        {"\"+kb1\"             \"Night Hawk\"\r\n", {"\"+kb1\"", "\"Night Hawk\""}, ""},
        {"\"cheer\"\r\n\t\"Cheer\" \"a\" \"b\"", {"\"cheer\"", "\"Cheer\"", "\"a\"", "\"b\""}, ""},
        {"// mine\r\nkill Suicide // x\n", {"kill", "Suicide"}, "// mine// x"},
        {"\"two\nlines\" a//b \"//\"", {"\"two\nlines\"", "a//b", "\"//\""}, ""},
        {"\"open to the end", {"\"open to the end"}, ""},
        {"/ /x", {"/", "/x"}, ""},
    };
    for (const auto& c : cases) {
        for (size_t block : {size_t{1}, size_t{2}, size_t{1000}}) {
            Tokens tokens;
            TokenSplitter splitter(tokens);
            for (size_t at = 0; at < c.text.size(); at += block)
                splitter.Feed(std::string_view(c.text).substr(at, block));
            splitter.Finish();
            EXPECT_EQ(tokens.tokens, c.tokens) << c.text << " in blocks of " << block;
            EXPECT_EQ(tokens.comments, c.comments) << c.text << " in blocks of " << block;
        }
    }
}

}  // namespace
}  // namespace tavrik::console
