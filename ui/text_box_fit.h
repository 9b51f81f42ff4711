#pragma once
// One-line text boxes laid out for SimSun, whose lines are 12 pixels high, in a font with taller
// lines.

class QLineEdit;

namespace tavrik::ui {

// A CJK font such as Noto CJK has lines of 17 pixels at the same size, and a box of 18 pixels
// centres that line in its 12 pixels of room: the bottom of every line is cut off (underscores
// vanish, "g" and "y" lose their tails). Where the line is taller than the room, the text is
// placed by its ink instead, centred in the box inside the frame; where even the ink is taller,
// the font steps down until it fits. The box keeps its place, size and frame.
void FitTextToBox(QLineEdit& box);

}  // namespace tavrik::ui
