// A file the tool cannot hold in memory is a failure to read it, reported like any other, and
// nothing is written then; the tool never aborts. config.cfg is read a block of lines at a time,
// so what cannot be held is one line longer than the memory left. The memory is limited in a
// child process.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "address_space_posix.h"
#include "child_process.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "sanitizers.h"
#include "settings/common_settings.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

using test::TempFolder;

constexpr size_t kLarge = size_t{64} << 20;

// Room for this much more than the test holds now.
bool LimitMemoryTo(rlim_t more) {
    return test::LimitAddressSpace(test::AddressSpaceInUse() + more);
}

bool IsOutOfMemoryReading(const FileError& error, const std::u16string& path) {
    return error.action() == FileAction::Read && error.path() == path &&
           error.code() == std::errc::not_enough_memory;
}

TEST(OutOfMemoryPosix, AConfigLineTooLongToHoldIsAReadFailureAndNothingIsWritten) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    TempFolder folder;
    std::string config = "sensitivity \"3\"\r\necho \"";
    config.resize(kLarge, 'x');  // one line without an end

    folder.Write(kConfigFile, config);
    const std::u16string path = FilePath(folder.path(), kConfigFile);

    test::ChildEnd end = test::RunInChild([&] {
        if (!LimitMemoryTo(kLarge / 2))
            return 10;
        try {
            ReadConfig(folder.path());
            return 20;
        } catch (const FileError& error) {
            if (!IsOutOfMemoryReading(error, path))
                return 21;
        }
        try {
            RewriteConfig(folder.path(), ConfigRead{}, CommonSettings{});
            return 30;
        } catch (const FileError& error) {
            if (!IsOutOfMemoryReading(error, path))
                return 31;
        }
        return 0;
    });
    EXPECT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(folder.Read(kConfigFile) == config);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
}

// A file that config.cfg runs is read as config.cfg is: a line of it too long to hold is a
// failure to read that file, named as such, not config.cfg (a file of a few bytes); nothing is
// written.
TEST(OutOfMemoryPosix, AFileConfigRunsTooLargeToHoldIsNamedAsTheFileThatFailed) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    TempFolder folder;
    const std::string config = "exec userconfig.cfg\r\nhud_centerid \"1\"\r\n";
    std::string userconfig = "name \"Player\"\r\necho \"";
    userconfig.resize(kLarge, 'x');  // one line without an end
    folder.Write(kConfigFile, config);
    folder.Write(u"/userconfig.cfg", userconfig);
    const std::u16string path = FilePath(folder.path(), u"/userconfig.cfg");

    test::ChildEnd end = test::RunInChild([&] {
        if (!LimitMemoryTo(kLarge / 2))
            return 10;
        try {
            ReadConfig(folder.path());
            return 20;
        } catch (const FileError& error) {
            if (!IsOutOfMemoryReading(error, path))
                return 21;
        }
        try {
            CommonSettings chosen;
            chosen.name = u"Other";
            RewriteConfig(folder.path(), ConfigRead{}, chosen);
            return 30;
        } catch (const FileError& error) {
            if (!IsOutOfMemoryReading(error, path))
                return 31;
        }
        return 0;
    });
    EXPECT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(folder.Read(kConfigFile) == config);
    EXPECT_TRUE(folder.Read(u"/userconfig.cfg") == userconfig);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"config.cfg", "userconfig.cfg"}));
}

}  // namespace
}  // namespace tavrik
