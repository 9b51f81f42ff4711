#include "files/text_file.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

#include "files/console_syntax.h"
#include "files/file_error.h"
#include "files/gbk_text.h"
#include "files/to_platform.h"
#include "platform/platform.h"

namespace tavrik {

bool FileExists(const std::u16string& path) noexcept {
    if (path.empty())
        return false;
    return platform::CanOpenForReading(path);
}

bool FileExistsInAnyCase(const std::u16string& base, std::u16string_view relative) noexcept {
    if (relative.size() < 2 || relative.front() != u'/')
        return false;
    return platform::CanOpenForReadingInAnyCase(base, relative.substr(1));
}

bool FileExistsReadableOrNot(const std::u16string& path) noexcept {
    if (path.empty())
        return false;
    return platform::IsRegularFile(path);
}

std::string ReadWholeFileBytes(const std::u16string& path) {
    std::string bytes;
    if (std::error_code error = platform::ReadFileBytes(path, bytes))
        throw FileError(FileAction::Read, path, error);
    return bytes;
}

void ThrowOutOfMemory(FileAction action, const std::u16string& path) {
    throw FileError(action, path, std::make_error_code(std::errc::not_enough_memory));
}

namespace {

// Where the count-th line of the bytes ends (after its LF), or npos when the bytes hold fewer
// complete lines.
size_t EndOfLines(std::string_view bytes, size_t count) {
    size_t at = 0;
    for (size_t line = 0; line < count; ++line) {
        at = bytes.find('\n', at);
        if (at == std::string_view::npos)
            return std::string_view::npos;
        ++at;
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
        for (const console::Line& line :
             console::SplitLines(std::string_view(bytes).substr(0, end)))
            lines.push_back(DecodeGbkLossy(line.text));
        if (lines.size() > count)
            lines.resize(count);
        return lines;
    }
}

void WriteWholeFile(const std::u16string& path, std::u16string_view text) {
    std::string bytes;
    try {
        // Encoding comes before any file access, so text that GBK cannot hold leaves the old file
        // as it was. Only bad_alloc is caught here; UnencodableText goes on to the caller.
        bytes = EncodeGbkStrict(text);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(FileAction::Write, path);
    }
    WriteWholeFileBytes(path, std::move(bytes));
}

void WriteWholeFileBytes(const std::u16string& path, std::string bytes, Attributes attributes) {
    try {
        bytes += "\r\n";
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(FileAction::Write, path);
    }
    ReplaceFileBytes(path, bytes, attributes);
}

void ReplaceFileBytes(const std::u16string& path, std::string_view bytes, Attributes attributes) {
    if (std::error_code error =
            platform::ReplaceFileAtomically(path, bytes, PlatformReset(attributes)))
        throw FileError(FileAction::Write, path, error);
}

void MakeFoldersFor(const std::u16string& folder, const std::u16string& file) {
    if (std::error_code error = platform::MakeFolders(folder))
        throw FileError(FileAction::Write, file, error);
}

void CopyFileReplacing(const std::u16string& from, const std::u16string& to) {
    if (std::error_code error = platform::CopyFileAtomically(from, to))
        throw FileError::Copy(from, to, error);
}

void RemoveFile(const std::u16string& path, Attributes attributes) {
    if (std::error_code error = platform::DeleteFileAt(path, PlatformReset(attributes)))
        throw FileError(FileAction::Delete, path, error);
}

}  // namespace tavrik
