#pragma once
// A temporary game folder for the window tests that start the stand-in game, and a look for
// the chooser window among the open windows.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_game_run.h"
#include "files/game_folder.h"
#include "form4.h"
#include "temp_folder.h"

namespace tavrik::ui::test {

inline std::filesystem::path RootOf(const tavrik::test::TempFolder& folder) {
    return std::filesystem::path(*GameRoot(folder.path()));
}

// The chooser, if one is open.
inline Form4* OpenChooser() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* chooser = qobject_cast<Form4*>(window); chooser && chooser->isVisible())
            return chooser;
    return nullptr;
}

// Windows that closed with WA_DeleteOnClose are deleted later; let that happen now.
inline void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Long enough for a started stand-in to have written its log; used where nothing may start.
inline void WaitForAStrayStart() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace tavrik::ui::test
