// The player's portable tavrik (scripts/build-linux.sh) started as on another Linux: inside a
// minimal Debian with none of Qt and no CJK font, on the test's own X server. Its main window
// must look exactly as the same program's on the build machine, and an apply must write
// config.cfg and end it. scripts/test-linux-portable.sh names the program and the system.

// GoogleTest before Xlib, whose None and Bool macros would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_program.h"
#include "control_centres.h"
#include "x11_session.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kConfig[] = "hud_fastswitch \"1\"\r\nsensitivity \"3\"\r\nname \"玩家\"\r\n";

std::string Variable(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// A window's pixels as 0xRRGGBB, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;

    bool operator==(const Picture&) const = default;

    // Writes it as a PPM file, for a person to look at.
    void Save(const fs::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (unsigned long pixel : pixels)
            out.put(char(pixel >> 16 & 0xFF)).put(char(pixel >> 8 & 0xFF)).put(char(pixel & 0xFF));
    }
};

class Screenshots {
public:
    explicit Screenshots(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (!display_)
            throw std::runtime_error("cannot connect to " + display);
    }
    ~Screenshots() { XCloseDisplay(display_); }
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    std::optional<Picture> Take(Window window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes))
            return std::nullopt;
        XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        Picture picture{attributes.width, attributes.height, {}};
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return picture;
    }

    // The pointer to the screen's corner, off the window that opens in the middle: with no
    // window manager the keyboard follows the pointer, and a window without it shows no
    // blinking text cursor, which would make two pictures of it differ.
    void PointerAway() {
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 0, 0);
        XSync(display_, False);
    }

    // The window once it is painted whole: two pictures a moment apart the same.
    std::optional<Picture> TakeSettled(Window window) {
        std::optional<Picture> last;
        std::optional<Picture> settled;
        Eventually([&] {
            std::optional<Picture> now = Take(window);
            if (now && last && *now == *last)
                settled = now;
            last = std::move(now);
            return settled.has_value();
        });
        return settled;
    }

private:
    Display* display_;
};

// What a command prints on its standard output.
std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    return text;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A made-up game folder, .../Half-Life/cstrike, with the program and a config.cfg, in a fresh
// folder below `under`; removed with everything in it at the end.
class GameFolder {
public:
    GameFolder(const fs::path& under, const fs::path& program) {
        std::string pattern = (under / "tavrik-portable-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder in " + under.string());
        top_ = pattern;
        fs::create_directories(Cstrike());
        fs::copy_file(program, Cstrike() / "tavrik");
        std::ofstream(Cstrike() / "config.cfg", std::ios::binary) << kConfig;
    }
    ~GameFolder() {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    fs::path Cstrike() const { return top_ / "Half-Life" / "cstrike"; }

private:
    fs::path top_;
};

class PortableProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(program.empty()) << "TAVRIK_PORTABLE_PROGRAM names no program";
        ASSERT_TRUE(fs::is_directory(root / "usr" / "lib")) << "no Debian root at " << root;
    }

    Window Wait() {
        std::optional<Window> window = screen.WaitForWindow("Tavrik V1.25");
        EXPECT_TRUE(window) << "no main window";
        return window.value_or(None);
    }

    const fs::path program = Variable("TAVRIK_PORTABLE_PROGRAM");
    const fs::path root = Variable("TAVRIK_DEBIAN_ROOT");
    const std::string shots = Variable("TAVRIK_SHOTS");
    X11Session screen;
    Screenshots screenshots{screen.DisplayName()};
    ChildProgram tavrik;
};

TEST_F(PortableProgram, LoadsNoQtLibrary) {
    const std::string libraries = Output("ldd '" + program.string() + "'");
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libicu"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libstdc++"), std::string::npos) << libraries;
}

TEST_F(PortableProgram, RunsInAMinimalDebianAsOnTheBuildMachine) {
    // On the build machine, with its Qt and fonts-noto-cjk installed.
    Picture here;
    {
        GameFolder game(fs::temp_directory_path(), program);
        ChildEnvironment environment({"DISPLAY=" + screen.DisplayName(), "QT_QPA_PLATFORM=xcb"});
        screenshots.PointerAway();
        ASSERT_TRUE(tavrik.Start({(game.Cstrike() / "tavrik").string()}, environment.Get()));
        const Window first = Wait();
        ASSERT_NE(first, None);
        std::optional<Picture> picture = screenshots.TakeSettled(first);
        ASSERT_TRUE(picture);
        here = *picture;
        screen.Click(first, kCancelX, kCancelY);
        ASSERT_TRUE(tavrik.EndsByItself(30s));
    }

    // In the minimal Debian, with a mount of its own of /proc (the program finds its folder
    // there) that ends with the program; the X server is reached through its abstract socket.
    GameFolder game(root / "tmp", program);
    const std::string inside = "/" + fs::relative(game.Cstrike(), root).string() + "/tavrik";
    const fs::path said = game.Cstrike() / "stderr.txt";  // what the program says, for a failure
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* noVariables[] = {nullptr};
    screenshots.PointerAway();
    ::testing::AssertionResult started = tavrik.Start(
        {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
         "mount -t proc proc \"$0/proc\" && exec chroot \"$0\" /usr/bin/env -i "
         "DISPLAY=\"$1\" HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \"$2\"",
         root.string(), screen.DisplayName(), inside},
        noVariables, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(started);
    // The first program has ended, and its window with it (the new one may get its id).
    Window main = Wait();
    ASSERT_NE(main, None) << "the program said: " << ReadFile(said);
    std::optional<Picture> there = screenshots.TakeSettled(main);
    ASSERT_TRUE(there);
    if (!shots.empty()) {
        fs::create_directories(shots);
        here.Save(fs::path(shots) / "form1-build-machine.ppm");
        there->Save(fs::path(shots) / "form1-minimal-debian.ppm");
    }
    EXPECT_TRUE(*there == here) << "the main window in the minimal Debian (" << there->width << "x"
                                << there->height << ") differs from the build machine's ("
                                << here.width << "x" << here.height << ")"
                                << (shots.empty() ? "" : "; both are in " + shots);

    // "玩家ID显示在屏幕中央" ticked, "确 定", and "否" to the question: config.cfg written.
    screen.Click(main, kCentreIdX, kCentreIdY);
    screen.Click(main, kOkX, kOkY);
    std::optional<Window> question = screen.WaitForWindow("Tavrik");
    ASSERT_TRUE(question) << "no question after the apply";
    screen.PressKey(*question, XK_n);
    EXPECT_TRUE(tavrik.EndsByItself(30s));
    EXPECT_EQ(ReadFile(game.Cstrike() / "config.cfg"),
              "hud_fastswitch \"1\"\r\nhud_centerid \"1\"\r\nsetinfo lefthand \"0\"\r\n"
              "sensitivity \"3\"\r\nname \"玩家\"\r\n");
}

}  // namespace
}  // namespace tavrik::test
