#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace tavrik::platform {

// Both reads of a whole file or of its start, once for every system, over its FileReader.
std::error_code ReadFileStart(const std::u16string& path, size_t limit,
                              std::string& bytes) noexcept {
    // Memory runs out in the buffer, or in the path before it: either way a read failure, and
    // the memory is given back before the message is made.
    auto fail = [&](std::error_code error) {
        std::string().swap(bytes);
        return error;
    };
    try {
        bytes.clear();
        FileReader file;
        if (std::error_code error = file.Open(path))
            return error;
        // One buffer of the file's size, read in as few calls as the system allows; a file
        // that grows meanwhile is read to its new end.
        bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(file.Size(), limit)));
        size_t done = 0;
        for (;;) {
            if (done == bytes.size()) {
                if (done >= limit)
                    break;
                bytes.resize(std::min(limit, done + 65536));
            }
            size_t got = 0;
            if (std::error_code error = file.Read(bytes.data() + done, bytes.size() - done, got))
                return fail(error);
            if (got == 0)
                break;
            done += got;
        }
        bytes.resize(done);
        return {};
    } catch (const std::bad_alloc&) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::length_error&) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
}

std::error_code ReadFileBytes(const std::u16string& path, std::string& bytes) noexcept {
    return ReadFileStart(path, SIZE_MAX, bytes);
}

}  // namespace tavrik::platform
