#pragma once
// Shared pieces of the script writer tests: the choices the cases start from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/script_choices.h"
#include "scripts/slot_table.h"
#include "text_checks.h"

namespace tavrik::test {

// The default choices with every row unticked and every toggle off.
inline ScriptChoices NoSlotsNoToggles() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    for (SlotRow& row : choices.slots)
        row[kEnabledColumn] = 0;
    choices.duckJump = choices.fps = choices.walkRun = choices.crosshair = false;
    return choices;
}

// Only one row set, to the values given.
inline ScriptChoices OnlyRow(int row, SlotRow values) {
    ScriptChoices choices = NoSlotsNoToggles();
    choices.slots[row] = values;
    return choices;
}

}  // namespace tavrik::test
