#include "settings/key_binds.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "files/apply_files.h"
#include "files/file_edits.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/line_scan.h"
#include "files/text_file.h"
#include "settings/common_settings.h"

namespace tavrik {
namespace {

using console::Command;
using console::Engine;
using console::Token;

// The words of a text of names separated by single blanks, exactly count of them.
template <size_t count>
consteval std::array<std::string_view, count> Names(std::string_view text) {
    std::array<std::string_view, count> names{};
    size_t n = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (n == count)
            throw "more names than counted";
        names[n++] = text.substr(start, end - start);
        start = end + 1;
    }
    if (n != count)
        throw "fewer names than counted";
    return names;
}

constexpr auto kBindableKeys = Names<69>(
    "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 "
    "KP_INS KP_END KP_DOWNARROW KP_PGDN KP_LEFTARROW KP_5 KP_RIGHTARROW KP_HOME KP_UPARROW "
    "KP_PGUP INS HOME PGUP DEL END PGDN "
    "a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 "
    "MWHEELUP MWHEELDOWN MOUSE3 MOUSE4 MOUSE5");

// The names of the engines' keys that are more than one character, in any case: Xash3D's table,
// which holds GoldSrc's, and the joystick and auxiliary buttons GoldSrc keeps from Quake. A bind
// of any other name is refused by the console ("isn't a valid key") and binds nothing.
constexpr auto kKeyNames = Names<128>(
    "TAB ENTER ESCAPE SPACE BACKSPACE UPARROW DOWNARROW LEFTARROW RIGHTARROW ALT CTRL SHIFT "
    "CAPSLOCK SCROLLOCK F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 INS DEL PGDN PGUP HOME END "
    "MOUSE1 MOUSE2 MOUSE3 MOUSE4 MOUSE5 MWHEELUP MWHEELDOWN "
    "KP_HOME KP_UPARROW KP_PGUP KP_LEFTARROW KP_5 KP_RIGHTARROW KP_END KP_DOWNARROW KP_PGDN "
    "KP_ENTER KP_INS KP_DEL KP_SLASH KP_MINUS KP_PLUS PAUSE SEMICOLON JOY1 JOY2 JOY3 JOY4 "
    "AUX1 AUX2 AUX3 AUX4 AUX5 AUX6 AUX7 AUX8 AUX9 AUX10 AUX11 AUX12 AUX13 AUX14 AUX15 AUX16 "
    "AUX17 AUX18 AUX19 AUX20 AUX21 AUX22 AUX23 AUX24 AUX25 AUX26 AUX27 AUX28 AUX29 AUX30 "
    "AUX31 AUX32 A_BUTTON B_BUTTON X_BUTTON Y_BUTTON BACK MODE START STICK1 STICK2 L1_BUTTON "
    "R1_BUTTON DPAD_UP DPAD_DOWN DPAD_LEFT DPAD_RIGHT L2_BUTTON R2_BUTTON LTRIGGER RTRIGGER "
    "C_BUTTON Z_BUTTON MISC_BUTTON PADDLE1 PADDLE2 PADDLE3 PADDLE4 TOUCHPAD INTERNATIONAL1 "
    "INTERNATIONAL2 INTERNATIONAL3 INTERNATIONAL4 INTERNATIONAL5 INTERNATIONAL6 "
    "INTERNATIONAL7 INTERNATIONAL8 INTERNATIONAL9");

// The key a name stands for, as the engine tells keys apart: a named key by its name in the
// table's spelling, a single character as itself (GoldSrc takes a capital letter as the letter's
// key, Xash3D as a key of its own). Nothing for a name that is no key.
std::optional<std::string> KeyId(std::string_view name, Engine engine) {
    if (name.size() == 1)
        return std::string(1, engine == Engine::GoldSrc ? console::AsciiLower(name[0]) : name[0]);
    for (std::string_view known : kKeyNames)
        if (console::SameName(name, known))
            return std::string(known);
    return std::nullopt;
}

// The commands the reader acts on; the block scan looks closer only where one may begin.
constexpr std::string_view kBind = "bind";
constexpr std::string_view kUnbind = "unbind";
constexpr std::string_view kUnbindAll = "unbindall";
constexpr std::string_view kExec = "exec";
constexpr KeyLineFilter kMarks({kBind, kUnbind, kUnbindAll, kExec}, true);

// Whether a command name may begin at this byte: at a line's start, after a blank, a ";" or the
// quote of a quoted name. The line is then read by the console's rules.
bool MayBeginCommand(std::string_view bytes, size_t at) {
    if (at == 0)
        return true;
    const char before = bytes[at - 1];
    return console::IsBlank(before) || before == ';' || before == '"';
}

// Where a command stands: in which file of the reading, from its first token to its last.
struct Place {
    size_t file = 0;
    std::uint64_t offset = 0;
    size_t length = 0;
};

// The game's last word on one key: a bind of it, or an unbind (a bind of nothing is one too).
struct KeyWord {
    std::string key;      // as the file spells it
    std::string command;  // what it runs; empty when unbound
    Place place;
    std::uint64_t order = 0;  // among the words of the same run
};

// What running a file does to the binds: whether it clears them all (an unbindall), then the
// last word on each key it names after that, by key.
struct Effect {
    bool clearsAll = false;
    std::map<std::string, KeyWord> words;
    std::uint64_t steps = 0;  // words said, for the order of the next ones
};

// The effect of inner run after what outer has done.
void Replay(const Effect& inner, Effect& outer) {
    if (inner.clearsAll) {
        outer.words.clear();
        outer.clearsAll = true;
    }
    for (const auto& [id, word] : inner.words) {
        KeyWord& into = outer.words[id];
        into = word;
        into.order += outer.steps;
    }
    outer.steps += inner.steps;
}

// The binds the console ends with after running the files in the game's order, with where each
// key's last word stands. Files are read a block of whole lines at a time, and only the binds'
// last words are kept.
class BindsReader {
public:
    BindsReader(const std::u16string& gameFolder, Engine engine)
        : folder_(gameFolder), engine_(engine) {
        files_.emplace_back(kConfigFile.substr(1), FilePath(folder_, kConfigFile));
    }

