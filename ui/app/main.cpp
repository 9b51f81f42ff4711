// The tavrik program: copied into the game's cstrike folder, it works on the folder that holds
// it, whatever the working directory.

#include <QApplication>
#include <QWidget>

#include "form1.h"
#include "message_boxes.h"
#include "platform/platform.h"
#include "window_look.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    tavrik::ui::QtMessageBoxes messages;

    // An owner that is never shown keeps the main window out of the task bar.
    QWidget owner;
    tavrik::ui::Form1 window(tavrik::platform::ProgramFolder(), messages, &owner);
    if (!window.Load())
        return 0;
    window.ShowCentred();
    return app.exec();
}
