#include "faults.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include "win32_files.h"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "child_process.h"
#endif

#include "platform/platform.h"
#include "platform/testing.h"

namespace tavrik::test {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened reads as empty bytes, with no error raised.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// next step sees all the bytes. Binary mode keeps line ends as they are on Windows.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A fault that takes the target's place and gives it back afterwards.
class InPlaceOfTarget : public Fault {
public:
    // The target is deleted, not moved aside, so bytes_ is the only copy of its contents until
    // Remove writes it back. It has to be read before the removal.
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        file_ = folder.Native(target);
        bytes_ = ReadBytes(file_);
        fs::remove(file_);
        if (std::optional<std::string> reason = Put(file_))
            return reason;
        applied_ = true;
        return std::nullopt;
    }
    // Runs once from the test and again from the destructor. Clearing applied_ makes the second
    // call do nothing; otherwise it would put the old bytes over whatever a writer has written
    // since.
    void Remove() override {
        if (!applied_)
            return;
        applied_ = false;
        std::error_code ignored;
        // What stands in the target's place may be a folder with a file in it, which a plain
        // remove would refuse. A link is removed itself, not followed.
        fs::remove_all(file_, ignored);
        WriteBytes(file_, bytes_);
    }
    // The qualified call states that this class's own Remove runs: during destruction the derived
    // part is already gone, and virtual dispatch would not reach it. Put must therefore leave
    // nothing that needs a derived class to clean up.
    ~InPlaceOfTarget() override { InPlaceOfTarget::Remove(); }

protected:
    // Called when the path is free, the target having just been removed. Returns nothing once the
    // replacement stands there, or the reason it could not be made.
    virtual std::optional<std::string> Put(const fs::path& file) = 0;

private:
    fs::path file_;
    std::string bytes_;
    bool applied_ = false;
};

// The file inside makes the folder non-empty, so a plain delete cannot take it away, and a writer
// that cleared the folder would show up as a difference between the snapshots.
class FolderInPlace : public InPlaceOfTarget {
    std::optional<std::string> Put(const fs::path& file) override {
        fs::create_directory(file);
        WriteBytes(file / "keep.txt", "the player's");
        return std::nullopt;
    }
};

// The target another name of config.cfg, which the game then runs twice.
class HardLinkToConfigInPlace : public InPlaceOfTarget {
    std::optional<std::string> Put(const fs::path& file) override {
        std::error_code error;
        fs::create_hard_link(file.parent_path() / "config.cfg", file, error);
        if (error)
            return "no hard link can be made here: " + error.message();
        return std::nullopt;
    }
};

// Takes the write bits from owner, group and others; on Windows this sets the read-only attribute.
// On Linux the bits do not stop a rename over the file, which needs write access to the folder and
// not to the file.
class ReadOnlyTarget : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        file_ = folder.Native(target);
        fs::permissions(file_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return std::nullopt;
    }
    // Gives back the owner's write bit only: 0644 becomes 0444 and then 0644 again, but 0664 would
    // also come back as 0644. Errors are ignored because a writer may have deleted the file, and
    // file_ is empty when Apply never ran.
    void Remove() override {
        std::error_code ignored;
        if (!file_.empty())
            fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    ~ReadOnlyTarget() override { ReadOnlyTarget::Remove(); }

private:
    fs::path file_;
};

// The target's folder moved away and brought back.
class MissingFolder : public Fault {
public:
    // The folder is renamed to a sibling, for example "leet" to "leet.gone", so the move stays
    // within one file system and keeps contents and modes as they are.
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        folder_ = folder.Native(target).parent_path();
        aside_ = folder_.parent_path() / (folder_.filename().string() + ".gone");
        fs::rename(folder_, aside_);
        return std::nullopt;
    }
    // A non-empty aside_ is the sign that the folder is away. It is cleared at the end because a
    // second call would otherwise delete the folder just brought back, with nothing left to rename
    // into its place.
    void Remove() override {
        if (aside_.empty())
            return;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);  // a writer may have made it anew
        // Works only after the removal above: a folder cannot be renamed over one that has
        // entries, and the failure would pass unnoticed here.
        fs::rename(aside_, folder_, ignored);
        aside_.clear();
    }
    // The test hands these names to TakeSnapshot, since the folder set aside is the fault's doing
    // and not the writer's.
    std::vector<std::string> OwnEntries() const override { return {aside_.filename().string()}; }
    ~MissingFolder() override { MissingFolder::Remove(); }