    // autoexec.cfg and what it runs, then config.cfg and what it runs.
    void Run() {
        const std::u16string autoexec = FilePath(folder_, kAutoexecFile);
        if (FileExistsReadableOrNot(autoexec)) {
            files_.emplace_back(kAutoexecFile.substr(1), autoexec);
            const size_t index = files_.size() - 1;
            files_[index].read = true;
            Effect own;
            ReadFile(index, true, own);
            Replay(own, end_);
            files_[index].effect = std::move(own);
        }
        ReadFile(0, true, end_);
    }

    const std::map<std::string, KeyWord>& Words() const { return end_.words; }
    const std::u16string& PathOf(size_t file) const { return files_[file].path; }
    template <typename Visit>
    void ForEachFile(Visit visit) const {
        for (const File& file : files_)
            visit(file.path, file.otherPaths);
    }
    // config.cfg's own line end when all its lines agree, CR LF otherwise.
    std::string_view ConfigLineEnd() const { return loneLfs_ && !crLfs_ ? "\n" : "\r\n"; }
    std::uint64_t ConfigSize() const { return configSize_; }
    bool ConfigEndsLine() const { return configSize_ == 0 || configLast_ == '\n'; }
    // The CRs that end config.cfg after its last LF: its last line's end, as it is read.
    size_t ConfigEndCrs() const { return configEndCrs_; }

private:
    struct File {
        File(std::u16string_view fileName, std::u16string filePath)
            : name(fileName), path(std::move(filePath)) {}
        std::u16string name;  // as exec names it
        std::u16string path;
        std::vector<std::u16string> otherNames;  // other names exec reached it by
        std::vector<std::u16string> otherPaths;
        bool read = false;
        Effect effect;
    };

    // Kept from line to line; one set for the files config.cfg and autoexec.cfg run, which run
    // no others.
    struct Scratch {
        std::vector<Command> commands;
        std::vector<Token> tokens;
    };

