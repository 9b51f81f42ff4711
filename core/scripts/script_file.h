#pragma once
// The script file tavrik.cfg, GBK with CR LF, in this order:
//   1. seven state lines, "// e p s a g q", the slot table the editor reopens with
//      (StateLinesText and ParseStateLines, scripts/slot_table.h);
//   2. alias mcancel and alias xcancel, which close the buy menus;
//   3. for each active slot (IsActiveSlot), alias +kbN with its BuyBody and alias -kbN;
//   4. for each toggle that is on, its aliases (scripts/toggles.h);
//   5. the empty line the whole-file write adds.
// Written here; read back, state lines and toggles, by LoadScriptChoices
// (scripts/script_choices.h).

#include <string>

#include "scripts/script_choices.h"

namespace tavrik {

// The buy commands of an active slot's "+kb" alias in a game of the version: the command
// strings of its five choices, then "mcancel;". Throws std::out_of_range on an index outside
// the choices the version sells.
std::u16string BuyBody(const SlotRow& row, GameVersion version);

// The whole text of the script file for the choices in a game of the version, every line ended
// by CR LF; the whole-file write adds the final empty line.
std::u16string ScriptFileText(const ScriptChoices& choices,
                              GameVersion version = GameVersion::Older);

}  // namespace tavrik