private:
    fs::path folder_;
    fs::path aside_;
};

// Two faults on the same target at once, put on in order and taken away in reverse.
class Both : public Fault {
public:
    // Takes ownership of both faults. Neither may be null, as they are used without a check.
    Both(std::unique_ptr<Fault> first, std::unique_ptr<Fault> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        // The second fault is tried only when the first is on. If the second gives a reason, the
        // first stays on until Remove or its own destructor takes it away.
        if (std::optional<std::string> reason = first_->Apply(folder, target))
            return reason;
        return second_->Apply(folder, target);
    }
    void Remove() override {
        second_->Remove();
        first_->Remove();
    }
    std::vector<std::string> OwnEntries() const override {
        std::vector<std::string> entries = first_->OwnEntries();
        for (const std::string& entry : second_->OwnEntries())
            entries.push_back(entry);
        return entries;
    }
    // Passed to both, since this class does not know which of them goes by the size.
    void NewSizeOfTarget(size_t size) override {
        first_->NewSizeOfTarget(size);
        second_->NewSizeOfTarget(size);
    }

private:
    std::unique_ptr<Fault> first_;
    std::unique_ptr<Fault> second_;
};

// The next write of the target fails once the temporary file exists, as on a disk that fills
// up: the platform layer's own switch, so that it works on every system and without root.
class WriteFails : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        platform::testing::FailNextWrite(ErrorFor(Reason::DiskFull), folder.File(target));
        return std::nullopt;
    }
    // An empty error code takes the order back. This matters when the writer never wrote, as with
    // a deletion: the failure would still be waiting and would hit the retry that has to succeed.
    void Remove() override { platform::testing::FailNextWrite({}); }
    ~WriteFails() override { WriteFails::Remove(); }
};

// Files of the player beside the target whose names look like the writer's temporary names of
// the target, with the id of a process that is not running, but are not of their exact shape.
class LookalikeNames : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        // The folder part of the target: "/models/player/leet/leet.bak" gives
        // "/models/player/leet". The target must contain a slash; without one the whole name would
        // be taken for the folder.
        const std::u16string in = target.substr(0, target.rfind(u'/'));
        const std::string name = fs::path(target).filename().string();
        // 999999999 is above any process id Linux gives and no multiple of 4 as Windows' are.
        const std::string tag = ".tavrik-999999999-";
#ifdef _WIN32
        // Near misses of several kinds: words where a number could stand, a letter after digits,
        // nothing after the last hyphen, an id with a leading zero, and a further ending after
        // ".tmp".
        const std::vector<std::string> names = {
            name + tag + "my-notes.tmp", name + tag + "12a.tmp", name + tag + ".tmp",
            name + ".tavrik-0999999999-1.tmp", name + tag + "1.tmp.txt"};
#else
        // Near misses of several kinds: words with an ending, eight letters with an ending, seven
        // letters, eight capitals, and an id with a leading zero before eight small letters.
        const std::vector<std::string> names = {
            "." + name + tag + "my-notes.txt", "." + name + tag + "abcdefgh.txt",
            "." + name + tag + "abcdefg", "." + name + tag + "ABCDEFGH",
            "." + name + ".tavrik-0999999999-abcdefgh"};
#endif
        for (const std::string& entry : names) {
            const std::u16string relative = in + u"/" + fs::path(entry).u16string();
            // The name is part of the contents, so the files differ from each other and a mix-up
            // shows as well as a loss.
            const std::string bytes = "the player's notes: " + entry;
            WriteBytes(folder.Native(relative), bytes);
            files_[relative] = bytes;
            paths_.push_back(folder.Native(relative));
        }
        return std::nullopt;
    }
    // Only paths_ is cleared. files_ stays, so PlayersFiles still tells what was put there after
    // the files are gone.
    void Remove() override {
        std::error_code ignored;
        for (const fs::path& path : paths_)
            fs::remove(path, ignored);
        paths_.clear();
    }
    std::map<std::u16string, std::string> PlayersFiles() const override {
        return files_;
    }
    ~LookalikeNames() override {
        LookalikeNames::Remove();
    }

