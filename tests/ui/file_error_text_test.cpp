/*
 * Checks the messages made from failed file operations against texts put together from the path
 * and the platform's own reason, so they hold in whatever language the system words it.
 */
#include "file_error_text.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace tavrik::ui {
namespace {

QString Reason(std::errc code) {
    return FromText(platform::ErrorText(std::make_error_code(code)));
}

TEST(CopyFailuresText, EveryFailedCopyIsFollowedByTheSystemsReason) {
    // The paths mix both kinds of slash and are expected back exactly as given.
    std::vector<CopyFailure> failures{
        {u"C:\\cs/models/player/sas/sas.bak", u"C:\\cs/models/player/sas/sas.mdl",
         std::make_error_code(std::errc::permission_denied)},
        {u"D:\\游戏/a.mdl", u"D:\\游戏/a.bak",
         std::make_error_code(std::errc::no_space_on_device)}};
    const QString text = CopyFailuresText(failures);
    EXPECT_EQ(
        text,
        "无法复制文件：C:\\cs/models/player/sas/sas.bak -> C:\\cs/models/player/sas/sas.mdl\n" +
            Reason(std::errc::permission_denied) +
            "\n无法复制文件：D:\\游戏/a.mdl -> D:\\游戏/a.bak\n" +
            Reason(std::errc::no_space_on_device));
    // Without these two checks, a text that lost or swapped its reasons could still match the one
    // above, since empty or equal reasons look alike.
    EXPECT_FALSE(Reason(std::errc::permission_denied).isEmpty());
    EXPECT_NE(Reason(std::errc::permission_denied), Reason(std::errc::no_space_on_device));
    // No failures give an empty text, without a stray newline.
    EXPECT_EQ(CopyFailuresText({}), "");
}

TEST(FileErrorText, EachActionNamesThePathAndEndsWithTheReason) {
    const auto denied = std::make_error_code(std::errc::permission_denied);
    struct Case {
        FileAction action;
        const char* prefix;
    } cases[] = {{FileAction::Read, "无法读取文件："},
                 {FileAction::Write, "无法写入文件："},
                 {FileAction::Delete, "无法删除文件："}};
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorText(FileError(c.action, u"D:\\游戏/config.cfg", denied)),
                  QString::fromUtf8(c.prefix) + "D:\\游戏/config.cfg\n" +
                      Reason(std::errc::permission_denied));
}

}  // namespace
}  // namespace tavrik::ui
