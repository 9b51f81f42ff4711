// Windows side of the platform layer. Only code that is specific to Windows goes here; the POSIX
// counterpart is posix/platform_posix.cpp. Every call uses the wide-character API, so folders with
// Chinese names work whatever the system's ANSI code page is.

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>

namespace tavrik::platform {
namespace {

constexpr UINT kGbkCodePage = 936;

std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

std::error_code Win32Error(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

// Win32 paths are UTF-16 like ours; a NUL inside the text would silently cut the path short.
bool ToWide(const std::u16string& path, std::wstring& wide) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos)
        return false;
    wide.assign(path.begin(), path.end());
    return true;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    void Reset(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    bool Close() {
        if (!valid())
            return true;
        bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// A symbolic link is replaced through to its target, so the link itself stays a link.
std::wstring ResolveLink(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    Handle file(::CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetFinalPathNameByHandleW(file.get(), resolved.data(),
                                                   static_cast<DWORD>(resolved.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return path;
        if (length < resolved.size()) {
            resolved.resize(length);
            return resolved;
        }
        resolved.resize(length + 1);
    }
}

std::error_code g_injectedWriteFailure;

std::error_code TakeInjectedFailure() {
    std::error_code error = g_injectedWriteFailure;
    g_injectedWriteFailure.clear();
    return error;
}

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
    if (std::error_code error = TakeInjectedFailure())
        return error;
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return LastError();
        if (written == 0)
            return Win32Error(ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
    }
    return {};
}

// A fresh file beside the target; CREATE_NEW makes the name ours alone.
std::error_code CreateTemporary(const std::wstring& target, std::wstring& temp, Handle& file) {
    static std::atomic<unsigned> counter{0};
    std::wstring stem = target + L".tavrik-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + std::to_wstring(counter++) + L".tmp";
        HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file.Reset(handle);
            return {};
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return LastError();
    }
    return Win32Error(ERROR_FILE_EXISTS);
}

// errno values that the C++ runtime or the core produce, told in the system's own words.
DWORD Win32CodeFor(int errnoValue) {
    static constexpr struct {
        int errnoValue;
        DWORD code;
    } kCodes[] = {
        {ENOSPC, ERROR_DISK_FULL},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED},  // what Windows says for a folder opened as a file
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EEXIST, ERROR_FILE_EXISTS},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
        {EBUSY, ERROR_BUSY},
        {EROFS, ERROR_WRITE_PROTECT},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {ENOEXEC, ERROR_BAD_EXE_FORMAT},
        {EFBIG, ERROR_FILE_TOO_LARGE},
        {EIO, ERROR_IO_DEVICE},
    };
    for (const auto& entry : kCodes)
        if (entry.errnoValue == errnoValue)
            return entry.code;
    return 0;
}

std::u16string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return {};
    std::u16string text(buffer, buffer + length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    return text;
}

std::u16string FromAnsi(const std::string& text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    int size = static_cast<int>(text.size());
    int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace

std::u16string ProgramFolder() {
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0)
            return {};
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2);
    }
    std::wstring folder = module.substr(0, module.find_last_of(L"\\/"));
    // A drive root keeps its separator: "C:" alone would mean the current folder of drive C.
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return std::u16string(folder.begin(), folder.end());
}

std::optional<std::u16string> DecodeGbk(std::string_view bytes) {
    if (bytes.empty())
        return std::u16string();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    int size = static_cast<int>(bytes.size());
    int length =
        ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                              length) != length)
        return std::nullopt;
    return std::u16string(wide.begin(), wide.end());
}

std::optional<std::string> EncodeGbk(std::u16string_view text) {
    if (text.empty())
        return std::string();
    if (text.size() > INT_MAX)
        return std::nullopt;
    std::wstring wide(text.begin(), text.end());
    int size = static_cast<int>(wide.size());
    // No best fit: "é" must not quietly become "e"; a default character means it is not in GBK.
    BOOL usedDefault = FALSE;
    int length = ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                       nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(),
                              length, nullptr, &usedDefault) != length ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

bool CanOpenForReading(const std::u16string& path) noexcept {
    std::wstring wide;
    if (!ToWide(path, wide))
        return false;
    // The game and editors may hold the file open for writing; only a holder that denies read
    // sharing makes it unreadable, as it would for the game itself.
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    // A device name such as "NUL" or "CON" opens too, but it is no file.
    bool isFile = ::GetFileType(file.get()) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (isFile && ::GetFileInformationByHandle(file.get(), &info))
        isFile = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return file.Close() && isFile;
}

std::error_code ReadFileBytes(const std::u16string& path, std::string& bytes) {
    return ReadFileStart(path, SIZE_MAX, bytes);
}

std::error_code ReadFileStart(const std::u16string& path, size_t limit, std::string& bytes) {
    bytes.clear();
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return LastError();
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        return LastError();
    // One buffer of the file's size; a file that grows meanwhile is read to its new end.
    size_t done = 0;
    try {
        bytes.resize(std::min(static_cast<size_t>(size.QuadPart), limit));
        for (;;) {
            if (done == bytes.size()) {
                if (done >= limit)
                    break;
                bytes.resize(std::min(limit, done + 65536));
            }
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr)) {
                bytes.clear();
                return LastError();
            }
            if (got == 0)
                break;
            done += got;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
    }
    bytes.resize(done);
    return file.Close() ? std::error_code() : LastError();
}

std::error_code FileReader::Open(const std::u16string& path) {
    Close();
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    handle_ = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size{};
    size_ = ::GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    return {};
}

std::error_code FileReader::Read(char* buffer, size_t size, size_t& got) {
    DWORD read = 0;
    got = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, chunk, &read, nullptr))
        return LastError();
    got = read;
    return {};
}