private:
    std::map<std::u16string, std::string> files_;
    std::vector<fs::path> paths_;
};

// The player's backup of the target made as a second hard link (ln config.cfg config.cfg.mine).
// A writer that puts a new file in the target's place leaves the backup with the old bytes; one
// that writes into the old file, in place or by copying over it, changes the backup too, and is
// the same writer a kill or a full disk would catch with half a file.
class HardLinkedBackup : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        relative_ = target + u".mine";
        backup_ = folder.Native(relative_);
        std::error_code error;
        fs::create_hard_link(folder.Native(target), backup_, error);
        // Some file systems have no hard links. That makes the case one to skip, not a failure of
        // the writer.
        if (error)
            return "no hard link can be made here: " + error.message();
        // Read before the writer runs, so bytes_ holds what the backup must still contain
        // afterwards. Read later, it would follow a change made through the shared file and hide
        // it.
        bytes_ = ReadBytes(backup_);
        return std::nullopt;
    }
    void Remove() override {
        std::error_code ignored;
        if (!backup_.empty())
            fs::remove(backup_, ignored);
        backup_.clear();
    }
    std::map<std::u16string, std::string> PlayersFiles() const override {
        return {{relative_, bytes_}};
    }
    ~HardLinkedBackup() override { HardLinkedBackup::Remove(); }

private:
    std::u16string relative_;
    fs::path backup_;
    std::string bytes_;
};

// Stands for a fault that cannot be made on this system. Apply changes nothing and always returns
// the reason, so the test skips the writer and there is nothing to remove.
class Unavailable : public Fault {
public:
    explicit Unavailable(std::string reason) : reason_(std::move(reason)) {}
    std::optional<std::string> Apply(const TempFolder&, const std::u16string&) override {
        return reason_;
    }
    void Remove() override {}

private:
    std::string reason_;
};

#ifdef _WIN32

class HeldOpen : public Fault {
public:
    explicit HeldOpen(DWORD share) : share_(share) {}
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        held_ = std::make_unique<HeldFile>(folder.File(target), GENERIC_READ, share_);
        if (!held_->Held())
            return "the target could not be held open";
        return std::nullopt;
    }
    void Remove() override { held_.reset(); }

private:
    DWORD share_;
    std::unique_ptr<HeldFile> held_;
};

#else

// Reads errno, so it has to be called straight after the failing call, before any clean-up that
// could change it.
std::string SystemReason(const char* what) {
    return std::string(what) + ": " + std::error_code(errno, std::generic_category()).message();
}

// chattr +i, as the ioctl that chattr makes.
class Immutable : public Fault {
public:
    // With folder set, the flag goes on the target's parent: entries there can then be neither
    // added, removed nor renamed, though the files themselves can still be written in place.
    // Otherwise it goes on the target.
    explicit Immutable(bool folder) : folder_(folder) {}
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        if (!RunningAsRoot())
            return "only root may make a file immutable";
        path_ = folder.Native(target);
        if (folder_)
            path_ = path_.parent_path();
        if (!SetImmutable(true))
            return SystemReason("this file system keeps no immutable flag");
        // Set only after the flag is on, so that Remove never clears a flag this object did not
        // set.
        applied_ = true;
        return std::nullopt;
    }
    // The flag has to go before the temporary folder is deleted: not even root can remove an
    // immutable file or the entries of an immutable folder.
    void Remove() override {
        if (applied_)
            SetImmutable(false);
        applied_ = false;
    }
    ~Immutable() override { Immutable::Remove(); }

private:
    bool SetImmutable(bool on) {
        // Read-only access is enough for the ioctl and is all that an immutable file allows.
        // O_NONBLOCK keeps the open from waiting should the path be a FIFO.
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The present flags are read first and one bit is changed, so the file's other flags
        // survive. If the read fails, nothing is set.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        // close may change errno, and Apply builds its message from errno after this returns.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return done;
    }

    bool folder_;
    fs::path path_;
    bool applied_ = false;
};

