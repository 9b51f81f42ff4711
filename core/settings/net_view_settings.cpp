#include "settings/net_view_settings.h"

#include <algorithm>

#include "files/console_syntax.h"
#include "files/line_scan.h"
#include "settings/common_settings.h"

namespace tavrik {
namespace {

using console::Command;
using console::Token;

constexpr std::array<std::string_view, kViewCvarCount> kNames = {
    "rate",    "cl_updaterate",      "cl_cmdrate",        "ex_interp",
    "fps_max", "cl_crosshair_color", "cl_crosshair_size",
};
constexpr std::string_view kExec = "exec";

// The first and fourth bytes of the names and of exec in any case (six pairs, as many as the
// scan can tell apart), for a scan that looks closer only where one may stand.
constexpr KeyLineFilter kMarks({kNames[0], kNames[1], kNames[2], kNames[3], kNames[4], kNames[5],
                                kNames[6], kExec},
                               true);

std::optional<ViewCvar> FindCvar(std::string_view token) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (console::SameName(token, kNames[i]))
            return static_cast<ViewCvar>(i);
    return std::nullopt;
}

// A quick test at a mark: whether a name of a view cvar or exec can begin here, as a command
// begins a line or follows a blank, a ";" or the quote of a quoted name. The line is then read
// by the console's rules to be sure.
bool MayBeName(std::string_view bytes, size_t at) {
    if (at > 0) {
        const char before = bytes[at - 1];
        if (!console::IsBlank(before) && before != ';' && before != '"')
            return false;
    }
    auto endsName = [&](size_t end) {
        return end == bytes.size() || console::IsBlank(bytes[end]) || bytes[end] == ';' ||
               bytes[end] == '"';
    };
    const char first = console::AsciiLower(bytes[at]);
    auto standsHere = [&](std::string_view name) {
        return name.front() == first && at + name.size() <= bytes.size() &&
               console::SameName(bytes.substr(at, name.size()), name) && endsName(at + name.size());
    };
    return standsHere(kExec) || std::any_of(kNames.begin(), kNames.end(), standsHere);
}

// Calls line(start, end) for each line of the block where a view cvar or exec may stand.
template <typename Line>
void ForEachMarkedLine(std::string_view block, Line&& line) {
    line_scan::ForEachKeyMark(block, kMarks, false, [&](size_t at) {
        if (!MayBeName(block, at))
            return at + 1;
        const auto [start, end] = LineAround(block, at);
        line(start, end);
        return end;
    });
}

// A command of a line that sets a view cvar the player changed: the cvar, and the command.
struct ChangedCommand {
    ViewCvar cvar;
    const Command* command;
    std::vector<Token> tokens;
};

std::vector<ChangedCommand> ChangedCommands(const std::vector<Command>& commands,
                                            const ViewCvarValues& changes) {
    std::vector<ChangedCommand> changed;
    for (const Command& command : commands) {
        std::vector<Token> tokens = console::Tokenize(command.text);
        if (tokens.empty())
            continue;
        const std::optional<ViewCvar> cvar = FindCvar(tokens[0].text);
        if (cvar && changes[*cvar])
            changed.push_back({*cvar, &command, std::move(tokens)});
    }
    return changed;
}

std::string CvarLine(ViewCvar cvar, std::string_view value) {
    return std::string(ViewCvarName(cvar)) + " \"" + std::string(value) + "\"";
}

}  // namespace

std::string_view ViewCvarName(ViewCvar cvar) {
    return kNames[static_cast<size_t>(cvar)];
}

bool ViewCvarValues::Empty() const {
    return std::none_of(values_.begin(), values_.end(),
                        [](const std::optional<std::string>& value) { return value.has_value(); });
}

void ViewCvarReader::ReadBlock(std::string_view block,
                               const std::function<void(const std::u16string&)>& executed) {
    ForEachMarkedLine(block, [&](size_t start, size_t end) {
        ReadLine(block.substr(start, end - start), &executed);
    });
}

void ViewCvarReader::ReadExecutedLine(std::string_view line) {
    ReadLine(line, nullptr);
}

