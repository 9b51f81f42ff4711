#pragma once
// Shared pieces of the script writer tests: the choices the cases start from, and a splitter
// for the texts the writers build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/script_choices.h"
#include "scripts/slot_table.h"

namespace tavrik::test {

// The lines of a text, checking that every line ends in CR LF.
inline std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return lines;
}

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
