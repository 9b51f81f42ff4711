// What stands at a game file's path is not always a plain file: a link that leads nowhere or out
// of the folder, a FIFO or a device put there, a file of another owner. None of them may hang the
// tool, be followed into creating a file elsewhere, or be replaced against its permissions.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "child_process.h"
#include "file_error_expect.h"
#include "files/file_error.h"
#include "files/game_version.h"
#include "files/text_file.h"
#include "models/player_models.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Expected for FIFOs and devices, reached directly or through a link. Folders and links that lead
// nowhere are expected with the system's own codes instead.
std::error_code NotARegularFile() {
    return platform::MakeError(platform::Refusal::NotARegularFile);
}

// Every entry below the folder with what it is: a snapshot that shows anything created, removed
// or retargeted.
void Describe(const fs::path& root, const fs::path& folder, std::vector<std::string>& entries) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string line = entry.path().lexically_relative(root).string();
        // The status of the entry itself, not of what it links to. A link to a folder is therefore
        // listed and not entered, so links that form a loop cannot make this recurse for ever.
        fs::file_status status = fs::symlink_status(entry.path());
        if (fs::is_symlink(status)) {
            line += " -> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            // Of a file's content the snapshot shows the size alone: a rewrite of the same length
            // goes unseen, so tests that care about the bytes read them as well.
            line += " file " + std::to_string(fs::file_size(entry.path()));
        } else if (fs::is_directory(status)) {
            line += "/";
            Describe(root, entry.path(), entries);
        } else {
            line += " special";
        }
        entries.push_back(line);
    }
}

std::vector<std::string> Snapshot(const fs::path& root) {
    std::vector<std::string> entries;
    Describe(root, root, entries);
    // A directory is iterated in no fixed order, so two snapshots can be compared only once
    // sorted.
    std::sort(entries.begin(), entries.end());
    return entries;
}

template <class Action>
std::error_code FileErrorOf(FileAction expected, const std::u16string& path, Action action) {
    std::optional<FileError> error = test::ExpectFileError(action, expected, path);
    return error ? error->Code() : std::error_code();
}

// make puts the oddity at target and may add helper entries to the folder. reason is the one code
// that reading, writing and replacing must all report for it.
struct Oddity {
    const char* what;
    std::function<void(const TempFolder&, const fs::path& target)> make;
    std::error_code reason;
};

// Relative link targets are resolved from the folder the link stands in, not from the working
// directory of the test.
const Oddity kOddities[] = {
    {"dangling link", [](auto&, auto& t) { fs::create_symlink("missing.cfg", t); },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"link into a missing folder",
     [](auto&, auto& t) { fs::create_symlink("gone/deeper/tavrik.cfg", t); },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"link out of the folder to nothing",
     [](auto& f, auto& t) { fs::create_symlink(f.Native(u"").parent_path() / "elsewhere.cfg", t); },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"chain ending in nothing",
     [](auto& f, auto& t) {
         // Two links, the second naming the first: following one step finds an entry, and only the
         // end of the chain shows that nothing is there.
         fs::create_symlink("missing.cfg", f.Native(u"/middle.cfg"));
         fs::create_symlink("middle.cfg", t);
     },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"link loop",
     [](auto& f, auto& t) {
         // With tavrik.cfg as the target, the two links name each other and no file is ever
         // reached.
         fs::create_symlink("tavrik.cfg", f.Native(u"/middle.cfg"));
         fs::create_symlink("middle.cfg", t);
     },
     std::make_error_code(std::errc::too_many_symbolic_link_levels)},
    {"folder", [](auto&, auto& t) { fs::create_directory(t); },
     std::make_error_code(std::errc::is_a_directory)},
    {"link to a folder",
     [](auto& f, auto& t) {
         fs::create_directory(f.Native(u"/sub"));
         fs::create_symlink("sub", t);
     },
     std::make_error_code(std::errc::is_a_directory)},
    {"FIFO", [](auto&, auto& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }, NotARegularFile()},
    {"link to a FIFO",
     [](auto& f, auto& t) {
         // A failed ASSERT in these lambdas leaves the lambda only; the test goes on and is still
         // reported as failed.
         ASSERT_EQ(::mkfifo(f.Native(u"/pipe").c_str(), 0644), 0);
         fs::create_symlink("pipe", t);
     },
     NotARegularFile()},
    {"link to an endless device", [](auto&, auto& t) { fs::create_symlink("/dev/zero", t); },
     NotARegularFile()},
};

TEST(UnusualFilesPosix, AnythingButARegularFileIsRefusedAndNothingIsCreated) {
    for (const Oddity& oddity : kOddities) {
        SCOPED_TRACE(oddity.what);
        TempFolder folder;
        const std::u16string path = folder.File(u"/tavrik.cfg");
        oddity.make(folder, folder.Native(u"/tavrik.cfg"));
        const auto before = Snapshot(folder.Native(u"").parent_path());

        EXPECT_EQ(FileErrorOf(FileAction::Write, path, [&] { WriteWholeFile(path, u"new"); }),
                  oddity.reason);
        EXPECT_EQ(platform::ReplaceFileAtomically(path, "new"), oddity.reason);
        EXPECT_EQ(Snapshot(folder.Native(u"").parent_path()), before);

        // Reading never blocks on a FIFO or runs on for ever on a device: either would hang the
        // case until CTest's timeout fails it.
        EXPECT_EQ(FileErrorOf(FileAction::Read, path, [&] { ReadWholeFileBytes(path); }),
                  oddity.reason);
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileExistsReadableOrNot(path));
    }
}

