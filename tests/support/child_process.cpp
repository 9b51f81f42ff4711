#include "child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrik::test {
namespace {

[[noreturn]] void RunAndExit(const std::function<int()>& work) {
    int code = 125;
    try {
        code = work();
    } catch (...) {
    }
    ::_exit(code);  // no test teardown, no flushing of the parent's buffers
}

// EINTR only means a signal interrupted the wait, so it is retried. Any other failure gives the
// default ChildEnd, neither exited nor killed.
ChildEnd Wait(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return {};
    }
    ChildEnd end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

int g_stopReport = -1;

// Never returns, which holds the replace at its stage until SIGKILL; pause comes back after a
// handled signal, hence the loop.
void ReportAndWait() {
    char stopped = 's';
    (void)!::write(g_stopReport, &stopped, 1);
    for (;;)
        ::pause();
}

size_t g_sizeLimit = 0;

void LimitFileSize() {
    const rlimit limit{g_sizeLimit, g_sizeLimit};
    // Exit code 126 is no SIGXFSZ, so KillAtFileSize reports false when the limit cannot be set.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        ::_exit(126);
}

}  // namespace

ChildEnd RunInChild(const std::function<int()>& work) {
    pid_t child = ::fork();
    if (child == 0)
        RunAndExit(work);
    if (child < 0)
        return {};
    return Wait(child);
}

StoppedWriter::StoppedWriter(platform::testing::WriteStage stage, const std::function<void()>& work,
                             const std::u16string& path) {
    int report[2];
    if (::pipe(report) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(report[0]);
        g_stopReport = report[1];
        platform::testing::StopAt(stage, &ReportAndWait, path);
        RunAndExit([&] {
            work();
            return 0;
        });
    }
    ::close(report[1]);
    // With the parent's write end closed, a child that ends early gives end of file (got is 0)
    // instead of a read that blocks forever.
    char stopped = 0;
    ssize_t got;
    while ((got = ::read(report[0], &stopped, 1)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    stopped_ = pid_ > 0 && got == 1;
}

StoppedWriter::~StoppedWriter() {
    Kill();
}

bool StoppedWriter::Kill() {
    if (pid_ <= 0)
        return false;
    ::kill(pid_, SIGKILL);
    ChildEnd end = Wait(pid_);
    // Makes a second Kill, such as the destructor's, do nothing: the reaped pid may already belong
    // to another process.
    pid_ = -1;
    return end.signal == SIGKILL;
}

bool KillAtStage(platform::testing::WriteStage stage, const std::function<void()>& work,
                 const std::u16string& path) {
    StoppedWriter writer(stage, work, path);
    return writer.Stopped() && writer.Kill();
}

bool KillAtFileSize(std::optional<platform::testing::WriteStage> from, size_t bytes,
                    const std::function<void()>& work, const std::u16string& path) {
    pid_t child = ::fork();
    if (child == 0) {
        // The signal's default end, without a core file for every kill.
        ::signal(SIGXFSZ, SIG_DFL);
        ::prctl(PR_SET_DUMPABLE, 0);
        g_sizeLimit = bytes;
        if (from)
            platform::testing::StopAt(*from, &LimitFileSize, path);
        else
            LimitFileSize();
        RunAndExit([&] {
            work();
            return 0;
        });
    }
    if (child < 0)
        return false;
    return Wait(child).signal == SIGXFSZ;
}

TracedEnd KillAtSystemCall(long at, const std::function<void()>& work) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(124);
        ::raise(SIGSTOP);  // the tracer counts from here
        RunAndExit([&] {
            work();
            return 0;
        });
    }
    TracedEnd result;
    if (child < 0)
        return result;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        result.end = Wait(child);
        return result;
    }
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) !=
        0) {
        ::kill(child, SIGKILL);
        Wait(child);
        return result;
    }
    result.traced = true;
    int deliver = 0;  // a signal the child received, passed on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(deliver)) != 0) {
            ::kill(child, SIGKILL);
            result.end = Wait(child);
            return result;
        }
        deliver = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                return result;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            result.end.exited = WIFEXITED(status);
            result.end.code = result.end.exited ? WEXITSTATUS(status) : -1;
            result.end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return result;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <=
                0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        if (++result.calls == at) {
            ::kill(child, SIGKILL);
            result.end = Wait(child);
            result.killed = true;
            return result;
        }
    }
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace tavrik::test