void FileReader::Close() noexcept {
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

std::error_code ResetAttributes(const std::u16string& path) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (!::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL))
        return LastError();
    return {};
}

namespace {

// Fills a new temporary file beside the target with fill, flushes it and moves it over the
// target in one write-through step.
template <typename Fill>
std::error_code ReplaceDurably(const std::u16string& path, Fill fill) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    std::wstring target = ResolveLink(wide);

    DWORD existing = ::GetFileAttributesW(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND)
            return Win32Error(code);
    } else if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Win32Error(ERROR_ACCESS_DENIED);  // as MoveFileExW says for a folder
    } else if ((existing & FILE_ATTRIBUTE_READONLY) != 0) {
        // Windows refuses to move over a read-only file by itself, but Wine does not: say it
        // here, before a temporary file exists.
        return Win32Error(ERROR_ACCESS_DENIED);
    }

    std::wstring temp;
    Handle file(INVALID_HANDLE_VALUE);
    if (std::error_code error = CreateTemporary(target, temp, file))
        return error;
    auto fail = [&](std::error_code error) {
        file.Close();
        ::DeleteFileW(temp.c_str());
        return error;
    };
    if (std::error_code error = fill(file, temp))
        return fail(error);
    if (!::FlushFileBuffers(file.get()))
        return fail(LastError());
    if (!file.Close())
        return fail(LastError());
    // A hidden or system file keeps those attributes; the new file alone would come out plain.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & kKept) != 0 &&
        !::SetFileAttributesW(temp.c_str(), (existing & kKept) | FILE_ATTRIBUTE_ARCHIVE))
        return fail(LastError());
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(LastError());
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::u16string& path, std::string_view bytes) {
    return ReplaceDurably(
        path, [&](Handle& file, const std::wstring&) { return WriteAll(file.get(), bytes); });
}

std::error_code ReplaceFileByPieces(const std::u16string& path,
                                    const std::function<std::error_code(const PieceSink&)>& make) {
    return ReplaceDurably(path, [&](Handle& file, const std::wstring&) {
        return make([&file](std::string_view piece) { return WriteAll(file.get(), piece); });
    });
}

std::error_code CopyFileAtomically(const std::u16string& from, const std::u16string& to) {
    std::wstring source;
    if (!ToWide(from, source))
        return Win32Error(ERROR_INVALID_NAME);
    return ReplaceDurably(to, [&](Handle& file, const std::wstring& temp) -> std::error_code {
        if (std::error_code error = TakeInjectedFailure())
            return error;
        file.Close();
        if (!::CopyFileExW(source.c_str(), temp.c_str(), nullptr, nullptr, nullptr, 0))
            return LastError();
        // The copy takes the source's attributes (read-only among them); the new model is a
        // plain file like every other write. Reopened so that its content can be flushed.
        if (!::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL))
            return LastError();
        file.Reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.valid() ? std::error_code() : LastError();
    });
}

std::error_code RemoveFile(const std::u16string& path) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (!::DeleteFileW(wide.c_str()))
        return LastError();
    return {};
}

std::error_code MakeFolders(const std::u16string& path) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    while (wide.size() > 1 && IsSeparator(wide.back()) && wide[wide.size() - 2] != L':')
        wide.pop_back();
    auto isFolder = [](const std::wstring& folder) {
        DWORD attributes = ::GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    // Walk back to the deepest folder that exists, then create the rest forwards.
    std::vector<size_t> missing;
    size_t end = wide.size();
    while (!isFolder(wide.substr(0, end))) {
        missing.push_back(end);
        size_t cut = wide.find_last_of(L"\\/", end - 1);
        if (cut == std::wstring::npos)
            break;
        while (cut > 0 && IsSeparator(wide[cut - 1]))
            --cut;
        if (cut == 0 || wide[cut - 1] == L':')
            break;  // "\\server", "/x" or "C:\"
        end = cut;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::wstring folder = wide.substr(0, *it);
        if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
            DWORD code = ::GetLastError();
            if (code != ERROR_ALREADY_EXISTS || !isFolder(folder))
                return Win32Error(code);
        }
    }
    return {};
}

std::error_code StartDetached(const std::u16string& executable,
                              const std::vector<std::u16string>& arguments) {
    std::wstring program;
    if (!ToWide(executable, program))
        return Win32Error(ERROR_INVALID_NAME);
    // The game parses its own command line: the path quoted only when it holds a space, each
    // argument after one space.
    std::wstring commandLine =
        program.find(L' ') != std::wstring::npos ? L"\"" + program + L"\"" : program;
    for (const auto& argument : arguments) {
        std::wstring text(argument.begin(), argument.end());
        commandLine += L' ';
        commandLine += text.find(L' ') != std::wstring::npos ? L"\"" + text + L"\"" : text;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;  // minimized, and it has the focus
    PROCESS_INFORMATION process{};
    // The program is named outright, so Windows never guesses it from the command line.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return LastError();
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

std::u16string ErrorText(std::error_code error) {
    DWORD code = 0;
    if (error.category() == std::system_category())
        code = static_cast<DWORD>(error.value());
    else if (error.category() == std::generic_category())
        code = Win32CodeFor(error.value());
    if (code != 0) {
        std::u16string text = SystemMessage(code);
        if (!text.empty())
            return text;
    }
    std::u16string text = FromAnsi(error.message());
    if (!text.empty())
        return text;
    std::string number = std::to_string(error.value());
    return u"Error " + std::u16string(number.begin(), number.end());
}

namespace testing {
void FailNextWrite(std::error_code error) {
    g_injectedWriteFailure = error;
}
}  // namespace testing

}  // namespace tavrik::platform
