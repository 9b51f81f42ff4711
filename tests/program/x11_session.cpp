#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace tavrik::test {
namespace {

using namespace std::chrono_literals;

// Reads the display number Xvfb writes to the descriptor once it accepts connections.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}

// A window can vanish between finding it and using it (a message box closing); that is the
// test's to notice, not a reason to end the test program as Xlib's default handler does.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// True once the program has drawn into the window: before that its pixels are the server's
// plain black (the servers the tests start have a black root, and the program's windows no
// background of their own), after it a window shows captions on its face. Drawn means the
// program's event loop runs, so the input sent from then on reaches its controls.
bool Drawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool twoColours = false;
    for (int y = 0; y < attributes.height && !twoColours; ++y)
        for (int x = 0; x < attributes.width && !twoColours; ++x)
            twoColours = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return twoColours;
}

}  // namespace

X11Session::X11Session() {
    XSetErrorHandler(IgnoreError);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    std::string fd = std::to_string(pipeFds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(),  "-screen", "0",
                          "1024x768x24", "-br",        "-nolisten", "tcp",     nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int failed =
        posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start Xvfb (package xvfb)");
    }
    std::string number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    name_ = ":" + number;
    display_ = number.empty() ? nullptr : XOpenDisplay(name_.c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to Xvfb at " + name_);
}

X11Session::X11Session(std::string displayName) : name_(std::move(displayName)) {
    XSetErrorHandler(IgnoreError);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to the X server at " + name_);
}

X11Session::~X11Session() {
    if (display_)
        XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::string X11Session::Title(Window window) {
    Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, netWmName, 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

std::optional<Window> X11Session::FindWindow(Window parent, std::string_view title,
                                             Window previous) {
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, parent, &root, &parentOut, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (children[i] != previous && XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable && Title(children[i]) == title)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<Window> X11Session::WaitForWindow(std::string_view title, Window previous,
                                                std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    do {
        XSync(display_, False);
        if (auto window = FindWindow(DefaultRootWindow(display_), title, previous);
            window && Drawn(display_, *window))
            return window;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void X11Session::Click(Window window, int x, int y) {
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void X11Session::PressKey(Window window, KeySym key) {
    // The server puts the focus change before the key in what the program receives, so the key
    // goes to the window whenever the program gets to it.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void X11Session::Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

std::vector<unsigned long> X11Session::Icon(Window window) {
    Atom netWmIcon = XInternAtom(display_, "_NET_WM_ICON", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> icon;
    if (XGetWindowProperty(display_, window, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Format-32 properties come back as longs, whatever the size of a long.
        auto* values = reinterpret_cast<unsigned long*>(data);
        icon.assign(values, values + count);
        XFree(data);
    }
    return icon;
}

}  // namespace tavrik::test
