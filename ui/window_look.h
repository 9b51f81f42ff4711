#pragma once
// The look shared by all windows: a classic Windows dialog with the Chinese UI font.

class QApplication;
class QWidget;

namespace tavrik::ui {

// Font "宋体" 9 point where it exists, else a CJK font of the same letter widths; the classic
// Windows style on platforms whose native style looks otherwise.
void ApplyWindowLook(QApplication& app);

// A fixed-size dialog frame: title bar with a close box, no minimize or maximize box.
void MakeFixedDialog(QWidget& window, int widthTwips, int heightTwips);

// The program's icon, drawn for Tavrik.
void SetProgramIcon(QWidget& window);

}  // namespace tavrik::ui
