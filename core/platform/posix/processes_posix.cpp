// Linux: whether one of the game's programs runs, from the processes the system lists in /proc.
// Files are told apart as the system tells them apart, by device and inode, so a program reached
// through a link, another spelling of its folder or a bind mount (Steam's runtime container) is
// still the same program.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_support.h"

namespace tavrik::platform {
namespace {

using posix::Fd;
using posix::ToNative;

struct Program {
    FileIdentity identity;
    std::string name;  // the last component of its path
};

// The regular file at path, taken in folder when relative; nothing for anything else.
std::optional<FileIdentity> IdentityAt(int folder, const char* path) {
    struct stat info {};
    if (::fstatat(folder, path, &info, 0) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::string_view LastComponent(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsProcessNumber(const char* name) {
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// The words of a command line that may name the program it runs: the first, and the first
// after it that is no switch (the script of an interpreter: "/bin/sh ./hl.sh", "bash -e hl.sh").
// Only the start of the line is read: a game's program comes first.
std::vector<std::string> ProgramWords(int process) {
    std::vector<std::string> words;
    Fd file(::openat(process, "cmdline", O_RDONLY | O_CLOEXEC));
    if (!file.Valid())
        return words;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(file.Get(), buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return words;
    std::string_view line(buffer, static_cast<size_t>(got));
    while (!line.empty() && words.size() < 2) {
        const size_t end = line.find('\0');
        const std::string_view word = line.substr(0, end);
        if (words.empty() || (!word.empty() && word.front() != '-'))
            words.emplace_back(word);
        if (end == std::string_view::npos)
            break;
        line.remove_prefix(end + 1);
    }
    return words;
}

// Whether the process whose /proc folder is open runs one of the programs.
bool RunsOneOf(int process, const std::vector<Program>& programs) {
    auto isOne = [&](const std::optional<FileIdentity>& identity) {
        return identity && std::any_of(programs.begin(), programs.end(),
                                       [&](const Program& p) { return p.identity == *identity; });
    };
    // Its executable; a process of another user does not show it (unless we are root).
    if (isOne(IdentityAt(process, "exe")))
        return true;
    // An interpreter running one of them as a script, named on its command line. Only a word
    // that ends in one of the programs' names is looked up, in the process's working folder.
    Fd workingFolder;
    for (const std::string& word : ProgramWords(process)) {
        const std::string_view name = LastComponent(word);
        if (std::none_of(programs.begin(), programs.end(),
                         [&](const Program& p) { return p.name == name; }))
            continue;
        if (word.front() != '/' && !workingFolder.Valid()) {
            workingFolder.Reset(::openat(process, "cwd", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!workingFolder.Valid())
                continue;
        }
        if (isOne(IdentityAt(workingFolder.Valid() ? workingFolder.Get() : AT_FDCWD, word.c_str())))
            return true;
    }
    return false;
}

}  // namespace

bool AnyProgramRuns(const std::vector<std::u16string>& programs) noexcept try {
    std::vector<Program> present;
    for (const std::u16string& program : programs) {
        std::optional<std::string> path = ToNative(program);
        if (!path || path->empty())
            continue;
        if (std::optional<FileIdentity> identity = IdentityAt(AT_FDCWD, path->c_str()))
            present.push_back({*identity, std::string(LastComponent(*path))});
    }
    // A program that is not there does not run.
    if (present.empty())
        return false;
    DIR* list = ::opendir("/proc");
    if (!list)
        return false;
    bool runs = false;
    while (const dirent* entry = ::readdir(list)) {
        if (!IsProcessNumber(entry->d_name))
            continue;
        // A process that ended meanwhile, or that may not be looked at, runs none of them.
        Fd process(::openat(::dirfd(list), entry->d_name, O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (process.Valid() && RunsOneOf(process.Get(), present)) {
            runs = true;
            break;
        }
    }
    ::closedir(list);
    return runs;
} catch (...) {
    // Out of memory: as if nothing could be looked at.
    return false;
}

}  // namespace tavrik::platform
