#pragma once
// The console's syntax (files/console_syntax.h) for text fed a block at a time, so that a file of
// any size is read in little memory whatever its lines: cut into commands as SplitCommands cuts
// a line (for autoexec.cfg and tavrik.cfg), or into tokens as the menu reads its list files,
// token after token whatever the lines (for kb_act.lst).

#include <string>
#include <string_view>

#include "files/console_syntax.h"

namespace tavrik::console {

// How a command ended.
enum class CommandEnd {
    Semicolon,  // bytes ";": another command follows on the line
    LoneCr,     // bytes "\r": another command follows, after a lone CR (Command::afterLoneCr)
    Comment,    // no bytes: the comment's bytes follow, then an empty command up to its end
    LineEnd,    // bytes "\n", "\r\n", or none at the end of the text
};

class CommandReader {
public:
    virtual ~CommandReader() = default;
    // Bytes of the current command, in order; a command may come in many pieces or none.
    virtual void Text(std::string_view bytes) = 0;
    // The current command has ended; a new one starts after bytes.
    virtual void End(CommandEnd how, std::string_view bytes) = 0;
    // Bytes of a comment, from its "//" up to the line end.
    virtual void Comment(std::string_view bytes) = 0;
    // Empty lines, nothing but their line ends ("\n" or "\r\n" each), at the start of a line: as
    // many calls of End(CommandEnd::LineEnd, end) unless a reader has a faster way.
    virtual void EmptyLines(std::string_view ends);
};

// Feeds text to a CommandReader, piece by piece: every byte goes to exactly one call, in order.
class CommandSplitter {
public:
    explicit CommandSplitter(CommandReader& reader) : reader_(reader) {}
    void Feed(std::string_view bytes);
    // The end of the text: ends the last line when it has no line end.
    void Finish();

private:
    enum class State { Command, Quoted, Comment };
    void End(CommandEnd how, std::string_view bytes);

    CommandReader& reader_;
    State state_ = State::Command;
    bool crPending_ = false;     // the last byte fed was a CR
    bool slashPending_ = false;  // the last byte fed was a '/' that starts a comment if '/' follows
    bool lineOpen_ = false;      // bytes were fed since the last line end
    bool commandText_ = false;   // the current command has bytes
    char lastByte_ = '\n';
};

// The texts of the command's tokens, as Tokenize gives them.
std::vector<std::string_view> TokenTexts(std::string_view command);

// The console runs no more of a command than this many bytes.
inline constexpr size_t kLongestCommand = 1023;

// Collects the start of each command, as far as the console runs it, for readers that only look
// at what a command is.
class CommandCollector : public CommandReader {
public:
    // With crIsBlank, a lone CR is read as GoldSrc reads it: a blank inside the command, and
    // inside a comment, which then runs on to the LF.
    explicit CommandCollector(bool crIsBlank = false) : crIsBlank_(crIsBlank) {}
    void Text(std::string_view bytes) override;
    void End(CommandEnd how, std::string_view bytes) override;
    void Comment(std::string_view) override {}
    void EmptyLines(std::string_view) override {}  // no commands there

protected:
    // Called at the end of each command that has bytes, with its text (no more than kLongestCommand
    // bytes) and whether the console runs it as written (false for one longer than that).
    virtual void Command(std::string_view text, bool whole, CommandEnd how) = 0;

private:
    bool crIsBlank_;
    bool inComment_ = false;
    std::string text_;
    bool whole_ = true;
};

class TokenReader {
public:
    virtual ~TokenReader() = default;
    // Bytes of the current token, its quotes included: the first call starts a token.
    virtual void Token(std::string_view bytes) = 0;
    // The current token has ended.
    virtual void TokenEnd() = 0;
    // Bytes between tokens: blanks and line ends.
    virtual void Gap(std::string_view bytes) = 0;
    // Bytes of a comment, from its "//" up to the line end.
    virtual void Comment(std::string_view bytes) = 0;
};

// Feeds text to a TokenReader as the menu reads a list file: token after token whatever the
// lines, a quoted token running to the next quote, comments skipped.
class TokenSplitter {
public:
    explicit TokenSplitter(TokenReader& reader) : reader_(reader) {}
    void Feed(std::string_view bytes);
    void Finish();

private:
    enum class State { Gap, Word, Quoted, Comment };
    TokenReader& reader_;
    State state_ = State::Gap;
    bool slashPending_ = false;  // the last byte fed was a '/' that may start a comment
};

}  // namespace tavrik::console
