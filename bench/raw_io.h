#pragma once
// The baselines every figure is measured against: the plain system calls a program would make
// for the same bytes, with nothing of the tool's own file layer in between.

#include <string>
#include <string_view>

namespace tavrik::bench {

// open, fstat, read() into a buffer of the size fstat gave, close. Returns the bytes read.
size_t RawRead(const std::string& path);

// open, read() through one buffer of 256 KiB kept from call to call, close: what a reader of a
// file of any size in little memory cannot beat. Returns the bytes read.
size_t RawStreamRead(const std::string& path);

// A durable replace: a temporary file beside the target, write, fsync, rename over the target,
// fsync of the folder.
void RawDurableReplace(const std::string& path, std::string_view bytes);

// The same durable replace, with the content copied from another file by copy_file_range.
void RawDurableCopy(const std::string& from, const std::string& to);

}  // namespace tavrik::bench
