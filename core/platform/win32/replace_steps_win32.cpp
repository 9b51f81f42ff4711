// The steps of a replace on Windows (replace_steps.h): the link resolved by the system, the
// temporary file beside the target, the move over it, and what killed writers left.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/replace_steps.h"
#include "platform/win32/win32_support.h"

namespace tavrik::platform::steps {
namespace {

using win32::Handle;
using win32::LastError;
using win32::ToWide;
using win32::Win32Error;

// A symbolic link is replaced through to its target, so the link itself stays a link. A link
// that leads to nothing (dangling, a loop) gives the error of opening it: writing there would
// make a new file wherever it points.
std::error_code ResolveLink(const std::wstring& path, std::wstring& resolved) {
    resolved = path;
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return {};
    Handle file(::CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid())
        return LastError();
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            ::GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return LastError();
        if (length < final.size()) {
            final.resize(length);
            resolved = final;
            return {};
        }
        final.resize(length + 1);
    }
}

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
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

// The temporary name of the file called name: "config.cfg.tavrik-<pid>-<n>.tmp", n counting the
// process's replaces. The process id tells a later writer whether this one still runs.
constexpr std::wstring_view kTag = L".tavrik-";
constexpr std::wstring_view kEnd = L".tmp";

// A decimal number as the writer prints one (no leading zero, at most 10 digits), or nothing.
std::optional<unsigned long long> Decimal(std::wstring_view digits) {
    if (digits.empty() || digits.size() > 10 || (digits[0] == L'0' && digits.size() > 1))
        return std::nullopt;
    unsigned long long value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value;
}

// The process id in a temporary name that CreateTemporary made for the file called name, or 0
// for any other name, however like ours it looks.
DWORD WriterOf(std::wstring_view entry, std::wstring_view name) {
    const std::wstring prefix = std::wstring(name) + std::wstring(kTag);
    if (entry.size() <= prefix.size() + kEnd.size() ||
        entry.substr(entry.size() - kEnd.size()) != kEnd ||
        ::CompareStringOrdinal(entry.data(), static_cast<int>(prefix.size()), prefix.data(),
                               static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
        return 0;
    entry.remove_prefix(prefix.size());
    entry.remove_suffix(kEnd.size());
    const size_t dash = entry.find(L'-');
    if (dash == std::wstring_view::npos)
        return 0;
    std::optional<unsigned long long> pid = Decimal(entry.substr(0, dash));
    std::optional<unsigned long long> count = Decimal(entry.substr(dash + 1));
    if (!pid || !count || *pid == 0 || *pid > 0xFFFFFFFFull || *count > 0xFFFFFFFFull)
        return 0;
    return static_cast<DWORD>(*pid);
}

bool IsRunning(DWORD pid) {
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.Valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED;  // there, but another user's
    DWORD code = 0;
    return ::GetExitCodeProcess(process.Get(), &code) && code == STILL_ACTIVE;
}

// What SetFileAttributesW can give back to a file.
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_TEMPORARY;

DWORD Settable(DWORD attributes) {
    attributes &= kSettable;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace

std::error_code GetAttributes(const std::u16string& path, Attributes& attributes) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    DWORD found = ::GetFileAttributesW(wide.c_str());
    if (found == INVALID_FILE_ATTRIBUTES)
        return LastError();
    attributes = found;
    return {};
}

std::error_code SetAttributes(const std::u16string& path, Attributes attributes) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (!::SetFileAttributesW(wide.c_str(), Settable(attributes)))
        return LastError();
    return {};
}

std::error_code Unlink(const std::u16string& path) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (!::DeleteFileW(wide.c_str()))
        return LastError();
    return {};
}

std::error_code OutOfMemory() {
    return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
}

struct Replacement::State {
    std::wstring target;  // the end of the link chain
    DWORD existing = INVALID_FILE_ATTRIBUTES;
    std::optional<DWORD> attributesBeforeReset;
    std::wstring source;
    std::wstring temp;
    Handle file{INVALID_HANDLE_VALUE};
    bool moved = false;
};

Replacement::Replacement() : state_(std::make_unique<State>()) {}

Replacement::~Replacement() {
    State& s = *state_;
    s.file.Close();
    if (!s.moved && !s.temp.empty())
        ::DeleteFileW(s.temp.c_str());
}

std::error_code Replacement::OpenSource(const std::u16string& from) {
    // The system copies by name, in one call (CopySource).
    if (!ToWide(from, state_->source))
        return Win32Error(ERROR_INVALID_NAME);
    return {};
}

std::error_code Replacement::Resolve(const std::u16string& path) {
    State& s = *state_;
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    if (std::error_code error = ResolveLink(wide, s.target))
        return error;
    s.existing = ::GetFileAttributesW(s.target.c_str());
    if (s.existing == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND)
            return Win32Error(code);
    }
    return {};
}

bool Replacement::Exists() const {
    return state_->existing != INVALID_FILE_ATTRIBUTES;
}

