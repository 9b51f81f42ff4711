#pragma once
// The file conventions every reader and writer of the game's text files follows: GBK text,
// lines ended by CR LF, read line by line, written whole with one CR LF appended.

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"
#include "platform/platform.h"

namespace tavrik {

// True when the file can be opened for reading at this moment. Never throws: a folder, a
// missing file, an empty path or a file that may not be read all give false.
bool FileExists(const std::u16string& path) noexcept;

// True when a file (not a folder) stands at the path, readable or not: one another program holds
// locked, one without read permission. For files that must never be written over.
bool FilePresent(const std::u16string& path) noexcept;

// Splits bytes into lines. CR LF, a lone CR and a lone LF each end a line; an empty line is a
// line; a final line end adds no empty line after it; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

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

// The bytes of a file that a writer is about to replace, or nothing when no file stands there.
// Throws FileError when one does but cannot be read: writing over it would lose what it holds.
std::optional<std::string> ReadFileIfPresent(const std::u16string& path);

// The lines of a file as raw bytes, for writers that carry lines over untouched.
std::vector<std::string> ReadRawLines(const std::u16string& path);

// The lines of a file decoded from GBK.
std::vector<std::u16string> ReadLines(const std::u16string& path);

// The first count lines of a file decoded from GBK (fewer when the file has fewer), reading
// no further into the file than those lines reach.
std::vector<std::u16string> ReadFirstLines(const std::u16string& path, size_t count);

// A text file read in blocks of whole lines through one buffer, so that a file of any size is
// read in little memory. Throws FileError when the file cannot be opened or read.
class LineBlockReader {
public:
    explicit LineBlockReader(const std::u16string& path);
    // The next lines of the file, each with its line end, except that the file's last line may
    // have none; empty at the end of the file. Valid until the next call.
    std::string_view Next();
    void Close() { file_.Close(); }

private:
    std::u16string path_;
    platform::FileReader file_;
    std::string buffer_;
    size_t kept_ = 0;  // bytes at buffer_[handed_, handed_ + kept_) read but not handed out
    size_t handed_ = 0;
    bool atEnd_ = false;
};

// The pieces of a new file, gathered into large writes.
class PieceWriter {
public:
    explicit PieceWriter(const platform::PieceSink& sink) : sink_(sink) {}
    void Write(std::string_view piece);
    // Writes what is gathered; the first error of any write.
    std::error_code Finish();

private:
    const platform::PieceSink& sink_;
    std::string buffer_;
    std::error_code error_;
};

// Replaces the file, atomically, by what make writes followed by one CR LF. An exception from
// make leaves the file untouched and goes on to the caller.
void WriteWholeFileByPieces(const std::u16string& path,
                            const std::function<void(PieceWriter&)>& make);

// Replaces the file by the text followed by one CR LF, atomically.
void WriteWholeFile(const std::u16string& path, std::u16string_view text);
void WriteWholeFileBytes(const std::u16string& path, std::string bytes);

// Replaces the file by exactly these bytes, atomically: for a file whose own line ends are kept.
void ReplaceFileBytes(const std::u16string& path, std::string_view bytes);

void ResetAttributes(const std::u16string& path);
void RemoveFile(const std::u16string& path);

// These throw FileError when the operation fails, and WriteWholeFile throws UnencodableText
// before touching the file when the text holds a character outside GBK.

}  // namespace tavrik
