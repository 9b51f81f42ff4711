#include "command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace tavrik::ui {
namespace {

// Whether the player named the folder decides whether the message of a missing config.cfg
// names it.
TEST(GameFolderOfRun, TellsAFolderNamedOnTheCommandLineFromOneFound) {
    tavrik::test::TempFolder folder;
    const std::string named = folder.Native(u"").string();
    const char* const withFolder[] = {"tavrik", named.c_str()};
    const char* const alone[] = {"tavrik"};

    const std::optional<RunFolder> chosen = GameFolderOfRun(2, withFolder);
    ASSERT_TRUE(chosen);
#ifdef _WIN32
    // Windows reads no command line: the program's folder, found, not named.
    EXPECT_FALSE(chosen->named);
#else
    EXPECT_TRUE(chosen->named);
    EXPECT_EQ(chosen->path, folder.Path());
#endif
    const std::optional<RunFolder> found = GameFolderOfRun(1, alone);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->named);
}

}  // namespace
}  // namespace tavrik::ui
