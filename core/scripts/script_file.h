#pragma once
// The script file tavrik.cfg: the state lines, then the console aliases the game runs.

#include <string>

#include "scripts/script_choices.h"

namespace tavrik {

// The buy commands of an active slot's "+kb" alias in a game of the version: the command
// strings of its five choices, then "mcancel;". Throws std::out_of_range on an index outside
// the choices the version sells.
std::u16string BuyBody(const SlotRow& row, GameVersion version);

// The whole text of the script file for the choices' game version, every line ended by CR LF;
// the whole-file write adds the final empty line.
std::u16string ScriptFileText(const ScriptChoices& choices);

}  // namespace tavrik