// The target's folder on a tmpfs of its own, filled so that the new bytes of the target do not
// fit: only half of them when they need more than a page, none otherwise.
class FullDisk : public Fault {
public:
    static constexpr const char* kFiller = ".tavrik-test-filler";

    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        if (!RunningAsRoot())
            return "only root may mount a small disk for the folder";
        folder_ = folder.Native(target).parent_path();
        aside_ = folder_.parent_path() / (folder_.filename().string() + ".on-disk");
        // Room for the copy: each file's size plus 8192 bytes, as tmpfs hands out whole pages.
        // Files of 100 and 5000 bytes count as 5100 + 16384 = 21484, and the mount adds 2 MiB on
        // top.
        uintmax_t used = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            if (entry.is_regular_file())
                used += entry.file_size() + 8192;
        fs::rename(folder_, aside_);
        fs::create_directory(folder_);
        std::string options = "size=" + std::to_string(used + (size_t{2} << 20)) + ",mode=0755";
        if (::mount("tavrik-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0) {
            // Taken before the clean-up below, whose own system calls could change errno.
            std::string reason = SystemReason("no tmpfs can be mounted here");
            fs::remove(folder_);
            fs::rename(aside_, folder_);
            // The original folder is back in its place. With aside_ still set, the destructor
            // would delete it.
            aside_.clear();
            return reason;
        }
        // Set before the copy, which may throw, so that the destructor still unmounts.
        mounted_ = true;
        fs::copy(aside_, folder_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return Fill();
    }
    // Deletes only the filler, which gives the room back. The tmpfs stays mounted, so the retry
    // and the last snapshot work on the copy; the original folder returns in the destructor.
    void Remove() override {
        std::error_code ignored;
        fs::remove(folder_ / kFiller, ignored);
    }
    std::vector<std::string> OwnEntries() const override {
        return {kFiller, aside_.filename().string()};
    }
    // The unmount comes first: a mount point can be neither removed nor renamed over. MNT_DETACH
    // lets it go even when something in it is still open. Then the directory that held the mount
    // is deleted and the original is renamed back.
    ~FullDisk() override {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!aside_.empty()) {
            fs::remove_all(folder_, ignored);
            fs::rename(aside_, folder_, ignored);
        }
    }

    // Apply reads this through Fill, so a later call has no effect on the room left.
    void NewSizeOfTarget(size_t size) override { newSize_ = size; }

private:
    std::optional<std::string> Fill() {
        struct statvfs disk {};
        if (::statvfs(folder_.c_str(), &disk) != 0)
            return SystemReason("statvfs");
        const uintmax_t page = disk.f_bsize;
        const uintmax_t free = static_cast<uintmax_t>(disk.f_bavail) * page;
        // Half the new size, rounded down to whole pages. With 4096-byte pages, 10000 bytes leave
        // 5000 / 4096 = 1 page, so a write gets 4096 bytes in and then fails; 3000 bytes leave
        // nothing, and so do 6000, as 3000 / 4096 is 0.
        const uintmax_t leave = newSize_ > page ? newSize_ / 2 / page * page : 0;
        int fd = ::open((folder_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return SystemReason("filler");
        // Really allocates the blocks; a file merely stretched to this length would take no room.
        // The call returns its error number and does not set errno, so SystemReason would not
        // serve below.
        int result = ::posix_fallocate(fd, 0, static_cast<off_t>(free - leave));
        ::close(fd);
        if (result != 0)
            return "the disk could not be filled: " + std::generic_category().message(result);
        return std::nullopt;
    }

    fs::path folder_;
    fs::path aside_;
    size_t newSize_ = 0;
    bool mounted_ = false;
};

// A plain open of a FIFO waits for the other end, so a writer that opened its target without
// looking at its type would hang here instead of refusing.
class FifoInPlace : public InPlaceOfTarget {
    std::optional<std::string> Put(const fs::path& file) override {
        if (::mkfifo(file.c_str(), 0644) != 0)
            return SystemReason("mkfifo");
        return std::nullopt;
    }
};

// The target's folder moved away and a link to nothing put in its place: a write must not make
// the folder wherever the link points.
class DanglingFolderLink : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        folder_ = folder.Native(target).parent_path();
        aside_ = folder_.parent_path() / (folder_.filename().string() + ".gone");
        fs::rename(folder_, aside_);
        // The link is resolved from the folder that holds it: in place of "/models/player/leet" it
        // points to "/models/outside-leet", which does not exist.
        fs::create_directory_symlink(fs::path("..") / ("outside-" + folder_.filename().string()),
                                     folder_);
        return std::nullopt;
    }
    void Remove() override {
        if (aside_.empty())
            return;
        std::error_code ignored;
        // Removes the link itself, not anything it points to, and so frees the name for the
        // rename.
        fs::remove(folder_, ignored);
        fs::rename(aside_, folder_, ignored);
        aside_.clear();
    }
    std::vector<std::string> OwnEntries() const override { return {aside_.filename().string()}; }
    ~DanglingFolderLink() override { DanglingFolderLink::Remove(); }

private:
    fs::path folder_;
    fs::path aside_;
};

