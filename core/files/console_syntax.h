#pragma once
// The syntax of the game's console, by which the engine runs config.cfg, autoexec.cfg,
// userconfig.cfg, tavrik.cfg and every other .cfg file: one set of rules for every reader of
// those files, so that what a reader finds is what the game runs. Works on raw bytes (GBK, UTF-8
// or anything else: every byte the rules look at is ASCII, and no GBK trail byte is one of them).
//
// The rules, as both engines a player may run apply them (GoldSrc and Xash3D):
// - A line ends at LF; a CR right before the LF belongs to the line end. A CR elsewhere is a
//   blank to GoldSrc and a line end to Xash3D: text after it is a command of its own to one and
//   more arguments of the command before to the other, so no reader may take it as either
//   without looking (Command::afterLoneCr), and no writer may put a command after one.
// - Outside quotes, ";" ends a command, and "//" at the start of a command or after a blank
//   starts a comment that runs to the line end. A "\"" opens a quoted string that runs to the
//   next "\"" or the line end.
// - A token is a quoted string (without its quotes) or a run of non-blank bytes.
// - A blank is any byte from 0x01 to 0x20 (tab and CR among them).
// - Command and cvar names compare without regard to ASCII case.
//
// Two finer points where the engines differ are left out: GoldSrc splits at a ";" inside a
// comment, and Xash3D reads "\"" inside quotes as a quote that does not close them. Neither
// appears in files the game writes.

#include <string>
#include <string_view>
#include <vector>

namespace tavrik::console {

constexpr bool IsBlank(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value != 0 && value <= 0x20;
}

constexpr char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Two command or cvar names are the same name to the console.
constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// text with its blanks at both ends taken off.
std::string_view TrimBlanks(std::string_view text);

// One line of a file: its text, then its end ("\n", "\r\n", or empty for a last line without
// one). offset is where the text begins in the file.
struct Line {
    std::string_view text;
    std::string_view end;
    size_t offset = 0;
};

// The lines of a file in order. An empty file has none; a final line end adds no empty line.
std::vector<Line> SplitLines(std::string_view bytes);

// The two engines a player may run, where they read a file apart: a lone CR (a blank to
// GoldSrc, a line end to Xash3D) and a number (C's atof to GoldSrc, its own Q_atof to Xash3D).
// A build not known is read as GoldSrc, the engine of the Steam and the old builds.
enum class Engine { GoldSrc, Xash3D };

// One command of a line. text runs from offset up to what ended it (";", a lone CR, a comment
// or the line's end), blanks included; next is the offset just after its ";" or CR, or the
// line's size. comment is the "//" comment that ended the line, on the last command alone.
struct Command {
    std::string_view text;
    size_t offset = 0;
    size_t next = 0;
    bool afterLoneCr = false;  // the command before ended at a lone CR: see above
    std::string_view comment;
};

// The commands of one line (without its end), in order, empty ones included: "a;;b" has three,
// an empty line one. A line may hold commands only before a comment.
std::vector<Command> SplitCommands(std::string_view line);

// The line with the commands taken out (commands of SplitCommands(line)), the rest kept byte for
// byte: a ";" that separated a command taken out goes with it, a comment stays after its blank
// ("//" after anything else is no comment). taken is in the order of the line; kept is
// replaced by the rest (a string kept from line to line allocates nothing once it is large).
void WithoutCommands(std::string_view line, const std::vector<const Command*>& taken,
                     std::string& kept);

// True for a line with nothing left that the console runs or the player wrote: blanks and ";".
bool IsEmptyOfCommands(std::string_view line);

// One token of a command. text is what the console passes on (a quoted string without its
// quotes); offset and size give the bytes it was read from in the command, quotes included.
struct Token {
    std::string_view text;
    size_t offset = 0;
    size_t size = 0;
    bool quoted = false;
    bool closed = true;  // false for a quoted string that the line ended before its quote
};

// The tokens of one command as SplitCommands gives it. A "//" where a token would begin (after
// a closing quote, say) ends them.
std::vector<Token> Tokenize(std::string_view command);

// As SplitCommands and Tokenize, into vectors the caller keeps from line to line: a reader of a
// million lines then allocates only while they grow.
void SplitCommands(std::string_view line, std::vector<Command>& commands);
// As the engine cuts a line: to GoldSrc a lone CR is a blank inside the command (and inside a
// comment, which then runs to the line end); Xash3D cuts as SplitCommands does.
void SplitCommands(std::string_view line, std::vector<Command>& commands, Engine engine);
void Tokenize(std::string_view command, std::vector<Token>& tokens);

// The tokens of every command of a line, in order: what the console runs of that line.
std::vector<std::vector<Token>> LineCommands(std::string_view line);

// The number a cvar holds for its text, as the engine reads it (a leading "-", then "0x" and
// hexadecimal digits, or "'" and a character, or decimal digits with one point; it stops at the
// first byte that does not fit, and reads 0 for none). The game's tests of a setting, such as
// hud_fastswitch, look at whether that number is 0.
double CvarNumber(std::string_view text);

// The number a cvar holds for its text as the engine reads it. Both skip blanks before it.
// GoldSrc: C's atof (a sign, decimal digits with one point, an exponent), so "0.0.1" is 0.
// Xash3D: a "-", then "0x" and hexadecimal digits, or "'" and a character, or decimal digits
// where every point counts and the last one places the fraction, so "0.0.1" is 0.1.
double CvarNumber(std::string_view text, Engine engine);

}  // namespace tavrik::console
