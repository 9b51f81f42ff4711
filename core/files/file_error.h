#pragma once
// Failures of file operations, carrying what failed, on which path, and the system's reason.
// The windows turn them into their message text in one place.

#include <stdexcept>
#include <string>
#include <system_error>

namespace tavrik {

// Start: the file is a game executable that could not be started, thrown by the launcher only
// (LaunchGame). It is a FileError all the same, so that it reaches its message as every other
// failure does.
enum class FileAction { Read, Write, Delete, Copy, Start };

class FileError : public std::runtime_error {
public:
    FileError(FileAction action, std::u16string path, std::error_code code);
    // A copy that failed: path is the target, source the file copied from.
    static FileError Copy(std::u16string source, std::u16string target, std::error_code code);

    FileAction Action() const { return action_; }
    const std::u16string& Path() const { return path_; }
    // The file copied from, for FileAction::Copy; empty otherwise.
    const std::u16string& Source() const { return source_; }
    std::error_code Code() const { return code_; }

private:
    FileAction action_;
    std::u16string path_;
    std::u16string source_;
    std::error_code code_;
};

// The reason line of a failure's message: the operating system's own description of the error
// (platform::SystemDescription), handed on to the windows, which do not reach the platform layer.
// A text of the system that names the file (Windows' "%1 的 EXE 格式无效。") names path.
std::u16string ReasonText(std::error_code code, std::u16string_view path = {});

// The file is no regular file (a folder, a FIFO, a device, a link to one), which the core refuses
// to read or write although the system has no error of its own for it.
bool IsNotARegularFile(std::error_code code);

// A text holds a character that the file's encoding (GBK, or UTF-8 for a UTF-8 name) cannot
// represent, so it cannot be written.
class UnencodableText : public std::runtime_error {
public:
    UnencodableText() : std::runtime_error("text has a character its encoding cannot hold") {}
};

}  // namespace tavrik
