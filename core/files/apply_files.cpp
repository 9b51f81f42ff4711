#include "files/apply_files.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "files/file_identity.h"
#include "files/to_platform.h"
#include "platform/platform.h"

namespace tavrik {

bool SameFile(const std::u16string& first, const std::u16string& second) noexcept {
    const std::optional<FileIdentity> one = IdentityOf(first);
    return one && one == IdentityOf(second);
}

void CheckReplaceable(const std::u16string& path, Attributes attributes) {
    if (std::error_code error = platform::CheckReplaceable(path, PlatformReset(attributes)))
        throw FileError(FileAction::Write, path, error);
}

void ClearLeftovers(const std::u16string& path) noexcept {
    platform::RemoveLeftovers(path);
}

bool ApplyFiles::Take(const std::u16string& path) {
    platform::FileIdentity identity;
    if (std::error_code error = platform::IdentifyFile(path, identity))
        throw FileError(FileAction::Read, path, error);
    for (File& file : files_) {
        if (file.volume != identity.volume || file.index != identity.file)
            continue;
        if (file.path != path && std::find(file.otherNames.begin(), file.otherNames.end(), path) ==
                                     file.otherNames.end())
            file.otherNames.push_back(path);
        return false;
    }
    File file;
    file.path = path;
    file.volume = identity.volume;
    file.index = identity.file;
    files_.push_back(std::move(file));
    return true;
}

ApplyFiles::File* ApplyFiles::Find(const std::u16string& path) {
    for (File& file : files_)
        if (file.path == path)
            return &file;
    return nullptr;
}

void ApplyFiles::WillWrite(const std::u16string& path, Attributes attributes) {
    File* file = Find(path);
    if (file == nullptr) {
        Take(path);
        file = &files_.back();
    }
    file->written = true;
    file->attributes = attributes;
}

void ApplyFiles::CheckWritable() const {
    for (const File& file : files_) {
        if (!file.written)
            continue;
        CheckReplaceable(file.path, file.attributes);
        for (const std::u16string& name : file.otherNames)
            CheckReplaceable(name, file.attributes);
    }
}

void ApplyFiles::Rejoin() const {
    for (const File& file : files_) {
        if (!file.written)
            continue;
        for (const std::u16string& name : file.otherNames)
            if (!SameFile(name, file.path))
                if (std::error_code error = platform::LinkOver(file.path, name))
                    throw FileError(FileAction::Write, name, error);
    }
}

bool ApplyFiles::Writes(const std::u16string& path) const {
    for (const File& file : files_)
        if (file.written &&
            (file.path == path || std::find(file.otherNames.begin(), file.otherNames.end(), path) !=
                                      file.otherNames.end()))
            return true;
    return false;
}

}  // namespace tavrik
