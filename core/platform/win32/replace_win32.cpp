// Replacing a file in one step on Windows: the temporary file beside the target, the move over
// it, and what killed writers left behind.

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/test_seam.h"
#include "platform/win32/win32_support.h"

namespace tavrik::platform {
namespace {

using testing::WriteStage;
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
    if (!file.valid())
        return LastError();
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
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

// Writes the bytes, in two halves when a test waits for the temporary file to hold half
// (halfway).
std::error_code WriteContent(HANDLE file, std::string_view bytes, bool halfway) {
    if (std::error_code error = seam::TakeWriteFailure())
        return error;
    if (!halfway)
        return WriteAll(file, bytes);
    if (std::error_code error = WriteAll(file, bytes.substr(0, bytes.size() / 2)))
        return error;
    seam::Reached(WriteStage::HalfWritten);
    return WriteAll(file, bytes.substr(bytes.size() / 2));
}

// One piece of a file written piece by piece; a test waiting for a half-written file stops in
// the first piece.
std::error_code WritePiece(HANDLE file, std::string_view piece, bool& halfway) {
    if (!halfway)
        return WriteAll(file, piece);
    halfway = false;
    if (std::error_code error = WriteAll(file, piece.substr(0, piece.size() / 2)))
        return error;
    seam::Reached(WriteStage::HalfWritten);
    return WriteAll(file, piece.substr(piece.size() / 2));
}

// "<target>.tavrik-<pid>-<n>.tmp": the process id tells a later writer whether this one still
// runs.
std::wstring TemporaryStem(const std::wstring& target) {
    return target + L".tavrik-";
}

bool IsRunning(DWORD pid) {
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED;  // there, but another user's
    DWORD code = 0;
    return ::GetExitCodeProcess(process.get(), &code) && code == STILL_ACTIVE;
}

// The process id in a temporary name of ours for the file called name, or 0.
DWORD WriterOf(std::wstring_view entry, std::wstring_view name) {
    const std::wstring prefix = std::wstring(name) + L".tavrik-";
    if (entry.size() <= prefix.size() + 4 || entry.substr(entry.size() - 4) != L".tmp" ||
        ::CompareStringOrdinal(entry.data(), static_cast<int>(prefix.size()), prefix.data(),
                               static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
        return 0;
    entry.remove_prefix(prefix.size());
    size_t digits = 0;
    unsigned long long pid = 0;
    while (digits < entry.size() && digits < 10 && entry[digits] >= L'0' && entry[digits] <= L'9')
        pid = pid * 10 + static_cast<unsigned>(entry[digits++] - L'0');
    if (digits == 0 || digits >= entry.size() || entry[digits] != L'-' || pid == 0 ||
        pid > 0xFFFFFFFFull)
        return 0;
    return static_cast<DWORD>(pid);
}

// Removes what killed writers of this target left beside it: files of our temporary name
// pattern whose writer no longer runs. A file still open elsewhere cannot be deleted and stays.
void RemoveLeftovers(const std::wstring& target) {
    size_t cut = target.find_last_of(L"\\/");
    std::wstring folder = cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
    std::wstring name = cut == std::wstring::npos ? target : target.substr(cut + 1);
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((TemporaryStem(target) + L"*").c_str(), &found);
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
}

// Refuses, before anything is written, a target this process may not replace: no write
// permission, held open by another program that does not share it, a device. Windows refuses to
// move over a read-only file by itself, but Wine does not: it is said here as well.
std::error_code CheckReplaceable(const std::wstring& target, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Win32Error(ERROR_ACCESS_DENIED);  // as MoveFileExW says for a folder
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Win32Error(ERROR_ACCESS_DENIED);
    // The move needs delete access to the old file; the write is what the player allows.
    Handle probe(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid())
        return LastError();
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK)
        return MakeError(Refusal::NotARegularFile);
    return {};
}

// A fresh file beside the target; CREATE_NEW makes the name ours alone.
std::error_code CreateTemporary(const std::wstring& target, std::wstring& temp, Handle& file) {
    static std::atomic<unsigned> counter{0};
    std::wstring stem = TemporaryStem(target) + std::to_wstring(::GetCurrentProcessId()) + L"-";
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

// Fills a new temporary file beside the target with fill(file, temp, halfway), flushes it and
// moves it over the target in one write-through step. halfway: a test waits for the temporary
// file to hold half of the new bytes.
template <typename Fill>
std::error_code Replace(const std::u16string& path, Fill fill) {
    std::wstring wide;
    if (!ToWide(path, wide))
        return Win32Error(ERROR_INVALID_NAME);
    std::wstring target;
    if (std::error_code error = ResolveLink(wide, target))
        return error;

    DWORD existing = ::GetFileAttributesW(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND)
            return Win32Error(code);
    } else if (std::error_code error = CheckReplaceable(target, existing)) {
        return error;
    }
    RemoveLeftovers(target);

    std::wstring temp;
    Handle file(INVALID_HANDLE_VALUE);
    if (std::error_code error = CreateTemporary(target, temp, file))
        return error;
    // Whatever ends the replace early (an error, an exception from fill or from memory), the
    // temporary file goes with it.
    struct Discard {
        Handle& file;
        const std::wstring& temp;
        bool moved = false;
        ~Discard() {
            file.Close();
            if (!moved)
                ::DeleteFileW(temp.c_str());
        }
    } discard{file, temp};
    if (std::error_code error = fill(file, temp, seam::StopsAt(WriteStage::HalfWritten, path)))
        return error;
    if (!::FlushFileBuffers(file.get()))
        return LastError();
    if (seam::StopsAt(WriteStage::Named, path))
        seam::Reached(WriteStage::Named);
    if (!file.Close())
        return LastError();
    // A hidden or system file keeps those attributes; the new file alone would come out plain.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & kKept) != 0 &&
        !::SetFileAttributesW(temp.c_str(), (existing & kKept) | FILE_ATTRIBUTE_ARCHIVE))
        return LastError();
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    discard.moved = true;
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::u16string& path, std::string_view bytes) noexcept {
    try {
        return Replace(path, [&](Handle& file, const std::wstring&, bool halfway) {
            return WriteContent(file.get(), bytes, halfway);
        });
    } catch (const std::bad_alloc&) {
        return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
    }
}

std::error_code ReplaceFileByPieces(const std::u16string& path,
                                    const std::function<std::error_code(const PieceSink&)>& make) {
    try {
        return Replace(
            path, [&](Handle& file, const std::wstring&, bool halfway) -> std::error_code {
                if (std::error_code error = seam::TakeWriteFailure())
                    return error;
                return make(
                    [&](std::string_view piece) { return WritePiece(file.get(), piece, halfway); });
            });
    } catch (const std::bad_alloc&) {
        return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
    }
}

std::error_code CopyFileAtomically(const std::u16string& from, const std::u16string& to) noexcept {
    try {
        std::wstring source;
        if (!ToWide(from, source))
            return Win32Error(ERROR_INVALID_NAME);
        // The system copies in one call: a test waiting for half of it stops before the copy.
        return Replace(
            to, [&](Handle& file, const std::wstring& temp, bool halfway) -> std::error_code {
                if (std::error_code error = seam::TakeWriteFailure())
                    return error;
                if (halfway)
                    seam::Reached(WriteStage::HalfWritten);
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
    } catch (const std::bad_alloc&) {
        return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace tavrik::platform
