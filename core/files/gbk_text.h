#pragma once
// Text as the game's files hold it: GBK (code page 936) bytes.

#include <string>
#include <string_view>

namespace tavrik {

// Decodes GBK; a byte that does not start a valid character becomes U+FFFD, so a line written
// by another tool in another encoding still reads (its owned-key prefix is ASCII either way).
std::u16string DecodeGbkLossy(std::string_view bytes);

// Encodes to GBK; throws UnencodableText on a character GBK cannot represent.
std::string EncodeGbkStrict(std::u16string_view text);

}  // namespace tavrik
