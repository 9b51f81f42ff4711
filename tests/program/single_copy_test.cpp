// One copy per game folder: the built tavrik started a second time in the same folder brings the
// running copy's front window forward and ends; started in another folder it runs beside it.
// The guard is the user's own: another user who takes its name first does not keep the program
// from starting, and cannot bring its window forward; a flood of bytes or of connections costs
// the running copy neither memory nor handles, nor its apply or its guard.
//
// The other user is a child of the test that has taken a user id no account has (setuid), so
// those cases need root, which CI has; without it they are skipped.

#include <X11/keysym.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_program.h"
#include "control_centres.h"
#include "temp_folder.h"
#include "x11_session.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kRequest[] = "front\n";
const char kAnswer[] = "tavrik\n";

// An unnamed-user id: the first that no account has.
uid_t AnotherUserId() {
    for (uid_t uid = 60000; uid < 65000; ++uid)
        if (!::getpwuid(uid))
            return uid;
    return 65534;
}

// A process of another user: body runs in a child that has become that user, and its result is
// the child's exit status. The body makes system calls only (the child of a fork may do no more).
class AsAnotherUser {
public:
    explicit AsAnotherUser(const std::function<int()>& body) {
        const uid_t uid = AnotherUserId();
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(100);
            ::_exit(body());
        }
    }
    ~AsAnotherUser() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;

    // The exit status once the body has returned; -1 for a body still running after the wait.
    int ExitStatus(std::chrono::seconds wait = 30s) {
        int status = 0;
        const bool ended =
            Eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, wait);
        if (!ended)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

#define SKIP_WITHOUT_ROOT() \
    if (::geteuid() != 0)   \
    GTEST_SKIP() << "acting as another user needs root"

