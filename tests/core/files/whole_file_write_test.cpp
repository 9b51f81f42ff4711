// A whole-file write must never lose the old file: it goes to a temporary file beside the target
// and replaces it in one step.

#include <gtest/gtest.h>

#include <filesystem>

#include "file_error_expect.h"
#include "files/file_error.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "sanitizers.h"
#include "temp_folder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The error must carry the injected reason and name the target the caller asked for, not the
// temporary file.
TEST(WholeFileWrite, FailedWriteLeavesOldBytesAndNoTemporaryFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old\r\nbytes\r\n");
    platform::testing::FailNextWrite(std::make_error_code(std::errc::no_space_on_device));
    test::ExpectFileError([&] { WriteWholeFile(folder.File(u"/config.cfg"), u"new"); },
                          FileAction::Write, folder.File(u"/config.cfg"),
                          std::make_error_code(std::errc::no_space_on_device));
    // The raw bytes are compared, so a rewrite that only changed line ends would show as well.
    EXPECT_EQ(folder.Read(u"/config.cfg"), "old\r\nbytes\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
}

TEST(WholeFileWrite, WriteIntoMissingFolderFailsAndCreatesNothing) {
    TempFolder folder;
    // Neither gfx nor gfx/shell exists. The write must not create parent folders on the way to
    // failing, hence the empty listing below.
    EXPECT_THROW(WriteWholeFile(folder.File(u"/gfx/shell/kb_act.lst"), u"x"), FileError);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(WholeFileWrite, ReadOnlyTargetIsRefusedAndKept) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "old");
    // Replacing the permissions removes the owner's write bit. The refusal has to come from a
    // check of the target itself, because replacing a file by rename needs write access to its
    // folder, not to the file.
    fs::permissions(folder.Native(u"/tavrik.cfg"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    EXPECT_THROW(WriteWholeFile(folder.File(u"/tavrik.cfg"), u"new"), FileError);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});

    // ResetToNormal is the caller's explicit permission to replace a read-only file, so the same
    // target now accepts the write. The text "new" has no line end and is stored as "new\r\n".
    WriteWholeFileBytes(folder.File(u"/tavrik.cfg"), "new", Attributes::ResetToNormal);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "new\r\n");
}

// A copy goes through the same temporary file and single step as a write.
TEST(CopyFileAtomically, CopiesEveryByteOverTheTarget) {
    TempFolder folder;
    // 3 MiB plus one byte is 3,145,729 bytes, so a copy made in blocks of any even size ends with
    // a partial block.
    std::string large(3 * 1024 * 1024 + 1, '\0');
    // i * 7 alone repeats every 256 bytes, which would hide swapped or repeated blocks. The i /
    // 251 term shifts the pattern: byte 0 is 0, while byte 256 is 1792 + 1, which is 1 modulo 256.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 251);
    // The target is set back to "old" in each round, so the empty source also proves that a copy
    // of zero bytes replaces the old content instead of leaving it.
    for (const std::string& bytes : {std::string(), std::string("x"), large}) {
        SCOPED_TRACE(bytes.size());
        folder.Write(u"/from.bak", bytes);
        folder.Write(u"/to.mdl", "old");
        // The result is an error code, so false means success.
        EXPECT_FALSE(
            platform::CopyFileAtomically(folder.File(u"/from.bak"), folder.File(u"/to.mdl")));
        EXPECT_EQ(folder.Read(u"/to.mdl"), bytes);
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"from.bak", "to.mdl"}));
    }
}

TEST(CopyFileAtomically, FailedCopyLeavesTheTargetAndNoTemporaryFile) {
    TempFolder folder;
    folder.Write(u"/to.mdl", "old");
    // A source that cannot be opened must fail before anything happens to the target.
    EXPECT_TRUE(
        platform::CopyFileAtomically(folder.File(u"/missing.bak"), folder.File(u"/to.mdl")));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"to.mdl"});

    folder.Write(u"/from.bak", "new bytes");
    platform::testing::FailNextWrite(std::make_error_code(std::errc::no_space_on_device));
    // This time the source is readable and the write itself fails, so the temporary file has to be
    // cleaned up and the system's reason passed on.
    EXPECT_EQ(platform::CopyFileAtomically(folder.File(u"/from.bak"), folder.File(u"/to.mdl")),
              std::errc::no_space_on_device);
    EXPECT_EQ(folder.Read(u"/to.mdl"), "old");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"from.bak", "to.mdl"}));
}

