#include "files/text_file.h"

#include <new>

#include "files/file_error.h"
#include "files/gbk_text.h"
#include "platform/platform.h"

namespace tavrik {

bool FileExists(const std::u16string& path) noexcept {
    if (path.empty())
        return false;
    return platform::CanOpenForReading(path);
}

bool FilePresent(const std::u16string& path) noexcept {
    if (path.empty())
        return false;
    return platform::IsRegularFile(path);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

std::vector<std::string> ReadRawLines(const std::u16string& path) {
    return ReadingFile(path, [&] {
        std::string bytes;
        if (std::error_code error = platform::ReadFileBytes(path, bytes))
            throw FileError(FileAction::Read, path, error);
        return SplitLines(bytes);
    });
}

std::vector<std::u16string> ReadLines(const std::u16string& path) {
    return ReadingFile(path, [&] {
        std::vector<std::u16string> lines;
        for (const std::string& raw : ReadRawLines(path))
            lines.push_back(DecodeGbkLossy(raw));
        return lines;
    });
}

void ThrowOutOfMemory(FileAction action, const std::u16string& path) {
    throw FileError(action, path, std::make_error_code(std::errc::not_enough_memory));
}

void WriteWholeFile(const std::u16string& path, std::u16string_view text) {
    std::string bytes;
    try {
        bytes = EncodeGbkStrict(text);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(FileAction::Write, path);
    }
    WriteWholeFileBytes(path, std::move(bytes));
}

void WriteWholeFileBytes(const std::u16string& path, std::string bytes) {
    try {
        bytes += "\r\n";
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(FileAction::Write, path);
    }
    if (std::error_code error = platform::ReplaceFileAtomically(path, bytes))
        throw FileError(FileAction::Write, path, error);
}

void ResetAttributes(const std::u16string& path) {
    if (std::error_code error = platform::ResetAttributes(path))
        throw FileError(FileAction::Write, path, error);
}

void RemoveFile(const std::u16string& path) {
    if (std::error_code error = platform::RemoveFile(path))
        throw FileError(FileAction::Delete, path, error);
}

}  // namespace tavrik
