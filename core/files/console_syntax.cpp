#include "files/console_syntax.h"

#include <algorithm>

namespace tavrik::console {

// The result still points into the bytes of text, even when all of them were blank;
// WithoutCommands needs that for its pointer subtraction.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({bytes.substr(start), bytes.substr(bytes.size()), start});
            break;
        }
        // The test lf > start keeps lf - 1 from wrapping when the first byte is an LF. Only one CR
        // joins the line end: of two before an LF, the first stays in the text.
        const size_t textEnd = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back(
            {bytes.substr(start, textEnd - start), bytes.substr(textEnd, lf + 1 - textEnd), start});
        start = lf + 1;
    }
    return lines;
}

std::vector<Command> SplitCommands(std::string_view line) {
    std::vector<Command> commands;
    SplitCommands(line, commands);
    return commands;
}

void SplitCommands(std::string_view line, std::vector<Command>& commands) {
    SplitCommands(line, commands, Engine::Xash3D);
}

void SplitCommands(std::string_view line, std::vector<Command>& commands, Engine engine) {
    const bool crEnds = engine == Engine::Xash3D;
    commands.clear();
    size_t start = 0;
    bool afterLoneCr = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char byte = line[i];
        // A CR ends the command whatever comes before it, as a line end would.
        const bool cr = crEnds && byte == '\r';
        if (!cr) {
            if (byte == '"')
                quoted = !quoted;
            if (quoted)
                continue;
            if (byte == '/' && i + 1 < line.size() && line[i + 1] == '/' &&
                (i == start || IsBlank(line[i - 1]))) {
                // The comment runs to the line's end, or to a lone CR, which ends a line to
                // Xash3D.
                size_t end = crEnds ? line.find('\r', i) : std::string_view::npos;
                if (end == std::string_view::npos)
                    end = line.size();
                commands.push_back({line.substr(start, i - start), start,
                                    end == line.size() ? end : end + 1, afterLoneCr,
                                    line.substr(i, end - i)});
                if (end == line.size())
                    return;
                start = end + 1;
                i = end;
                afterLoneCr = true;
                continue;
            }
            if (byte != ';')
                continue;
        }
        commands.push_back({line.substr(start, i - start), start, i + 1, afterLoneCr, {}});
        start = i + 1;
        afterLoneCr = cr;
        quoted = false;
    }
    commands.push_back({line.substr(start), start, line.size(), afterLoneCr, {}});
}

std::vector<Token> Tokenize(std::string_view command) {
    std::vector<Token> tokens;
    Tokenize(command, tokens);
    return tokens;
}

void Tokenize(std::string_view command, std::vector<Token>& tokens) {
    tokens.clear();
    size_t i = 0;
    while (true) {
        while (i < command.size() && IsBlank(command[i]))
            ++i;
        if (i >= command.size())
            break;
        // Tested only where a token begins, so "a//b" stays one token. compare shortens its range
        // at the end of the command, so a single last "/" does not match.
        if (command.compare(i, 2, "//") == 0)
            break;
        Token token;
        token.offset = i;
        if (command[i] == '"') {
            const size_t close = command.find('"', i + 1);
            token.quoted = true;
            token.closed = close != std::string_view::npos;
            // Without a closing quote the string takes the rest of the command: a quote followed
            // by ab gives the text ab, size 3 and closed false.
            const size_t end = token.closed ? close : command.size();
            token.text = command.substr(i + 1, end - i - 1);
            i = token.closed ? close + 1 : end;
        } else {
            while (i < command.size() && !IsBlank(command[i]))
                ++i;
            token.text = command.substr(token.offset, i - token.offset);
        }
        token.size = i - token.offset;
        tokens.push_back(token);
    }
}

std::vector<std::vector<Token>> LineCommands(std::string_view line) {
    std::vector<std::vector<Token>> result;
    for (const Command& command : SplitCommands(line))
        result.push_back(Tokenize(command.text));
    return result;
}

double CvarNumber(std::string_view text) {
    double sign = 1;
    if (!text.empty() && text.front() == '-') {
        sign = -1;
        text.remove_prefix(1);
    }
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        double value = 0;
        for (char c : text.substr(2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                break;
            // "0x1F" gives 1, then 1 * 16 + 15 = 31. A point ends the digits, so "0x1.8" reads as
            // 1.
            value = value * 16 + digit;
        }
        return sign * value;
    }
    // The character's code is the number, so 'A gives 65. The cast to signed char makes bytes from
    // 0x80 up negative on every platform: 0xFF gives -1.
    if (!text.empty() && text.front() == '\'')
        return text.size() > 1 ? sign * static_cast<signed char>(text[1]) : 0;
    double value = 0;
    double scale = 0;  // 0 before the point, then the place of the next digit
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 0.1;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (scale == 0) {
            value = value * 10 + (c - '0');
        } else {
            // For "12.5" this adds 5 * 0.1 to 12. A second point finds scale no longer 0 and ends
            // the loop, so "1.2.3" reads as 1.2.
            value += (c - '0') * scale;
            scale /= 10;
        }
    }
    return sign * value;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

double GoldSrcNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, digits = true)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double place = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, place /= 10, digits = true)
            value += (text[i] - '0') * place;
    }
    if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        int expSign = 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            expSign = text[j++] == '-' ? -1 : 1;
        int exponent = 0;
        bool any = false;
        for (; j < text.size() && IsDigit(text[j]); ++j, any = true)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 400);
        for (int k = 0; any && k < exponent; ++k)
            value = expSign > 0 ? value * 10 : value / 10;
    }
    return sign * value;
}

double XashNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    text.remove_prefix(i);
    double sign = 1;
    if (!text.empty() && text.front() == '-') {
        sign = -1;
        text.remove_prefix(1);
    }
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return sign * CvarNumber(text);
    if (!text.empty() && text.front() == '\'')
        return text.size() > 1 ? sign * static_cast<signed char>(text[1]) : 0;
    double value = 0;
    int total = 0;
    int decimal = -1;
    for (char c : text) {
        if (c == '.') {
            decimal = total;
            continue;
        }
        if (!IsDigit(c))
            break;
        value = value * 10 + (c - '0');
        ++total;
    }
    for (; decimal >= 0 && total > decimal; --total)
        value /= 10;
    return sign * value;
}

}  // namespace

double CvarNumber(std::string_view text, Engine engine) {
    return engine == Engine::Xash3D ? XashNumber(text) : GoldSrcNumber(text);
}

void WithoutCommands(std::string_view line, const std::vector<const Command*>& taken,
                     std::string& kept) {
    kept.clear();
    size_t copied = 0;  // the bytes before are kept or taken out
    for (const Command* command : taken) {
        size_t from = command->offset;
        size_t to = command->next;
        if (!command->comment.empty() && command->offset == 0) {
            to = command->text.size();
        } else if (!command->comment.empty()) {
            const std::string_view trimmed = TrimBlanks(command->text);
            to = command->offset + static_cast<size_t>(trimmed.data() - command->text.data()) +
                 trimmed.size();
        }
        if (command->next == line.size() && command->offset > 0)
            from = command->offset - 1;  // the last command: the separator before it goes instead
        if (from > copied)
            kept.append(line.substr(copied, from - copied));
        copied = std::max(copied, to);
    }
    if (copied < line.size())
        kept.append(line.substr(copied));
}

// True for an empty line too. A comment makes it false, and so does a zero byte, which is no
// blank.
bool IsEmptyOfCommands(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char byte) { return byte == ';' || IsBlank(byte); });
}

}  // namespace tavrik::console
