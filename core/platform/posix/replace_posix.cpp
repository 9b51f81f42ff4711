// Replacing a file in one step on POSIX: the temporary file, its name, the move over the target,
// and what killed writers left behind.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_support.h"
#include "platform/test_seam.h"

namespace tavrik::platform {
namespace {

using posix::Errc;
using posix::Fd;
using posix::FolderOf;
using posix::LastError;
using posix::ToNative;
using testing::WriteStage;

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// Writes the bytes, in two halves when a test waits for the temporary file to hold half
// (halfway).
std::error_code WriteContent(int fd, std::string_view bytes, bool halfway) {
    if (std::error_code error = seam::TakeWriteFailure())
        return error;
    if (!halfway)
        return WriteAll(fd, bytes);
    if (std::error_code error = WriteAll(fd, bytes.substr(0, bytes.size() / 2)))
        return error;
    seam::Reached(WriteStage::HalfWritten);
    return WriteAll(fd, bytes.substr(bytes.size() / 2));
}

// One piece of a file written piece by piece; a test waiting for a half-written file stops in
// the first piece.
std::error_code WritePiece(int fd, std::string_view piece, bool& halfway) {
    if (!halfway)
        return WriteAll(fd, piece);
    halfway = false;
    if (std::error_code error = WriteAll(fd, piece.substr(0, piece.size() / 2)))
        return error;
    seam::Reached(WriteStage::HalfWritten);
    return WriteAll(fd, piece.substr(piece.size() / 2));
}

// The kernel copies the bytes without them passing through the program: copy_file_range, or
// sendfile where the file systems refuse it, or a fixed buffer where neither works. size is the
// source's size, for a test that waits for half of it.
std::error_code CopyContent(int from, int to, size_t size, bool halfway) {
    if (std::error_code error = seam::TakeWriteFailure())
        return error;
    constexpr size_t kChunk = size_t{1} << 30;
    size_t untilHalf = halfway ? size / 2 : SIZE_MAX;
    enum class Way { Range, Sendfile, Buffer } way = Way::Range;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (untilHalf == 0) {
            seam::Reached(WriteStage::HalfWritten);
            untilHalf = SIZE_MAX;
        }
        const size_t chunk = std::min(kChunk, untilHalf);
        ssize_t copied = 0;
        if (way == Way::Range) {
            copied = ::copy_file_range(from, nullptr, to, nullptr, chunk, 0);
        } else if (way == Way::Sendfile) {
            copied = ::sendfile(to, from, nullptr, chunk);
        } else {
            constexpr size_t kBuffer = 1 << 16;
            if (!buffer)
                buffer.reset(new char[kBuffer]);
            copied = ::read(from, buffer.get(), std::min(kBuffer, chunk));
            if (copied > 0) {
                std::string_view bytes(buffer.get(), static_cast<size_t>(copied));
                if (std::error_code error = WriteAll(to, bytes))
                    return error;
            }
        }
        if (copied > 0) {
            if (untilHalf != SIZE_MAX)
                untilHalf -= std::min(untilHalf, static_cast<size_t>(copied));
            continue;
        }
        if (copied == 0)
            return {};
        if (errno == EINTR)
            continue;
        bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                           errno == EINVAL || errno == ENOTSUP;
        if (!unsupported || way == Way::Buffer)
            return LastError();
        way = way == Way::Range ? Way::Sendfile : Way::Buffer;
    }
}

// Follows a chain of symbolic links to the file that is really written. A chain must end in
// an existing file: a dangling link would otherwise make a new file wherever it points.
std::error_code ResolveLinks(std::string& path, struct stat& info, bool& exists) {
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT || hops > 0)
                return LastError();
            exists = false;
            return {};
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return {};
        }
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        for (;;) {
            ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
            if (length < 0)
                return LastError();
            if (static_cast<size_t>(length) < link.size()) {
                link.resize(static_cast<size_t>(length));
                break;
            }
            link.resize(link.size() * 2);
        }
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return Errc(std::errc::too_many_symbolic_link_levels);
}

mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// ".config.cfg.tavrik-<pid>-": the process id tells a later writer whether this one still runs.
std::string TemporaryPrefix(const std::string& name, pid_t pid) {
    return "." + name + ".tavrik-" + std::to_string(pid) + "-";
}

// The process id in a temporary name of ours for the target, or 0 when the name is not one.
pid_t WriterOf(std::string_view entry, const std::string& name) {
    const std::string prefix = "." + name + ".tavrik-";
    if (entry.substr(0, prefix.size()) != prefix)
        return 0;
    entry.remove_prefix(prefix.size());
    size_t digits = 0;
    long long pid = 0;
    while (digits < entry.size() && digits < 10 && entry[digits] >= '0' && entry[digits] <= '9')
        pid = pid * 10 + (entry[digits++] - '0');
    if (digits == 0 || digits + 1 >= entry.size() || entry[digits] != '-' || pid <= 0 ||
        pid > 0x7FFFFFFF)
        return 0;
    return static_cast<pid_t>(pid);
}

bool IsRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes what killed writers of this target left in its folder: files of our temporary name
// pattern whose writer no longer runs. Another running copy's file is left to that copy.
void RemoveLeftovers(int folder, const std::string& name) {
    int scan = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0)
        return;
    DIR* entries = ::fdopendir(scan);
    if (entries == nullptr) {
        ::close(scan);
        return;
    }
    std::vector<std::string> dead;
    while (const dirent* entry = ::readdir(entries)) {
        pid_t pid = WriterOf(entry->d_name, name);
        struct stat info {};
        if (pid != 0 && !IsRunning(pid) &&
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            dead.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& entry : dead)
        ::unlinkat(folder, entry.c_str(), 0);
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long value = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                               (static_cast<unsigned long long>(now.tv_sec) << 20) ^ counter++;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int k = 0; k < 8; ++k, value /= 36)
        suffix += kDigits[value % 36];
    return suffix;
}

// Tries fresh names of our pattern for the target until make succeeds with one (temp is then that
// name) or fails for another reason than the name being taken (temp is then empty).
template <typename Make>
std::error_code UnderFreshName(const std::string& name, std::string& temp, Make&& make) {
    const std::string prefix = TemporaryPrefix(name, ::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + UniqueSuffix();
        if (make(temp))
            return {};
        if (errno != EEXIST) {
            std::error_code error = LastError();
            temp.clear();
            return error;
        }
    }
    temp.clear();
    return Errc(std::errc::file_exists);
}

// A temporary file for the target in its folder: unnamed where the system can (Linux's
// O_TMPFILE), else under a fresh name of our pattern. Sets temp to the name, or leaves it empty.
std::error_code CreateTemporary(int folder, const std::string& name, mode_t mode, Fd& file,
                                std::string& temp) {
    temp.clear();
#ifdef O_TMPFILE
    if (!seam::NamedTemporaryFiles()) {
        file.Reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file.valid())
            return {};
        // Older kernels and some file systems know no unnamed files; everything else is a
        // real reason (no space, no permission, an immutable folder).
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return LastError();
    }
#endif
    return UnderFreshName(name, temp, [&](const std::string& candidate) {
        file.Reset(
            ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return file.valid();
    });
}

