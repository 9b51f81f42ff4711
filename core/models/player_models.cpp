#include "models/player_models.h"

#include "files/game_folder.h"
#include "files/text_file.h"

namespace tavrik {
namespace {

std::u16string ModelPath(std::u16string_view gameFolder, std::u16string_view name,
                         std::u16string_view extension) {
    std::u16string relative(u"/models/player/");
    relative += name;
    relative += u'/';
    relative += name;
    relative += extension;
    return FilePath(gameFolder, relative);
}

}  // namespace

std::u16string ModelFile(std::u16string_view gameFolder, std::u16string_view name) {
    return ModelPath(gameFolder, name, u".mdl");
}

std::u16string BackupFile(std::u16string_view gameFolder, std::u16string_view name) {
    return ModelPath(gameFolder, name, u".bak");
}

std::vector<FileError> ChangeSkin(const std::u16string& gameFolder, std::int16_t index) {
    std::vector<FileError> failures;
    auto copy = [&](const std::u16string& from, const std::u16string& to) {
        // The game may be loading a model while we write it, so the target is replaced in one
        // step: it holds either its old bytes or all of the new ones, never nothing.
        try {
            CopyFileReplacing(from, to);
        } catch (const FileError& failure) {
            failures.push_back(failure);
        }
    };

    // A backup is the model as first found; once there it is only ever read.
    std::array<bool, PlayerModels.size()> backedUp{};
    for (size_t k = 0; k < PlayerModels.size(); ++k) {
        std::u16string backup = BackupFile(gameFolder, PlayerModels[k]);
        // A backup that is there but cannot be read right now (held by another program, no
        // read permission) is still the only copy of the model as first found.
        if (FileExists(backup) || FileExistsReadableOrNot(backup)) {
            backedUp[k] = true;
            continue;
        }
        size_t before = failures.size();
        copy(ModelFile(gameFolder, PlayerModels[k]), backup);
        backedUp[k] = failures.size() == before;
    }

    // Without its backup a model could never be brought back, so it is not overwritten.
    auto replaceFromBackup = [&](size_t target, size_t source) {
        if (!backedUp[target])
            return;
        copy(BackupFile(gameFolder, PlayerModels[source]),
             ModelFile(gameFolder, PlayerModels[target]));
    };

    for (const ModelTeam& team : {kTerrorists, kCounterTerrorists}) {
        if (!team.Holds(index))
            continue;
        for (int place = 0; place < ModelTeam::kSize; ++place)
            replaceFromBackup(static_cast<size_t>(team.Model(place)), static_cast<size_t>(index));
    }
    if (index == kRestoreModels) {
        for (size_t k = 0; k < PlayerModels.size(); ++k)
            replaceFromBackup(k, k);
    }
    return failures;
}

}  // namespace tavrik
