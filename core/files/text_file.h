#pragma once
// The file conventions every reader and writer of the game's text files follows: GBK text,
// lines ended by CR LF, read whole or by their first lines, written whole with one CR LF
// appended. The readers and
// writers throw FileError when the operation fails, and WriteWholeFile throws UnencodableText
// before touching the file when the text holds a character outside GBK.

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tavrik {

// True when the file can be opened for reading at this moment. Never throws: a folder, a
// missing file, an empty path or a file that may not be read all give false.
bool FileExists(const std::u16string& path) noexcept;

// FileExists for base + relative, where relative is "/" and one name ("/Steam.dll"), its letters
// found in either case as Windows finds them: for the files of a Windows game, whose names a
// copy to Linux may spell in another case.
bool FileExistsInAnyCase(const std::u16string& base, std::u16string_view relative) noexcept;

// True when a file (not a folder) stands at the path, readable or not: one another program holds
// locked, one without read permission. For files that must never be written over.
bool FileExistsReadableOrNot(const std::u16string& path) noexcept;

// Throws FileError(action, path, not_enough_memory).
[[noreturn]] void ThrowOutOfMemory(FileAction action, const std::u16string& path);

// Runs work, which reads or holds the file at path: running out of memory on the way is a
// failure to read that file, reported as one, never an abort.
template <class Work>
auto ReadingFile(const std::u16string& path, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(FileAction::Read, path);
    }
}

// The whole content of a file as raw bytes.
std::string ReadWholeFileBytes(const std::u16string& path);

// The first count lines of a file decoded from GBK (fewer when the file has fewer), cut as the
// console cuts them (console::SplitLines), from a start of the file only: the first 4 KiB, four
// times as much again each time the lines run past it. A file of any size is read whole by
// ReadWholeFileBytes, or a block at a time by files/file_pieces.h.
std::vector<std::u16string> ReadFirstLines(const std::u16string& path, size_t count);

// What a write or a delete does to the file's attributes first. ResetToNormal makes a file the
// player locked writable (clears read-only, hidden, system and archive on Windows; gives the
// owner write access on POSIX) as part of the operation: when it fails, the file keeps the
// attributes it had.
enum class Attributes { Kept, ResetToNormal };

// Replaces the file by the text followed by one CR LF, atomically.
void WriteWholeFile(const std::u16string& path, std::u16string_view text);
void WriteWholeFileBytes(const std::u16string& path, std::string bytes,
                         Attributes attributes = Attributes::Kept);

// Replaces the file by exactly these bytes, atomically: for a file whose own line ends are kept.
void ReplaceFileBytes(const std::u16string& path, std::string_view bytes,
                      Attributes attributes = Attributes::Kept);

// Deletes the file; with ResetToNormal also one the player made read-only.
void RemoveFile(const std::u16string& path, Attributes attributes = Attributes::Kept);

// Creates the folder and any missing parents; an existing folder is fine. A failure is reported
// as one to write file, the file the caller meant to put into the folder.
void MakeFoldersFor(const std::u16string& folder, const std::u16string& file);

// Replaces to by a copy of the file from, atomically, made by the system's own copy. A failure
// is a FileError of FileAction::Copy (to, with from as its source); to keeps what it held.
void CopyFileReplacing(const std::u16string& from, const std::u16string& to);

}  // namespace tavrik
