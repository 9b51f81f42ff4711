#pragma once
#include <QWidget>

#include "launch/launcher.h"

class QLabel;
class QPushButton;

namespace tavrik::ui {

// Chooser between hl.exe and cstrike.exe, for a game root that holds both. A top-level window
// of its own that deletes itself when closed. It only reports the choice, then closes: whoever
// opened it starts the game (StartFoundGame).
class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4();

Q_SIGNALS:
    // A button was clicked; the chooser closes right after.
    void GameChosen(tavrik::WindowsGame game);

private:
    void Choose(WindowsGame game);

    QLabel* question_;
    QPushButton* hl_;
    QPushButton* cstrike_;
};

}  // namespace tavrik::ui
