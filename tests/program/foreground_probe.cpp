// A Windows program for the test of tavrik.exe under Wine, which asks Windows itself what is in
// front (Wine without a window manager does not show it on the X server):
//   foreground_probe show   opens a window "the other program", takes the foreground and runs
//                           until that window is closed: the program the player went on to;
//   foreground_probe title  prints the title of the foreground window, in UTF-8.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int ShowWindowInFront() {
    WNDCLASSW windowClass{};
    // The window paints its title on a white face: the test waits for a window in two colours
    // (drawn), and one left unpainted is a single colour on the X server.
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            RECT face;
            ::GetClientRect(window, &face);
            ::FillRect(dc, &face, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            ::DrawTextW(dc, L"the other program", -1, &face,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            ::EndPaint(window, &paint);
            return 0;
        }
        if (message == WM_DESTROY)
            ::PostQuitMessage(0);
        return ::DefWindowProcW(window, message, w, l);
    };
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
    std::fputs("usage: foreground_probe show|title\n", stderr);
    return 2;
}
