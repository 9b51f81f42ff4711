#pragma once
// How the test switches of platform::testing reach the replace. The policy asks g_switches,
// which stays null unless a test arms a switch; the switches themselves (test_seam.cpp) are a
// separate object of the library that nothing in the program refers to, so the linker leaves
// them out of it and only the tests, which call them, get them. The null pointer and its
// branches do ship in the program, as SQLite ships its fault hooks: what must not ship is
// anything that could set it, which the CTest program_has_no_test_switches looks for in the
// program's symbols (Arm, the armed switches, the functions of platform::testing) and, for any
// other assignment to g_switches, in the program's sources.

#include <string>
#include <system_error>

#include "platform/write_stage.h"

namespace tavrik::platform::seam {

class Switches {
public:
    // The failure FailNextWrite armed for a write of the file at path, once.
    virtual std::error_code TakeWriteFailure(const std::u16string& path) = 0;
    // True when replaces must go through a named temporary file even where the system offers an
    // unnamed one.
    virtual bool NamedTemporaryFiles() const = 0;
    // True when a hook waits for this stage of the replace of the file at path.
    virtual bool StopsAt(WriteStage stage, const std::u16string& path) const = 0;
    // Runs the hook armed for the stage, once.
    virtual void Reached(WriteStage stage) = 0;
    // A replace moved its new content into the file at path.
    virtual void Replaced(const std::u16string& path) = 0;

protected:
    ~Switches() = default;
};

// Null in the program; set by Arm alone.
extern Switches* g_switches;

// Points g_switches at the switches: the one function that sets the hook, called by the first
// switch a test arms (test_seam.cpp, beside them).
void Arm(Switches& switches);

}  // namespace tavrik::platform::seam
