#pragma once
// The save of the script editor: tavrik.cfg, then autoexec.cfg, then gfx/shell/kb_act.lst.

#include <string>

#include "files/game_identity.h"
#include "scripts/script_choices.h"

namespace tavrik {

// Writes the three files in that order, each replaced whole and atomically. autoexec.cfg keeps
// the player's lines and gains "exec tavrik.cfg" only when no line runs the script file yet;
// the action list keeps the entries of the existing one that the tool does not write itself.
// Stops at the first file that cannot be written and throws its FileError (Write, that file's
// path): the files before it stay written and the failed one keeps its old content. Throws,
// before writing anything, std::out_of_range on a buy choice outside its category and
// FileError (Read) when an existing autoexec.cfg or action list cannot be read. Written for the
// game: the buy commands its version runs (BuyBody), the tool's labels in the action list in the
// encoding its build's menu reads (ActionListEncoding); for an unknown build the list keeps the
// encoding of its non-ASCII labels (LabelEncoding).
void SaveScripts(const std::u16string& gameFolder, const ScriptChoices& choices,
                 const GameIdentity& game = {});

}  // namespace tavrik
