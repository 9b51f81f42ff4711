#include "form2.h"

namespace tavrik::ui {

Form2::Form2(QWidget* parent) : QDialog(parent) {}

}  // namespace tavrik::ui
