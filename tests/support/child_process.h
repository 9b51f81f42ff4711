#pragma once
// POSIX tests that need a writer to run in a process of its own: as another user, under a
// memory limit, or to be killed in the middle of a write. The child is a fork of the test
// process, so it runs the same code on the same folders.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/testing.h"

namespace tavrik::test {

struct ChildEnd {
    bool exited = false;  // ended by itself, with code
    int code = -1;
    int signal = 0;  // or killed by this signal
};

// Runs work in a forked child and waits for it. The child's result is its exit code; an
// exception that leaves work ends it with 125.
ChildEnd RunInChild(const std::function<int()>& work);

// A forked child running work that stops, alive, when its next replace (of the file at path,
// when one is given) reaches the stage: a second copy of the tool caught in the middle of a
// write. Killed at the latest when it goes.
class StoppedWriter {
public:
    StoppedWriter(platform::testing::WriteStage stage, const std::function<void()>& work,
                  const std::u16string& path = {});
    ~StoppedWriter();
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;

    // False when work finished (or failed) without reaching the stage.
    bool Stopped() const { return stopped_; }
    // SIGKILL, then waits for the end; true when the signal ended it.
    bool Kill();

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

// A StoppedWriter killed as soon as it stops. False when work never reached the stage.
bool KillAtStage(platform::testing::WriteStage stage, const std::function<void()>& work,
                 const std::u16string& path = {});

// Runs work in a forked child that the system kills (SIGXFSZ) when a write would take any file
// past the given size: from the start, or, with a stage, from the moment the next replace (of
// the file at path, when one is given) reaches it. The kill lands on an exact byte of the
// writer's output, however fast or busy the machine is. True when the child was killed so.
bool KillAtFileSize(std::optional<platform::testing::WriteStage> from, size_t bytes,
                    const std::function<void()>& work, const std::u16string& path = {});

// Runs work in a forked child that this process traces, and kills it (SIGKILL) as it enters its
// system call number at, counted from 1 at the start of work: the call is never made. A kill at
// each number in turn reaches every moment of a writer at which the system could stop it.
struct TracedEnd {
    bool traced = false;  // false: the system refused the trace, nothing ran
    bool killed = false;  // killed at the call; otherwise work ended first, as end says
    long calls = 0;       // the calls work entered
    ChildEnd end;
};
TracedEnd KillAtSystemCall(long at, const std::function<void()>& work);

// True when this process may act as root (mount, chattr, give files to other users).
bool RunningAsRoot();

}  // namespace tavrik::test
