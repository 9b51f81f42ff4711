#pragma once
#include <QDialog>
#include <string>

namespace tavrik::ui {

class MessageBoxes;

// Script editor.
class Form3 : public QDialog {
    Q_OBJECT
public:
    Form3(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent);
};

}  // namespace tavrik::ui