class LinkToConfigInPlace : public InPlaceOfTarget {
    std::optional<std::string> Put(const fs::path& file) override {
        fs::create_symlink("config.cfg", file);
        return std::nullopt;
    }
};

// The target bound onto itself and made read-only there, as a player's read-only mount would
// have it: readable, but no write reaches it, not even root's.
class ReadOnlyBind : public Fault {
public:
    std::optional<std::string> Apply(const TempFolder& folder,
                                     const std::u16string& target) override {
        if (!RunningAsRoot())
            return "only root may bind a file";
        file_ = folder.Native(target);
        if (::mount(file_.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return SystemReason("no file can be bound here");
        mounted_ = true;
        if (::mount(nullptr, file_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0)
            return SystemReason("the bound file cannot be made read-only");
        return std::nullopt;
    }
    void Remove() override {
        if (mounted_)
            ::umount2(file_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    ~ReadOnlyBind() override { ReadOnlyBind::Remove(); }

private:
    fs::path file_;
    bool mounted_ = false;
};

class DanglingLinkInPlace : public InPlaceOfTarget {
    std::optional<std::string> Put(const fs::path& file) override {
        // Out of the game folder, to a file that is not there: a write must not make it.
        fs::create_symlink(fs::path("..") / ("outside-" + file.filename().string()), file);
        return std::nullopt;
    }
};

#endif

}  // namespace

std::error_code ErrorFor(Reason reason) {
    switch (reason) {
#ifdef _WIN32
        case Reason::AccessDenied:
        case Reason::NotPermitted:
        case Reason::IsAFolder:  // what Windows says for a folder opened as a file
            return Win32Code(ERROR_ACCESS_DENIED);
        case Reason::NoSuchFile:
            return Win32Code(ERROR_FILE_NOT_FOUND);
        case Reason::NoSuchFolder:
            return Win32Code(ERROR_PATH_NOT_FOUND);
        case Reason::DiskFull:
            return Win32Code(ERROR_DISK_FULL);
        case Reason::HeldByAnother:
            return Win32Code(ERROR_SHARING_VIOLATION);
        case Reason::ReadOnlyFileSystem:
            return Win32Code(ERROR_WRITE_PROTECT);
        case Reason::Busy:
            return Win32Code(ERROR_BUSY);
#else
        case Reason::AccessDenied:
            return std::make_error_code(std::errc::permission_denied);
        case Reason::NotPermitted:
        case Reason::HeldByAnother:
            return std::make_error_code(std::errc::operation_not_permitted);
        case Reason::NoSuchFile:
        case Reason::NoSuchFolder:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case Reason::DiskFull:
            return std::make_error_code(std::errc::no_space_on_device);
        case Reason::IsAFolder:
            return std::make_error_code(std::errc::is_a_directory);
        case Reason::ReadOnlyFileSystem:
            return std::make_error_code(std::errc::read_only_file_system);
        case Reason::Busy:
            return std::make_error_code(std::errc::device_or_resource_busy);
#endif
        case Reason::NotARegularFile:
            return platform::MakeError(platform::Refusal::NotARegularFile);
    }
    return {};
}

const char* NameOf(FaultKind kind) {
    switch (kind) {
        case FaultKind::ReadOnly:
            return "read-only target";
        case FaultKind::ImmutableTarget:
            return "immutable target";
        case FaultKind::ImmutableFolder:
            return "immutable folder";
        case FaultKind::MissingFolder:
            return "missing folder";
        case FaultKind::FullDisk:
            return "full disk";
        case FaultKind::Folder:
            return "folder in place of the target";
        case FaultKind::Fifo:
            return "FIFO in place of the target";
        case FaultKind::DanglingLink:
            return "dangling link in place of the target";
        case FaultKind::HeldOpen:
            return "target held open without sharing";
        case FaultKind::HeldOpenSharingReads:
            return "target held open sharing reads only";
        case FaultKind::ReadOnlyWriteFails:
            return "read-only target whose write fails";
        case FaultKind::ReadOnlyImmutableFolder:
            return "read-only target in an immutable folder";
        case FaultKind::DanglingFolderLink:
            return "folder a link to nothing";
        case FaultKind::LookalikeTemporaryNames:
            return "files named like temporary ones";
        case FaultKind::HardLinkedBackup:
            return "a backup hard-linked to the target";
        case FaultKind::ReadOnlyBind:
            return "target bound read-only";
        case FaultKind::LinkToConfig:
            return "a link to config.cfg in place of the target";
        case FaultKind::HardLinkToConfig:
            return "a hard link to config.cfg in place of the target";
    }
    return "?";
}

std::unique_ptr<Fault> MakeFault(FaultKind kind) {
    switch (kind) {
        case FaultKind::ReadOnly:
            return std::make_unique<ReadOnlyTarget>();
        case FaultKind::MissingFolder:
            return std::make_unique<MissingFolder>();
        case FaultKind::Folder:
            return std::make_unique<FolderInPlace>();
        case FaultKind::ReadOnlyWriteFails:
            return std::make_unique<Both>(std::make_unique<ReadOnlyTarget>(),
                                          std::make_unique<WriteFails>());
        case FaultKind::LookalikeTemporaryNames:
            return std::make_unique<LookalikeNames>();
        case FaultKind::HardLinkedBackup:
            return std::make_unique<HardLinkedBackup>();
        case FaultKind::HardLinkToConfig:
            return std::make_unique<HardLinkToConfigInPlace>();
#ifdef _WIN32
        case FaultKind::HeldOpen:
            return std::make_unique<HeldOpen>(0);
        case FaultKind::HeldOpenSharingReads:
            return std::make_unique<HeldOpen>(FILE_SHARE_READ);
        default:
            return std::make_unique<Unavailable>("not a fault of Windows files");
#else
        case FaultKind::ImmutableTarget:
            return std::make_unique<Immutable>(false);
        case FaultKind::ImmutableFolder:
            return std::make_unique<Immutable>(true);
        case FaultKind::FullDisk:
            return std::make_unique<FullDisk>();
        case FaultKind::Fifo:
            return std::make_unique<FifoInPlace>();
        case FaultKind::DanglingLink:
            return std::make_unique<DanglingLinkInPlace>();
        case FaultKind::ReadOnlyImmutableFolder:
            return std::make_unique<Both>(std::make_unique<ReadOnlyTarget>(),
                                          std::make_unique<Immutable>(true));
        case FaultKind::DanglingFolderLink:
            return std::make_unique<DanglingFolderLink>();
        case FaultKind::HeldOpen:
        case FaultKind::HeldOpenSharingReads:
            return std::make_unique<Unavailable>("POSIX files have no sharing modes");
        case FaultKind::ReadOnlyBind:
            return std::make_unique<ReadOnlyBind>();
        case FaultKind::LinkToConfig:
            return std::make_unique<LinkToConfigInPlace>();
#endif
    }
    return nullptr;
}

}  // namespace tavrik::test
