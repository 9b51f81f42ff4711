#pragma once
// What the script editor hands to a save: the slot table and the four toggles.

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

}  // namespace tavrik
