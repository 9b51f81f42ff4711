#pragma once
// The script file tavrik.cfg: the state lines, then the console aliases the game runs.

#include <string>

#include "scripts/script_choices.h"

namespace tavrik {

// The buy commands of an active slot's "+kb" alias: the command strings of its five choices,
// then "mcancel;". Throws std::out_of_range on an index outside its category.
std::u16string BuyBody(const SlotRow& row);

// The whole text of the script file, every line ended by CR LF; the whole-file write adds the
// final empty line.
std::u16string ScriptFileText(const ScriptChoices& choices);

}  // namespace tavrik
