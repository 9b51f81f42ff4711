#include "files/file_error.h"

#include <utility>

namespace tavrik {

FileError::FileError(FileAction action, std::u16string path, std::error_code code)
    : std::runtime_error("file operation failed: " + code.message()),
      action_(action),
      path_(std::move(path)),
      code_(code) {}

}  // namespace tavrik
