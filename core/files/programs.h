#pragma once
// Other programs as the system runs them, for the launcher: which system this is, a program found
// on PATH, a program started without waiting for it, and whether a program runs.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tavrik {

// True on Windows, whose games are its own programs (hl.exe, cstrike.exe); false on Linux.
bool SystemIsWindows();

// The full path of a program found on PATH as a shell finds it (an executable regular file);
// nothing when there is none. Windows has no such search here: nothing.
std::optional<std::u16string> FindProgramOnPath(std::u16string_view name);

// Starts the program with the arguments in the working folder, without a shell and without
// waiting; the system's error when it cannot be started (a folder it cannot enter included).
[[nodiscard]] std::error_code StartProgram(const std::u16string& program,
                                           const std::vector<std::u16string>& arguments,
                                           const std::u16string& workingFolder);

// True when a process runs one of the programs (full paths), as the system tells programs apart
// (Windows: the image's path without case; Linux: the executable's file, or the script an
// interpreter runs). One quick pass over the process list; a process that may not be looked at
// runs none of them.
bool AnyProgramRuns(const std::vector<std::u16string>& programs);

}  // namespace tavrik