    void ReadFile(size_t index, bool follow, Effect& effect) {
        const std::u16string path = files_[index].path;
        LineBlockReader lines(path, engine_);
        std::uint64_t base = 0;
        for (std::string_view block; !(block = lines.Next()).empty(); base += block.size()) {
            if (index == 0) {
                // Blocks end at an LF or a ";": a CR LF never spans two.
                NoteLineEnds(block, false, loneLfs_, crLfs_);
                configLast_ = block.back();
                const size_t text = block.find_last_not_of('\r');
                const size_t crs =
                    text == std::string_view::npos ? block.size() : block.size() - 1 - text;
                configEndCrs_ = crs == block.size() ? configEndCrs_ + crs : crs;
            }
            line_scan::ForEachCommandMark(block, kMarks, [&](size_t at) {
                if (!MayBeginCommand(block, at))
                    return at + 1;
                const BlockLine line = BlockLineAround(block, at);
                RunLine(block.substr(line.start, line.textEnd - line.start), base + line.start,
                        index, follow, effect);
                return line.next;
            });
        }
        if (index == 0)
            configSize_ = base;
    }

    void RunLine(std::string_view line, std::uint64_t offset, size_t file, bool follow,
                 Effect& effect) {
        Scratch& scratch = scratch_[follow ? 0 : 1];
        // The lines the game writes hold one command: with no ";", "/" or CR a line is that
        // command to the console, with no comment, and needs no cutting.
        if (line.find_first_of(";/\r") == std::string_view::npos)
            scratch.commands.assign(1, Command{line, 0, line.size(), false, {}});
        else
            console::SplitCommands(line, scratch.commands, engine_);
        for (const Command& command : scratch.commands) {
            std::vector<Token>& tokens = scratch.tokens;
            console::Tokenize(command.text, tokens);
            if (tokens.empty())
                continue;
            const std::string_view name = tokens[0].text;
            if (console::SameName(name, kExec)) {
                if (follow && tokens.size() == 2)
                    Execute(std::string(tokens[1].text), effect);
                continue;
            }
            if (console::SameName(name, kUnbindAll)) {
                effect.words.clear();
                effect.clearsAll = true;
                continue;
            }
            const bool bind = console::SameName(name, kBind);
            if (!bind && !console::SameName(name, kUnbind))
                continue;
            // A bind with the key alone shows what the key runs; unbind takes the key alone.
            if (bind ? tokens.size() < 3 : tokens.size() != 2)
                continue;
            const std::optional<std::string> id = KeyId(tokens[1].text, engine_);
            if (!id)
                continue;
            KeyWord& word = effect.words[*id];
            word.key.assign(tokens[1].text);
            // The console joins the words after the key with one blank each.
            word.command.clear();
            for (size_t t = 2; bind && t < tokens.size(); ++t) {
                if (t > 2)
                    word.command += ' ';
                word.command += tokens[t].text;
            }
            const size_t from = tokens.front().offset;
            const size_t to = tokens.back().offset + tokens.back().size;
            word.place = {file, offset + command.offset + from, to - from};
            word.order = ++effect.steps;
        }
    }

    // Runs the file an exec names where it stands, each file read once however often it runs.
    void Execute(const std::string& name, Effect& effect) {
        const std::optional<std::u16string> run = FileRunByExec(name);
        if (!run || console::SameName(name, "tavrik.cfg"))
            return;  // the tool's own file: aliases, no binds
        const size_t index = FileNamed(*run);
        if (index == 0)
            return;  // config.cfg runs at its place only
        if (!files_[index].read) {
            files_[index].read = true;
            if (FileExistsReadableOrNot(files_[index].path)) {
                Effect own;
                ReadFile(index, false, own);
                files_[index].effect = std::move(own);
            }
        }
        Replay(files_[index].effect, effect);
    }

    // The file of the reading that exec reaches by this name: one reached already by the name,
    // or the same file by another name (a link, a hard link, another case on Windows), or a new
    // one.
    size_t FileNamed(const std::u16string& run) {
        for (size_t i = 0; i < files_.size(); ++i) {
            const File& file = files_[i];
            if (file.name == run || std::find(file.otherNames.begin(), file.otherNames.end(),
                                              run) != file.otherNames.end())
                return i;
        }
        const std::u16string path = FilePath(folder_, u"/" + run);
        for (size_t i = 0; i < files_.size(); ++i) {
            if (SameFile(files_[i].path, path)) {
                files_[i].otherNames.push_back(run);
                files_[i].otherPaths.push_back(path);
                return i;
            }
        }
        files_.emplace_back(run, path);
        return files_.size() - 1;
    }

