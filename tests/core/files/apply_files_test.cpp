// A file is one file by what the system knows it as, whatever name leads to it; the files of an
// apply are all found writable, as their writers write them, before the first is written; and
// the hard links a write leaves behind are made names of the new file again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "file_error_expect.h"
#include "files/apply_files.h"
#include "files/text_file.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

void MakeReadOnly(const TempFolder& folder, std::u16string_view file) {
    fs::permissions(folder.Native(file),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool IsReadOnly(const TempFolder& folder, std::u16string_view file) {
    return (fs::status(folder.Native(file)).permissions() & fs::perms::owner_write) ==
           fs::perms::none;
}

TEST(SameFile, EveryNameOfAFileIsItAndNoOtherFileIs) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "bind w +forward\r\n");
    folder.Write(u"/copy.cfg", "bind w +forward\r\n");
    fs::create_hard_link(folder.Native(u"/config.cfg"), folder.Native(u"/hard.cfg"));
    const std::u16string config = folder.File(u"/config.cfg");

    EXPECT_TRUE(SameFile(config, config));
    EXPECT_TRUE(SameFile(config, folder.File(u"/./config.cfg")));
    EXPECT_TRUE(SameFile(config, folder.File(u"/hard.cfg")));
    EXPECT_FALSE(SameFile(config, folder.File(u"/copy.cfg"))) << "same bytes, another file";
    EXPECT_FALSE(SameFile(config, folder.File(u"/missing.cfg")));
    std::error_code noLinks;
    fs::create_symlink("config.cfg", folder.Native(u"/link.cfg"), noLinks);
    if (!noLinks) {
        EXPECT_TRUE(SameFile(config, folder.File(u"/link.cfg")));
    }
#ifdef _WIN32
    EXPECT_TRUE(SameFile(config, folder.File(u"/CONFIG.Cfg")));
#endif
}

// The check runs the replace's own steps and undoes them: a file the replace would refuse is
// refused with the replace's reason, one it would make writable first passes and stays as it
// was, and nothing is left in the folder.
TEST(CheckReplaceable, SaysWhatTheReplaceWouldSayAndChangesNothing) {
    TempFolder folder;
    folder.Write(u"/userconfig.cfg", "name \"a\"\r\n");
    MakeReadOnly(folder, u"/userconfig.cfg");
    const std::u16string file = folder.File(u"/userconfig.cfg");

    // Read-only holds for root too: the tool writes no file without write bits unless it resets
    // them first.
    test::ExpectFileError([&] { CheckReplaceable(file, Attributes::Kept); }, FileAction::Write,
                          file);
    EXPECT_NO_THROW(CheckReplaceable(file, Attributes::ResetToNormal));
    EXPECT_TRUE(IsReadOnly(folder, u"/userconfig.cfg")) << "the reset is put back";
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "name \"a\"\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"userconfig.cfg"});

    const std::u16string inMissingFolder = folder.File(u"/gone/userconfig.cfg");
    test::ExpectFileError([&] { CheckReplaceable(inMissingFolder, Attributes::Kept); },
                          FileAction::Write, inMissingFolder);
    fs::permissions(folder.Native(u"/userconfig.cfg"), fs::perms::owner_write,
                    fs::perm_options::add);
}

TEST(ApplyFiles, TakesEachFileOnceWhateverItsName) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "exec userconfig.cfg\r\n");
    folder.Write(u"/userconfig.cfg", "name \"a\"\r\n");
    fs::create_hard_link(folder.Native(u"/config.cfg"), folder.Native(u"/hard.cfg"));
    ApplyFiles files;
    EXPECT_TRUE(files.Take(folder.File(u"/config.cfg")));
    EXPECT_FALSE(files.Take(folder.File(u"/config.cfg")));
    EXPECT_FALSE(files.Take(folder.File(u"/./config.cfg")));
    EXPECT_FALSE(files.Take(folder.File(u"/hard.cfg")));
    EXPECT_TRUE(files.Take(folder.File(u"/userconfig.cfg")));
    test::ExpectFileError([&] { files.Take(folder.File(u"/missing.cfg")); }, FileAction::Read,
                          folder.File(u"/missing.cfg"));
}

// The first file the apply writes can be written, the second cannot: the check names the second,
// before the first is touched.
TEST(ApplyFiles, TheCheckNamesTheFileThatCannotBeWritten) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "exec userconfig.cfg\r\n");
    folder.Write(u"/userconfig.cfg", "name \"a\"\r\n");
    MakeReadOnly(folder, u"/config.cfg");
    MakeReadOnly(folder, u"/userconfig.cfg");
    ApplyFiles files;
    files.WillWrite(folder.File(u"/config.cfg"), Attributes::ResetToNormal);
    files.WillWrite(folder.File(u"/userconfig.cfg"), Attributes::Kept);
    test::ExpectFileError([&] { files.CheckWritable(); }, FileAction::Write,
                          folder.File(u"/userconfig.cfg"));
    EXPECT_TRUE(IsReadOnly(folder, u"/config.cfg")) << "the check of the first is undone";

    ApplyFiles resetting;
    resetting.WillWrite(folder.File(u"/config.cfg"), Attributes::ResetToNormal);
    resetting.WillWrite(folder.File(u"/userconfig.cfg"), Attributes::ResetToNormal);
    EXPECT_NO_THROW(resetting.CheckWritable());
    EXPECT_TRUE(IsReadOnly(folder, u"/userconfig.cfg"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"config.cfg", "userconfig.cfg"}));
    for (const char16_t* file : {u"/config.cfg", u"/userconfig.cfg"})
        fs::permissions(folder.Native(file), fs::perms::owner_write, fs::perm_options::add);
}

// A replace gives the file a new one in its place; a hard link the apply reached it by would keep
// the old bytes, so it is made a name of the new file again.
TEST(ApplyFiles, AHardLinkTheApplyReachedLeadsToTheNewFileAfterTheWrite) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "old\r\n");
    fs::create_hard_link(folder.Native(u"/config.cfg"), folder.Native(u"/userconfig.cfg"));
    fs::create_hard_link(folder.Native(u"/config.cfg"), folder.Native(u"/backup.cfg"));
    ApplyFiles files;
    ASSERT_TRUE(files.Take(folder.File(u"/config.cfg")));
    ASSERT_FALSE(files.Take(folder.File(u"/userconfig.cfg")));
    files.WillWrite(folder.File(u"/config.cfg"), Attributes::Kept);
    files.CheckWritable();
    ReplaceFileBytes(folder.File(u"/config.cfg"), "new\r\n");
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "old\r\n");
    files.Rejoin();
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "new\r\n");
    EXPECT_TRUE(fs::equivalent(folder.Native(u"/config.cfg"), folder.Native(u"/userconfig.cfg")));
    EXPECT_EQ(folder.Read(u"/backup.cfg"), "old\r\n") << "a name the apply never reached";
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"backup.cfg", "config.cfg", "userconfig.cfg"}));
    files.Rejoin();  // nothing more to do
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"backup.cfg", "config.cfg", "userconfig.cfg"}));
}

}  // namespace
}  // namespace tavrik
