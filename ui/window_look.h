#pragma once
// The look shared by all windows: a classic Windows dialog with the Chinese UI font.

class QApplication;

namespace tavrik::ui {

// Font "宋体" 9 point where it exists, else a CJK font of the same letter widths (first the one
// linked into the program, where it has one); the classic Windows style on platforms whose
// native style looks otherwise; drop-down lists that show a long item shortened with an
// ellipsis, never cut, and that screen readers know by their names.
void ApplyWindowLook(QApplication& app);

}  // namespace tavrik::ui
