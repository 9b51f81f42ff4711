#include "scripts/script_choices.h"

#include <array>
#include <new>
#include <string>
#include <vector>

#include "files/console_stream.h"
#include "files/file_error.h"
#include "files/file_pieces.h"
#include "files/game_folder.h"
#include "files/gbk_text.h"
#include "files/text_file.h"
#include "scripts/toggles.h"

namespace tavrik {
namespace {

bool IsAlias(std::string_view command, std::string_view name) {
    const std::vector<std::string_view> words = console::TokenTexts(command);
    return words.size() >= 2 && console::SameName(words[0], "alias") &&
           console::SameName(words[1], name);
}

// Which of the toggles' commands the console defines as aliases from the text.
class AliasFinder : public console::CommandCollector {
public:
    AliasFinder() {
        for (size_t k = 0; k < kToggles.size(); ++k)
            names_[k].assign(kToggles[k].command.begin(), kToggles[k].command.end());  // ASCII
    }
    bool defined[kToggles.size()] = {};

protected:
    void Command(std::string_view text, bool whole, console::CommandEnd) override {
        if (!whole)
            return;
        for (size_t k = 0; k < kToggles.size(); ++k)
            defined[k] = defined[k] || IsAlias(text, names_[k]);
    }

private:
    std::array<std::string, kToggles.size()> names_;
};

// The first lines of the text as the state lines are read (CR LF, a lone CR or a lone LF ends
// one). A line longer than any state line can sensibly be is not one: it is not held.
class FirstLines {
public:
    static constexpr size_t kLongest = 4096;

    void Feed(std::string_view bytes) {
        for (char c : bytes) {
            if (lines.size() == static_cast<size_t>(kSlotRows))
                return;
            if (c == '\n' && crBefore_) {
                crBefore_ = false;
                continue;
            }
            crBefore_ = c == '\r';
            if (c == '\r' || c == '\n') {
                EndLine();
            } else if (line_.size() <= kLongest) {
                line_ += c;
                open_ = true;
            }
        }
    }
    void Finish() {
        if (open_ && lines.size() < static_cast<size_t>(kSlotRows))
            EndLine();
    }

    std::vector<std::u16string> lines;
    bool tooLong = false;

private:
    void EndLine() {
        tooLong = tooLong || line_.size() > kLongest;
        lines.push_back(DecodeGbkLossy(line_));
        line_.clear();
        open_ = false;
    }
    std::string line_;
    bool crBefore_ = false;
    bool open_ = false;
};

}  // namespace

ScriptChoices LoadScriptChoices(const std::u16string& gameFolder, const GameIdentity& game) {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    const std::u16string path = FilePath(gameFolder, kScriptFile);
    if (!FileExists(path))
        return choices;
    // One pass a block at a time, as the console reads the file: a script file of any size opens
    // the editor in little memory.
    AliasFinder aliases;
    FirstLines state;
    try {
        console::CommandSplitter splitter(aliases);
        ReadFileBlocks(path, [&](std::string_view block) {
            state.Feed(block);
            splitter.Feed(block);
        });
        splitter.Finish();
        state.Finish();
    } catch (const FileError&) {
        // Gone or locked between the probe and the read: as if it were missing.
        return choices;
    } catch (const std::bad_alloc&) {
        return choices;
    }
    if (!state.tooLong)
        choices.slots = ParseStateLines(state.lines, game.version).value_or(DefaultSlots());
    for (size_t k = 0; k < kToggles.size(); ++k)
        choices.*kToggles[k].chosen = aliases.defined[k];
    return choices;
}

}  // namespace tavrik