void ViewCvarReader::ReadLine(std::string_view line,
                              const std::function<void(const std::u16string&)>* executed) {
    // Most lines are one command as the game writes it: with no ";", no "/" and no CR the line
    // is that one command, with no comment, by the console's rules.
    const bool oneCommand = std::none_of(line.begin(), line.end(), [](char byte) {
        return byte == ';' || byte == '/' || byte == '\r';
    });
    if (oneCommand)
        commands_.assign(1, Command{line, 0, line.size(), false, {}});
    else
        console::SplitCommands(line, commands_);
    for (const Command& command : commands_) {
        console::Tokenize(command.text, tokens_);
        if (tokens_.empty())
            continue;
        if (console::SameName(tokens_[0].text, kExec)) {
            if (executed == nullptr || tokens_.size() != 2)
                continue;
            if (tokens_[1].text != execName_ || execName_.empty()) {
                execName_.assign(tokens_[1].text);
                execFile_ = FileRunByExec(execName_);
            }
            if (execFile_)
                (*executed)(*execFile_);
            continue;
        }
        // The console sets a cvar to its first argument; with the name alone it shows the value.
        // So `cl_crosshair_color 250 50 50` without quotes sets "250".
        if (const std::optional<ViewCvar> cvar = FindCvar(tokens_[0].text);
            cvar && tokens_.size() > 1) {
            std::optional<std::string>& value = values_[*cvar];
            if (value)
                value->assign(tokens_[1].text);
            else
                value.emplace(tokens_[1].text);
        }
    }
}

std::string WithoutChangedCvars(std::string_view block, const ViewCvarValues& changes) {
    std::string kept;
    size_t copied = 0;  // the bytes before are in kept or left out
    ForEachMarkedLine(block, [&](size_t start, size_t end) {
        const std::string_view line = block.substr(start, end - start);
        const std::vector<Command> commands = console::SplitCommands(line);
        const std::vector<ChangedCommand> changed = ChangedCommands(commands, changes);
        if (changed.empty())
            return;
        kept.append(block.substr(copied, start - copied));
        std::vector<const Command*> taken;
        for (const ChangedCommand& command : changed)
            taken.push_back(command.command);
        const std::string rest = console::WithoutCommands(line, taken);
        if (console::IsEmptyOfCommands(rest)) {
            // A lone CR before the line ends it as well as a CR LF would; it must not meet the
            // LF of a line after it.
            if (!kept.empty() && kept.back() == '\r')
                kept += '\n';
            copied = AfterLineEnd(block, end);
            return;
        }
        kept += rest;
        copied = end;
    });
    kept.append(block.substr(copied));
    return kept;
}

std::optional<std::string> ChangedCvarsInPlace(std::string_view bytes,
                                               const ViewCvarValues& changes) {
    std::string result;
    size_t copied = 0;
    bool changedAny = false;
    for (const console::Line& line : console::SplitLines(bytes)) {
        const std::vector<Command> commands = console::SplitCommands(line.text);
        for (const ChangedCommand& changed : ChangedCommands(commands, changes)) {
            const std::string& value = *changes[changed.cvar];
            if (changed.tokens.size() < 2 || changed.tokens[1].text == value)
                continue;
            const Command& command = *changed.command;
            const size_t from = line.offset + command.offset + changed.tokens.front().offset;
            const size_t to = line.offset + command.offset + changed.tokens.back().offset +
                              changed.tokens.back().size;
            result.append(bytes.substr(copied, from - copied));
            result += CvarLine(changed.cvar, value);
            copied = to;
            changedAny = true;
        }
    }
    if (!changedAny)
        return std::nullopt;
    result.append(bytes.substr(copied));
    return result;
}

std::vector<std::string> ChangedCvarLines(const ViewCvarValues& changes) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < kViewCvarCount; ++i) {
        const auto cvar = static_cast<ViewCvar>(i);
        if (changes[cvar])
            lines.push_back(CvarLine(cvar, *changes[cvar]));
    }
    return lines;
}

}  // namespace tavrik
