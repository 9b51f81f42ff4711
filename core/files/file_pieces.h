#pragma once
// Text files of any size, read and written a block at a time, for config.cfg, which can hold a
// million lines: a reader of whole lines through one buffer and a writer that gathers small
// pieces into large writes of a durable replace. For the core's own readers and writers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "files/console_syntax.h"
#include "files/text_file.h"

namespace tavrik {

// A text file read in blocks of whole lines through one buffer, so that a file of any size is
// read in little memory. Throws FileError when the file cannot be opened or read.
class LineBlockReader {
public:
    // With cutLongLines, a line longer than a block is handed out in pieces, each up to a ";"
    // that ends a command as that engine reads it (outside quotes and comments), so that the
    // commands of any line are read in little memory: a piece reads as a line of its own. Only
    // a single command longer than a block is held whole.
    explicit LineBlockReader(const std::u16string& path,
                             std::optional<console::Engine> cutLongLines = std::nullopt);
    ~LineBlockReader();
    // The next lines of the file, each with its line end (an LF, as the console ends a line; a
    // CR is part of the line), except that the file's last line may have none; empty at the end
    // of the file. Valid until the next call.
    std::string_view Next();
    void Close();

private:
    struct OpenFile;  // the system's file, held apart so this header needs no system header

    std::u16string path_;
    std::unique_ptr<OpenFile> file_;
    // Not filled before the reads fill it: a block of a small file costs no more than its bytes.
    std::unique_ptr<char[]> buffer_;
    size_t bufferSize_ = 0;
    size_t kept_ = 0;  // bytes at buffer_[handed_, handed_ + kept_) read but not handed out
    size_t handed_ = 0;
    bool atEnd_ = false;
    std::optional<console::Engine> cut_;
};

// Where a new file's pieces go, in order; an error ends the write.
using PieceSink = std::function<std::error_code(std::string_view piece)>;

// The pieces of a new file, gathered into large writes.
class PieceWriter {
public:
    explicit PieceWriter(const PieceSink& sink) : sink_(sink) {}
    void Write(std::string_view piece);
    // Writes what is gathered; the first error of any write.
    std::error_code Finish();

private:
    const PieceSink& sink_;
    std::string buffer_;
    std::error_code error_;
};

// Hands the file to block, in order, a block of at most 256 KiB at a time through one buffer, so
// that a file of any size, however long its lines, is read in little memory. Throws FileError
// when the file cannot be opened or read, or when not even the buffer can be had.
void ReadFileBlocks(const std::u16string& path, const std::function<void(std::string_view)>& block);

// Replaces the file, atomically, by exactly what make writes, its attributes reset first when
// asked (see Attributes). An exception from make leaves the file untouched and goes on to the
// caller.
void ReplaceFileByPieces(const std::u16string& path, Attributes attributes,
                         const std::function<void(PieceWriter&)>& make);

// Replaces the file, atomically, by what make writes followed by one CR LF. An exception from
// make leaves the file untouched and goes on to the caller.
void WriteWholeFileByPieces(const std::u16string& path, Attributes attributes,
                            const std::function<void(PieceWriter&)>& make);

}  // namespace tavrik
