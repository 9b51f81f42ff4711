#pragma once
// The files layer's choices as the platform layer takes them. For the files layer's own sources
// only: it includes platform.h, which no other layer may.

#include "files/text_file.h"
#include "platform/platform.h"

namespace tavrik {

inline platform::AttributeReset PlatformReset(Attributes attributes) {
    return attributes == Attributes::ResetToNormal ? platform::AttributeReset::ToNormal
                                                   : platform::AttributeReset::None;
}

}  // namespace tavrik
