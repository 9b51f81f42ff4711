#pragma once
// What a fuzz target does when an invariant fails: says which one and ends the process, which
// libFuzzer reports as a crash and keeps the input that caused it.

#include <cstdio>
#include <cstdlib>

namespace tavrik::fuzz {

inline void Require(bool holds, const char* invariant) {
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

}  // namespace tavrik::fuzz