sockaddr_un AddressOf(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

// A connection to the socket at path, its reads and writes bound to 30 s; -errno on failure.
int ConnectTo(const char* path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -errno;
    timeval bound{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    sockaddr_un address = AddressOf(path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

// What comes back on the connection until the other end closes it (or 30 s pass), at most size
// bytes; the count, -1 when the wait ran out.
ssize_t ReadToEnd(int fd, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            break;
        if (n < 0)
            return -1;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Asks the copy at the socket to come forward, as a new copy does: its answer, or "" for none.
std::string Ask(const std::string& socket) {
    int fd = ConnectTo(socket.c_str());
    if (fd < 0)
        return "";
    char answer[32] = {};
    ssize_t got = -1;
    if (::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) >= 0)
        got = ReadToEnd(fd, answer, sizeof answer);
    ::close(fd);
    return got > 0 ? std::string(answer, static_cast<size_t>(got)) : "";
}

// A kernel figure of the process, in its /proc/<pid>/status unit (kB).
long StatusFigure(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

long OpenHandles(pid_t pid) {
    std::error_code error;
    auto entries = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? -1 : static_cast<long>(std::distance(entries, fs::directory_iterator()));
}

class SingleCopy : public ::testing::Test {
protected:
    static void Install(const TempFolder& game) {
        game.Write(u"/config.cfg", "sensitivity \"3\"\r\nname \"Bob\"\r\n");
        fs::copy_file(TAVRIK_PROGRAM, game.Native(u"/tavrik"));
    }
    void SetUp() override {
        Install(folder);
        // The temporary folder of the copies, where the other user may make names too.
        fs::permissions(temp.Native(u""), fs::perms::all | fs::perms::sticky_bit);
    }

    // The copies meet in the test's own temporary folder: no runtime folder is given them.
    void Start(ChildProgram& copy, const fs::path& program) {
        ChildEnvironment environment({"DISPLAY=" + Screen().DisplayName(), "QT_QPA_PLATFORM=xcb",
                                      "TMPDIR=" + temp.Native(u"").string(), "XDG_RUNTIME_DIR="});
        ASSERT_TRUE(copy.Start({program.string()}, environment.Get()));
    }
    void Start(ChildProgram& copy, const TempFolder& game) { Start(copy, game.Native(u"/tavrik")); }

    static Window Wait(std::string_view title, Window previous = None) {
        std::optional<Window> window = Screen().WaitForWindow(title, previous);
        EXPECT_TRUE(window) << "no window \"" << title << "\"";
        return window.value_or(0);
    }

    // The first copy started in the game folder: its main window.
    Window StartFirst() {
        Start(first, folder);
        return Wait("Tavrik V1.25");
    }

    // Where this user's copies meet, and the socket the running copy of the game folder
    // listens on there (its lock beside it).
    fs::path MeetingFolder() const {
        return temp.Native(u"") / ("tavrik-" + std::to_string(::getuid()));
    }
    std::string SocketPath() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(MeetingFolder(), error))
            if (entry.is_socket())
                return entry.path().string();
        return "";
    }

    // A first copy run to its end: the socket a copy of the game folder listens on.
    void RunFirstToItsEnd(std::string& socket) {
        Window main = StartFirst();
        socket = SocketPath();
        ASSERT_FALSE(socket.empty());
        Screen().Close(main);
        ASSERT_TRUE(first.EndsByItself(30s));
    }

    // A new copy in the game folder opens its window as if it were alone, and ends when closed.
    void ExpectANewCopyOpensItsWindow() {
        ChildProgram copy;
        Start(copy, folder);
        Window window = Wait("Tavrik V1.25");
        Screen().Close(window);
        EXPECT_TRUE(copy.EndsByItself(30s));
    }

    // The player has gone on to another program; a second copy is started in the same folder.
    // It must end by itself and leave window above the other program. (Whether the X server
    // also moves the keyboard focus depends on the time stamp Qt gives it, which is that of
    // the copy's last input, older than the other program's focus: a window manager decides
    // that on a desktop. The Windows test checks the focus, which Windows hands over.)
    void ExpectSecondStartBringsForward(Window window) {
        Window other = Screen().ShowOwnWindow();
        ASSERT_TRUE(Eventually([&] { return Screen().IsAbove(other, window); }));
        ChildProgram second;
        Start(second, folder);
        EXPECT_TRUE(second.EndsByItself(30s)) << "the second copy did not end";
        EXPECT_TRUE(Eventually([&] { return Screen().IsAbove(window, other); }))
            << "the running copy's window is not in front";
        Screen().RemoveOwnWindow(other);
    }

    // The first copy's socket is reached by anyone who may enter its folder: as if the folder
    // were not private, to show that the copy itself answers no other user.
    void OpenTheMeetingFolder(const std::string& socket) {
        fs::permissions(MeetingFolder(), fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(socket, fs::perms::all);
    }

    TempFolder folder;
    TempFolder temp{u"tmp"};
    ChildProgram first;
};

TEST_F(SingleCopy, ASecondStartBringsTheRunningCopysFrontWindowForwardAndEnds) {
    Window main = StartFirst();
    {
        SCOPED_TRACE("the main window");
        ExpectSecondStartBringsForward(main);
    }
    Screen().Click(main, kEditX, kEditY);
    Window editor = Wait("编辑脚本");
    {
        SCOPED_TRACE("the editor, modal over the main window");
        ExpectSecondStartBringsForward(editor);
    }
    Screen().Close(editor);
    ASSERT_TRUE(Eventually([&] { return !Screen().IsShown(editor); }));
    Screen().Click(main, kCancelX, kCancelY);
    EXPECT_TRUE(first.EndsByItself(30s));
    EXPECT_EQ(folder.Read(u"/config.cfg"), "sensitivity \"3\"\r\nname \"Bob\"\r\n");
}

TEST_F(SingleCopy, ACopyInAnotherGameFolderRunsBesideTheFirst) {
    Window main = StartFirst();
    TempFolder another;
    Install(another);
    ChildProgram second;
    Start(second, another);
    Window secondMain = Wait("Tavrik V1.25", main);
    Screen().Close(secondMain);
    EXPECT_TRUE(second.EndsByItself(30s));
    Screen().Close(main);
    EXPECT_TRUE(first.EndsByItself(30s));
}

TEST_F(SingleCopy, AGameFolderReachedThroughALinkIsTheSameFolder) {
    TempFolder links(u"links");
    fs::create_directory_symlink(folder.Native(u""), links.Native(u"/cstrike"));
    Window main = StartFirst();
    Window other = Screen().ShowOwnWindow();
    ASSERT_TRUE(Eventually([&] { return Screen().IsAbove(other, main); }));
    ChildProgram second;
    Start(second, links.Native(u"/cstrike") / "tavrik");
    EXPECT_TRUE(second.EndsByItself(30s)) << "the copy started through the link did not end";
    EXPECT_TRUE(Eventually([&] { return Screen().IsAbove(main, other); }));
    Screen().RemoveOwnWindow(other);
    Screen().Close(main);
    EXPECT_TRUE(first.EndsByItself(30s));
}

// What holds the running copy's place without being one: whatever it does, the new copy opens
// its window as if it were alone.
TEST_F(SingleCopy, AnAnswerItCannotTrustOpensTheWindow) {
    std::string socket;
    ASSERT_NO_FATAL_FAILURE(RunFirstToItsEnd(socket));

    // The same user's program holds the folder's lock and listens, but is no copy of tavrik.
    enum class Behaviour { Silent, WrongAnswer, ClosesAtOnce };
    for (Behaviour behaviour :
         {Behaviour::Silent, Behaviour::WrongAnswer, Behaviour::ClosesAtOnce}) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        int lock = ::open((socket + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        fs::remove(socket);
        int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = AddressOf(socket.c_str());
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 8), 0);
        std::thread answering;
        if (behaviour != Behaviour::Silent)
            answering = std::thread([&] {
                int connection = ::accept(listener, nullptr, nullptr);
                if (behaviour == Behaviour::WrongAnswer)
                    ::send(connection, "tavrix\n", 7, MSG_NOSIGNAL);
                ::close(connection);
            });

        ExpectANewCopyOpensItsWindow();
        if (answering.joinable())
            answering.join();
        ::close(listener);
        ::close(lock);
    }
}

TEST_F(SingleCopy, ANameAnotherUserTookFirstDoesNotKeepTheProgramFromStarting) {
    SKIP_WITHOUT_ROOT();
    // The names a copy of this game folder uses, from a first run.
    std::string socket;
    ASSERT_NO_FATAL_FAILURE(RunFirstToItsEnd(socket));
    fs::remove_all(MeetingFolder());

    // The other user makes the meeting folder, takes the lock, listens on the socket and gives
    // the answer of a running copy to whoever asks.
    const std::string meeting = MeetingFolder().string();
    const std::string lock = socket + ".lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    AsAnotherUser squatter([&] {
        if (::mkdir(meeting.c_str(), 0777) != 0 || ::chmod(meeting.c_str(), 0777) != 0)
            return 1;
        int lockFile = ::open(lock.c_str(), O_RDWR | O_CREAT, 0666);
        if (lockFile < 0 || ::flock(lockFile, LOCK_EX) != 0)
            return 2;
        int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = AddressOf(socket.c_str());
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(socket.c_str(), 0777) != 0 || ::listen(listener, 64) != 0)
            return 3;
        ::write(ready[1], "r", 1);
        for (;;) {
            int connection = ::accept(listener, nullptr, nullptr);
            ::send(connection, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            ::close(connection);
        }
    });
    ::close(ready[1]);
    char byte = 0;
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 30000), 1);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user could not take the names";
    ::close(ready[0]);
    struct stat info {};
    ASSERT_EQ(::stat(meeting.c_str(), &info), 0);
    ASSERT_NE(info.st_uid, ::getuid());

    ExpectANewCopyOpensItsWindow();
}

