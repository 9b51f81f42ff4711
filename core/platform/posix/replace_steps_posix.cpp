// The steps of a replace on Linux (replace_steps.h): the link chain, the unnamed temporary file
// (O_TMPFILE) and its name just before the move, the kernel's copy, and what killed writers left.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_support.h"
#include "platform/replace_steps.h"

namespace tavrik::platform::steps {
namespace {

using posix::Errc;
using posix::Fd;
using posix::FolderOf;
using posix::LastError;
using posix::StatPath;
using posix::ToNative;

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

// The kernel copies the bytes without them passing through the program: copy_file_range, or
// sendfile where the file systems refuse it, or a fixed buffer where neither works. size is the
// source's size, for atHalf.
std::error_code CopyContent(int from, int to, size_t size, const std::function<void()>& atHalf) {
    constexpr size_t kChunk = size_t{1} << 30;
    size_t untilHalf = atHalf ? size / 2 : SIZE_MAX;
    enum class Way { Range, Sendfile, Buffer } way = Way::Range;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (untilHalf == 0) {
            atHalf();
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

// The temporary name of the file called name: ".config.cfg.tavrik-<pid>-<8 letters or digits>".
// The leading dot hides it; the process id tells a later writer whether this one still runs.
constexpr std::string_view kTag = ".tavrik-";
constexpr size_t kUniqueLength = 8;
constexpr std::string_view kUniqueDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string TemporaryPrefix(const std::string& name, pid_t pid) {
    return "." + name + std::string(kTag) + std::to_string(pid) + "-";
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long value = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                               (static_cast<unsigned long long>(now.tv_sec) << 20) ^ counter++;
    std::string suffix;
    for (size_t k = 0; k < kUniqueLength; ++k, value /= kUniqueDigits.size())
        suffix += kUniqueDigits[value % kUniqueDigits.size()];
    return suffix;
}

// The process id in a temporary name that TemporaryPrefix and UniqueSuffix made for the file
// called name, or 0 for any other name, however like ours it looks: the id in decimal without a
// leading zero, a dash, then exactly the unique part.
pid_t WriterOf(std::string_view entry, const std::string& name) {
    const std::string prefix = "." + name + std::string(kTag);
    if (entry.substr(0, prefix.size()) != prefix)
        return 0;
    entry.remove_prefix(prefix.size());
    const size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10 || entry[0] == '0' ||
        entry.size() - dash - 1 != kUniqueLength)
        return 0;
    long long pid = 0;
    for (char c : entry.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : entry.substr(dash + 1))
        if (kUniqueDigits.find(c) == std::string_view::npos)
            return 0;
    return pid > 0x7FFFFFFF ? 0 : static_cast<pid_t>(pid);
}

bool IsRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Tries fresh names of our shape for the target until make succeeds with one (temp is then that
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

}  // namespace

std::error_code GetAttributes(const std::u16string& path, Attributes& attributes) {
    struct stat info {};
    if (std::error_code error = StatPath(path, info))
        return error;
    attributes = info.st_mode & 07777;
    return {};
}

std::error_code SetAttributes(const std::u16string& path, Attributes attributes) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    if (::chmod(native->c_str(), static_cast<mode_t>(attributes)) != 0)
        return LastError();
    return {};
}

std::error_code Unlink(const std::u16string& path) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    if (::unlink(native->c_str()) != 0)
        return LastError();
    return {};
}

std::error_code OutOfMemory() {
    return Errc(std::errc::not_enough_memory);
}

struct Replacement::State {
    std::string target;  // the end of the link chain
    std::string name;    // its last component
    struct stat existing {};
    bool exists = false;
    std::optional<mode_t> modeBeforeReset;
    Fd folder;
    Fd source;
    size_t sourceSize = 0;
    Fd file;
    std::string temp;  // the temporary file's name, empty while it has none
    bool moved = false;
};

Replacement::Replacement() : state_(std::make_unique<State>()) {}

Replacement::~Replacement() {
    State& s = *state_;
    s.file.Close();
    if (!s.moved && !s.temp.empty())
        ::unlinkat(s.folder.Get(), s.temp.c_str(), 0);
}

std::error_code Replacement::OpenSource(const std::u16string& from) {
    struct stat info {};
    if (std::error_code error = posix::OpenRegularFile(from, state_->source, info))
        return error;
    state_->sourceSize = static_cast<size_t>(info.st_size);
    return {};
}

std::error_code Replacement::Resolve(const std::u16string& path) {
    State& s = *state_;
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    s.target = *std::move(native);
    if (std::error_code error = ResolveLinks(s.target, s.existing, s.exists))
        return error;
    s.name = s.target.substr(s.target.find_last_of('/') + 1);
    return {};
}

bool Replacement::Exists() const {
    return state_->exists;
}

std::error_code Replacement::ResetAttributes() {
    State& s = *state_;
    const mode_t mode = s.existing.st_mode & 07777;
    if (!S_ISREG(s.existing.st_mode) || (mode & S_IWUSR) != 0)
        return {};  // anything but a file is refused next
    if (::chmod(s.target.c_str(), mode | S_IWUSR) != 0)
        return LastError();
    s.modeBeforeReset = mode;
    s.existing.st_mode |= S_IWUSR;
    return {};
}

void Replacement::PutBackAttributes() noexcept {
    State& s = *state_;
    if (s.modeBeforeReset)
        ::chmod(s.target.c_str(), *s.modeBeforeReset);
}

std::error_code Replacement::CheckWritable() const {
    const State& s = *state_;
    if (S_ISDIR(s.existing.st_mode))
        return Errc(std::errc::is_a_directory);
    if (!S_ISREG(s.existing.st_mode))
        return MakeError(Refusal::NotARegularFile);
    // rename() would replace a file the process may not write anyway. The effective ids decide,
    // as they will for the write; an immutable file or a read-only mount is refused here too.
    if (::faccessat(AT_FDCWD, s.target.c_str(), W_OK, AT_EACCESS) != 0)
        return LastError();
    // Root passes any access test: a file without write bits is read-only for this tool, as it
    // is on Windows.
    if ((s.existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Errc(std::errc::permission_denied);
    return {};
}

void Replacement::RemoveLeftovers() noexcept {
    try {
        State& s = *state_;
        if (!s.folder.Valid())
            s.folder.Reset(::open(FolderOf(s.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!s.folder.Valid())
            return;  // CreateTemporary says why
        int scan = ::openat(s.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (scan < 0)
            return;
        DIR* entries = ::fdopendir(scan);
        if (entries == nullptr) {
            ::close(scan);
            return;
        }
        // Another running copy's file is left to that copy.
        std::vector<std::string> dead;
        while (const dirent* entry = ::readdir(entries)) {
            pid_t pid = WriterOf(entry->d_name, s.name);
            struct stat info {};
            if (pid != 0 && !IsRunning(pid) &&
                ::fstatat(s.folder.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode))
                dead.emplace_back(entry->d_name);
        }
        ::closedir(entries);
        for (const std::string& entry : dead)
            ::unlinkat(s.folder.Get(), entry.c_str(), 0);
    } catch (const std::bad_alloc&) {
        // what is left stays for the next writer
    }
}

std::error_code Replacement::CreateTemporary(bool unnamed) {
    State& s = *state_;
    if (!s.folder.Valid())
        s.folder.Reset(::open(FolderOf(s.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!s.folder.Valid())
        return LastError();
    const mode_t mode = s.exists ? (s.existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    s.temp.clear();
#ifdef O_TMPFILE
    if (unnamed) {
        s.file.Reset(::openat(s.folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (s.file.Valid())
            return {};
        // Older kernels and some file systems know no unnamed files; everything else is a
        // real reason (no space, no permission, an immutable folder).
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return LastError();
    }
#else
    (void)unnamed;
#endif
    return UnderFreshName(s.name, s.temp, [&](const std::string& candidate) {
        s.file.Reset(::openat(s.folder.Get(), candidate.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return s.file.Valid();
    });
}

std::error_code Replacement::CreateLinkTo(const std::u16string& file) {
    State& s = *state_;
    std::optional<std::string> native = ToNative(file);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    if (!s.folder.Valid())
        s.folder.Reset(::open(FolderOf(s.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!s.folder.Valid())
        return LastError();
    return UnderFreshName(s.name, s.temp, [&](const std::string& candidate) {
        return ::linkat(AT_FDCWD, native->c_str(), s.folder.Get(), candidate.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    });
}

std::error_code Replacement::Write(std::string_view bytes) {
    return WriteAll(state_->file.Get(), bytes);
}

std::error_code Replacement::CopySource(const std::function<void()>& atHalf) {
    return CopyContent(state_->source.Get(), state_->file.Get(), state_->sourceSize, atHalf);
}

std::error_code Replacement::Flush() {
    State& s = *state_;
    const mode_t mode = s.exists ? (s.existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(s.file.Get(), mode) != 0)
        return LastError();
    if (s.exists)
        (void)!::fchown(s.file.Get(), s.existing.st_uid, s.existing.st_gid);  // if allowed
    if (::fsync(s.file.Get()) != 0)
        return LastError();
    return {};
}

std::error_code Replacement::Name() {
    State& s = *state_;
    if (!s.temp.empty())
        return {};
    const std::string self = "/proc/self/fd/" + std::to_string(s.file.Get());
    return UnderFreshName(s.name, s.temp, [&](const std::string& candidate) {
        // The /proc form needs no privilege; AT_EMPTY_PATH does where /proc is not mounted.
        return ::linkat(AT_FDCWD, self.c_str(), s.folder.Get(), candidate.c_str(),
                        AT_SYMLINK_FOLLOW) == 0 ||
               (errno != EEXIST &&
                ::linkat(s.file.Get(), "", s.folder.Get(), candidate.c_str(), AT_EMPTY_PATH) == 0);
    });
}

std::error_code Replacement::Close() {
    return state_->file.Close() ? std::error_code() : LastError();
}

std::error_code Replacement::Move() {
    State& s = *state_;
    if (::renameat(s.folder.Get(), s.temp.c_str(), s.folder.Get(), s.name.c_str()) != 0)
        return LastError();
    s.moved = true;
    // Make the rename itself durable; a failure here no longer affects the file's content.
    ::fsync(s.folder.Get());
    return {};
}

}  // namespace tavrik::platform::steps
