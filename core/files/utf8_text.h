#pragma once
// UTF-8, which Xash3D-based builds and other tools write into config.cfg instead of GBK.

#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// Decodes strict UTF-8: nothing for a malformed sequence, an overlong form, a surrogate or a
// value beyond U+10FFFF, so that GBK bytes are not taken for UTF-8 by accident.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// True when the bytes hold at least one non-ASCII byte and are valid UTF-8 as a whole.
bool IsNonAsciiUtf8(std::string_view bytes);

// Encodes to UTF-8; throws UnencodableText on an unpaired surrogate.
std::string EncodeUtf8Strict(std::u16string_view text);

}  // namespace tavrik
