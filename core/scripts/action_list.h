#pragma once
// The game's key-binding action list gfx/shell/kb_act.lst: the entries its controls menu
// offers for binding, the new aliases first, then the game's standard commands.

#include <string>
#include <string_view>
#include <vector>

#include "files/game_build.h"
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

// The lines of an existing list that a save keeps, as their bytes and in their order: all but
// blank lines and the entries of the tool's own commands. These are the game's entries the
// tool does not know (+voicerecord, autobuy, ...) and the player's own.
std::vector<std::string> CarriedActionEntries(std::string_view existing);

// The bytes of the list a save writes over the existing one: the tool's list in the encoding
// the game build's menu reads (GBK, or UTF-8 for Xash3D), then the carried entries as their
// bytes, each ended by CR LF; the whole-file write adds the final empty line.
std::string ActionListBytes(const ScriptChoices& choices, std::string_view existing,
                            TextEncoding labels = TextEncoding::Gbk);

}  // namespace tavrik
