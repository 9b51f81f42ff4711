// The tavrik program: copied into the game's cstrike folder, it works on the folder that holds
// it, whatever the working directory (on Linux also on a folder named on its command line).

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "command_line.h"
#include "form1.h"
#include "message_boxes.h"
#include "single_copy.h"
#include "window_look.h"

namespace {

// True while a window other than the main one is on screen: the chooser, which outlives it.
bool AnotherWindowOpen(const QWidget& mainWindow) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](const QWidget* window) {
        return window != &mainWindow && window->isVisible();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (tavrik::ui::PrintedUsage(argc, argv))
        return 0;
    QApplication app(argc, argv);
    const std::optional<tavrik::ui::RunFolder> gameFolder = tavrik::ui::GameFolderOfRun(argc, argv);
    if (!gameFolder)
        return 2;
    tavrik::ui::ApplyWindowLook(app);
    tavrik::ui::QtMessageBoxes messages;
    // A copy already open in this game folder has come to the front instead.
    tavrik::ui::SingleCopy copy(gameFolder->path);
    if (copy.AnotherRuns())
        return 0;

    // An owner that is never shown keeps the main window out of the task bar. An owned window is
    // no primary window for Qt, so its close would never end the program by itself: it ends here,
    // unless the chooser is open, which ends the program when it closes in turn.
    QWidget owner;
    tavrik::ui::Form1 window(gameFolder->path, messages, &owner);
    QObject::connect(&window, &tavrik::ui::Form1::Closed, &app, [&window] {
        if (!AnotherWindowOpen(window))
            QCoreApplication::quit();
    });
    if (!window.Load(gameFolder->named ? tavrik::ui::FolderGiven::OnCommandLine
                                       : tavrik::ui::FolderGiven::ByProgramPlace))
        return 0;
    window.show();
    return app.exec();
}
