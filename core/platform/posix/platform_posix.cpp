// Linux side of the platform layer. Only code that is specific to this system goes here and in
// the other files of this folder (path bytes, the steps of a replace); it is POSIX with some
// calls only Linux has (see posix_support.h). The Windows counterpart is win32/.

#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "platform/posix/posix_support.h"

extern char** environ;

namespace tavrik::platform {
namespace {

namespace fs = std::filesystem;

using posix::Errc;
using posix::Fd;
using posix::FolderOf;
using posix::FromNative;
using posix::LastError;
using posix::StatPath;
using posix::ToNative;

// One conversion descriptor per direction, opened on first use: opening one costs far more
// than converting a line of config.cfg.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; false on any invalid or unmappable sequence.
    bool Run(std::string_view input, std::string& output) {
        if (!Ok())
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
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

namespace posix {

std::error_code OpenRegularFile(const std::u16string& path, Fd& file, struct stat& info) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    file.Reset(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid())
        return LastError();
    if (::fstat(file.Get(), &info) != 0)
        return LastError();
    if (S_ISDIR(info.st_mode))
        return Errc(std::errc::is_a_directory);
    if (!S_ISREG(info.st_mode))
        return MakeError(Refusal::NotARegularFile);
    return {};
}

}  // namespace posix

std::u16string ProgramFolder() {
    std::string exe(256, '\0');
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (length < 0) {
            std::error_code error;
            return FromNative((fs::current_path(error) / "tavrik").parent_path().native());
        }
        if (static_cast<size_t>(length) < exe.size()) {
            exe.resize(static_cast<size_t>(length));
            break;
        }
        exe.resize(exe.size() * 2);
    }
    return FromNative(FolderOf(exe));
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
    try {
        Fd file;
        struct stat info {};
        return !posix::OpenRegularFile(path, file, info) && file.Close();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CanOpenForReadingInAnyCase(const std::u16string& folder, std::u16string_view name) noexcept {
    try {
        const std::u16string base = folder + u'/';
        if (CanOpenForReading(base + std::u16string(name)))
            return true;
        std::optional<std::string> nativeFolder = ToNative(folder.empty() ? u"/" : folder);
        std::optional<std::string> nativeName = ToNative(name);
        if (!nativeFolder || nativeFolder->empty() || !nativeName)
            return false;
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        auto sameName = [&](std::string_view entry) {
            return entry.size() == nativeName->size() &&
                   std::equal(entry.begin(), entry.end(), nativeName->begin(),
                              [&](char a, char b) { return lower(a) == lower(b); });
        };
        std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(nativeFolder->c_str()), ::closedir);
        if (!entries)
            return false;
        while (const dirent* entry = ::readdir(entries.get())) {
            if (sameName(entry->d_name) && CanOpenForReading(base + FromNative(entry->d_name)))
                return true;
        }
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool IsRegularFile(const std::u16string& path) noexcept {
    try {
        std::optional<std::string> native = ToNative(path);
        struct stat info {};
        return native && !native->empty() && ::stat(native->c_str(), &info) == 0 &&
               S_ISREG(info.st_mode);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::error_code IdentifyFile(const std::u16string& path, FileIdentity& identity) noexcept {
    try {
        struct stat info {};
        if (std::error_code error = StatPath(path, info))
            return error;
        identity = {static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
        return {};
    } catch (const std::bad_alloc&) {
        return Errc(std::errc::not_enough_memory);
    }
}

std::error_code FileReader::Open(const std::u16string& path) {
    Close();
    Fd file;
    struct stat info {};
    if (std::error_code error = posix::OpenRegularFile(path, file, info))
        return error;
    handle_ = file.Release();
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

std::error_code SetNormalAttributes(const std::u16string& path) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0)
        return LastError();
    if ((info.st_mode & S_IWUSR) != 0)
        return {};
    if (::chmod(native->c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        return LastError();
    return {};
}

std::error_code MakeFolders(const std::u16string& path) {
    std::optional<std::string> native = ToNative(path);
    if (!native || native->empty())
        return Errc(std::errc::invalid_argument);
    std::error_code error;
    fs::create_directories(fs::path(*native), error);
    if (error != std::errc::file_exists)
        return error;
    // Something that is no folder stands on the way. Say what a write into it would meet: a
    // link to nothing (no such file), a loop, or a file where a folder should be.
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0)
        return LastError();
    return S_ISDIR(info.st_mode) ? error : Errc(std::errc::not_a_directory);
}

std::error_code StartDetached(const std::u16string& executable,
                              const std::vector<std::u16string>& arguments,
                              const std::u16string& workingFolder) {
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are made, since the window toolkit runs threads of its own.
    std::optional<std::string> nativeProgram = ToNative(executable);
    if (!nativeProgram || nativeProgram->empty())
        return Errc(std::errc::invalid_argument);
    std::optional<std::string> nativeFolder = ToNative(workingFolder);
    if (!nativeFolder || nativeFolder->empty())
        return Errc(std::errc::invalid_argument);
    std::string program = *nativeProgram;
    std::string folder = *nativeFolder;
    std::vector<std::string> texts{program};
    for (const auto& argument : arguments) {
        std::optional<std::string> text = ToNative(argument);
        if (!text)
            return Errc(std::errc::invalid_argument);
        texts.push_back(*std::move(text));
    }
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
            if (::chdir(folder.c_str()) == 0)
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

System ThisSystem() {
    return System::Linux;
}

std::optional<std::u16string> FindProgramOnPath(std::u16string_view name) {
    std::optional<std::string> file = ToNative(name);
    if (!file || file->empty() || file->find('/') != std::string::npos)
        return std::nullopt;
    // As execvp looks: every entry in turn, an empty one meaning the working folder, and the
    // system's default list when PATH is not set.
    const char* variable = std::getenv("PATH");
    std::string_view list = variable ? variable : "/bin:/usr/bin";
    for (;;) {
        size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        std::error_code error;
        fs::path candidate =
            fs::absolute(fs::path(entry.empty() ? "." : std::string(entry)), error);
        if (!error) {
            candidate /= *file;
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return FromNative(candidate.native());
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        list.remove_prefix(colon + 1);
    }
}

std::vector<std::u16string> StartArguments(int argc, const char* const* argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(FromNative(argv[i]));
    return arguments;
}

std::optional<std::u16string> StartedByFolder(int argc, const char* const* argv) {
    if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0')
        return std::nullopt;
    std::string path = argv[0];
    if (path.find('/') == std::string::npos) {
        std::optional<std::u16string> found = FindProgramOnPath(FromNative(path));
        if (!found)
            return std::nullopt;
        return FromNative(FolderOf(*ToNative(*found)));
    }
    return AbsoluteFolder(FromNative(FolderOf(path)));
}

std::optional<std::u16string> WorkingFolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error)
        return std::nullopt;
    return FromNative(folder.native());
}

std::u16string AbsoluteFolder(const std::u16string& folder) {
    std::optional<std::string> native = ToNative(folder);
    if (!native || native->empty())
        return folder;
    // Made whole without following links: a cstrike that is a link keeps its place, and the
    // game root is still the folder above it. "." and ".." and doubled or trailing slashes go.
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(*native), error);
    if (error)
        return folder;
    std::string text = absolute.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return FromNative(text);
}

// strerror's texts name no file.
std::u16string SystemDescription(std::error_code error, std::u16string_view) {
    return FromNative(error.message());
}

}  // namespace tavrik::platform