TEST_F(SingleCopy, AnotherUserCannotBringTheWindowForward) {
    SKIP_WITHOUT_ROOT();
    Window main = StartFirst();
    const std::string socket = SocketPath();
    ASSERT_FALSE(socket.empty());
    Window other = Screen().ShowOwnWindow();
    ASSERT_TRUE(Eventually([&] { return Screen().IsAbove(other, main); }));

    // 0: refused at the folder; 1: connected.
    auto connects = [&] {
        int fd = ConnectTo(socket.c_str());
        if (fd == -EACCES)
            return 0;
        return 1;
    };
    {
        AsAnotherUser intruder(connects);
        EXPECT_EQ(intruder.ExitStatus(), 0) << "another user reached the socket";
    }

    // Past the folder, the copy itself sends the other user away: 0 when it closed the
    // connection without an answer, 2 when it answered.
    OpenTheMeetingFolder(socket);
    AsAnotherUser intruder([&] {
        int fd = ConnectTo(socket.c_str());
        if (fd < 0)
            return 1;
        char answer[16] = {};
        ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
        ssize_t got = ReadToEnd(fd, answer, sizeof answer);
        return got == 0 ? 0 : got < 0 ? 3 : 2;
    });
    EXPECT_EQ(intruder.ExitStatus(), 0) << "the copy answered another user";
    EXPECT_TRUE(Screen().IsAbove(other, main)) << "another user brought the window forward";

    // The same request from this user is answered and brings it forward.
    EXPECT_EQ(Ask(socket), kAnswer);
    EXPECT_TRUE(Eventually([&] { return Screen().IsAbove(main, other); }));
    Screen().RemoveOwnWindow(other);
    Screen().Close(main);
    EXPECT_TRUE(first.EndsByItself(30s));
}

