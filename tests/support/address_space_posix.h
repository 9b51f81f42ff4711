#pragma once
// The address space of this process, for tests that run a reader in a child under a limit: the
// limit leaves room for what the test already holds, but not for what a reader must not need.

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace tavrik::test {

// Bytes of address space in use now.
inline rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// Limits this process's address space to bytes in all; false when the system refuses.
inline bool LimitAddressSpace(rlim_t bytes) {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = bytes;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace tavrik::test
