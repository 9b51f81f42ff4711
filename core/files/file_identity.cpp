#include "files/file_identity.h"

#include "platform/platform.h"

namespace tavrik {

std::optional<FileIdentity> IdentityOf(const std::u16string& path) noexcept {
    std::optional<platform::FileIdentity> identity = platform::IdentityOf(path);
    if (!identity)
        return std::nullopt;
    return FileIdentity{identity->volume, identity->index};
}

}  // namespace tavrik
