#pragma once
// A temporary game folder for the window tests that start the stand-in game, and a look for
// the chooser window among the open windows.

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_game_run.h"
#include "files/game_folder.h"
#include "form4.h"
#include "no_window_left_open.h"
#include "temp_folder.h"

namespace tavrik::ui::test {

// The chooser, if one is open.
inline Form4* OpenChooser() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* chooser = qobject_cast<Form4*>(window); chooser && chooser->isVisible())
            return chooser;
    return nullptr;
}

// Long enough for a started stand-in to have written its log; used where nothing may start.
inline void WaitForAStrayStart() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace tavrik::ui::test
