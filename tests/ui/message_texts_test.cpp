#include "message_texts.h"

#include <gtest/gtest.h>

#include "files/file_error.h"
#include "files/text_file.h"
#include "qt_text.h"

namespace tavrik::ui {
namespace {

QString Reason(std::errc code) {
    return FromText(ReasonText(std::make_error_code(code)));
}

TEST(FailureText, EachActionNamesItsFilesAndEndsWithTheSystemsReason) {
    const auto denied = std::make_error_code(std::errc::permission_denied);
    const std::u16string path = u"D:\\游戏/cstrike/config.cfg";
    struct Case {
        FileError error;
        QString text;
    } cases[] = {
        {FileError(FileAction::Read, path, denied), "无法读取文件：D:\\游戏/cstrike/config.cfg"},
        {FileError(FileAction::Write, path, denied), "无法写入文件：D:\\游戏/cstrike/config.cfg"},
        {FileError(FileAction::Delete, path, denied), "无法删除文件：D:\\游戏/cstrike/config.cfg"},
        {FileError(FileAction::Start, u"D:\\游戏/hl.exe", denied), "无法启动游戏：D:\\游戏/hl.exe"},
        {FileError::Copy(u"C:\\cs/models/player/sas/sas.bak", u"C:\\cs/models/player/sas/sas.mdl",
                         denied),
         "无法复制文件：C:\\cs/models/player/sas/sas.bak -> C:\\cs/models/player/sas/sas.mdl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureText(c.error), c.text + "\n" + Reason(std::errc::permission_denied));
    EXPECT_FALSE(Reason(std::errc::permission_denied).isEmpty());
    EXPECT_NE(Reason(std::errc::permission_denied), Reason(std::errc::no_space_on_device));
}

TEST(FailureText, AFileThatIsNoRegularFileIsToldInChinese) {
    // What the core gives for a FIFO in place of config.cfg.
    std::error_code refusal;
    try {
        ReadWholeFileBytes(u"/dev/null");
    } catch (const FileError& error) {
        refusal = error.code();
    }
    if (!IsNotARegularFile(refusal))
        GTEST_SKIP() << "no device to refuse here";
    EXPECT_EQ(FailureText(FileError(FileAction::Read, u"/dev/null", refusal)),
              "无法读取文件：/dev/null\n不是普通文件");
}

TEST(FailuresText, EveryFailedCopyIsFollowedByItsReason) {
    std::vector<FileError> failures{
        FileError::Copy(u"C:\\cs/a.bak", u"C:\\cs/a.mdl",
                        std::make_error_code(std::errc::permission_denied)),
        FileError::Copy(u"D:\\游戏/b.mdl", u"D:\\游戏/b.bak",
                        std::make_error_code(std::errc::no_space_on_device))};
    EXPECT_EQ(FailuresText(failures), "无法复制文件：C:\\cs/a.bak -> C:\\cs/a.mdl\n" +
                                          Reason(std::errc::permission_denied) +
                                          "\n无法复制文件：D:\\游戏/b.mdl -> D:\\游戏/b.bak\n" +
                                          Reason(std::errc::no_space_on_device));
    EXPECT_EQ(FailuresText({}), "");
}

}  // namespace
}  // namespace tavrik::ui
