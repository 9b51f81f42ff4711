#pragma once
// The CJK font linked into the program (on Linux), which the windows draw with whatever fonts
// the system has.

#include <QStringList>

namespace tavrik::ui {

// The family of the linked font, loaded into the application's font database on the first
// call; empty in a program without one (Windows, which has SimSun). Needs the QApplication.
QStringList LinkedFontFamilies();

}  // namespace tavrik::ui
