#pragma once
// What the Windows files of the platform layer share: errors, paths and handles.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <system_error>

namespace tavrik::platform::win32 {

[[nodiscard]] inline std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

[[nodiscard]] inline std::error_code Win32Error(DWORD code) {
    return {static_cast<int>(code), std::system_category()};
}

// Win32 paths are UTF-16 like ours; a NUL inside the text would silently cut the path short.
inline bool ToWide(const std::u16string& path, std::wstring& wide) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos)
        return false;
    wide.assign(path.begin(), path.end());
    return true;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // Hands the handle over to the caller, who closes it.
    HANDLE Release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    void Reset(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    bool Close() {
        if (!Valid())
            return true;
        bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

}  // namespace tavrik::platform::win32
