#pragma once
// The save of the script editor: tavrik.cfg, then autoexec.cfg, then gfx/shell/kb_act.lst.

#include <string>

#include "scripts/script_choices.h"

namespace tavrik {

// Writes the three files in that order, each replaced whole and atomically. Stops at the first
// file that cannot be written and throws its FileError (Write, that file's path): the files
// before it stay written and the failed one keeps its old content. Throws std::out_of_range,
// before writing anything, on a buy choice outside its category.
void SaveScripts(const std::u16string& gameFolder, const ScriptChoices& choices);

}  // namespace tavrik
