#include "scripts/autoexec_hook.h"

#include <functional>

#include "files/console_stream.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

// Finds commands that run the script file, as each build cuts the text.
class ExecFinder : public console::CommandCollector {
public:
    explicit ExecFinder(bool crIsBlank) : console::CommandCollector(crIsBlank) {}
    bool found = false;

protected:
    void Command(std::string_view text, bool whole, console::CommandEnd) override {
        found = found || (whole && IsScriptFileExec(text));
    }
};

class BothBuilds : public console::CommandReader {
public:
    void Text(std::string_view bytes) override {
        goldSrc_.Text(bytes);
        xash3d_.Text(bytes);
    }
    void End(console::CommandEnd how, std::string_view bytes) override {
        goldSrc_.End(how, bytes);
        xash3d_.End(how, bytes);
    }
    void Comment(std::string_view) override {}
    void EmptyLines(std::string_view) override {}  // no command to run
    ScriptRuns Runs() const { return {goldSrc_.found, xash3d_.found}; }

private:
    ExecFinder goldSrc_{true};
    ExecFinder xash3d_{false};
};

// What follows the old bytes: the line end their last line lacks, then the exec line, which ends
// as that last line ended (with no line end, or a lone CR), so that the file's last line keeps
// its form and the unhook, which gives the line before a removed last line that line's ending,
// gives the player's bytes back.
std::string_view ExecAfter(bool empty, char lastByte) {
    if (empty || lastByte == '\n')
        return "exec tavrik.cfg\r\n";
    return lastByte == '\r' ? "\nexec tavrik.cfg\r" : "\r\nexec tavrik.cfg";
}

bool IsEmptyByte(char c) {
    return console::IsBlank(c) || c == ';';
}

bool AllEmpty(std::string_view bytes) {
    for (char c : bytes)
        if (!IsEmptyByte(c))
            return false;
    return true;
}

// Takes the commands that run the script file out of the text as it streams through, the way
// Xash3D cuts it (a lone CR ends a command), handing what is left to out (when given). Holds
// no more than one command's start and a line's leading blanks.
class Unhooker : public console::CommandReader {
public:
    using Out = std::function<void(std::string_view)>;
    explicit Unhooker(Out out) : out_(std::move(out)) {}

    bool removed = false;
    bool othersLeft = false;

    void Text(std::string_view bytes) override {
        if (!bytes.empty())
            endsInCr_ = false;
        if (!whole_) {
            Emit(bytes);
        } else if (command_.size() + bytes.size() > console::kLongestCommand) {
            // Longer than the console runs: not the exec command, whatever follows.
            whole_ = false;
            Emit(separator_);
            separator_.clear();
            Emit(command_);
            command_.clear();
            Emit(bytes);
        } else {
            command_ += bytes;
        }
    }

    void End(console::CommandEnd how, std::string_view bytes) override {
        const bool crBefore = endsInCr_;
        endsInCr_ = how == console::CommandEnd::LoneCr;
        const bool inLine =
            how == console::CommandEnd::Semicolon || how == console::CommandEnd::LoneCr;
        if (whole_ && IsScriptFileExec(command_)) {
            removed = lineRemoved_ = true;
            // Taken out with the separator after it, or else with the one before it.
            if (!inLine)
                separator_.clear();
            if (how == console::CommandEnd::Comment)
                Emit(TrailingBlanks(command_));
        } else {
            if (whole_) {
                Emit(separator_);
                Emit(command_);
            }
            separator_.clear();
            if (inLine)
                separator_ = bytes;
        }
        command_.clear();
        whole_ = true;
        if (how == console::CommandEnd::LineEnd)
            EndLine(bytes, crBefore);
    }

    void Comment(std::string_view bytes) override {
        endsInCr_ = false;
        Emit(bytes);
    }

    // Nothing on them to take out: they stay as they are.
    void EmptyLines(std::string_view ends) override {
        if (ends.empty())
            return;
        const size_t last = ends.size() >= 2 && ends[ends.size() - 2] == '\r' ? 2 : 1;
        Put(ends.substr(0, ends.size() - last));
        HoldEnd(ends.substr(ends.size() - last));
    }

    // The end of the text.
    void Finish() { PutHeldEnd(); }

private:
    static constexpr size_t kHeldBlanks = size_t{1} << 16;

    static std::string_view TrailingBlanks(std::string_view text) {
        size_t end = text.size();
        while (end > 0 && console::IsBlank(text[end - 1]))
            --end;
        return text.substr(end);
    }

    void Put(std::string_view bytes) {
        if (bytes.empty())
            return;
        PutHeldEnd();
        if (out_)
            out_(bytes);
    }

    // The line end of the last line written waits for what follows: when that is a last line
    // that goes, the line takes that line's ending instead.
    void HoldEnd(std::string_view end) {
        PutHeldEnd();
        heldEnd_ = end;
    }

    void PutHeldEnd() {
        if (out_ && !heldEnd_.empty())
            out_(heldEnd_);
        heldEnd_.clear();
    }