// A read-only source (a backup the player protected) gives a plain, writable copy, so the next
// swap can replace it again.
TEST(CopyFileAtomically, CopyOfAReadOnlySourceCanBeReplacedAgain) {
    TempFolder folder;
    folder.Write(u"/from.bak", "model");
    fs::permissions(folder.Native(u"/from.bak"), fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_FALSE(platform::CopyFileAtomically(folder.File(u"/from.bak"), folder.File(u"/to.mdl")));
    // The second copy is the real check. Had the first one carried the read-only mode over to
    // to.mdl, this one would meet a protected target.
    EXPECT_FALSE(platform::CopyFileAtomically(folder.File(u"/from.bak"), folder.File(u"/to.mdl")));
    EXPECT_EQ(folder.Read(u"/to.mdl"), "model");
}

#ifndef _WIN32
// Renaming a temporary file onto the link's own path would turn the link into a regular file and
// leave the real file old. The link has to be resolved first, and the temporary file then belongs
// in the real file's folder.
TEST(WholeFileWritePosix, SymbolicLinkIsWrittenThroughAndStaysALink) {
    TempFolder folder;
    folder.Write(u"/real/config.cfg", "old");
    // The link text is relative, so it is resolved from the folder that holds the link, not from
    // the working directory.
    fs::create_symlink("real/config.cfg", folder.Native(u"/config.cfg"));
    WriteWholeFile(folder.File(u"/config.cfg"), u"new");
    EXPECT_TRUE(fs::is_symlink(folder.Native(u"/config.cfg")));
    EXPECT_EQ(folder.Read(u"/real/config.cfg"), "new\r\n");
    EXPECT_EQ(folder.Entries(u"/real"), std::vector<std::string>{"config.cfg"});
}

TEST(WholeFileWritePosix, KeepsThePermissionsOfTheReplacedFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old");
    fs::permissions(folder.Native(u"/config.cfg"), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    WriteWholeFile(folder.File(u"/config.cfg"), u"new");
    // The replacement is a new file with a mode of its own, so the old mode has to be carried
    // over. Otherwise a config private to its owner could become readable by others after a save.
    EXPECT_EQ(fs::status(folder.Native(u"/config.cfg")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WholeFileWritePosix, RealWriteFailureOfAFullDiskKeepsTheOldFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old");
    // A file size limit makes write() fail with EFBIG as a full disk fails with ENOSPC.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write crosses the limit. It must be ignored
    // before the limit is lowered, so that write() returns EFBIG instead.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    // The result is kept in a flag instead of being checked here, because the limit covers the
    // whole process and would also cut off test output sent to a file. The limit and the signal
    // handler are put back before the first EXPECT.
    try {
        WriteWholeFile(folder.File(u"/config.cfg"), u"much more than four bytes");
    } catch (const FileError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(threw);
    EXPECT_EQ(folder.Read(u"/config.cfg"), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
}

// A config.cfg larger than the memory the program may have is a read error with the system's
// reason, not an abort. The limit is set in a child process, which reports by its exit code.
TEST(WholeFileReadPosix, FileTooLargeForMemoryIsAReadError) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    TempFolder folder;
    folder.Write(u"/config.cfg", "");
    fs::resize_file(folder.Native(u"/config.cfg"), std::uintmax_t{2} << 30);  // sparse
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = std::uintmax_t{1} << 30;
        int code = 3;
        if (setrlimit(RLIMIT_AS, &limit) == 0) {
            try {
                ReadWholeFileBytes(folder.File(u"/config.cfg"));
                code = 1;
            } catch (const FileError& error) {
                code = error.Action() == FileAction::Read &&
                               error.Code() == std::errc::not_enough_memory
                           ? 0
                           : 2;
            } catch (...) {
                code = 4;
            }
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 read, 2 another error, 3 no limit, 4 another exception";
}
#endif

}  // namespace
}  // namespace tavrik
