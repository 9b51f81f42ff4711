#pragma once
// What the tests can make the platform layer do, read by both operating-system files. Nothing
// here is armed in the program itself: the switches are set only through platform::testing.

#include <string>
#include <system_error>

#include "platform/testing.h"

namespace tavrik::platform::seam {

// The failure FailNextWrite armed, once; empty when none is armed.
std::error_code TakeWriteFailure();

// True when replaces must go through a named temporary file even where the system offers an
// unnamed one.
bool NamedTemporaryFiles();

// True when a hook waits for this stage of the replace of the file at path (the write is then
// split in two, so that the temporary file holds part of the bytes when HalfWritten is reached).
bool StopsAt(testing::WriteStage stage, const std::u16string& path);

// Runs the hook armed for the stage, once.
void Reached(testing::WriteStage stage);

}  // namespace tavrik::platform::seam
