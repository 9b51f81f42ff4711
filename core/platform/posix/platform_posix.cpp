// POSIX side of the platform layer (Linux). Only code that is specific to POSIX systems goes
// here; the Windows counterpart is win32/platform_win32.cpp.

#include "platform/platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>

extern char** environ;

namespace tavrik::platform {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::string ToNative(const std::u16string& path) {
    try {
        return fs::path(path).string();
    } catch (const std::exception&) {
        return {};
    }
}

std::u16string FromNative(const std::string& text) {
    try {
        return fs::path(text).u16string();
    } catch (const std::exception&) {
        std::u16string fallback;
        for (unsigned char c : text)
            fallback += c < 0x80 ? char16_t(c) : u'\uFFFD';
        return fallback;
    }
}

// One conversion descriptor per direction, opened on first use: opening one costs far more
// than converting a line of config.cfg.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; false on any invalid or unmappable sequence.
    bool Run(std::string_view input, std::string& output) {
        if (!ok())
            return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        output.assign(input.size() * 2 + 4, '\0');
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* out = output.data();
        size_t outLeft = output.size();
        size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
        bool converted = result == 0 && inLeft == 0 &&
                         iconv(cd_, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
        output.resize(output.size() - outLeft);
        return converted;
    }

private:
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

std::error_code g_injectedWriteFailure;

std::error_code TakeInjectedFailure() {
    std::error_code error = g_injectedWriteFailure;
    g_injectedWriteFailure.clear();
    return error;
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    if (std::error_code error = TakeInjectedFailure())
        return error;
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
// sendfile where the file systems refuse it, or a fixed buffer where neither works.
std::error_code CopyContent(int from, int to) {
    if (std::error_code error = TakeInjectedFailure())
        return error;
    constexpr size_t kChunk = size_t{1} << 30;
    enum class Way { Range, Sendfile, Buffer } way = Way::Range;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        ssize_t copied = 0;
        if (way == Way::Range) {
            copied = ::copy_file_range(from, nullptr, to, nullptr, kChunk, 0);
        } else if (way == Way::Sendfile) {
            copied = ::sendfile(to, from, nullptr, kChunk);
        } else {
            constexpr size_t kBuffer = 1 << 16;
            if (!buffer)
                buffer.reset(new char[kBuffer]);
            copied = ::read(from, buffer.get(), kBuffer);
            if (copied > 0) {
                std::string_view bytes(buffer.get(), static_cast<size_t>(copied));
                if (std::error_code error = WriteAll(to, bytes))
                    return error;
            }
        }
        if (copied > 0)
            continue;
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

// Follows a chain of symbolic links to the file that is really written.
std::error_code ResolveLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return {};
        fs::path target = fs::read_symlink(path, error);
        if (error)
            return error;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

std::u16string ProgramFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        exe = fs::current_path(error) / "tavrik";
    return FromNative(exe.parent_path().string());
}

std::optional<std::u16string> DecodeGbk(std::string_view bytes) {
    if (bytes.empty())
        return std::u16string();
    std::string utf16;
    thread_local Converter fromGbk("UTF-16LE", "GBK");
    if (!fromGbk.Run(bytes, utf16))
        return std::nullopt;
    std::u16string text(utf16.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                        (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    }
    return text;
}

std::optional<std::string> EncodeGbk(std::u16string_view text) {
    if (text.empty())
        return std::string();
    std::string utf16;
    utf16.reserve(text.size() * 2);
    for (char16_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    std::string gbk;
    thread_local Converter toGbk("GBK", "UTF-16LE");
    if (!toGbk.Run(utf16, gbk))
        return std::nullopt;
    return gbk;
}

bool CanOpenForReading(const std::u16string& path) noexcept {
    std::string native = ToNative(path);
    if (native.empty())
        return false;
    // O_NONBLOCK keeps a FIFO from hanging the probe; a folder opens on Linux, so test the type.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool isFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    return ::close(fd) == 0 && isFile;
}

std::error_code ReadFileBytes(const std::u16string& path, std::string& bytes) {
    return ReadFileStart(path, SIZE_MAX, bytes);
}

std::error_code ReadFileStart(const std::u16string& path, size_t limit, std::string& bytes) {
    bytes.clear();
    int fd = ::open(ToNative(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    auto fail = [&](std::error_code error) {
        ::close(fd);
        bytes.clear();
        return error;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(LastError());
    if (!S_ISREG(info.st_mode))
        return fail(S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                          : std::make_error_code(std::errc::invalid_argument));
    // One buffer of the size fstat gives, read in as few calls as the kernel allows; a file
    // that grows meanwhile is read to its new end.
    size_t want = std::min(static_cast<size_t>(info.st_size), limit);
    size_t done = 0;
    try {
        bytes.resize(want);
        for (;;) {
            if (done == bytes.size()) {
                if (done >= limit)
                    break;
                bytes.resize(std::min(limit, done + 65536));
            }
            ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return fail(LastError());
            }
            if (got == 0)
                break;
            done += static_cast<size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
    bytes.resize(done);
    return ::close(fd) == 0 ? std::error_code() : LastError();
}

std::error_code FileReader::Open(const std::u16string& path) {
    Close();
    int fd = ::open(ToNative(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    struct stat info {};
    std::error_code error;
    if (::fstat(fd, &info) != 0)
        error = LastError();
    else if (!S_ISREG(info.st_mode))
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                           : std::errc::invalid_argument);
    if (error) {
        ::close(fd);
        return error;
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return {};
}

std::error_code FileReader::Read(char* buffer, size_t size, size_t& got) {
    got = 0;
    for (;;) {
        ssize_t read = ::read(static_cast<int>(handle_), buffer, size);
        if (read >= 0) {
            got = static_cast<size_t>(read);
            return {};
        }
        if (errno != EINTR)
            return LastError();
    }
}

void FileReader::Close() noexcept {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

std::error_code ResetAttributes(const std::u16string& path) {
    std::string native = ToNative(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0)
        return LastError();
    if ((info.st_mode & S_IWUSR) != 0)
        return {};
    if (::chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        return LastError();
    return {};
}

namespace {

// Writes a new temporary file in the target's folder with fill, makes it durable and moves it
// over the target, then makes the move durable too.
template <typename Fill>
std::error_code ReplaceDurably(const std::u16string& path, Fill fill) {
    fs::path target(ToNative(path));
    if (target.empty())
        return std::make_error_code(std::errc::invalid_argument);
    if (std::error_code error = ResolveLinks(target))
        return error;

    struct stat existing {};
    bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return LastError();
    if (exists && S_ISDIR(existing.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    // rename() would replace a read-only file without complaint (and root may write anyway);
    // a file without write bits is read-only for this tool, as it is on Windows.
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::make_error_code(std::errc::permission_denied);

    fs::path folder = target.parent_path();
    std::string temp = (folder / ("." + target.filename().string() + ".tavrik-XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return LastError();

    auto fail = [&](std::error_code error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    if (std::error_code error = fill(fd))
        return fail(error);
    mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(LastError());
    if (exists)
        (void)!::fchown(fd, existing.st_uid, existing.st_gid);  // keep the owner if allowed
    if (::fsync(fd) != 0)
        return fail(LastError());
    if (::close(fd) != 0) {
        std::error_code error = LastError();
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        std::error_code error = LastError();
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable; a failure here no longer affects the file's content.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::u16string& path, std::string_view bytes) {
    return ReplaceDurably(path, [&](int fd) { return WriteAll(fd, bytes); });
}

std::error_code ReplaceFileByPieces(const std::u16string& path,
                                    const std::function<std::error_code(const PieceSink&)>& make) {
    return ReplaceDurably(path, [&](int fd) {
        return make([fd](std::string_view piece) { return WriteAll(fd, piece); });
    });
}

std::error_code CopyFileAtomically(const std::u16string& from, const std::u16string& to) {
    int source = ::open(ToNative(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return LastError();
    struct stat info {};
    std::error_code error;
    if (::fstat(source, &info) != 0)
        error = LastError();
    else if (!S_ISREG(info.st_mode))
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                           : std::errc::invalid_argument);
    else
        error = ReplaceDurably(to, [&](int fd) { return CopyContent(source, fd); });
    ::close(source);
    return error;
}

std::error_code RemoveFile(const std::u16string& path) {
    if (::unlink(ToNative(path).c_str()) != 0)
        return LastError();
    return {};
}

std::error_code MakeFolders(const std::u16string& path) {
    std::error_code error;
    fs::create_directories(fs::path(ToNative(path)), error);
    return error;
}

std::error_code StartDetached(const std::u16string& executable,
                              const std::vector<std::u16string>& arguments) {
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are made, since the window toolkit runs threads of its own.
    std::string program = ToNative(executable);
    std::vector<std::string> texts{program};
    for (const auto& argument : arguments)
        texts.push_back(ToNative(argument));
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return LastError();

    // Double fork: the game becomes a child of init, so the tool never leaves a zombie and the
    // game outlives it. The grandchild reports a failed exec through the close-on-exec pipe.
    pid_t middle = ::fork();
    if (middle < 0) {
        std::error_code error = LastError();
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (middle == 0) {
        ::close(report[0]);
        pid_t game = ::fork();
        if (game == 0) {
            ::setsid();
            ::execve(program.c_str(), argv.data(), environ);
            int code = errno;
            (void)!::write(report[1], &code, sizeof code);
            ::_exit(127);
        }
        int code = game < 0 ? errno : 0;
        if (game < 0)
            (void)!::write(report[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got;
    while ((got = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof code))
        return {code, std::generic_category()};
    return {};
}

std::u16string ErrorText(std::error_code error) {
    return FromNative(error.message());
}

namespace testing {
void FailNextWrite(std::error_code error) {
    g_injectedWriteFailure = error;
}
}  // namespace testing

}  // namespace tavrik::platform
