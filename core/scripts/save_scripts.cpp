#include "scripts/save_scripts.h"

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "scripts/action_list.h"
#include "scripts/autoexec_hook.h"
#include "scripts/script_file.h"

namespace tavrik {

void SaveScripts(const std::u16string& gameFolder, const ScriptChoices& choices,
                 const GameIdentity& game) {
    // Everything is made, and every file read through, before any file changes: a bad choice, or
    // an autoexec.cfg or action list that cannot be read and so could not be kept, stops the save
    // untouched. Both are read again, a block at a time, as they are written.
    const std::u16string scriptText = ScriptFileText(choices, game.version);
    const AutoexecHook hook = AutoexecHook::Plan(gameFolder);
    const ActionListWrite actionList =
        ActionListWrite::Plan(gameFolder, choices, ActionListEncoding(game.build));

    // Not made writable first: a script file the player locked stays as it is.
    WriteWholeFile(FilePath(gameFolder, kScriptFile), scriptText);
    hook.Write();
    actionList.Write();
}

}  // namespace tavrik
