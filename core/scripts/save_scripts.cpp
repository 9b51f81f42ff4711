#include "scripts/save_scripts.h"

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "scripts/action_list.h"
#include "scripts/script_file.h"

namespace tavrik {

void SaveScripts(const std::u16string& gameFolder, const ScriptChoices& choices) {
    // Both texts first, so that a bad choice stops the save before any file changes.
    const std::u16string scriptText = ScriptFileText(choices);
    const std::u16string actionListText = ActionListText(choices);

    // Not made writable first: a script file the player locked stays as it is.
    WriteWholeFile(FilePath(gameFolder, kScriptFile), scriptText);

    // autoexec.cfg may hold the player's own commands; the game needs only ours.
    const std::u16string autoexec = FilePath(gameFolder, kAutoexecFile);
    if (FileExists(autoexec))
        ResetAttributes(autoexec);
    WriteWholeFile(autoexec, u"exec tavrik.cfg");

    // A stripped-down install may lack gfx/shell; the game reads the list from there anyway.
    const std::u16string actionList = FilePath(gameFolder, kActionListFile);
    if (std::error_code error = platform::MakeFolders(FilePath(gameFolder, kActionListFolder)))
        throw FileError(FileAction::Write, actionList, error);
    if (FileExists(actionList))
        ResetAttributes(actionList);
    WriteWholeFile(actionList, actionListText);
}

}  // namespace tavrik
