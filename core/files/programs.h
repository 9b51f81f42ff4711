#pragma once
// Other programs as the system runs them, for the launcher: which system this is, a program found
// on PATH, and a program started without waiting for it.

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

}  // namespace tavrik
