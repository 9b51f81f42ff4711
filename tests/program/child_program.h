#pragma once
// The program under test as a child process: started, watched for its end, and killed if the test
// leaves it running. Header-only, so the Wine driver, which is built on its own, shares it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace tavrik::test {

class ChildProgram {
public:
    ChildProgram() = default;
    ~ChildProgram() { Kill(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts argv[0] with the arguments and environment given; actions may be null.
    ::testing::AssertionResult Start(std::vector<std::string> argv, char** environment,
                                     const posix_spawn_file_actions_t* actions = nullptr) {
        Kill();
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        if (int failed = posix_spawn(&pid_, argv[0].c_str(), actions, nullptr, pointers.data(),
                                     environment)) {
            pid_ = -1;
            return ::testing::AssertionFailure() << "cannot start " << argv[0] << ": " << failed;
        }
        return ::testing::AssertionSuccess();
    }

    // Success when the program ended by itself within the wait, with status 0; a program still
    // running then is killed.
    ::testing::AssertionResult EndsByItself(std::chrono::seconds wait) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                Kill();
                return ::testing::AssertionFailure()
                       << "the program was still running " << wait.count()
                       << " s after its last window closed";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        if (!WIFEXITED(status))
            return ::testing::AssertionFailure() << "the program ended by signal " << status;
        if (WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
        return ::testing::AssertionSuccess();
    }

    // The running program's process id; -1 when none runs.
    pid_t Pid() const { return pid_; }

private:
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
};

// Polls for a state the program reaches by itself. The wait is a bound on a program that never
// gets there, far above what a slow, busy machine takes.
inline bool Eventually(const std::function<bool()>& reached,
                       std::chrono::seconds wait = std::chrono::seconds(30)) {
    for (auto deadline = std::chrono::steady_clock::now() + wait;;) {
        if (reached())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// This process's environment for a program the test starts, with the variables given
// ("NAME=value") in place of its own; WAYLAND_DISPLAY goes, so Qt uses the X server named.
class ChildEnvironment {
public:
    explicit ChildEnvironment(std::vector<std::string> set) : variables_(std::move(set)) {
        const size_t given = variables_.size();
        auto replaced = [&](std::string_view text) {
            if (text.starts_with("WAYLAND_DISPLAY="))
                return true;
            for (size_t k = 0; k < given; ++k)
                if (text.starts_with(variables_[k].substr(0, variables_[k].find('=') + 1)))
                    return true;
            return false;
        };
        for (char** variable = environ; *variable; ++variable)
            if (std::string_view text(*variable); !replaced(text))
                variables_.emplace_back(text);
        for (std::string& variable : variables_)
            pointers_.push_back(variable.data());
        pointers_.push_back(nullptr);
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

    char** Get() { return pointers_.data(); }

private:
    std::vector<std::string> variables_;
    std::vector<char*> pointers_;
};

}  // namespace tavrik::test
