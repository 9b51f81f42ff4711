// A Windows program for the test of tavrik.exe under Wine, which asks Windows itself what is in
// front (Wine without a window manager does not show it on the X server):
//   foreground_probe show   opens a window "the other program", takes the foreground and runs
//                           until that window is closed: the program the player went on to;
//   foreground_probe title  prints the title of the foreground window, in UTF-8.
// and, for the test of the single copy's guard, which another user could take:
//   foreground_probe inspect FOLDER  prints "user-only" when the guard of the game folder is a
//                           mapping owned by this user that only this user may open, "other"
//                           when it is something else, "none" when there is none;
//   foreground_probe squat FOLDER  makes the guard's mapping first, as another user would (owned
//                           by another user, open to all, holding the probe's process id), opens
//                           "the other program" and runs until it is closed; prints "squatting",
//                           or "no other owner" when Windows keeps it from giving the mapping
//                           another owner.
//
// The guard's name is the game folder's identity on its volume, as tavrik.exe makes it.

#include <windows.h>

#include <aclapi.h>  // after windows.h, which it needs
#include <sddl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int ShowWindowInFront() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_DESTROY)
            ::PostQuitMessage(0);
        // A face of its own, as any program draws: the test waits for a window to be drawn.
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            ::TextOutW(dc, 20, 20, L"the other program", 17);
            ::EndPaint(window, &paint);
            return 0;
        }
        return ::DefWindowProcW(window, message, w, l);
    };
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavrikForegroundProbe";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowW(windowClass.lpszClassName, L"the other program",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 1;
    ::SetForegroundWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

// "Local\Tavrik-<volume serial>-<file index>", both as 16 hexadecimal digits.
std::wstring GuardName(const wchar_t* folder) {
    HANDLE file = ::CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!known)
        return L"";
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\Tavrik-%016llx-%08lx%08lx",
                  static_cast<unsigned long long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    return name;
}

std::vector<BYTE> ThisUser() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    return {static_cast<BYTE*>(sid), static_cast<BYTE*>(sid) + ::GetLengthSid(sid)};
}

int Inspect(const wchar_t* folder) {
    HANDLE mapping =
        ::OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, GuardName(folder).c_str());
    if (!mapping) {
        std::fputs("none", stdout);
        return 0;
    }
    std::vector<BYTE> user = ThisUser();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool userOnly = false;
    if (::GetSecurityInfo(mapping, SE_KERNEL_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                          &dacl, nullptr, &descriptor) == ERROR_SUCCESS &&
        owner && dacl && ::EqualSid(owner, user.data()) && dacl->AceCount == 1) {
        void* ace = nullptr;
        if (::GetAce(dacl, 0, &ace)) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            userOnly = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                       ::EqualSid(&allowed->SidStart, user.data());
        }
    }
    ::LocalFree(descriptor);
    ::CloseHandle(mapping);
    std::fputs(userOnly ? "user-only" : "other", stdout);
    return 0;
}

int Squat(const wchar_t* folder) {
    // Another user's: a made-up account of the machine's domain, no rights asked of anyone.
    PSID other = nullptr;
    ::ConvertStringSidToSidW(L"S-1-5-21-1-2-3-1001", &other);
    SECURITY_DESCRIPTOR descriptor;
    ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    ::SetSecurityDescriptorOwner(&descriptor, other, FALSE);
    ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                          sizeof(DWORD), GuardName(folder).c_str());
    if (!mapping || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR set = nullptr;
    const bool owned =
        ::GetSecurityInfo(mapping, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &set) == ERROR_SUCCESS &&
        owner && ::EqualSid(owner, other);
    ::LocalFree(set);
    if (!owned) {
        std::fputs("no other owner", stdout);
        return 0;
    }
    auto* process = static_cast<DWORD*>(
        ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (!process)
        return 1;
    *process = ::GetCurrentProcessId();
    std::fputs("squatting", stdout);
    std::fflush(stdout);
    return ShowWindowInFront();
}

int PrintForegroundTitle() {
    wchar_t title[512] = L"";
    if (HWND window = ::GetForegroundWindow())
        ::GetWindowTextW(window, title, 512);
    char utf8[2048] = "";
    ::WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fputs(utf8, stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "show") == 0)
        return ShowWindowInFront();
    if (argc == 2 && std::strcmp(argv[1], "title") == 0)
        return PrintForegroundTitle();
    // The folder as Windows gives it, whatever the code page of the narrow arguments.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (argc == 3 && count == 3 && std::strcmp(argv[1], "inspect") == 0)
        return Inspect(wide[2]);
    if (argc == 3 && count == 3 && std::strcmp(argv[1], "squat") == 0)
        return Squat(wide[2]);
    std::fputs("usage: foreground_probe show|title|inspect FOLDER|squat FOLDER\n", stderr);
    return 2;
}
