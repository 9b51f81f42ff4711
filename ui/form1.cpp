#include "form1.h"

namespace tavrik::ui {

Form1::Form1() {}

}  // namespace tavrik::ui
