#pragma once
// The operating-system layer: everything that differs between Windows and POSIX lives behind
// these functions. posix/ (Linux) and win32/ implement them, CMake picks one; the replace policy
// is shared by both (replace.cpp, over the steps of replace_steps.h). Paths are held as UTF-16
// text, as the game folder is, and converted only here. On POSIX a path is bytes: a byte that is
// not part of valid UTF-8 (a folder unpacked from a Windows archive with GBK names) is held as the
// lone surrogate U+DC00 + byte, so every path the system hands out converts back to the same bytes.

// Only the files layer's sources include this header (and the tests of the layers): the other
// layers of the core and the windows reach the system through the files layer
// (files/text_file.h and its neighbours).
#ifndef TAVRIK_PLATFORM_USER
#error "platform.h belongs to the core: use the files layer"
#endif

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tavrik::platform {

// Absolute folder of the running program file (not the working directory), without a trailing
// separator unless it is a drive root such as "C:\".
std::u16string ProgramFolder();

// GBK (code page 936). Decoding fails on bytes that are not valid GBK; encoding fails on a
// character GBK cannot represent. Neither ever substitutes a replacement character.
std::optional<std::u16string> DecodeGbk(std::string_view bytes);
std::optional<std::string> EncodeGbk(std::u16string_view text);

// Reasons of the platform layer's own, for refusals the system has no error code for.
enum class Refusal { NotARegularFile = 1 };
const std::error_category& RefusalCategory();
[[nodiscard]] std::error_code MakeError(Refusal refusal);

// True when the path names a file (not a folder) that can be opened for reading right now.
// On Windows a file that another handle holds without read sharing counts as absent.
bool CanOpenForReading(const std::u16string& path) noexcept;

// True when a regular file stands at the path (links followed), readable or not.
bool IsRegularFile(const std::u16string& path) noexcept;

// CanOpenForReading for the file named name (one name, no separator) in the folder, its letters
// A to Z found in either case, as Windows finds every file: a game folder copied from Windows
// may spell a file "STEAM.DLL". On POSIX the exact name is tried first, then the folder's
// entries are compared; Windows' own lookup already ignores case. An empty folder is the root.
bool CanOpenForReadingInAnyCase(const std::u16string& folder, std::u16string_view name) noexcept;

// A file or folder as the system knows it, whatever name it is reached by: device and inode on
// POSIX, volume serial and file index on Windows. Two names of one file (a symbolic or hard link,
// "./config.cfg", another drive letter, on Windows another case of the name) give one identity.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file or folder at path, links followed. An error for a file system that
// does not number its files (some network shares give every file the index 0).
[[nodiscard]] std::error_code IdentifyFile(const std::u16string& path,
                                           FileIdentity& identity) noexcept;

// Whole-file read into bytes, in one buffer of the file's size. Never blocks on a FIFO or device:
// anything but a regular file is refused (Refusal::NotARegularFile, or the folder error). A file
// too large for memory gives an error (not enough memory), never an exception.
[[nodiscard]] std::error_code ReadFileBytes(const std::u16string& path,
                                            std::string& bytes) noexcept;

// The first bytes of a file, at most limit of them: for readers that need only its start.
[[nodiscard]] std::error_code ReadFileStart(const std::u16string& path, size_t limit,
                                            std::string& bytes) noexcept;

// A file open for reading piece by piece, closed when destroyed.
class FileReader {
public:
    FileReader() = default;
    ~FileReader() { Close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens a file (not a folder) for reading from its start; Size() is its size then.
    [[nodiscard]] std::error_code Open(const std::u16string& path);
    std::uint64_t Size() const { return size_; }
    // Reads at most size bytes from where the last read ended; got is 0 at the end of the file.
    [[nodiscard]] std::error_code Read(char* buffer, size_t size, size_t& got);
    void Close() noexcept;

private:
    std::intptr_t handle_ = -1;
    std::uint64_t size_ = 0;
};

// Clears read-only, hidden, system and archive (Windows); gives the owner write access (POSIX).
[[nodiscard]] std::error_code SetNormalAttributes(const std::u16string& path);

// Whether a replace or a delete first resets the file's attributes to normal, as
// SetNormalAttributes does, so that a file the player made read-only is written all the same.
// The reset belongs to the operation: when the operation fails, the file gets back the
// attributes it had.
enum class AttributeReset { None, ToNormal };

// Writes the bytes to a new temporary file in the target's folder and moves it over the target
// in one step. A target that is a symbolic link to an existing regular file is written through,
// so the link stays a link; a dangling link, a loop or a chain that ends in anything but a
// regular file is refused and nothing is created. A target the process may not write (read-only,
// another owner's, immutable, held open by another program) is refused before anything is
// written. On failure the old file is untouched and no temporary file is left. On Linux the
// temporary file has no name until just before the move, so a killed writer leaves nothing;
// elsewhere its name carries the writer's process id, and every replace first removes the
// temporary files of the same target whose writer is no longer running; it removes no other
// names, however much they look like ours.
[[nodiscard]] std::error_code ReplaceFileAtomically(
    const std::u16string& path, std::string_view bytes,
    AttributeReset reset = AttributeReset::None) noexcept;

// Checks, writing nothing, that a replace of the file at path would get as far as its new
// content: the replace's own steps up to there (the link chain, the attribute reset, the refusal
// of a target the program may not write, a temporary file made in the target's folder) are run
// and undone. The attributes are put back; the temporary file goes.
[[nodiscard]] std::error_code CheckReplaceable(
    const std::u16string& path, AttributeReset reset = AttributeReset::None) noexcept;

// Removes what writers no longer running left beside the file at path, at the end of its link
// chain, as every replace of it does first: for a file a step reached but had nothing to write
// to, so that a killed writer's temporary file does not wait for a later write of that file.
// Nothing else is touched; a path that cannot be resolved is left alone.
void RemoveLeftovers(const std::u16string& path) noexcept;

// Makes name, at the end of its link chain, another name of the existing file in one step: a
// hard link to it is made beside name and moved over it. For a name that was a hard link of the
// file before a replace gave the file a new one.
[[nodiscard]] std::error_code LinkOver(const std::u16string& file,
                                       const std::u16string& name) noexcept;

// The new content of a file, handed over piece by piece.
using PieceSink = std::function<std::error_code(std::string_view piece)>;

// Replaces the file as ReplaceFileAtomically does by the pieces that make gives its sink, in
// order. An error that make returns ends the replace, the old file untouched, and is returned.
// On Windows nothing may hold the target open when make returns.
[[nodiscard]] std::error_code ReplaceFileByPieces(
    const std::u16string& path, const std::function<std::error_code(const PieceSink&)>& make,
    AttributeReset reset = AttributeReset::None);

// Replaces the target as ReplaceFileAtomically does, with a copy of the source file made by the
// system's own copy (copy_file_range on Linux, CopyFileExW on Windows) into the temporary file.
// A source that is no regular file is refused as ReadFileBytes refuses it.
[[nodiscard]] std::error_code CopyFileAtomically(const std::u16string& from,
                                                 const std::u16string& to) noexcept;

[[nodiscard]] std::error_code DeleteFileAt(const std::u16string& path,
                                           AttributeReset reset = AttributeReset::None);

// Creates the folder and any missing parents; an existing folder is fine. Where something that
// is no folder stands in the way, the reason is the one a write of a file inside would meet (a
// link to nothing: no such file or folder), not that something exists.
[[nodiscard]] std::error_code MakeFolders(const std::u16string& path);

// Starts the executable with the arguments in the working folder, without a shell and without
// waiting. On Windows the game's window starts minimized with the focus; on POSIX the child is
// detached from the tool and changes into the folder just before it runs the program, so a
// folder it cannot enter is reported as the failure to start.
[[nodiscard]] std::error_code StartDetached(const std::u16string& executable,
                                            const std::vector<std::u16string>& arguments,
                                            const std::u16string& workingFolder);

// True when a running process is one of the programs (full paths): on Windows a process whose
// image is one of them, the paths compared as Windows compares them (without case); on Linux a
// process whose executable is one of those files, or whose command line names one (an
// interpreter running a script: its first word or the first after it that is no switch, a
// relative one taken in the process's working folder). One pass over the system's process list;
// a process it may not inspect is none of them, and nothing ever waits.
bool AnyProgramRuns(const std::vector<std::u16string>& programs) noexcept;

// Which games this system runs: the Windows programs (hl.exe, cstrike.exe) or those of Linux.
enum class System { Windows, Linux };
System ThisSystem();

// The full path of a program found on PATH as a shell finds it (an executable regular file);
// nothing when there is none. Windows has no such search here: nothing.
std::optional<std::u16string> FindProgramOnPath(std::u16string_view name);

// How the program was started, where the system says so: its arguments after its own name, the
// folder of the path it was started by (argv[0], looked up on PATH when it names no folder; made
// absolute, links kept as they are), the working folder, and the absolute form of a folder
// named relative to it. Windows says none of it (no arguments, no folders): there the game
// folder is always the program's own.
std::vector<std::u16string> StartArguments(int argc, const char* const* argv);
std::optional<std::u16string> StartedByFolder(int argc, const char* const* argv);
std::optional<std::u16string> WorkingFolder();
std::u16string AbsoluteFolder(const std::u16string& folder);

// The system's own description of an error, as text for a message box. Where the system's text
// has a place for the file the error was met on (Windows' "%1 is not a valid Win32
// application."), file fills it, with Windows' separators; with no file given the place is left
// out. No place is ever shown as it stands.
std::u16string SystemDescription(std::error_code error, std::u16string_view file = {});

}  // namespace tavrik::platform