std::error_code Replacement::ResetAttributes() {
    State& s = *state_;
    if ((s.existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};  // refused next
    if (!::SetFileAttributesW(s.target.c_str(), FILE_ATTRIBUTE_NORMAL))
        return LastError();
    s.attributesBeforeReset = s.existing;
    s.existing = FILE_ATTRIBUTE_NORMAL;
    return {};
}

void Replacement::PutBackAttributes() noexcept {
    State& s = *state_;
    if (s.attributesBeforeReset)
        ::SetFileAttributesW(s.target.c_str(), Settable(*s.attributesBeforeReset));
}

// Refuses, before anything is written, a target this process may not replace: no write
// permission, held open by another program that does not share it, a device. Windows refuses to
// move over a read-only file by itself, but Wine does not: it is said here as well.
std::error_code Replacement::CheckWritable() const {
    const State& s = *state_;
    if ((s.existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Win32Error(ERROR_ACCESS_DENIED);  // as MoveFileExW says for a folder
    if ((s.existing & FILE_ATTRIBUTE_READONLY) != 0)
        return Win32Error(ERROR_ACCESS_DENIED);
    // The move needs delete access to the old file; the write is what the player allows.
    Handle probe(::CreateFileW(s.target.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.Valid())
        return LastError();
    if (::GetFileType(probe.Get()) != FILE_TYPE_DISK)
        return MakeError(Refusal::NotARegularFile);
    return {};
}

// Files of our temporary name shape whose writer no longer runs. A file still open elsewhere
// cannot be deleted and stays.
void Replacement::RemoveLeftovers() noexcept {
    try {
        const std::wstring& target = state_->target;
        size_t cut = target.find_last_of(L"\\/");
        std::wstring folder =
            cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
        std::wstring name = cut == std::wstring::npos ? target : target.substr(cut + 1);
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW((target + std::wstring(kTag) + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        std::vector<std::wstring> dead;
        do {
            DWORD pid = WriterOf(found.cFileName, name);
            if (pid != 0 && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !IsRunning(pid))
                dead.emplace_back(folder + found.cFileName);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        for (const std::wstring& file : dead)
            ::DeleteFileW(file.c_str());
    } catch (const std::bad_alloc&) {
        // what is left stays for the next writer
    }
}

// Windows has no unnamed files: the temporary file always has its name. CREATE_NEW makes the
// name ours alone.
std::error_code Replacement::CreateTemporary(bool) {
    State& s = *state_;
    static std::atomic<unsigned> counter{0};
    const std::wstring stem =
        s.target + std::wstring(kTag) + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temp = stem + std::to_wstring(counter++) + std::wstring(kEnd);
        HANDLE handle = ::CreateFileW(s.temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            s.file.Reset(handle);
            return {};
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            std::error_code error = LastError();
            s.temp.clear();
            return error;
        }
    }
    s.temp.clear();
    return Win32Error(ERROR_FILE_EXISTS);
}

std::error_code Replacement::CreateLinkTo(const std::u16string& file) {
    State& s = *state_;
    std::wstring wide;
    if (!ToWide(file, wide))
        return Win32Error(ERROR_INVALID_NAME);
    static std::atomic<unsigned> counter{0};
    const std::wstring stem =
        s.target + std::wstring(kTag) + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temp = stem + std::to_wstring(counter++) + std::wstring(kEnd);
        if (::CreateHardLinkW(s.temp.c_str(), wide.c_str(), nullptr))
            return {};
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            std::error_code error = LastError();
            s.temp.clear();
            return error;
        }
    }
    s.temp.clear();
    return Win32Error(ERROR_FILE_EXISTS);
}

std::error_code Replacement::Write(std::string_view bytes) {
    return WriteAll(state_->file.Get(), bytes);
}

// The system copies in one call: atHalf runs before it.
std::error_code Replacement::CopySource(const std::function<void()>& atHalf) {
    State& s = *state_;
    if (atHalf)
        atHalf();
    s.file.Close();
    if (!::CopyFileExW(s.source.c_str(), s.temp.c_str(), nullptr, nullptr, nullptr, 0))
        return LastError();
    // The copy takes the source's attributes (read-only among them); the new model is a plain
    // file like every other write. Reopened so that its content can be flushed.
    if (!::SetFileAttributesW(s.temp.c_str(), FILE_ATTRIBUTE_NORMAL))
        return LastError();
    s.file.Reset(::CreateFileW(s.temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return s.file.Valid() ? std::error_code() : LastError();
}

std::error_code Replacement::Flush() {
    if (!::FlushFileBuffers(state_->file.Get()))
        return LastError();
    return {};
}

std::error_code Replacement::Name() {
    return {};  // named since CreateTemporary
}

std::error_code Replacement::Close() {
    return state_->file.Close() ? std::error_code() : LastError();
}

std::error_code Replacement::Move() {
    State& s = *state_;
    // A hidden or system file keeps those attributes; the new file alone would come out plain.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (s.existing != INVALID_FILE_ATTRIBUTES && (s.existing & kKept) != 0 &&
        !::SetFileAttributesW(s.temp.c_str(), (s.existing & kKept) | FILE_ATTRIBUTE_ARCHIVE))
        return LastError();
    if (!::MoveFileExW(s.temp.c_str(), s.target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    s.moved = true;
    return {};
}

}  // namespace tavrik::platform::steps
