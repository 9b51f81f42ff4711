#pragma once
// What every window of the program sets up the same way: its designer name and caption, its
// frame and client size in twips, the program's icon, where it first appears, and that Esc
// never closes it (no button of the program answers Esc; only a focused one answers Enter).

#include <QIcon>
#include <QString>

class QWidget;

namespace tavrik::ui {

enum class WindowFrame {
    FixedDialog,  // title bar with a close box, no minimize or maximize box, not resizable
    Resizable,    // a normal window with minimize, maximize and close boxes
};

enum class FirstPlace {
    ScreenCentre,  // centred on the screen when first shown
    OwnerCentre,   // centred on the owner, as Qt places a dialog with a parent
    System,        // where the window system puts it
};

struct WindowSetup {
    const char* name;
    QString title;
    WindowFrame frame;
    int widthTwips;  // client area
    int heightTwips;
    FirstPlace place;
};

void SetUpWindow(QWidget& window, const WindowSetup& setup);

// The icon drawn for Tavrik, linked into the program as a resource.
QIcon ProgramIcon();

}  // namespace tavrik::ui
