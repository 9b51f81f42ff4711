#pragma once
#include <QWidget>
#include <string>

#include "launch/launcher.h"

class QLabel;
class QPushButton;

namespace tavrik::ui {

class MessageBoxes;

// Chooser between hl.exe and cstrike.exe, for a game root that holds both. A top-level window
// of its own that deletes itself when closed; the message boxes must outlive it.
class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4(const std::u16string& gameFolder, MessageBoxes& messages);

private:
    void Start(WindowsGame game);

    std::u16string gameFolder_;
    MessageBoxes& messages_;

    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
};

}  // namespace tavrik::ui
