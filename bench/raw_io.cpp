#include "raw_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace tavrik::bench {
namespace {

// Reads errno, so call it straight after the failed call, before anything else can change it.
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

int OpenTemporary(const std::string& target, std::string& temp) {
    // mkostemp overwrites the X's in place, so temp then holds the real name that Commit renames.
    temp = target + ".raw-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail("mkostemp");
    return fd;
}

// fsync, close, rename over the target, fsync of the folder: the end of every durable replace.
void Commit(int fd, const std::string& temp, const std::string& target) {
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        Fail("fsync");
    if (::rename(temp.c_str(), target.c_str()) != 0)
        Fail("rename");
    std::string folder = target.substr(0, target.find_last_of('/'));
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0)
        Fail("fsync folder");
}

}  // namespace

size_t RawRead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        Fail("open");
    auto size = static_cast<size_t>(info.st_size);
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    size_t done = 0;
    for (;;) {
        // For 10 bytes the first read can return 10; the next asks for the one spare byte and gets
        // 0, the end.
        ssize_t got = ::read(fd, buffer.get() + done, size + 1 - done);
        if (got < 0)
            Fail("read");
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done;
}

size_t RawStreamRead(const std::string& path) {
    static std::unique_ptr<char[]> buffer(new char[size_t{1} << 18]);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("open");
    size_t done = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer.get(), size_t{1} << 18);
        if (got < 0)
            Fail("read");
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done;
}

void RawDurableReplace(const std::string& path, std::string_view bytes) {
    std::string temp;
    int fd = OpenTemporary(path, temp);
    while (!bytes.empty()) {
        // write may take only part of the bytes; the loop goes on with the rest.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0)
            Fail("write");
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    Commit(fd, temp, path);
}

void RawDurableCopy(const std::string& from, const std::string& to) {
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        Fail("open");
    std::string temp;
    int fd = OpenTemporary(to, temp);
    for (;;) {
        // Null offsets make both files' own positions advance, so each call, of at most 1 GiB,
        // continues the last.
        ssize_t copied = ::copy_file_range(source, nullptr, fd, nullptr, 1 << 30, 0);
        if (copied < 0)
            Fail("copy_file_range");
        if (copied == 0)
            break;
    }
    ::close(source);
    Commit(fd, temp, to);
}

}  // namespace tavrik::bench
