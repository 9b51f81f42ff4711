// A whole-file write must never lose the old file: it goes to a temporary file beside the target
// and replaces it in one step.

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_error.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "temp_folder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(WholeFileWrite, FailedWriteLeavesOldBytesAndNoTemporaryFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old\r\nbytes\r\n");
    platform::testing::FailNextWrite(std::make_error_code(std::errc::no_space_on_device));
    try {
        WriteWholeFile(folder.File(u"/config.cfg"), u"new");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileAction::Write);
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(folder.Read(u"/config.cfg"), "old\r\nbytes\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
}

TEST(WholeFileWrite, WriteIntoMissingFolderFailsAndCreatesNothing) {
    TempFolder folder;
    EXPECT_THROW(WriteWholeFile(folder.File(u"/gfx/shell/kb_act.lst"), u"x"), FileError);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(WholeFileWrite, ReadOnlyTargetIsRefusedAndKept) {
    TempFolder folder;
    folder.Write(u"/tavrik.cfg", "old");
    fs::permissions(folder.Native(u"/tavrik.cfg"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    EXPECT_THROW(WriteWholeFile(folder.File(u"/tavrik.cfg"), u"new"), FileError);
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tavrik.cfg"});

    ResetAttributes(folder.File(u"/tavrik.cfg"));
    WriteWholeFile(folder.File(u"/tavrik.cfg"), u"new");
    EXPECT_EQ(folder.Read(u"/tavrik.cfg"), "new\r\n");
}

#ifndef _WIN32
TEST(WholeFileWritePosix, SymbolicLinkIsWrittenThroughAndStaysALink) {
    TempFolder folder;
    folder.Write(u"/real/config.cfg", "old");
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
    EXPECT_EQ(fs::status(folder.Native(u"/config.cfg")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WholeFileWritePosix, RealWriteFailureOfAFullDiskKeepsTheOldFile) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old");
    // A file size limit makes write() fail with EFBIG as a full disk fails with ENOSPC.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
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
#endif

}  // namespace
}  // namespace tavrik
