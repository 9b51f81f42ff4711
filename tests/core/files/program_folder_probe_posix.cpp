// Started by the tests from a folder of their choosing: prints what GameFolder() says there,
// as UTF-16LE bytes on its standard output.

#include <cstdio>
#include <string>

#include "files/game_folder.h"

int main() {
    std::u16string folder = tavrik::GameFolder();
    std::string bytes;
    for (char16_t c : folder) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
