#include "settings/common_settings.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "files/apply_files.h"
#include "files/console_syntax.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/line_scan.h"
#include "files/text_file.h"
#include "files/utf8_text.h"

namespace tavrik {
namespace {

using console::Command;
using console::Token;

enum class Key { FastSwitch, CenterId, SetInfo, RightHand, Sensitivity, Name, Exec };

struct CommandName {
    std::string_view text;
    Key key;
};

// The commands the reader looks at: the owned cvars, setinfo for the old hand setting (the game
// writes `setinfo "lefthand" "1"`; later versions use the cvar cl_righthand, where "0" is the
// left hand), and exec, by which config.cfg runs other files (userconfig.cfg).
constexpr std::array<CommandName, 7> kCommandNames = {{
    {"hud_fastswitch", Key::FastSwitch},
    {"hud_centerid", Key::CenterId},
    {"setinfo", Key::SetInfo},
    {"cl_righthand", Key::RightHand},
    {"sensitivity", Key::Sensitivity},
    {"name", Key::Name},
    {"exec", Key::Exec},
}};

// The first and fourth bytes of the names in any case, for a scan that looks closer only where
// a name may stand. config.cfg can hold a million lines.
constexpr KeyLineFilter kNameMarks({kCommandNames[0].text, kCommandNames[1].text,
                                    kCommandNames[2].text, kCommandNames[3].text,
                                    kCommandNames[4].text, kCommandNames[5].text,
                                    kCommandNames[6].text},
                                   true);

const CommandName* FindCommandName(std::string_view token) {
    for (const CommandName& name : kCommandNames)
        if (console::SameName(token, name.text))
            return &name;
    return nullptr;
}

// A quick test at a mark: the command name that can begin here, or none. Every real one passes
// (a command begins a line, or follows a blank, a ";" or the quote of a quoted name); the line
// is then read by the console's rules to be sure.
const CommandName* MayBeCommandName(std::string_view bytes, size_t at) {
    if (at > 0) {
        const char before = bytes[at - 1];
        if (!console::IsBlank(before) && before != ';' && before != '"')
            return nullptr;
    }
    for (const CommandName& name : kCommandNames) {
        const size_t end = at + name.text.size();
        if (end > bytes.size() || !console::SameName(bytes.substr(at, name.text.size()), name.text))
            continue;
        if (end == bytes.size() || console::IsBlank(bytes[end]) || bytes[end] == ';' ||
            bytes[end] == '"')
            return &name;
    }
    return nullptr;
}

// The game writes several setinfo lines into every copy of its settings; only one of the hand
// can matter.
bool WorthReading(std::string_view line, const CommandName& name) {
    return name.key != Key::SetInfo || line.find("lefthand") != std::string_view::npos;
}

// One command of a line that the reader looks at.
struct NamedCommand {
    Key key;
    const Command* command;
    std::vector<Token> tokens;
};

// The commands of a line (without line end) that are the readers': an owned setting or exec.
// A hand command counts only in a form that sets the hand.
std::vector<NamedCommand> NamedCommands(const std::vector<Command>& commands) {
    std::vector<NamedCommand> named;
    for (const Command& command : commands) {
        std::vector<Token> tokens = console::Tokenize(command.text);
        if (tokens.empty())
            continue;
        const CommandName* name = FindCommandName(tokens[0].text);
        if (name == nullptr)
            continue;
        // setinfo sets a key only with exactly a key and a value; info keys keep their case.
        if (name->key == Key::SetInfo && (tokens.size() != 3 || tokens[1].text != "lefthand"))
            continue;
        named.push_back({name->key, &command, std::move(tokens)});
    }
    return named;
}

// The bytes of a command from its first token to the end of its last: the blanks around it left
// out, but not those inside a quote the line's end closed.
std::string_view TokenSpan(const NamedCommand& named) {
    const size_t from = named.tokens.front().offset;
    const size_t to = named.tokens.back().offset + named.tokens.back().size;
    return named.command->text.substr(from, to - from);
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::u16string DecodeValue(std::string_view bytes, bool utf8) {
    if (IsAscii(bytes))
        return std::u16string(bytes.begin(), bytes.end());
    return utf8 ? *DecodeUtf8(bytes) : DecodeGbkLossy(bytes);
}

std::optional<std::u16string> ExecutedFile(const NamedCommand& exec) {
    if (exec.tokens.size() != 2)
        return std::nullopt;
    return FileRunByExec(exec.tokens[1].text);
}

// The settings as the console ends with them, command by command. Of the texts only the last
// one is decoded: config.cfg can hold a name line in every copy of the game's settings that was
// pasted into it.
class SettingsReader {
public:
    explicit SettingsReader(ConfigRead read) : read_(std::move(read)) {}

    // Applies the commands of one line (or the part of it up to a lone CR). Returns the files
    // its exec commands run, in order.
    std::vector<std::u16string> Apply(std::string_view line) {
        // The game writes the same exec line into every copy of its settings.
        if (line == execLine_)
            return executed_;
        std::vector<std::u16string> executed;
        bool setsNothing = true;
        const std::vector<Command> commands = console::SplitCommands(line);
        for (const NamedCommand& named : NamedCommands(commands)) {
            if (named.key == Key::Exec) {
                if (auto file = ExecutedFile(named))
                    executed.push_back(std::move(*file));
                continue;
            }
            setsNothing = false;
            Apply(named);
        }
        if (setsNothing && !executed.empty()) {
            execLine_.assign(line);
            executed_ = executed;
        }
        return executed;
    }

    ConfigRead Finish() {
        if (sensitivity_.set) {
            read_.settings.sensitivity = DecodeValue(sensitivity_.value, false);
            read_.sensitivityLine = std::move(sensitivity_.command);
        }
        if (name_.set) {
            read_.nameInUtf8 = IsNonAsciiUtf8(name_.value);
            read_.settings.name = DecodeValue(name_.value, read_.nameInUtf8);
            read_.nameLine = std::move(name_.command);
        }
        return std::move(read_);
    }

private:
    struct Text {
        std::string value;    // raw bytes of the value
        std::string command;  // raw bytes of the command that set it, blanks around it left out
        bool set = false;
    };

    void Apply(const NamedCommand& named) {
        // With the name alone the console shows the value and sets nothing.
        if (named.tokens.size() < 2)
            return;
        CommonSettings& settings = read_.settings;
        const std::string_view value = named.tokens.back().text;
        switch (named.key) {
            case Key::FastSwitch:
                settings.fastSwitch = console::CvarNumber(named.tokens[1].text) != 0 ? 1 : 0;
                break;
            case Key::CenterId:
                settings.centerId = console::CvarNumber(named.tokens[1].text) != 0 ? 1 : 0;
                break;
            case Key::SetInfo:
                settings.leftHand = console::CvarNumber(value) != 0 ? 1 : 0;
                break;
            case Key::RightHand:
                settings.leftHand = console::CvarNumber(named.tokens[1].text) == 0 ? 1 : 0;
                break;
            case Key::Sensitivity:
                Keep(sensitivity_, named);
                break;
            case Key::Name:
                Keep(name_, named);
                break;
            case Key::Exec:
                break;
        }
    }

    static void Keep(Text& text, const NamedCommand& named) {
        text.value.assign(named.tokens[1].text);
        text.command.assign(TokenSpan(named));
        text.set = true;
    }

    ConfigRead read_;
    Text sensitivity_;
    Text name_;
    std::string execLine_;  // the last line that only ran files, and the files it ran
    std::vector<std::u16string> executed_;
};

// Reads the lines of a block of whole lines into the reader; calls executed(file) for each
// file an exec command runs, at its place among the commands.
template <typename Executed>
void ReadBlock(std::string_view block, SettingsReader& reader, Executed&& executed) {
    line_scan::ForEachKeyMark(block, kNameMarks, false, [&](size_t at) {
        const CommandName* name = MayBeCommandName(block, at);
        if (name == nullptr)
            return at + 1;
        const auto [start, end] = LineAround(block, at);
        if (!WorthReading(block.substr(start, end - start), *name))
            return at + 1;
        for (const std::u16string& file : reader.Apply(block.substr(start, end - start)))
            executed(file);
        return end;
    });
}

// Writes the lines of the block, each ended by CR LF, with the owned commands taken out (a line
// left empty goes); the bytes between two places where something changes go out as one piece.
// Notes whether the block held a cl_righthand command and which files it runs by exec.
void CopyUnownedLines(std::string_view block, PieceWriter& out, bool& rightHandLine,
                      std::vector<std::u16string>& executed, std::string& lastExecLine) {
    size_t copied = 0;  // the bytes before are written or left out
    line_scan::ForEachKeyMark(block, kNameMarks, true, [&](size_t at) {
        if (block[at] == '\r' || block[at] == '\n') {
            out.Write(block.substr(copied, at - copied));
            out.Write("\r\n");
            return copied = at + 1;
        }
        const CommandName* name = MayBeCommandName(block, at);
        if (name == nullptr)
            return at + 1;
        const auto [start, end] = LineAround(block, at);
        const std::string_view line = block.substr(start, end - start);
        if (!WorthReading(line, *name))
            return at + 1;
        if (line == lastExecLine)
            return end;  // the same exec line again: its file is noted already
        const std::vector<Command> commands = console::SplitCommands(line);
        std::vector<NamedCommand> owned;
        for (NamedCommand& named : NamedCommands(commands)) {
            if (named.key == Key::Exec) {
                auto file = ExecutedFile(named);
                if (file && std::find(executed.begin(), executed.end(), *file) == executed.end())
                    executed.push_back(std::move(*file));
                continue;
            }
            rightHandLine = rightHandLine || named.key == Key::RightHand;
            owned.push_back(std::move(named));
        }
        if (owned.empty()) {
            lastExecLine.assign(line);
            return end;
        }
        out.Write(block.substr(copied, start - copied));
        std::vector<const Command*> taken;
        for (const NamedCommand& named : owned)
            taken.push_back(named.command);
        const std::string kept = console::WithoutCommands(line, taken);
        if (!console::IsEmptyOfCommands(kept)) {
            out.Write(kept);
            out.Write("\r\n");
        }
        return copied = AfterLineEnd(block, end);
    });
    if (copied < block.size()) {
        out.Write(block.substr(copied));
        if (block.back() != '\r' && block.back() != '\n')
            out.Write("\r\n");  // the file's last line had no line end
    }
}

std::string CheckValue(int value) {
    return std::to_string(value);
}

// The sensitivity command to write, or none. A text left as it was read goes back as its
// command; with none read, the empty text stays unwritten, since an empty value would set the
// game's sensitivity to 0.
std::optional<std::string> SensitivityLine(const ConfigRead& read, std::u16string_view text) {
    if (text == read.settings.sensitivity)
        return read.sensitivityLine;
    return "sensitivity \"" + EncodeGbkStrict(text) + "\"";
}

// A changed name as its bytes in the file: encoded as the game build reads names, or, for a
// build not known, as the name read was. Throws UnencodableText
// for a name the console cannot hold: a quote would end it early, a last byte 0x5C (a
// backslash, or the second byte of a GBK character) makes Xash3D read the closing quote as
// part of the name and reject the line, and a line end would cut the line.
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

// The name command to write, or none. A name left as it was read goes back as its command; with
// none read, the empty name stays unwritten, since it would give the player an empty name.
std::optional<std::string> NameLine(const ConfigRead& read, std::u16string_view name,
                                    std::optional<TextEncoding> encoding) {
    if (name == read.settings.name)
        return read.nameLine;
    return "name \"" + EncodeName(read, name, encoding) + "\"";
}

// What the owned commands of a file that config.cfg runs become: the command in the tool's
// form where it sets another value than the one chosen, nothing where it agrees.
class ExecutedFileRewrite {
public:
    ExecutedFileRewrite(const CommonSettings& chosen, const std::optional<std::string>& sensitivity,
                        const std::optional<std::string>& name)
        : chosen_(chosen), sensitivity_(sensitivity), name_(name) {}

    // The new bytes of the file, or nothing when no command changes.
    std::optional<std::string> Apply(std::string_view bytes) const {
        std::string result;
        size_t copied = 0;
        bool changed = false;
        for (const console::Line& line : console::SplitLines(bytes)) {
            const std::vector<Command> commands = console::SplitCommands(line.text);
            for (const NamedCommand& named : NamedCommands(commands)) {
                std::optional<std::string> replacement = Replacement(named);
                if (!replacement)
                    continue;
                const std::string_view span = TokenSpan(named);
                const size_t from = line.offset + named.command->offset +
                                    static_cast<size_t>(span.data() - named.command->text.data());
                result.append(bytes.substr(copied, from - copied));
                result += *replacement;
                copied = from + span.size();
                changed = true;
            }
        }
        if (!changed)
            return std::nullopt;
        result.append(bytes.substr(copied));
        return result;
    }

private:
    std::optional<std::string> Replacement(const NamedCommand& named) const {
        if (named.key == Key::Exec || named.tokens.size() < 2)
            return std::nullopt;
        const std::string_view value = named.tokens.back().text;
        auto ticked = [&](std::string_view text) { return console::CvarNumber(text) != 0; };
        switch (named.key) {
            case Key::FastSwitch:
                if (ticked(named.tokens[1].text) == (chosen_.fastSwitch == 1))
                    return std::nullopt;
                return "hud_fastswitch \"" + CheckValue(chosen_.fastSwitch) + "\"";
            case Key::CenterId:
                if (ticked(named.tokens[1].text) == (chosen_.centerId == 1))
                    return std::nullopt;
                return "hud_centerid \"" + CheckValue(chosen_.centerId) + "\"";
            case Key::SetInfo:
                if (ticked(value) == (chosen_.leftHand == 1))
                    return std::nullopt;
                return "setinfo lefthand \"" + CheckValue(chosen_.leftHand) + "\"";
            case Key::RightHand:
                if (!ticked(named.tokens[1].text) == (chosen_.leftHand == 1))
                    return std::nullopt;
                return "cl_righthand \"" + CheckValue(chosen_.leftHand == 1 ? 0 : 1) + "\"";
            case Key::Sensitivity:
                if (!sensitivity_ ||
                    DecodeValue(named.tokens[1].text, false) == chosen_.sensitivity)
                    return std::nullopt;
                return sensitivity_;
            case Key::Name: {
                const std::string_view raw = named.tokens[1].text;
                if (!name_ || DecodeValue(raw, IsNonAsciiUtf8(raw)) == chosen_.name)
                    return std::nullopt;
                return name_;
            }
            case Key::Exec:
                break;
        }
        return std::nullopt;
    }

    const CommonSettings& chosen_;
    const std::optional<std::string>& sensitivity_;
    const std::optional<std::string>& name_;
};

}  // namespace

void ParseConfigLine(std::string_view raw, ConfigRead& read) {
    ViewCvarReader viewReader(std::move(read.viewCvars));
    viewReader.ReadExecutedLine(raw);
    SettingsReader reader(std::move(read));
    reader.Apply(raw);
    read = reader.Finish();
    read.viewCvars = viewReader.values();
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

ConfigRead ReadConfig(const std::u16string& gameFolder) {
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    // Block by block, so that only the lines of owned commands are ever copied or decoded.
    return ReadingFile(path, [&] {
        SettingsReader reader{ConfigRead{}};
        ViewCvarReader viewReader;
        // A file that config.cfg runs is read where it runs, one level deep; a missing one
        // runs nothing, as in the game. The game writes `exec userconfig.cfg` into every copy of
        // its settings, so each file is read once.
        std::map<std::u16string, std::optional<std::string>> files;
        // The bytes of a file that config.cfg runs, or none for a missing one.
        auto execute = [&](const std::u16string& file) -> const std::string* {
            auto [known, added] = files.try_emplace(file);
            if (added) {
                const std::u16string executed = FilePath(gameFolder, u"/" + file);
                if (FileExists(executed))
                    known->second = ReadWholeFileBytes(executed);
            }
            return known->second ? &*known->second : nullptr;
        };
        // Memory that runs out while a file is held is a failure to read that file.
        auto executeForReader = [&](const std::u16string& file) {
            ReadingFile(FilePath(gameFolder, u"/" + file), [&] {
                if (const std::string* bytes = execute(file))
                    for (const console::Line& line : console::SplitLines(*bytes))
                        reader.Apply(line.text);
            });
        };
        auto executeForViewReader = [&](const std::u16string& file) {
            ReadingFile(FilePath(gameFolder, u"/" + file), [&] {
                if (const std::string* bytes = execute(file))
                    for (const console::Line& line : console::SplitLines(*bytes))
                        viewReader.ReadExecutedLine(line.text);
            });
        };
        LineBlockReader lines(path);
        for (std::string_view block; !(block = lines.Next()).empty();) {
            ReadBlock(block, reader, executeForReader);
            viewReader.ReadBlock(block, executeForViewReader);
        }
        ConfigRead read = reader.Finish();
        read.viewCvars = viewReader.values();
        return read;
    });
}

void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen, const ViewCvarValues& changedCvars,
                   std::optional<TextEncoding> nameEncoding) {
    const std::optional<std::string> sensitivity = SensitivityLine(read, chosen.sensitivity);
    const std::optional<std::string> name = NameLine(read, chosen.name, nameEncoding);
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    const ExecutedFileRewrite executedRewrite(chosen, sensitivity, name);
    // The files config.cfg runs, with their new bytes where a command in them changes.
    std::vector<std::pair<std::u16string, std::string>> executedFiles;
    // Each file once, however it is named, and all found writable before the first is written.
    ApplyFiles files;

    // Opened first: a file that cannot be read is reported before anything changes. A line too
    // long to hold is a failure to read the file as well.
    ReadingFile(path, [&] {
        LineBlockReader lines(path);
        files.Take(path);
        files.WillWrite(path, Attributes::ResetToNormal);
        WriteWholeFileByPieces(path, Attributes::ResetToNormal, [&](PieceWriter& out) {
            bool rightHandLine = false;
            std::vector<std::u16string> executed;
            std::string lastExecLine;  // the last line that holds no owned command
            for (std::string_view block; !(block = lines.Next()).empty();) {
                if (changedCvars.Empty()) {
                    CopyUnownedLines(block, out, rightHandLine, executed, lastExecLine);
                    continue;
                }
                const std::string kept = WithoutChangedCvars(block, changedCvars);
                CopyUnownedLines(kept, out, rightHandLine, executed, lastExecLine);
            }
            lines.Close();  // Windows moves nothing over a file that is open
            // Read before config.cfg is replaced, so that one that cannot be read changes
            // nothing.
            for (const std::u16string& file : executed) {
                // One that stands there but cannot be read is a failure, not a file to skip:
                // the setting would not take effect.
                const std::u16string executedPath = FilePath(gameFolder, u"/" + file);
                // config.cfg itself, or a file read already under another name, is left to
                // that name's write.
                if (!FileExistsReadableOrNot(executedPath) || !files.Take(executedPath))
                    continue;
                ReadingFile(executedPath, [&] {
                    const std::string bytes = ReadWholeFileBytes(executedPath);
                    std::optional<std::string> changed = executedRewrite.Apply(bytes);
                    if (auto viewChanged =
                            ChangedCvarsInPlace(changed ? *changed : bytes, changedCvars))
                        changed = std::move(viewChanged);
                    if (changed) {
                        files.WillWrite(executedPath, Attributes::ResetToNormal);
                        executedFiles.emplace_back(executedPath, std::move(*changed));
                    }
                });
            }
            files.CheckWritable();
            // The changed view cvars come first: an apply that leaves them alone then keeps
            // their lines where they are, in front of the common settings' lines.
            std::vector<std::string> owned = ChangedCvarLines(changedCvars);
            owned.push_back("hud_fastswitch \"" + CheckValue(chosen.fastSwitch) + "\"");
            owned.push_back("hud_centerid \"" + CheckValue(chosen.centerId) + "\"");
            owned.push_back("setinfo lefthand \"" + CheckValue(chosen.leftHand) + "\"");
            // A game that reads cl_righthand ignores setinfo lefthand: the line the file held is
            // renewed, and 1.6, which reads it, gets one anyway.
            if (rightHandLine || read.gameReadsRightHand)
                owned.push_back("cl_righthand \"" + CheckValue(chosen.leftHand == 1 ? 0 : 1) +
                                "\"");
            if (sensitivity)
                owned.push_back(*sensitivity);
            if (name)
                owned.push_back(*name);
            // The last line gets its line end from the whole-file write.
            for (size_t i = 0; i < owned.size(); ++i) {
                out.Write(owned[i]);
                if (i + 1 < owned.size())
                    out.Write("\r\n");
            }
        });
    });
    // The setting takes effect where the game runs it last: a file that config.cfg runs
    // (userconfig.cfg) keeps every other byte, and its changed commands say what was chosen.
    for (const auto& [executedPath, bytes] : executedFiles)
        ReplaceFileBytes(executedPath, bytes, Attributes::ResetToNormal);
    files.Rejoin();
}

}  // namespace tavrik
