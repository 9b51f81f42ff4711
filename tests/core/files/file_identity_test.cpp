#include "files/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(IdentityOf, OneFolderHoweverItIsNamedAndNoOtherFolder) {
    TempFolder folder(u"Half-Life/cstrike");
    TempFolder another(u"Half-Life/cstrike");
    const std::optional<FileIdentity> identity = IdentityOf(folder.Path());
    ASSERT_TRUE(identity.has_value());
    // "cstrike/../cstrike" and a trailing separator name the same folder.
    const std::u16string parent = folder.Path().substr(0, folder.Path().size() - 8);
    for (const std::u16string& spelling :
         {parent + u"/cstrike/../cstrike", folder.Path() + u"/", folder.Path() + u"/."}) {
        SCOPED_TRACE(fs::path(spelling).string());
        EXPECT_EQ(IdentityOf(spelling), identity);
    }
    EXPECT_NE(IdentityOf(another.Path()), identity);
    EXPECT_NE(IdentityOf(folder.File(u"/../..")), identity);
}

TEST(IdentityOf, AFileAndItsLinksAreOneFileAndACopyIsAnother) {
    TempFolder folder;
    folder.Write(u"/config.cfg", "name \"Bob\"\r\n");
    folder.Write(u"/copy.cfg", "name \"Bob\"\r\n");
    const std::optional<FileIdentity> identity = IdentityOf(folder.File(u"/config.cfg"));
    ASSERT_TRUE(identity.has_value());
    EXPECT_NE(IdentityOf(folder.File(u"/copy.cfg")), identity);
    std::error_code error;
    fs::create_hard_link(folder.Native(u"/config.cfg"), folder.Native(u"/hard.cfg"), error);
    if (!error) {
        EXPECT_EQ(IdentityOf(folder.File(u"/hard.cfg")), identity) << "a hard link";
    }
    fs::create_symlink(folder.Native(u"/config.cfg"), folder.Native(u"/link.cfg"), error);
    if (!error) {
        EXPECT_EQ(IdentityOf(folder.File(u"/link.cfg")), identity) << "a symbolic link";
    }
#ifdef _WIN32
    EXPECT_EQ(IdentityOf(folder.File(u"/CONFIG.CFG")), identity) << "another case of the name";
#endif
}

TEST(IdentityOf, NothingWhereNothingStands) {
    TempFolder folder;
    EXPECT_FALSE(IdentityOf(folder.File(u"/missing")).has_value());
    EXPECT_FALSE(IdentityOf(folder.File(u"/missing/cstrike")).has_value());
    EXPECT_FALSE(IdentityOf(u"").has_value());
}

}  // namespace
}  // namespace tavrik