// A stream of 256 MB into the running copy's socket: the copy reads a few bytes and closes the
// connection, and its peak memory does not grow by more than a few megabytes.
TEST_F(SingleCopy, AFloodIsCutOffAndCostsTheCopyNoMemory) {
    Window main = StartFirst();
    const std::string socket = SocketPath();
    ASSERT_FALSE(socket.empty());
    const long peakBefore = StatusFigure(first.Pid(), "VmHWM");
    ASSERT_GT(peakBefore, 0);

    constexpr size_t kFlood = 256u << 20;
    // 0 when the copy closed the connection before the flood was through, 1 when it took it
    // all, 2 when it could not be reached, 3 when it stopped reading without closing.
    auto flood = [&](bool askFirst) {
        static char block[1 << 20];
        std::memset(block, 'x', sizeof block);
        int fd = ConnectTo(socket.c_str());
        if (fd < 0)
            return 2;
        if (askFirst)
            std::memcpy(block, kRequest, sizeof kRequest - 1);
        for (size_t sent = 0; sent < kFlood;) {
            ssize_t n = ::send(fd, block, sizeof block, MSG_NOSIGNAL);
            if (n < 0) {
                const int error = errno;
                ::close(fd);
                return error == EPIPE || error == ECONNRESET ? 0 : 3;
            }
            sent += static_cast<size_t>(n);
        }
        ::close(fd);
        return 1;
    };
    EXPECT_EQ(flood(false), 0) << "bytes that are no request";
    EXPECT_EQ(flood(true), 0) << "the request, then more";
    if (::geteuid() == 0) {
        OpenTheMeetingFolder(socket);
        AsAnotherUser intruder([&] { return flood(false); });
        EXPECT_EQ(intruder.ExitStatus(), 0) << "another user's flood";
    }
    const long peakAfter = StatusFigure(first.Pid(), "VmHWM");
    EXPECT_LT(peakAfter - peakBefore, 16 * 1024)
        << "peak memory " << peakBefore << " kB, then " << peakAfter << " kB";
    Screen().Close(main);
    EXPECT_TRUE(first.EndsByItself(30s));
}

// A thousand connections that never ask: the copy holds a handful at a time and closes every
// one, then applies the player's change and still brings its window forward for a second start.
TEST_F(SingleCopy, ManyConnectionsBreakNeitherTheApplyNorTheGuard) {
    Window main = StartFirst();
    const std::string socket = SocketPath();
    ASSERT_FALSE(socket.empty());
    const long handlesBefore = OpenHandles(first.Pid());
    ASSERT_GT(handlesBefore, 0);

    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 1200);
    rlimit raised{wanted, limit.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &raised);
    const size_t count = std::min<size_t>(1000, wanted - 100);
    std::vector<int> connections;
    long mostHandles = handlesBefore;
    for (size_t k = 0; k < count; ++k) {
        int fd = ConnectTo(socket.c_str());
        ASSERT_GE(fd, 0) << "connection " << k << ": " << std::strerror(-fd);
        connections.push_back(fd);
        if (k % 25 == 0)
            mostHandles = std::max(mostHandles, OpenHandles(first.Pid()));
    }
    // Every connection is closed by the copy: the last few once they have waited their time.
    auto closedByTheCopy = [](int fd) {
        pollfd state{fd, POLLIN, 0};
        char byte;
        return ::poll(&state, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    };
    EXPECT_TRUE(Eventually([&] {
        mostHandles = std::max(mostHandles, OpenHandles(first.Pid()));
        return std::all_of(connections.begin(), connections.end(), closedByTheCopy);
    })) << "the copy keeps connections open";
    EXPECT_LE(mostHandles - handlesBefore, 8) << "handles open in the copy at most";
    for (int fd : connections)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    ExpectSecondStartBringsForward(main);
    Screen().Click(main, kCentreIdX, kCentreIdY);
    Screen().Click(main, kOkX, kOkY);
    Screen().PressKey(Wait("Tavrik"), XK_n);  // "否(N)": the game is not started
    EXPECT_TRUE(first.EndsByItself(30s));
    EXPECT_NE(folder.Read(u"/config.cfg").find("hud_centerid \"1\"\r\n"), std::string::npos)
        << "the change was not applied";
}

}  // namespace
}  // namespace tavrik::test
