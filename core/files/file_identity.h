#pragma once
// Which file or folder a path leads to, whatever name leads there: links, another drive letter
// for the same folder, another case of the name on Windows.

#include <cstdint>
#include <optional>
#include <string>

namespace tavrik {

// The volume and the number of the file on it: the device and inode on Linux, the volume serial
// number and file index on Windows. Equal identities are one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Links followed; nothing when the path leads nowhere that can be looked at. Never throws.
std::optional<FileIdentity> IdentityOf(const std::u16string& path) noexcept;

}  // namespace tavrik
