#pragma once
#include <QWidget>

namespace tavrik::ui {

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();
};

}  // namespace tavrik::ui
