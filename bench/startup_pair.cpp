// Start-up of two builds of the whole tavrik program, paired: each run starts one program in a
// copy of a game folder on a private X server (Xvfb) and takes the time until its main window
// is mapped and painted, then closes it as a window manager's close box does. The runs of the
// two alternate which goes first; the figure is the median of the per-pair ratios.
//
// usage: startup_pair PROGRAM BASELINE GAME_FOLDER PAIRS
// Prints: median program ms, median baseline ms, median ratio (tab-separated).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    // The server's root is black and the program's window has no background of its own: a
    // second colour is the program's painting.
    const unsigned long first = XGetPixel(image, 0, 0);
    bool painted = false;
    for (int y = 0; y < attributes.height && !painted; y += 2)
        for (int x = 0; x < attributes.width && !painted; ++x)
            painted = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return painted;
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t quiet;  // what Xvfb says of the display numbers it tries
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int failed =
            posix_spawnp(&server_, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed)
            throw std::runtime_error("cannot start Xvfb");
        close(fds[1]);
        std::string number;
        for (char c; read(fds[0], &c, 1) == 1 && c != '\n';)
            number += c;
        close(fds[0]);
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        if (!display_)
            throw std::runtime_error("cannot connect to Xvfb");
        XSetErrorHandler(IgnoreError);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~XServer() {
        XCloseDisplay(display_);
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }

    // Milliseconds from the start of the program to its first window painted; the window is
    // then closed and the program's end awaited.
    double StartUp(const std::string& program) {
        std::vector<std::string> variables{"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb"};
        for (char** variable = environ; *variable; ++variable)
            if (std::string text(*variable); !text.starts_with("DISPLAY=") &&
                                             !text.starts_with("WAYLAND_DISPLAY=") &&
                                             !text.starts_with("QT_QPA_PLATFORM="))
                variables.push_back(text);
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        while (XPending(display_)) {
            XEvent stale;
            XNextEvent(display_, &stale);
        }
        const Clock::time_point start = Clock::now();
        pid_t pid;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environment.data()))
            throw std::runtime_error("cannot start " + program);
        posix_spawn_file_actions_destroy(&quiet);
        Window window = None;
        const Clock::time_point bound = start + std::chrono::seconds(30);
        while (window == None || !Painted(display_, window)) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && window == None)
                    window = event.xmap.window;
            }
            if (Clock::now() > bound) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                throw std::runtime_error(program + " showed no painted window in 30 s");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &close);
        XFlush(display_);
        int status = 0;
        waitpid(pid, &status, 0);
        return ms;
    }

private:
    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: startup_pair PROGRAM BASELINE GAME_FOLDER PAIRS\n");
        return 1;
    }
    // Both programs are copies in the same cstrike folder, as a player runs them.
    const std::string folder = argv[3];
    const std::string program = folder + "/tavrik-program";
    const std::string baseline = folder + "/tavrik-baseline";
    if (std::system(("cp '" + std::string(argv[1]) + "' '" + program + "' && cp '" + argv[2] +
                     "' '" + baseline + "'")
                        .c_str()) != 0)
        return 1;
    const int pairs = std::max(3, std::atoi(argv[4]));
    try {
        XServer screen;
        screen.StartUp(program);  // the page cache warm for both
        screen.StartUp(baseline);
        std::vector<double> own, base, ratios;
        for (int i = 0; i < pairs; ++i) {
            double o, b;
            if (i % 2) {
                o = screen.StartUp(program);
                b = screen.StartUp(baseline);
            } else {
                b = screen.StartUp(baseline);
                o = screen.StartUp(program);
            }
            own.push_back(o);
            base.push_back(b);
            ratios.push_back(o / b);
        }
        std::printf("%.1f\t%.1f\t%.2f\n", Median(own), Median(base), Median(ratios));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "startup_pair: %s\n", failure.what());
        return 1;
    }
    return 0;
}
