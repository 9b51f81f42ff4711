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

// The models of one team: indexes first to first + 3 of PlayerModels.
struct ModelTeam {
    std::int16_t first;
    static constexpr std::int16_t kSize = 4;
    constexpr bool Holds(std::int16_t index) const {
        return index >= first && index < first + kSize;
    }
    // The model index of the team's model at this place in its list.
    constexpr std::int16_t Model(int place) const {
        return static_cast<std::int16_t>(first + place);
    }
};
inline constexpr ModelTeam kTerrorists{0};
inline constexpr ModelTeam kCounterTerrorists{4};

// The index that restores every model from its backup instead of swapping.
inline constexpr std::int16_t kRestoreModels = 8;

// gameFolder + "/models/player/<name>/<name>.mdl", and the backup beside it with ".bak".
std::u16string ModelFile(std::u16string_view gameFolder, std::u16string_view name);
std::u16string BackupFile(std::u16string_view gameFolder, std::u16string_view name);

// Makes any missing backup from its model file, then swaps the team of the chosen model (index
// 0-7) to copies of its backup, or restores every model from its own backup (kRestoreModels); any
// other index makes the backups only. A failure does not stop the other models; a model whose
// backup could not be made is left as it is. Returns every failed copy (FileAction::Copy; the
// target kept what it held before), in the order they happened.
std::vector<FileError> ChangeSkin(const std::u16string& gameFolder, std::int16_t index);

}  // namespace tavrik
