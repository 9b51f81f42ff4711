#include "files/text_file.h"

#include <filesystem>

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
    try {
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::status(path, error));
    } catch (const std::exception&) {
        return false;
    }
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

std::string ReadWholeFileBytes(const std::u16string& path) {
    std::string bytes;
    if (std::error_code error = platform::ReadFileBytes(path, bytes))
        throw FileError(FileAction::Read, path, error);
    return bytes;
}

std::optional<std::string> ReadFileIfPresent(const std::u16string& path) {
    if (!FilePresent(path))
        return std::nullopt;
    return ReadWholeFileBytes(path);
}

std::vector<std::string> ReadRawLines(const std::u16string& path) {
    return SplitLines(ReadWholeFileBytes(path));
}

std::vector<std::u16string> ReadLines(const std::u16string& path) {
    std::vector<std::u16string> lines;
    for (const std::string& raw : ReadRawLines(path))
        lines.push_back(DecodeGbkLossy(raw));
    return lines;
}

namespace {

// Where the count-th line of the bytes ends (after its line end), or npos when the bytes hold
// fewer complete lines. Line ends as in SplitLines.
size_t EndOfLines(std::string_view bytes, size_t count) {
    size_t at = 0;
    for (size_t line = 0; line < count; ++line) {
        at = bytes.find_first_of("\r\n", at);
        if (at == std::string_view::npos)
            return std::string_view::npos;
        at += bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    }
    return at;
}

}  // namespace

std::vector<std::u16string> ReadFirstLines(const std::u16string& path, size_t count) {
    // Reads a larger start of the file each time until the lines have ended or the file has.
    for (size_t limit = 4096;; limit *= 4) {
        std::string bytes;
        if (std::error_code error = platform::ReadFileStart(path, limit, bytes))
            throw FileError(FileAction::Read, path, error);
        size_t end = EndOfLines(bytes, count);
        if (end == std::string_view::npos && bytes.size() == limit)
            continue;
        std::vector<std::u16string> lines;
        for (const std::string& raw : SplitLines(std::string_view(bytes).substr(0, end)))
            lines.push_back(DecodeGbkLossy(raw));
        if (lines.size() > count)
            lines.resize(count);
        return lines;
    }
}

void WriteWholeFile(const std::u16string& path, std::u16string_view text) {
    WriteWholeFileBytes(path, EncodeGbkStrict(text));
}

void WriteWholeFileBytes(const std::u16string& path, std::string bytes) {
    bytes += "\r\n";
    ReplaceFileBytes(path, bytes);
}

void ReplaceFileBytes(const std::u16string& path, std::string_view bytes) {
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
