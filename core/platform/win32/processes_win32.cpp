// Windows: whether one of the game's programs runs, from the system's snapshot of its processes
// and the full path of each one's image, compared as Windows compares paths: without case, in
// their full and long form.

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_support.h"
// After windows.h, which it builds on.
#include <tlhelp32.h>

namespace tavrik::platform {
namespace {

using win32::Handle;
using win32::ToWide;

bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring LastComponent(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The path as the system names the file: made full (its own separators, no "." or ".."), and
// with long names where it holds a short one ("PROGRA~1").
std::wstring SystemForm(const std::wstring& path) {
    std::wstring full(32768, L'\0');
    DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    std::wstring longForm(32768, L'\0');
    length = ::GetLongPathNameW(full.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (length == 0 || length >= longForm.size())
        return full;
    longForm.resize(length);
    return longForm;
}

struct Program {
    std::wstring path;  // in its system form
    std::wstring name;
};

// The full path of the process's image; nothing for a process that may not be asked.
bool ImageOf(DWORD processId, std::wstring& image) {
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.Valid())
        return false;
    image.assign(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (!::QueryFullProcessImageNameW(process.Get(), 0, image.data(), &size))
        return false;
    image.resize(size);
    return true;
}

}  // namespace

bool AnyProgramRuns(const std::vector<std::u16string>& programs) noexcept try {
    std::vector<Program> wanted;
    for (const std::u16string& program : programs) {
        std::wstring wide;
        if (!ToWide(program, wide))
            continue;
        std::wstring path = SystemForm(wide);
        std::wstring name = LastComponent(path);
        wanted.push_back({std::move(path), std::move(name)});
    }
    if (wanted.empty())
        return false;
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid())
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    std::wstring image;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        // The snapshot names each image's file: only a process of one of the programs' names
        // is opened and asked for its full path.
        const std::wstring name = LastComponent(entry.szExeFile);
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const Program& p) { return SameName(p.name, name); }))
            continue;
        if (!ImageOf(entry.th32ProcessID, image))
            continue;
        const std::wstring path = SystemForm(image);
        if (std::any_of(wanted.begin(), wanted.end(),
                        [&](const Program& p) { return SameName(p.path, path); }))
            return true;
    }
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

}  // namespace tavrik::platform