    std::u16string folder_;
    Engine engine_;
    std::vector<File> files_;  // config.cfg first, then as the reading meets them
    Effect end_;               // what the game ends with
    std::array<Scratch, 2> scratch_;
    bool loneLfs_ = false;  // config.cfg has lines that end in an LF alone
    bool crLfs_ = false;    // and lines that end in CR LF
    std::uint64_t configSize_ = 0;
    char configLast_ = '\n';
    size_t configEndCrs_ = 0;
};

std::string BindCommand(std::string_view key, std::string_view command) {
    std::string text = "bind \"";
    text += key;
    text += "\" \"";
    text += command;
    text += '"';
    return text;
}

std::string UnbindCommand(std::string_view key) {
    std::string text = "unbind \"";
    text += key;
    text += '"';
    return text;
}

// The name of BindableKeys() a key id stands for, or nothing.
std::optional<std::string_view> ListedKey(const std::string& id, Engine engine) {
    for (std::string_view key : kBindableKeys)
        if (KeyId(key, engine) == id)
            return key;
    return std::nullopt;
}

// One key the player chose for a command.
struct Choice {
    std::string id;
    std::string_view key;  // in the list's spelling
    std::string command;
};

std::vector<Choice> Choices(const std::vector<KeyChange>& changes, Engine engine) {
    std::vector<Choice> choices;
    for (const KeyChange& change : changes) {
        const auto listed =
            std::find_if(kBindableKeys.begin(), kBindableKeys.end(),
                         [&](std::string_view key) { return console::SameName(key, change.key); });
        if (listed == kBindableKeys.end())
            throw std::invalid_argument("a key the key window does not offer");
        // A quote would end the command early, a line end cut the line.
        if (change.command.empty() || change.command.find_first_of("\"\r\n") != std::string::npos)
            throw std::invalid_argument("a command a bind cannot hold");
        Choice choice{*KeyId(*listed, engine), *listed, change.command};
        bool known = false;
        for (const Choice& before : choices) {
            if (before.id != choice.id)
                continue;
            if (before.command != choice.command)
                throw std::invalid_argument("one key chosen for two commands");
            known = true;
        }
        if (!known)
            choices.push_back(std::move(choice));
    }
    return choices;
}

// One file the rewrite replaces, with its edits in the order of their offsets.
struct PlannedWrite {
    std::u16string path;
    std::map<std::uint64_t, Edit> edits;  // by offset
};

}  // namespace

std::span<const std::string_view> BindableKeys() {
    return kBindableKeys;
}

std::string SlotCommand(int row) {
    if (row < 0 || row > 6)
        throw std::out_of_range("a buy slot row is 0 to 6");
    return "+kb" + std::to_string(row + 1);
}

std::optional<std::string> KeyBinds::CommandOf(std::string_view key) const {
    const std::optional<std::string> id = KeyId(key, engine);
    if (!id)
        return std::nullopt;
    for (const BoundKey& bound : keys)
        if (KeyId(bound.key, engine) == id)
            return bound.command;
    return std::nullopt;
}

std::vector<std::string> KeyBinds::KeysOf(std::string_view command) const {
    std::vector<std::string> found;
    for (const BoundKey& bound : keys)
        if (bound.command == command)
            found.push_back(bound.key);
    return found;
}

std::optional<std::string> KeyBinds::KeyOf(std::string_view command) const {
    std::vector<std::string> found = KeysOf(command);
    if (found.empty())
        return std::nullopt;
    return std::move(found.back());
}

KeyBinds ReadKeyBinds(const std::u16string& gameFolder, const GameIdentity& game) {
    const std::u16string path = FilePath(gameFolder, kConfigFile);
    return ReadingFile(path, [&] {
        const Engine engine = EngineOf(game.build);
        BindsReader reader(gameFolder, engine);
        reader.Run();
        std::vector<const KeyWord*> bound;
        for (const auto& [id, word] : reader.Words())
            if (!word.command.empty())
                bound.push_back(&word);
        std::sort(bound.begin(), bound.end(),
                  [](const KeyWord* a, const KeyWord* b) { return a->order < b->order; });
        KeyBinds binds;
        binds.engine = engine;
        for (const KeyWord* word : bound)
            binds.keys.push_back({word->key, word->command});
        return binds;
    });
}

