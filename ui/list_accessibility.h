#pragma once
// What screen readers are told of a drop-down list: the name the window gave it, the chosen
// item as its value and its text.

namespace tavrik::ui {

// Qt's own description of a drop-down list names it by its chosen item on Linux, whatever name
// the window gave it ("无" for 28 of the editor's lists); from here on every list that cannot be
// typed into is named by its accessible name on every system, as Windows does already. Call
// once, after the QApplication is made.
void NameListsByTheirNames();

}  // namespace tavrik::ui
