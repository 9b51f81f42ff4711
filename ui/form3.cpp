#include "form3.h"

namespace tavrik::ui {

Form3::Form3(const std::u16string&, MessageBoxes&, QWidget* parent) : QDialog(parent) {}

}  // namespace tavrik::ui
