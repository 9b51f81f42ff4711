#include <windows.h>

#include "single_copy.h"

namespace tavrik::ui {
namespace {

// The running copy's front window: EnumWindows goes from the top of the Z order down, so the
// first visible window of the process is the one the player saw last (the editor above the
// main window, a message box above both, the chooser once the main window has gone).
HWND FrontWindowOf(DWORD process) {
    struct Search {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s->process || !::IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

struct SingleCopy::Claim {
    HANDLE mapping = nullptr;
    DWORD* process = nullptr;
    ~Claim() {
        if (process)
            ::UnmapViewOfFile(process);
        if (mapping)
            ::CloseHandle(mapping);
    }
};

SingleCopy::SingleCopy(const std::u16string& gameFolder) {
    // A name in the session's own namespace, which Windows removes with the last copy.
    const std::wstring name = L"Local\\" + SingleCopyKey(gameFolder).toStdWString();
    claim_ = std::make_unique<Claim>();
    claim_->mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(DWORD), name.c_str());
    if (!claim_->mapping) {
        claim_.reset();  // no claim to be had: run, as before there was one
        return;
    }
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    claim_->process = static_cast<DWORD*>(
        ::MapViewOfFile(claim_->mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (!existed) {
        if (claim_->process)
            *claim_->process = ::GetCurrentProcessId();
        return;
    }
    anotherRuns_ = true;
    // The new copy was started by the player, so Windows lets it give the foreground away.
    if (HWND window = claim_->process ? FrontWindowOf(*claim_->process) : nullptr) {
        if (::IsIconic(window))
            ::ShowWindow(window, SW_RESTORE);
        ::SetForegroundWindow(window);
    }
    claim_.reset();
}

SingleCopy::~SingleCopy() = default;

}  // namespace tavrik::ui
