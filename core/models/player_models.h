#pragma once
// The eight player models of the game and the swap that makes all four models of one team look
// like one chosen model, keeping a backup of every model as it was first found.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tavrik {

// By model index: 0-3 the terrorists, 4-7 the counter-terrorists, in the game's own order.
inline constexpr std::array<std::u16string_view, 8> PlayerModels{
    u"arctic", u"guerilla", u"leet", u"terror", u"gign", u"gsg9", u"sas", u"urban"};

// The index that restores every model from its backup instead of swapping.
inline constexpr std::int16_t kRestoreModels = 8;

// gameFolder + "/models/player/<name>/<name>.mdl", and the backup beside it with ".bak".
std::u16string ModelFile(std::u16string_view gameFolder, std::u16string_view name);
std::u16string BackupFile(std::u16string_view gameFolder, std::u16string_view name);

// Makes any missing backup from its model file, then swaps the chosen team (index 0-7) to copies
// of the chosen model's backup, or restores every model from its own backup (index 8); any
// other index makes the backups only. A failure does not stop the other models; a model whose
// backup could not be made is left as it is. Returns every failed copy (FileAction::Copy; the
// target kept what it held before), in the order they happened.
std::vector<FileError> ChangeSkin(const std::u16string& gameFolder, std::int16_t index);

}  // namespace tavrik
