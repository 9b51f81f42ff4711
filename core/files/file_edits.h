#pragma once
// Commands rewritten in place in a file the game runs: every byte outside the edits is kept, and
// the file is read and replaced a block at a time, whatever its size.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrik {

// The bytes [offset, offset + length) of a file become text.
struct Edit {
    std::uint64_t offset;
    size_t length;
    std::string text;
};

// Replaces the file (durably, resetting its attributes) with its edits made. The edits are in the
// order of their offsets and do not overlap; an edit at the file's size adds its text at the end.
// Throws FileError when it cannot be read or replaced, or is shorter than an edit's offset.
void WriteEdits(const std::u16string& path, const std::vector<Edit>& edits);

}  // namespace tavrik
