#include "files/file_identity.h"

#include "platform/platform.h"

namespace tavrik {

std::optional<FileIdentity> IdentityOf(const std::u16string& path) noexcept {
    platform::FileIdentity identity;
    if (platform::IdentifyFile(path, identity))
        return std::nullopt;
    return FileIdentity{identity.volume, identity.file};
}

}  // namespace tavrik