// The game's version is read at every start: a liblist.gam that is no regular file (a FIFO
// would block a plain read for ever) names no version.
TEST(UnusualFilesPosix, LiblistGamThatIsNoRegularFileIsAnOlderGame) {
    for (const Oddity& oddity : kOddities) {
        SCOPED_TRACE(oddity.what);
        TempFolder folder;
        oddity.make(folder, folder.Native(kLiblistFile));
        EXPECT_EQ(ReadGameVersion(folder.Path()), GameVersion::Older);
    }
}

TEST(UnusualFilesPosix, LinksToAnExistingFileAreStillWrittenThrough) {
    TempFolder folder;
    folder.Write(u"/real/tavrik.cfg", "old");
    // The chain is tavrik.cfg to middle.cfg to real/tavrik.cfg. Replacing the file at the first
    // name would put a plain file where the link was and leave the real one old, so the write has
    // to go to the end of the chain.
    fs::create_symlink("real/tavrik.cfg", folder.Native(u"/middle.cfg"));
    fs::create_symlink("middle.cfg", folder.Native(u"/tavrik.cfg"));
    WriteWholeFile(folder.File(u"/tavrik.cfg"), u"new");
    EXPECT_EQ(folder.Read(u"/real/tavrik.cfg"), "new\r\n");
    EXPECT_EQ(fs::read_symlink(folder.Native(u"/tavrik.cfg")), "middle.cfg");
    // Nothing but the file itself may remain in the folder where the replacing took place.
    EXPECT_EQ(folder.Entries(u"/real"), std::vector<std::string>{"tavrik.cfg"});
}

TEST(UnusualFilesPosix, ModelSwapNeitherHangsOnAFifoNorFollowsADanglingBackupLink) {
    TempFolder folder;
    for (std::u16string_view name : PlayerModels)
        folder.Write(std::u16string(u"/models/player/") + std::u16string(name) + u"/" +
                         std::u16string(name) + u".mdl",
                     "IDST model");
    const fs::path outside = folder.Native(u"").parent_path() / "outside.bak";
    fs::create_symlink(outside, fs::path(BackupFile(folder.Path(), u"arctic")));
    fs::remove(fs::path(ModelFile(folder.Path(), u"leet")));
    ASSERT_EQ(::mkfifo(fs::path(ModelFile(folder.Path(), u"leet")).c_str(), 0644), 0);
    const auto before = Snapshot(folder.Native(u"").parent_path());

    std::vector<FileError> failures = ChangeSkin(folder.Path(), 3);  // returns: no open blocks
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].Path(), BackupFile(folder.Path(), u"arctic"));
    EXPECT_EQ(failures[0].Code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(failures[1].Source(), ModelFile(folder.Path(), u"leet"));
    EXPECT_EQ(failures[1].Code(), NotARegularFile());
    EXPECT_FALSE(fs::exists(outside));
    // Neither model without a backup was touched; the other two terrorists were swapped.
    EXPECT_EQ(folder.Read(u"/models/player/arctic/arctic.mdl"), "IDST model");
    EXPECT_TRUE(fs::is_fifo(fs::path(ModelFile(folder.Path(), u"leet"))));
    EXPECT_NE(Snapshot(folder.Native(u"").parent_path()), before);  // the other backups
    EXPECT_FALSE(fs::exists(fs::path(BackupFile(folder.Path(), u"leet"))));
}

TEST(UnusualFilesPosix, AFileTheUserMayNotWriteIsRefusedEvenInAFolderTheUserMayWrite) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "needs root to give the file to another owner than the writer";
    constexpr uid_t kNobody = 65534;
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "root's own");
    folder.Write(u"/config.cfg", "root's own");
    const fs::path game = folder.Native(u"");
    ASSERT_EQ(::chown(game.c_str(), kNobody, kNobody), 0);  // the folder is the player's
    ASSERT_EQ(::chown(game.parent_path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(folder.Native(u"/tavrik.cfg").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.Native(u"/config.cfg").c_str(), 0444), 0);

    test::ChildEnd end = test::RunInChild([&] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 10;
        for (const char16_t* name : {u"/tavrik.cfg", u"/config.cfg"}) {
            const std::u16string path = folder.File(name);
            if (!FileExistsReadableOrNot(path))
                return 15;
            std::error_code error = platform::ReplaceFileAtomically(path, "player's");
            if (error != std::errc::permission_denied)
                return 20;
            // Made writable first, as the writers of config.cfg do: not allowed either.
            try {
                WriteWholeFileBytes(path, "player's", Attributes::ResetToNormal);
                return 30;
            } catch (const FileError& failure) {
                if (failure.Code() != std::errc::operation_not_permitted &&
                    failure.Code() != std::errc::permission_denied)
                    return 40;
            }
        }
        return 0;
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    for (const char16_t* name : {u"/tavrik.cfg", u"/config.cfg"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.Native(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(folder.Read(name), "root's own");
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"config.cfg", "tavrik.cfg"}));
}

TEST(UnusualFilesPosix, AReadOnlyFileIsRefusedEvenForRoot) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "old");
    ASSERT_EQ(::chmod(folder.Native(u"/tavrik.cfg").c_str(), 0444), 0);
    // The system lets root write whatever the mode bits say, so trying to open the file would not
    // be enough: the read-only mode itself has to be respected.
    EXPECT_EQ(platform::ReplaceFileAtomically(folder.File(u"/tavrik.cfg"), "new"),
              std::errc::permission_denied);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "old");
    // The refusal leaves no temporary file beside the old one.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});
}

}  // namespace
}  // namespace tavrik
