#pragma once
// What the files of this folder share: errors, file descriptors, the path bytes and the one way to
// open a file for reading. The folder is the platform layer for Linux: beside POSIX it uses
// calls only Linux has (/proc/self/exe, O_TMPFILE, linkat with AT_EMPTY_PATH, copy_file_range,
// sendfile, pipe2); another POSIX system would need its own versions of those.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tavrik::platform::posix {

[[nodiscard]] inline std::error_code LastError() {
    return {errno, std::generic_category()};
}

[[nodiscard]] inline std::error_code Errc(std::errc code) {
    return std::make_error_code(code);
}

// A path as the system holds it (bytes) as our UTF-16 text: strict UTF-8, and every byte outside
// a valid sequence as U+DC00 + byte, so nothing is lost.
std::u16string FromNative(std::string_view bytes);

// The bytes FromNative came from. Nothing for a NUL (it would cut the path short) or a lone
// surrogate that FromNative never makes.
std::optional<std::string> ToNative(std::u16string_view text);

// The stat of the file or folder at path, links followed.
[[nodiscard]] inline std::error_code StatPath(const std::u16string& path, struct stat& info) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    if (::stat(native->c_str(), &info) != 0)
        return LastError();
    return {};
}

// The folder part of a path: "." for a bare name, "/" for a file in the root.
inline std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // Hands the descriptor over to the caller, who closes it.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // False, with errno set, when close itself reports an error (a delayed write error).
    bool Close() {
        if (fd_ < 0)
            return true;
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens the file at path for reading, which must be a regular file (links followed), and gives
// its fstat. O_NONBLOCK: a FIFO in place of a game file must not block the open. A folder gives
// is_a_directory (Linux opens one for reading), anything else Refusal::NotARegularFile.
[[nodiscard]] std::error_code OpenRegularFile(const std::u16string& path, Fd& file,
                                              struct stat& info);

}  // namespace tavrik::platform::posix
