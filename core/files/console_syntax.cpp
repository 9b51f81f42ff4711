#include "files/console_syntax.h"

namespace tavrik::console {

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
        const size_t textEnd = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back(
            {bytes.substr(start, textEnd - start), bytes.substr(textEnd, lf + 1 - textEnd), start});
        start = lf + 1;
    }
    return lines;
}

std::vector<Command> SplitCommands(std::string_view line) {
    std::vector<Command> commands;
    size_t start = 0;
    bool afterLoneCr = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char byte = line[i];
        // A CR ends the command whatever comes before it, as a line end would.
        const bool cr = byte == '\r';
        if (!cr) {
            if (byte == '"')
                quoted = !quoted;
            if (quoted)
                continue;
            if (byte == '/' && i + 1 < line.size() && line[i + 1] == '/' &&
                (i == start || IsBlank(line[i - 1]))) {
                // The comment runs to the line's end, or to a lone CR, which ends a line to
                // Xash3D.
                size_t end = line.find('\r', i);
                if (end == std::string_view::npos)
                    end = line.size();
                commands.push_back({line.substr(start, i - start), start,
                                    end == line.size() ? end : end + 1, afterLoneCr,
                                    line.substr(i, end - i)});
                if (end == line.size())
                    return commands;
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
    return commands;
}

std::vector<Token> Tokenize(std::string_view command) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        while (i < command.size() && IsBlank(command[i]))
            ++i;
        if (i >= command.size())
            break;
        if (command.compare(i, 2, "//") == 0)
            break;
        Token token;
        token.offset = i;
        if (command[i] == '"') {
            const size_t close = command.find('"', i + 1);
            token.quoted = true;
            token.closed = close != std::string_view::npos;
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
    return tokens;
}

std::vector<std::vector<Token>> LineCommands(std::string_view line) {
    std::vector<std::vector<Token>> result;
    for (const Command& command : SplitCommands(line))
        result.push_back(Tokenize(command.text));
    return result;
}

}  // namespace tavrik::console
