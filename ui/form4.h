#pragma once
#include <QWidget>
#include <string>

namespace tavrik::ui {

class MessageBoxes;

// Chooser between hl.exe and cstrike.exe.
class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4(const std::u16string& gameFolder, MessageBoxes& messages);
};

}  // namespace tavrik::ui
