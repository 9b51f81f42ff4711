#include "scripts/autoexec_hook.h"

#include <vector>

#include "files/game_folder.h"
#include "files/line_scan.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

constexpr std::string_view kExecLine = "exec tavrik.cfg";

// The console takes every byte up to the space as a blank.
bool IsBlank(char byte) {
    return static_cast<unsigned char>(byte) <= ' ';
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// One line of a file: its text, and the text with the line end that follows it (CR LF, CR or
// LF, as the lines are read everywhere else).
struct LineSpan {
    std::string_view text;
    std::string_view withEnd;
};

std::vector<LineSpan> LineSpans(std::string_view bytes) {
    std::vector<LineSpan> lines;
    ForEachLine(bytes, [&](std::string_view text, std::string_view end) {
        lines.push_back({text, std::string_view(text.data(), text.size() + end.size())});
    });
    return lines;
}

}  // namespace

bool RunsScriptFile(std::string_view line) {
    line = Trimmed(line);
    if (line.size() != kExecLine.size())
        return false;
    for (size_t i = 0; i < line.size(); ++i)
        if (AsciiLower(line[i]) != kExecLine[i])
            return false;
    return true;
}

std::optional<std::string> HookedAutoexec(const std::optional<std::string>& current) {
    std::string bytes = current.value_or("");
    for (const LineSpan& line : LineSpans(bytes))
        if (RunsScriptFile(line.text))
            return std::nullopt;
    // A last line without its line end would run on into ours.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n";
    bytes += kExecLine;
    bytes += "\r\n";
    return bytes;
}

UnhookedAutoexec UnhookAutoexec(std::string_view current) {
    UnhookedAutoexec result;
    bool removed = false;
    bool othersLeft = false;
    for (const LineSpan& line : LineSpans(current)) {
        if (RunsScriptFile(line.text)) {
            removed = true;
            continue;
        }
        result.bytes += line.withEnd;
        othersLeft = othersLeft || !Trimmed(line.text).empty();
    }
    if (!removed)
        return {UnhookedAutoexec::Action::Keep, {}};
    if (!othersLeft)
        return {UnhookedAutoexec::Action::Delete, {}};
    result.action = UnhookedAutoexec::Action::Rewrite;
    return result;
}

void UnhookScriptFile(const std::u16string& gameFolder) {
    const std::u16string path = FilePath(gameFolder, kAutoexecFile);
    if (!FileExists(path))
        return;
    const UnhookedAutoexec unhooked = UnhookAutoexec(ReadWholeFileBytes(path));
    switch (unhooked.action) {
        case UnhookedAutoexec::Action::Keep:
            return;
        case UnhookedAutoexec::Action::Delete:
            RemoveFile(path, Attributes::ResetToNormal);
            return;
        case UnhookedAutoexec::Action::Rewrite:
            ReplaceFileBytes(path, unhooked.bytes, Attributes::ResetToNormal);
            return;
    }
}

}  // namespace tavrik
