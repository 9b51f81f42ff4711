#include "scripts/save_scripts.h"

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "scripts/action_list.h"
#include "scripts/autoexec_hook.h"
#include "scripts/script_file.h"

namespace tavrik {

void SaveScripts(const std::u16string& gameFolder, const ScriptChoices& choices,
                 TextEncoding labels) {
    const std::u16string autoexec = FilePath(gameFolder, kAutoexecFile);
    const std::u16string actionList = FilePath(gameFolder, kActionListFile);

    // Everything is made before any file changes: a bad choice, or an autoexec.cfg or action
    // list whose lines cannot be read and so could not be kept, stops the save untouched.
    const std::u16string scriptText = ScriptFileText(choices);
    const std::optional<std::string> autoexecBytes = HookedAutoexec(ReadFileIfPresent(autoexec));
    const std::string actionListBytes =
        ActionListBytes(choices, ReadFileIfPresent(actionList).value_or(std::string()), labels);

    // Not made writable first: a script file the player locked stays as it is.
    WriteWholeFile(FilePath(gameFolder, kScriptFile), scriptText);

    if (autoexecBytes)
        ReplaceFileBytes(autoexec, *autoexecBytes, Attributes::ResetToNormal);

    // A stripped-down install may lack gfx/shell; the game reads the list from there anyway.
    MakeFoldersFor(FilePath(gameFolder, kActionListFolder), actionList);
    WriteWholeFileBytes(actionList, actionListBytes, Attributes::ResetToNormal);
}

}  // namespace tavrik
