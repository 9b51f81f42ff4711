#pragma once
// The game's key-binding action list gfx/shell/kb_act.lst: the entries its controls menu
// offers for binding, the new aliases first, then the game's standard commands.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/game_build.h"
#include "scripts/action_list_merge.h"
#include "scripts/script_choices.h"

namespace tavrik {

// The display texts of the slot's non-zero choices, primary to equipment, joined by "+".
// Throws std::out_of_range on an index outside its category.
std::u16string SlotDescription(const SlotRow& row);

// The whole text of the action list, every entry ended by CR LF; the whole-file write adds the
// final empty line.
std::u16string ActionListText(const ScriptChoices& choices);

// True for a command this tool writes into the list: a standard command, a slot ("+kb1" to
// "+kb7"), a toggle ("+cjump", "fps", "walk_t", "cross") or "blank" of a title line. Compared
// without case, as the console compares commands.
bool IsToolCommand(std::string_view command);
inline constexpr size_t kLongestToolCommand = 16;  // "showbriefing", "messagemode2", ...

// True for one of the game's standard commands that close the tool's list ("+forward", "quit"),
// compared without case.
bool IsStandardCommand(std::string_view command);

// Text of the list in the encoding the game build's menu reads labels in (ActionListEncoding):
// every label the tool writes or looks for in a list goes through here.
std::string EncodedLabels(std::u16string_view text, TextEncoding labels);

// The tool's list in that encoding. A standard entry takes the label that the old list gives
// its command (kept): a Steam list's localisation token, which the game shows in the player's
// language, or the player's own words, as their bytes; the others take the tool's label.
std::string EncodedActionList(const ScriptChoices& choices, TextEncoding labels,
                              const ListLabels* kept = nullptr);

// The encoding of the tool's labels: the build's (ActionListEncoding), or for an unknown build
// that of the old list's non-ASCII labels, GBK when it has none.
TextEncoding LabelEncoding(std::optional<TextEncoding> build, const ListLabels& list);

// The bytes of the list a save writes over the existing one: the tool's list with the labels the
// existing one gives its standard commands, then the carried entries as their bytes, each ended
// by its own line end; the whole-file write adds the final empty line.
std::string ActionListBytes(const ScriptChoices& choices, std::string_view existing,
                            std::optional<TextEncoding> labels = TextEncoding::Gbk);

// The action list of the game folder, read and rewritten a block at a time, so that it may be
// of any size: Plan reads it through before anything of a save is written, Write replaces it.
class ActionListWrite {
public:
    // Throws FileError when the list stands there but cannot be read.
    static ActionListWrite Plan(const std::u16string& gameFolder, const ScriptChoices& choices,
                                std::optional<TextEncoding> labels);
    // Makes gfx/shell when it is missing, makes the list writable, writes it. Throws FileError.
    void Write() const;

private:
    std::u16string folder_;
    std::u16string path_;
    std::string list_;
    bool present_ = false;
};

}  // namespace tavrik
