#include "form4.h"

namespace tavrik::ui {

Form4::Form4(const std::u16string&, MessageBoxes&) {}

}  // namespace tavrik::ui