    // Until the line shows more than blanks, they are held: a line left with nothing else goes.
    void Emit(std::string_view bytes) {
        if (bytes.empty())
            return;
        const bool empty = AllEmpty(bytes);
        if (!lineShown_ && empty && held_.size() + bytes.size() <= kHeldBlanks) {
            held_ += bytes;
            return;
        }
        if (!lineShown_) {
            lineShown_ = true;
            Put(held_);
            held_.clear();
        }
        Put(bytes);
        othersLeft = othersLeft || !empty;
    }

    void EndLine(std::string_view end, bool crBefore) {
        if (!lineRemoved_ || lineShown_) {
            Put(held_);
            HoldEnd(end);
        } else if (end.empty() && !heldEnd_.empty()) {
            // The last line of the text goes, and it had no line end (or a lone CR): the line
            // before it ends as it did.
            heldEnd_ = crBefore ? "\r" : "";
        }
        held_.clear();
        lineShown_ = lineRemoved_ = false;
    }

    Out out_;
    std::string command_;
    bool whole_ = true;
    std::string separator_;  // the ';' or lone CR before the command, until its fate is known
    std::string held_;
    bool lineShown_ = false;
    bool lineRemoved_ = false;
    bool endsInCr_ = false;  // the last bytes were a lone CR
    std::string heldEnd_;
};

// Runs work on the file's blocks through the splitter. Running out of memory is a failure to
// read the file.
void SplitFile(const std::u16string& path, console::CommandReader& reader,
               const std::function<void()>& finish = {}) {
    ReadingFile(path, [&] {
        console::CommandSplitter splitter(reader);
        ReadFileBlocks(path, [&](std::string_view block) { splitter.Feed(block); });
        splitter.Finish();
        if (finish)
            finish();
    });
}

}  // namespace

bool IsScriptFileExec(std::string_view command) {
    if (command.size() < std::string_view("exec tavrik.cfg").size())
        return false;  // most commands, and every empty line
    const std::vector<std::string_view> words = console::TokenTexts(command);
    return words.size() == 2 && console::SameName(words[0], "exec") &&
           console::SameName(words[1], "tavrik.cfg");
}

ScriptRuns ScriptFileRuns(std::string_view text) {
    BothBuilds finder;
    console::CommandSplitter splitter(finder);
    splitter.Feed(text);
    splitter.Finish();
    return finder.Runs();
}

std::optional<std::string> HookedAutoexec(const std::optional<std::string>& current) {
    const std::string bytes = current.value_or("");
    if (ScriptFileRuns(bytes).Everywhere())
        return std::nullopt;
    std::string hooked = bytes;
    hooked += ExecAfter(bytes.empty(), bytes.empty() ? '\0' : bytes.back());
    return hooked;
}

UnhookedAutoexec UnhookAutoexec(std::string_view current) {
    UnhookedAutoexec result;
    Unhooker unhooker([&](std::string_view bytes) { result.bytes += bytes; });
    console::CommandSplitter splitter(unhooker);
    splitter.Feed(current);
    splitter.Finish();
    unhooker.Finish();
    if (!unhooker.removed)
        return {UnhookedAutoexec::Action::Keep, {}};
    if (!unhooker.othersLeft)
        return {UnhookedAutoexec::Action::Delete, {}};
    result.action = UnhookedAutoexec::Action::Rewrite;
    return result;
}

AutoexecHook AutoexecHook::Plan(const std::u16string& gameFolder) {
    AutoexecHook hook;
    hook.path_ = FilePath(gameFolder, kAutoexecFile);
    hook.present_ = FileExistsReadableOrNot(hook.path_);
    hook.needed_ = true;
    if (hook.present_) {
        BothBuilds finder;
        SplitFile(hook.path_, finder);
        hook.needed_ = !finder.Runs().Everywhere();
    }
    return hook;
}

void AutoexecHook::Write() const {
    if (!needed_)
        return;
    ReplaceFileByPieces(path_, Attributes::ResetToNormal, [&](PieceWriter& writer) {
        bool empty = true;
        char last = '\0';
        if (present_) {
            ReadingFile(path_, [&] {
                ReadFileBlocks(path_, [&](std::string_view block) {
                    writer.Write(block);
                    empty = false;
                    last = block.back();
                });
            });
        }
        writer.Write(ExecAfter(empty, last));
    });
}

void UnhookScriptFile(const std::u16string& gameFolder) {
    const std::u16string path = FilePath(gameFolder, kAutoexecFile);
    if (!FileExists(path))
        return;
    Unhooker scan(nullptr);
    SplitFile(path, scan);
    if (!scan.removed)
        return;
    if (!scan.othersLeft) {
        RemoveFile(path, Attributes::ResetToNormal);
        return;
    }
    ReplaceFileByPieces(path, Attributes::ResetToNormal, [&](PieceWriter& writer) {
        Unhooker unhooker([&](std::string_view bytes) { writer.Write(bytes); });
        SplitFile(path, unhooker, [&] { unhooker.Finish(); });
    });
}

}  // namespace tavrik
