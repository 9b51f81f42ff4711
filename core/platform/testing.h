#pragma once
// Switches of the platform layer for tests only (implemented once, in test_seam.cpp): the
// program never includes this header, and its linked file holds none of them.

#include <string>
#include <system_error>
#include <vector>

#include "platform/write_stage.h"

namespace tavrik::platform::testing {

// Makes the next write step of ReplaceFileAtomically or CopyFileAtomically fail with the given
// error after the temporary file exists, as a full disk would; when a path is given, the next
// write of the file at that path only. An empty error_code disarms it.
void FailNextWrite(std::error_code error, std::u16string path = {});

// Makes every replace use a named temporary file, as on a system without unnamed ones.
void UseNamedTemporaryFiles(bool named);

using platform::WriteStage;
// Runs hook once, when the next replace (of the file at path, when one is given) reaches the
// stage; nullptr disarms it.
void StopAt(WriteStage stage, void (*hook)(), std::u16string path = {});

// The files replaces have put new content into since the last call, by the path each was asked
// to write, in order. The first call starts the record.
std::vector<std::u16string> TakeReplacedFiles();

}  // namespace tavrik::platform::testing
