// Windows side of the platform layer. Only code that is specific to Windows goes here and in the
// other files of this folder (the steps of a replace); the POSIX counterpart is posix/. Every call
// uses the wide-character API, so folders with Chinese names work whatever the system's ANSI code
// page is.

#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/win32/win32_support.h"

#include <objbase.h>
#include <shellapi.h>

namespace tavrik::platform {
namespace {

using win32::Handle;
using win32::LastError;
using win32::ToWide;
using win32::Win32Error;

constexpr UINT kGbkCodePage = 936;

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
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

// A text of FormatMessageW asked for with FORMAT_MESSAGE_IGNORE_INSERTS, with its inserts
// ("%1", "%2!s!") filled: the first with the file, in Windows' separators, the others, which
// no error of a file has to give, left out. "%%" is a percent sign.
std::u16string FillInserts(const std::u16string& text, std::u16string_view file) {
    std::u16string filled;
    filled.reserve(text.size() + file.size());
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != u'%' || k + 1 == text.size()) {
            filled += text[k];
            continue;
        }
        const char16_t next = text[k + 1];
        if (next == u'%') {
            filled += u'%';
            ++k;
            continue;
        }
        if (next < u'1' || next > u'9') {
            filled += text[k];
            continue;
        }
        size_t end = k + 1;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        const bool first = end == k + 2 && next == u'1';
        // An insert's printf format: "%1!s!".
        if (end < text.size() && text[end] == u'!') {
            size_t close = text.find(u'!', end + 1);
            if (close != std::u16string::npos)
                end = close + 1;
        }
        if (first)
            for (char16_t c : file)
                filled += c == u'/' ? u'\\' : c;
        k = end - 1;
    }
    return filled;
}

