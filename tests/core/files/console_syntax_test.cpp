#include "files/console_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavrik::console {
namespace {

// Each line end shown, so that a table row reads as the bytes it holds.
std::string Shown(std::string_view bytes) {
    std::string shown;
    for (char byte : bytes)
        shown += byte == '\r' ? std::string("<CR>") : byte == '\n' ? "<LF>" : std::string(1, byte);
    return shown;
}

// The lines of a file, as "text|end" pieces.
std::vector<std::string> LinesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const Line& line : SplitLines(bytes)) {
        EXPECT_EQ(bytes.substr(line.offset, line.text.size()), line.text);
        lines.push_back(Shown(line.text) + "|" + Shown(line.end));
    }
    return lines;
}

TEST(ConsoleSyntaxTest, LinesEndAtLfWithTheirCr) {
    struct Case {
        std::string_view bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a|"}},
        {"a\r\nb\r\n", {"a|<CR><LF>", "b|<CR><LF>"}},
        {"a\nb", {"a|<LF>", "b|"}},
        {"a\n\n", {"a|<LF>", "|<LF>"}},
        {"\r\n", {"|<CR><LF>"}},
        // A lone CR is no line end here: the two engines read it apart (see SplitCommands).
        {"fps_max \"101\"\rexec tavrik.cfg\r\n", {"fps_max \"101\"<CR>exec tavrik.cfg|<CR><LF>"}},
        {"a\r", {"a<CR>|"}},
        {"a\r\r\nb", {"a<CR>|<CR><LF>", "b|"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(c.bytes), c.lines) << Shown(c.bytes);
}

// What the console runs of a line: each command as its tokens in brackets, "^" before a command
// that follows a lone CR, "//..." after the one a comment ended.
std::string RunOf(std::string_view line) {
    std::string run;
    for (const Command& command : SplitCommands(line)) {
        if (!run.empty())
            run += ' ';
        if (command.afterLoneCr)
            run += '^';
        run += '[';
        bool first = true;
        for (const Token& token : Tokenize(command.text)) {
            run += first ? "" : "|";
            run += token.text;
            first = false;
        }
        run += ']';
        if (!command.comment.empty())
            run += std::string(command.comment);
    }
    return run;
}

TEST(ConsoleSyntaxTest, LinesAreCommandsOfTokensAsTheConsoleRunsThem) {
    struct Case {
        std::string_view line;
        std::string_view run;
    };
    const Case cases[] = {
        {"", "[]"},
        {"hud_fastswitch \"1\"", "[hud_fastswitch|1]"},
        {"hud_fastswitch 1", "[hud_fastswitch|1]"},
        {" \t Cl_RightHand   \"0\"  ", "[Cl_RightHand|0]"},
        {"setinfo  \"lefthand\" \"1\"", "[setinfo|lefthand|1]"},
        {"sensitivity 2.5", "[sensitivity|2.5]"},
        // The semicolon separates outside quotes only; an empty command is a command.
        {"rate 25000; exec tavrik.cfg", "[rate|25000] [exec|tavrik.cfg]"},
        {"a;;b;", "[a] [] [b] []"},
        {"alias +kb1 \"buy m4a1; buy deagle\"", "[alias|+kb1|buy m4a1; buy deagle]"},
        // A quote opens and closes anywhere; a token goes on up to a blank.
        {"name \"a b\"c", "[name|a b|c]"},
        {"name a\"b c\"", "[name|a\"b|c\"]"},
        {"name \"unclosed; still quoted", "[name|unclosed; still quoted]"},
        {"name \"\"", "[name|]"},
        // A comment at the start of a command or after a blank runs to the line end, ";" and all.
        {"// exec tavrik.cfg", "[]// exec tavrik.cfg"},
        {"exec tavrik.cfg // run the scripts; twice", "[exec|tavrik.cfg]// run the scripts; twice"},
        {"exec tavrik.cfg;// note", "[exec|tavrik.cfg] []// note"},
        {"echo \"http://x\"", "[echo|http://x]"},
        // Inside a word "//" is no comment; right after a quote it ends the tokens but not the
        // command, so the ";" after it still separates.
        {"echo a//b", "[echo|a//b]"},
        {"echo \"a\"//b;exec x.cfg", "[echo|a] [exec|x.cfg]"},
        // A lone CR ends a command to Xash3D, and is a blank to GoldSrc.
        {"fps_max \"101\"\rexec tavrik.cfg", "[fps_max|101] ^[exec|tavrik.cfg]"},
        {"name \"a\rb\"", "[name|a] ^[b\"]"},
        {"// note\rexec x.cfg", "[]// note ^[exec|x.cfg]"},
        {"\tname\t\"x\"", "[name|x]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunOf(c.line), c.run) << Shown(c.line);
}

TEST(ConsoleSyntaxTest, OffsetsLeadBackToTheBytes) {
    const std::string_view line = "rate 25000;  exec \"tavrik.cfg\" // hook";
    const std::vector<Command> commands = SplitCommands(line);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].offset, 0u);
    EXPECT_EQ(commands[0].next, 11u);
    EXPECT_EQ(line.substr(commands[1].offset), "  exec \"tavrik.cfg\" // hook");
    EXPECT_EQ(commands[1].next, line.size());
    EXPECT_EQ(commands[1].comment, "// hook");

    const std::vector<Token> tokens = Tokenize(commands[1].text);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(commands[1].text.substr(tokens[1].offset, tokens[1].size), "\"tavrik.cfg\"");
    EXPECT_TRUE(tokens[1].quoted);
    EXPECT_TRUE(tokens[1].closed);
    EXPECT_FALSE(tokens[0].quoted);

    const std::vector<Token> open = Tokenize("name \"Player");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_FALSE(open[1].closed);
    EXPECT_EQ(open[1].text, "Player");
}

TEST(ConsoleSyntaxTest, BlanksAndNames) {
    for (char byte : std::string_view(" \t\r\n\v\f\x01\x1f"))
        EXPECT_TRUE(IsBlank(byte)) << int(byte);
    for (char byte : std::string_view("a\";/\x7f\x80\xb0\xff"))
        EXPECT_FALSE(IsBlank(byte)) << int(static_cast<unsigned char>(byte));
    EXPECT_FALSE(IsBlank('\0'));

    EXPECT_TRUE(SameName("Cl_RightHand", "cl_righthand"));
    EXPECT_TRUE(SameName("EXEC", "exec"));
    EXPECT_FALSE(SameName("exec", "exe"));
    EXPECT_FALSE(SameName("name", "nam\xc5"));  // no case of its own outside ASCII
    EXPECT_FALSE(SameName("\xc1", "\xe1"));
    EXPECT_EQ(TrimBlanks(" \t x y \r"), "x y");
    EXPECT_EQ(TrimBlanks(" \t"), "");
}

}  // namespace
}  // namespace tavrik::console
