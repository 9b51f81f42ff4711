#pragma once
// Small Win32 tools for the tests: file attributes, a handle that another program would hold,
// and telling Wine from Windows where the two differ.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace tavrik::test {

inline std::wstring Wide(const std::u16string& text) {
    return {text.begin(), text.end()};
}

inline DWORD AttributesOf(const std::u16string& path) {
    return ::GetFileAttributesW(Wide(path).c_str());
}

inline bool SetAttributes(const std::u16string& path, DWORD attributes) {
    return ::SetFileAttributesW(Wide(path).c_str(), attributes) != 0;
}

inline std::error_code Win32Code(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

// A file kept open the way another program (the game, an editor) would keep it.
class HeldFile {
public:
    HeldFile(const std::u16string& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Held())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Wine keeps no archive bit: it reports FILE_ATTRIBUTE_ARCHIVE on every plain file.
inline bool RunningOnWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace tavrik::test
