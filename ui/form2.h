#pragma once
#include <QDialog>

namespace tavrik::ui {

// Help window.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent);
};

}  // namespace tavrik::ui
