#include "start_game.h"

namespace tavrik::ui {

void StartGame(const std::u16string&, MessageBoxes&, QWidget*) {}

}  // namespace tavrik::ui
