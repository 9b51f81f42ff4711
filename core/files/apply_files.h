#pragma once
// The files one apply writes, each once however many names lead to it, all found writable
// before the first of them is written. A file is one file by what the system knows it as (device
// and inode, or volume and file index on Windows), not by its name: config.cfg reached again as
// "./config.cfg", a userconfig.cfg that is a link or a hard link to config.cfg, and on Windows
// "UserConfig.cfg" beside "userconfig.cfg" are one file, read once and written once with every
// change that belongs to it.

#include <cstdint>
#include <string>
#include <vector>

#include "files/text_file.h"

namespace tavrik {

// True when both paths lead to one file (links followed). False when either cannot be told.
bool SameFile(const std::u16string& first, const std::u16string& second) noexcept;

// Throws FileError(Write, path) with the reason the replace would meet, when the file at path
// could not be replaced as ReplaceFileBytes and its neighbours replace it with these attributes.
// Writes nothing: whatever the check changed is put back.
void CheckReplaceable(const std::u16string& path, Attributes attributes);

// Clears what killed writers left beside the file at path (their temporary files of it), as a
// write of the file would: for a file an apply reached and did not write. Writes nothing else.
void ClearLeftovers(const std::u16string& path) noexcept;

class ApplyFiles {
public:
    // Takes the file at path into the apply. True: the file is new to the apply, and the caller
    // reads it and writes it. False: the apply holds it already under this name or another, and
    // the caller leaves it alone, since that name's read and write carry every change. Throws
    // FileError(Read, path) when the file cannot be told (it must stand there).
    bool Take(const std::u16string& path);

    // The file at path, taken first, will be written with these attributes.
    void WillWrite(const std::u16string& path, Attributes attributes);

    // Before the first write: every file that will be written can be written as its writer
    // writes it (see CheckReplaceable), and so can each other name of it that Rejoin will
    // move. Throws the FileError of the first that cannot, naming that file; nothing is written.
    void CheckWritable() const;

    // After the writes: a written file's other names that were hard links of it, which the new
    // file left with the old bytes, are made names of the new file again. Throws
    // FileError(Write, name) for one that cannot be.
    void Rejoin() const;

    // True when the apply holds the file at path, by this name or another, to write it.
    bool Writes(const std::u16string& path) const;

private:
    struct File {
        std::u16string path;
        std::uint64_t volume = 0;  // what the system knows it as
        std::uint64_t index = 0;
        std::vector<std::u16string> otherNames;  // the other names the apply reached it by
        bool written = false;
        Attributes attributes = Attributes::Kept;
    };
    File* Find(const std::u16string& path);

    std::vector<File> files_;
};

}  // namespace tavrik
