#pragma once
// A private X server (Xvfb) for tests that drive the built program as a user would: find its
// windows by title, click into them, press keys, close them as a window manager's close box
// does, and read what the program gave the window manager (its icon).

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik::test {

class X11Session {
public:
    // Starts Xvfb on a free display number and connects to it; throws when it cannot.
    X11Session();
    // Connects to a running X server (":N") that is not the session's to stop, such as the one
    // Wine's desktop was started on; throws when it cannot.
    explicit X11Session(std::string displayName);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // ":N", for the DISPLAY of the programs started on it.
    const std::string& DisplayName() const { return name_; }

    // A mapped top-level window with this title (UTF-8) other than `previous` (a window of the
    // same title that may still be closing), once one is there and drawn. The wait is a bound
    // on a program that hangs, far above what a slow machine takes.
    std::optional<Window> WaitForWindow(std::string_view title, Window previous = None,
                                        std::chrono::milliseconds wait = std::chrono::seconds(30));

    // A left click at a point of the window's client area, in pixels.
    void Click(Window window, int x, int y);
    // Gives the window the keyboard focus and presses and releases the key.
    void PressKey(Window window, KeySym key);
    // WM_DELETE_WINDOW, the message a window manager sends when the close box is pressed.
    void Close(Window window);
    // The window's _NET_WM_ICON: width, height, then the ARGB pixels, image after image.
    std::vector<unsigned long> Icon(Window window);

    // A window of the test's own, mapped on top of the others and given the keyboard focus: the
    // other program the player went on to.
    Window ShowOwnWindow();
    // Takes a window of ShowOwnWindow away again.
    void RemoveOwnWindow(Window window);
    // The top-level window that holds the keyboard focus (None when none does).
    Window FocusedTopLevel();
    // True while the window is mapped and shown.
    bool IsShown(Window window);
    // True when upper lies above lower in the stacking order of the top-level windows.
    bool IsAbove(Window upper, Window lower);

private:
    std::optional<Window> FindWindow(Window parent, std::string_view title, Window previous);
    std::string Title(Window window);
    Window TopLevelOf(Window window);

    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// The private X server the program tests of one test program share, started on first use.
inline X11Session& Screen() {
    static X11Session session;
    return session;
}

}  // namespace tavrik::test