std::u16string FromCodePage(UINT codePage, const std::string& text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    int size = static_cast<int>(text.size());
    int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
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

bool CanOpenForReading(const std::u16string& path) noexcept try {
    std::wstring wide;
    if (!ToWide(path, wide))
        return false;
    // The game and editors may hold the file open for writing; only a holder that denies read
    // sharing makes it unreadable, as it would for the game itself.
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return false;
    // A device name such as "NUL" or "CON" opens too, but it is no file.
    bool isFile = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info{};
    if (isFile && ::GetFileInformationByHandle(file.Get(), &info))
        isFile = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return file.Close() && isFile;
} catch (const std::bad_alloc&) {
    return false;
}

bool CanOpenForReadingInAnyCase(const std::u16string& folder, std::u16string_view name) noexcept {
    try {
        return CanOpenForReading(folder + u'/' + std::u16string(name));  // no case to tell
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::error_code IdentifyFile(const std::u16string& path, FileIdentity& identity) noexcept {
    try {
        std::wstring wide;
        if (!ToWide(path, wide))
            return Win32Error(ERROR_INVALID_NAME);
        // No access is asked: a file another program holds without sharing is told all the same.
        Handle file(::CreateFileW(wide.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file.Valid())
            return LastError();
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file.Get(), &info))
            return LastError();
        // A file system that numbers no files tells nothing: two files there are not one.
        if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0)
            return Win32Error(ERROR_NOT_SUPPORTED);
        identity = {info.dwVolumeSerialNumber,
                    (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        return {};
    } catch (const std::bad_alloc&) {
        return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
    }
}

bool IsRegularFile(const std::u16string& path) noexcept {
    try {
        std::wstring wide;
        if (!ToWide(path, wide))
            return false;
        DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        // A link counts by what it leads to; no access is asked, so a locked file still counts.
        Handle file(::CreateFileW(wide.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        return file.Valid() && ::GetFileInformationByHandle(file.Get(), &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::error_code FileReader::Open(const std::u16string& path) {
    Close();
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    // Delete sharing: a rewrite reads the file while it checks that it may replace it.
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid())
        return LastError();
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        return MakeError(Refusal::NotARegularFile);
    LARGE_INTEGER size{};
    size_ = ::GetFileSizeEx(file.Get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    handle_ = reinterpret_cast<std::intptr_t>(file.Release());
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

std::error_code SetNormalAttributes(const std::u16string& path) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (!::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL))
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
            if (code != ERROR_ALREADY_EXISTS)
                return Win32Error(code);
            // Something that is no folder stands on the way (a file, a link to nothing): say
            // what a write of a file inside would meet, not that something exists.
            if (!isFolder(folder))
                return Win32Error(ERROR_PATH_NOT_FOUND);
        }
    }
    return {};
}

std::error_code StartDetached(const std::u16string& executable,
                              const std::vector<std::u16string>& arguments,
                              const std::u16string& workingFolder) {
    std::wstring program;
    std::wstring folder;
    if (!ToWide(executable, program) || !ToWide(workingFolder, folder) || folder.empty())
        return Win32Error(ERROR_INVALID_NAME);
    // The game runs in its folder; a folder that is gone is the start's failure, as it is
    // CreateProcessW's (the shell would start the game elsewhere).
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Win32Error(ERROR_DIRECTORY);
    // The path as Windows writes it: the game root and the file name were joined with "/".
    std::replace(program.begin(), program.end(), L'/', L'\\');
    // The game parses its own command line: each argument after one space, quoted only when it
    // holds a space.
    std::wstring parameters;
    for (const auto& argument : arguments) {
        std::wstring text(argument.begin(), argument.end());
        if (!parameters.empty())
            parameters += L' ';
        parameters += text.find(L' ') != std::wstring::npos ? L"\"" + text + L"\"" : text;
    }

    // Started the shell's way, as Explorer starts a program: a game marked to run as
    // administrator gets Windows' prompt for the rights instead of failing with
    // ERROR_ELEVATION_REQUIRED. The shell may hand the start to its extensions, which want COM
    // on the thread; the windows' thread has it already.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW start{};
    start.cbSize = sizeof start;
    // No window of the shell's own on a failure: the caller reports it. The start is complete
    // when the call returns, so the tool may end at once.
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    start.lpVerb = L"open";
    start.lpFile = program.c_str();
    start.lpParameters = parameters.c_str();
    start.lpDirectory = folder.c_str();
    start.nShow = SW_SHOWMINIMIZED;  // minimized, and it has the focus
    const bool started = ::ShellExecuteExW(&start) != FALSE;
    const DWORD failure = started ? ERROR_SUCCESS : ::GetLastError();
    if (start.hProcess)
        ::CloseHandle(start.hProcess);
    if (SUCCEEDED(com))
        ::CoUninitialize();
    if (started)
        return {};
    if (failure != ERROR_SUCCESS)
        return Win32Error(failure);
    // No error code left: the shell's older answer, which below 32 is mostly one already
    // (SE_ERR_FNF is ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT a file that is no program).
    switch (const auto code = static_cast<DWORD>(reinterpret_cast<INT_PTR>(start.hInstApp))) {
        case 0:
            return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
        case SE_ERR_SHARE:
            return Win32Error(ERROR_SHARING_VIOLATION);
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            return Win32Error(ERROR_NO_ASSOCIATION);
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return Win32Error(ERROR_DDE_FAIL);
        case SE_ERR_DLLNOTFOUND:
            return Win32Error(ERROR_DLL_NOT_FOUND);
        default:
            return Win32Error(code < 32 ? code : ERROR_BAD_EXE_FORMAT);
    }
}

System ThisSystem() {
    return System::Windows;
}

// Steam on Windows starts the game itself from its own library; nothing here looks for it.
std::optional<std::u16string> FindProgramOnPath(std::u16string_view) {
    return std::nullopt;
}

// The game folder on Windows is the program's own: nothing of the start is read.
std::vector<std::u16string> StartArguments(int, const char* const*) {
    return {};
}

std::optional<std::u16string> StartedByFolder(int, const char* const*) {
    return std::nullopt;
}

std::optional<std::u16string> WorkingFolder() {
    return std::nullopt;
}

std::u16string AbsoluteFolder(const std::u16string& folder) {
    return folder;
}

std::u16string SystemDescription(std::error_code error, std::u16string_view file) {
    if (error.category() == RefusalCategory())
        return FromCodePage(CP_UTF8, error.message());
    DWORD code = 0;
    if (error.category() == std::system_category())
        code = static_cast<DWORD>(error.value());
    else if (error.category() == std::generic_category())
        code = Win32CodeFor(error.value());
    if (code != 0) {
        std::u16string text = FillInserts(SystemMessage(code), file);
        if (!text.empty())
            return text;
    }
    std::u16string text = FromCodePage(CP_ACP, error.message());
    if (!text.empty())
        return text;
    std::string number = std::to_string(error.value());
    return u"Error " + std::u16string(number.begin(), number.end());
}

}  // namespace tavrik::platform