void RewriteKeyBinds(const std::u16string& gameFolder, const GameIdentity& game,
                     const std::vector<KeyChange>& changes) {
    const Engine engine = EngineOf(game.build);
    const std::vector<Choice> choices = Choices(changes, engine);
    if (choices.empty())
        return;
    const std::u16string configPath = FilePath(gameFolder, kConfigFile);
    ReadingFile(configPath, [&] {
        // Read again as the files are now: the last word on each key decides where it is written.
        BindsReader now(gameFolder, engine);
        now.Run();
        const std::map<std::string, KeyWord>& words = now.Words();

        std::map<size_t, std::vector<Edit>> edits;  // by file of the reading
        std::string added;                          // the lines config.cfg ends with
        for (const Choice& choice : choices) {
            const auto word = words.find(choice.id);
            if (word != words.end() && word->second.command == choice.command)
                continue;  // the key runs it already
            std::string text = BindCommand(choice.key, choice.command);
            if (word == words.end()) {
                added += text;
                added += now.ConfigLineEnd();
            } else {
                const Place& place = word->second.place;
                edits[place.file].push_back({place.offset, place.length, std::move(text)});
            }
        }
        // A key the command had that no choice takes loses it, while it still runs it.
        for (const auto& entry : words) {
            const std::string& id = entry.first;
            const KeyWord& word = entry.second;
            if (word.command.empty())
                continue;
            const bool chosen = std::any_of(choices.begin(), choices.end(),
                                            [&](const Choice& c) { return c.id == id; });
            const bool moved = std::any_of(choices.begin(), choices.end(), [&](const Choice& c) {
                return c.command == word.command;
            });
            if (chosen || !moved)
                continue;
            const std::optional<std::string_view> listed = ListedKey(id, engine);
            edits[word.place.file].push_back(
                {word.place.offset, word.place.length,
                 UnbindCommand(listed ? std::string(*listed) : word.key)});
        }
        if (!added.empty()) {
            // The lines go after the file's last line end; CRs that end its last line (blanks to
            // GoldSrc, a command's end to Xash3D) make way for the file's own line end.
            if (!now.ConfigEndsLine())
                added.insert(0, now.ConfigLineEnd());
            const std::uint64_t end = now.ConfigSize() - now.ConfigEndCrs();
            edits[0].push_back({end, now.ConfigEndCrs(), std::move(added)});
        }
        if (edits.empty())
            return;

        // Each file once, whatever names lead to it, and all found writable before the first
        // is replaced.
        ApplyFiles files;
        std::vector<PlannedWrite> writes;
        for (auto& [file, fileEdits] : edits) {
            const std::u16string& path = now.PathOf(file);
            PlannedWrite* write = nullptr;
            if (files.Take(path)) {
                files.WillWrite(path, Attributes::ResetToNormal);
                writes.push_back({path, {}});
                write = &writes.back();
            } else {
                for (PlannedWrite& planned : writes)
                    if (SameFile(planned.path, path))
                        write = &planned;
            }
            if (write == nullptr)
                continue;
            for (Edit& edit : fileEdits)
                write->edits.emplace(edit.offset, std::move(edit));
        }
        now.ForEachFile([&](const std::u16string& path, const std::vector<std::u16string>& others) {
            if (others.empty())
                return;
            files.Take(path);
            for (const std::u16string& other : others)
                files.Take(other);
        });
        files.CheckWritable();
        for (const PlannedWrite& write : writes) {
            std::vector<Edit> ordered;
            for (const auto& [offset, edit] : write.edits)
                ordered.push_back(edit);
            WriteEdits(write.path, ordered);
        }
        files.Rejoin();
        now.ForEachFile([&](const std::u16string& path, const std::vector<std::u16string>&) {
            if (!files.Writes(path))
                ClearLeftovers(path);
        });
    });
}

}  // namespace tavrik
