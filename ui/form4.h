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

    std::u16string m_gameFolder;
    MessageBoxes& m_messages;

    QLabel* m_question;
    QPushButton* m_hl;
    QPushButton* m_cstrike;
};

}  // namespace tavrik::ui
