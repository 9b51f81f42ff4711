#include "files/file_error.h"

#include <utility>

#include "platform/platform.h"

namespace tavrik {

FileError::FileError(FileAction action, std::u16string path, std::error_code code)
    : std::runtime_error("file operation failed: " + code.message()),
      action_(action),
      path_(std::move(path)),
      code_(code) {}

FileError FileError::Copy(std::u16string source, std::u16string target, std::error_code code) {
    FileError error(FileAction::Copy, std::move(target), code);
    // The constructor leaves source_ empty, and path_ already holds the target.
    error.source_ = std::move(source);
    return error;
}

std::u16string ReasonText(std::error_code code, std::u16string_view path) {
    return platform::SystemDescription(code, path);
}

bool IsNotARegularFile(std::error_code code) {
    // Equality compares the category as well as the number.
    return code == platform::MakeError(platform::Refusal::NotARegularFile);
}

}  // namespace tavrik
