#pragma once
// The faults a game file can meet, each put on one file and taken away again. Which ones a
// system can have depends on it (and on running as root); the others say why not.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "temp_folder.h"

namespace tavrik::test {

class Fault {
public:
    virtual ~Fault() = default;
    // Puts the fault on the target (relative to the game folder); the reason when this system
    // cannot have it, and the case is skipped.
    virtual std::optional<std::string> Apply(const TempFolder& folder,
                                             const std::u16string& target) = 0;
    // Takes the fault away: the target holds what it held before. Also done when the fault goes.
    virtual void Remove() = 0;
    // Names of entries the fault itself makes, left out of what the tests compare.
    virtual std::vector<std::string> OwnEntries() const { return {}; }
    // Told before Apply how many bytes the writer will write to the target.
    virtual void NewSizeOfTarget(size_t) {}
    // Files the fault puts beside the target that are the player's own: a writer that gets past
    // the fault leaves them as they are. By path relative to the game folder, with their bytes.
    virtual std::map<std::u16string, std::string> PlayersFiles() const { return {}; }
};

// Why a step failed, as the system of the test says it.
enum class Reason {
    AccessDenied,
    NotPermitted,
    NoSuchFile,
    NoSuchFolder,
    DiskFull,
    IsAFolder,
    NotARegularFile,
    HeldByAnother,
    ReadOnlyFileSystem,
    Busy  // a mount point cannot be deleted
};
std::error_code ErrorFor(Reason reason);

enum class FaultKind {
    ReadOnly,                 // read-only target
    ImmutableTarget,          // chattr +i on the target
    ImmutableFolder,          // chattr +i on its folder
    MissingFolder,            // its folder is gone
    FullDisk,                 // its folder on a disk too full for the new bytes
    Folder,                   // a folder in its place
    Fifo,                     // a FIFO in its place
    DanglingLink,             // a link to nothing in its place
    HeldOpen,                 // another program holds it open without sharing (Windows)
    HeldOpenSharingReads,     // another program reads it and lets others only read (Windows)
    ReadOnlyWriteFails,       // read-only target whose new bytes do not fit on the disk
    ReadOnlyImmutableFolder,  // read-only target in a folder with chattr +i
    DanglingFolderLink,       // its folder is a link to nothing
    LookalikeTemporaryNames,  // the player's files named like the writer's temporary files
    HardLinkedBackup,         // the player's backup is a second hard link to the target
    ReadOnlyBind,             // the target bound read-only onto itself: no write, even for root
    LinkToConfig,             // a link to config.cfg in place of the target
    HardLinkToConfig,         // a hard link to config.cfg in place of the target
};
const char* NameOf(FaultKind kind);
std::unique_ptr<Fault> MakeFault(FaultKind kind);

}  // namespace tavrik::test
