#pragma once
// What the script editor hands to a save: the slot table and the four toggles.

#include <string>
#include <string_view>

#include "files/game_identity.h"
#include "scripts/slot_table.h"

namespace tavrik {

struct ScriptChoices {
    SlotTable slots{};
    bool duckJump = true;
    bool fps = true;
    bool walkRun = true;
    bool crosshair = true;
};

// A slot gets aliases and an action-list entry only when its row is enabled and it buys
// something.
inline bool IsActiveSlot(const SlotRow& row) {
    if (row[kEnabledColumn] == 0)
        return false;
    for (int column = 1; column < kSlotColumns; ++column)
        if (row[column] != 0)
            return true;
    return false;
}

// What the editor opens with, for the game (its version sells the items a slot may hold): the slots
// of the script file's state lines (or the defaults), and each toggle on exactly when the file
// defines the alias a key is bound to
// ("+cjump", "fps", "walk_t", "cross"), so a toggle switched off stays off. With no script file, or
// one that cannot be read, the default slots and all four toggles on. Never reports anything. Read
// in one pass a block at a time, in little memory whatever the file's size.
ScriptChoices LoadScriptChoices(const std::u16string& gameFolder, const GameIdentity& game);

}  // namespace tavrik
