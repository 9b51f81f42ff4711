#pragma once
// The game's key-binding action list gfx/shell/kb_act.lst: the entries its controls menu
// offers for binding, the new aliases first, then the game's standard commands.

#include <string>

#include "scripts/script_choices.h"

namespace tavrik {

// The display texts of the slot's non-zero choices, primary to equipment, joined by "+".
// Throws std::out_of_range on an index outside its category.
std::u16string SlotDescription(const SlotRow& row);

// The whole text of the action list, every entry ended by CR LF; the whole-file write adds the
// final empty line.
std::u16string ActionListText(const ScriptChoices& choices);

}  // namespace tavrik
