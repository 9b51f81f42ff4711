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
    return error.Action() == FileAction::Read && error.Path() == path &&
           error.Code() == std::errc::not_enough_memory;
}

// One file of the folder holds a line too long to hold (kLarge bytes without an end): reading
// the folder and rewriting it fail on that file, and nothing is written.
struct LineTooLong {
    const char* label;
    std::string config;
    std::string userconfig;  // empty: the folder has no userconfig.cfg
    std::u16string_view large;
    std::u16string chosen_name;  // empty: the rewrite keeps the name
};

class OutOfMemoryPosix : public ::testing::TestWithParam<LineTooLong> {};

TEST_P(OutOfMemoryPosix, ReadingAndRewritingFailOnTheFileTooLongAndNothingIsWritten) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    const LineTooLong& c = GetParam();
    TempFolder folder;
    std::string config = c.config;
    std::string userconfig = c.userconfig;
    (c.large == kConfigFile ? config : userconfig).resize(kLarge, 'x');  // one line without an end
    folder.Write(kConfigFile, config);
    if (!userconfig.empty())
        folder.Write(u"/userconfig.cfg", userconfig);
    const std::u16string path = FilePath(folder.Path(), c.large);

    test::ChildEnd end = test::RunInChild([&] {
        if (!LimitMemoryTo(kLarge / 2))
            return 10;
        try {
            ReadConfig(folder.Path());
            return 20;
        } catch (const FileError& error) {
            if (!IsOutOfMemoryReading(error, path))
                return 21;
        }
        try {
            CommonSettings chosen;
            if (!c.chosen_name.empty())
                chosen.name = c.chosen_name;
            RewriteConfig(folder.Path(), ConfigRead{}, chosen);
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
    std::vector<std::string> entries{"config.cfg"};
    if (!userconfig.empty()) {
        EXPECT_TRUE(folder.Read(u"/userconfig.cfg") == userconfig);
        entries.push_back("userconfig.cfg");
    }
    EXPECT_EQ(folder.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutOfMemoryPosix,
    ::testing::Values(
        // A config.cfg line too long to hold is a failure to read config.cfg.
        LineTooLong{"AConfigLineTooLongToHoldIsAReadFailureAndNothingIsWritten",
                    "sensitivity \"3\"\r\necho \"", "", kConfigFile, u""},
        // A file that config.cfg runs is read as config.cfg is: a line of it too long to hold is
        // a failure to read that file, named as such, not config.cfg (a file of a few bytes).
        LineTooLong{"AFileConfigRunsTooLargeToHoldIsNamedAsTheFileThatFailed",
                    "exec userconfig.cfg\r\nhud_centerid \"1\"\r\n", "name \"Player\"\r\necho \"",
                    u"/userconfig.cfg", u"Other"}),
    [](const ::testing::TestParamInfo<LineTooLong>& each) { return each.param.label; });

}  // namespace
}  // namespace tavrik