// Gives the unnamed temporary file its name, just before it is moved over the target.
std::error_code NameTemporary(int folder, const std::string& name, const Fd& file,
                              std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    return UnderFreshName(name, temp, [&](const std::string& candidate) {
        // The /proc form needs no privilege; AT_EMPTY_PATH does where /proc is not mounted.
        return ::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                   0 ||
               (errno != EEXIST &&
                ::linkat(file.get(), "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0);
    });
}

// Refuses a target the process may not write: rename() would replace it anyway.
std::error_code CheckWritable(const std::string& target, const struct stat& existing) {
    if (S_ISDIR(existing.st_mode))
        return Errc(std::errc::is_a_directory);
    if (!S_ISREG(existing.st_mode))
        return MakeError(Refusal::NotARegularFile);
    // The effective ids decide, as they will for the write; an immutable file or a read-only
    // mount is refused here too.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return LastError();
    // Root passes any access test: a file without write bits is read-only for this tool, as it
    // is on Windows.
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Errc(std::errc::permission_denied);
    return {};
}

// Fills a temporary file in the target's folder with fill(fd, halfway), makes it durable and
// moves it over the target, then makes the move durable too. halfway: a test waits for the
// temporary file to hold half of the new bytes.
template <typename Fill>
std::error_code Replace(const std::u16string& path, Fill fill) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    std::string target = *std::move(native);
    struct stat existing {};
    bool exists = false;
    if (std::error_code error = ResolveLinks(target, existing, exists))
        return error;
    if (exists)
        if (std::error_code error = CheckWritable(target, existing))
            return error;

    const std::string name = target.substr(target.find_last_of('/') + 1);
    Fd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return LastError();
    RemoveLeftovers(folder.get(), name);

    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    Fd file;
    std::string temp;
    if (std::error_code error = CreateTemporary(folder.get(), name, mode, file, temp))
        return error;
    // Whatever ends the replace early (an error, an exception from fill or from memory), the
    // temporary file goes with it.
    struct Discard {
        const Fd& folder;
        Fd& file;
        std::string& temp;
        bool moved = false;
        ~Discard() {
            file.Close();
            if (!moved && !temp.empty())
                ::unlinkat(folder.get(), temp.c_str(), 0);
        }
    } discard{folder, file, temp};
    if (std::error_code error = fill(file.get(), seam::StopsAt(WriteStage::HalfWritten, path)))
        return error;
    if (::fchmod(file.get(), mode) != 0)
        return LastError();
    if (exists)
        (void)!::fchown(file.get(), existing.st_uid, existing.st_gid);  // keep the owner if allowed
    if (::fsync(file.get()) != 0)
        return LastError();
    if (temp.empty())
        if (std::error_code error = NameTemporary(folder.get(), name, file, temp))
            return error;
    if (seam::StopsAt(WriteStage::Named, path))
        seam::Reached(WriteStage::Named);
    if (!file.Close())
        return LastError();
    if (::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
        return LastError();
    discard.moved = true;
    // Make the rename itself durable; a failure here no longer affects the file's content.
    ::fsync(folder.get());
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::u16string& path, std::string_view bytes) noexcept {
    try {
        return Replace(path,
                       [&](int fd, bool halfway) { return WriteContent(fd, bytes, halfway); });
    } catch (const std::bad_alloc&) {
        return Errc(std::errc::not_enough_memory);
    }
}

std::error_code ReplaceFileByPieces(const std::u16string& path,
                                    const std::function<std::error_code(const PieceSink&)>& make) {
    try {
        return Replace(path, [&](int fd, bool halfway) {
            if (std::error_code error = seam::TakeWriteFailure())
                return error;
            return make([&](std::string_view piece) { return WritePiece(fd, piece, halfway); });
        });
    } catch (const std::bad_alloc&) {
        return Errc(std::errc::not_enough_memory);
    }
}

std::error_code CopyFileAtomically(const std::u16string& from, const std::u16string& to) noexcept {
    try {
        std::optional<std::string> native = ToNative(from);
        if (!native || native->empty())
            return Errc(std::errc::invalid_argument);
        // A FIFO in place of a model must not block the copy.
        Fd source(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!source.valid())
            return LastError();
        struct stat info {};
        if (::fstat(source.get(), &info) != 0)
            return LastError();
        if (S_ISDIR(info.st_mode))
            return Errc(std::errc::is_a_directory);
        if (!S_ISREG(info.st_mode))
            return MakeError(Refusal::NotARegularFile);
        const auto size = static_cast<size_t>(info.st_size);
        return Replace(
            to, [&](int fd, bool halfway) { return CopyContent(source.get(), fd, size, halfway); });
    } catch (const std::bad_alloc&) {
        return Errc(std::errc::not_enough_memory);
    }
}

}  // namespace tavrik::platform
