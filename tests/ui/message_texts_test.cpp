#include "message_texts.h"

#include <gtest/gtest.h>

#include "files/file_error.h"
#include "files/text_file.h"
#include "qt_text.h"

namespace tavrik::ui {
namespace {

// Takes the expected reason from ReasonText itself, so the comparisons below test the layout of a
// message and not the wording of its reason.
QString Reason(std::errc code) {
    return ToQString(ReasonText(std::make_error_code(code)));
}

// The paths as the player knows them: Windows' own "\\" throughout, where the game folder and
// the relative path were joined with "/"; elsewhere as they were formed.
#ifdef _WIN32
constexpr bool kBackslashes = true;
#else
constexpr bool kBackslashes = false;
#endif

// The path is taken by value because replace changes it in place. On Windows "D:\\游戏/hl.exe" comes
// out as "D:\\游戏\\hl.exe".
QString Shown(QString path) {
    return kBackslashes ? path.replace(u'/', u'\\') : path;
}

TEST(FailureText, EachActionNamesItsFilesWithTheSystemsSeparatorsAndEndsWithTheReason) {
    const auto denied = std::make_error_code(std::errc::permission_denied);
    const std::u16string path = u"D:\\游戏/cstrike/config.cfg";
    struct Case {
        FileError error;
        QString text;
    } cases[] = {
        {FileError(FileAction::Read, path, denied),
         "无法读取文件：" + Shown("D:\\游戏/cstrike/config.cfg")},
        {FileError(FileAction::Write, path, denied),
         "无法写入文件：" + Shown("D:\\游戏/cstrike/config.cfg")},
        {FileError(FileAction::Delete, path, denied),
         "无法删除文件：" + Shown("D:\\游戏/cstrike/config.cfg")},
        {FileError(FileAction::Start, u"D:\\游戏/hl.exe", denied),
         "无法启动游戏：" + Shown("D:\\游戏/hl.exe")},
        {FileError::Copy(u"C:\\cs/models/player/sas/sas.bak", u"C:\\cs/models/player/sas/sas.mdl",
                         denied),
         "无法复制文件：" + Shown("C:\\cs/models/player/sas/sas.bak") + " -> " +
             Shown("C:\\cs/models/player/sas/sas.mdl")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureText(c.error), c.text + "\n" + Reason(std::errc::permission_denied));
    // The loop uses ReasonText on both sides, so a reason that is empty or the same for every code
    // would pass it. These two lines rule that out.
    EXPECT_FALSE(Reason(std::errc::permission_denied).isEmpty());
    EXPECT_NE(Reason(std::errc::permission_denied), Reason(std::errc::no_space_on_device));
    // Compares with a path written out in full, independent of Shown; section(0, 0) keeps only the
    // line before the reason.
    if (kBackslashes) {
        EXPECT_EQ(FailureText(FileError(FileAction::Read, path, denied)).section(u'\n', 0, 0),
                  "无法读取文件：D:\\游戏\\cstrike\\config.cfg");
    }
}

TEST(FailureText, AFileThatIsNoRegularFileIsToldInChinese) {
    // What the core gives for a FIFO in place of config.cfg.
    std::error_code refusal;
    try {
        ReadWholeFileBytes(u"/dev/null");
    } catch (const FileError& error) {
        refusal = error.Code();
    }
    if (!IsNotARegularFile(refusal))
        GTEST_SKIP() << "no device to refuse here";
    EXPECT_EQ(FailureText(FileError(FileAction::Read, u"/dev/null", refusal)),
              "无法读取文件：" + Shown("/dev/null") + "\n不是普通文件");
}

TEST(FailuresText, EveryFailedCopyIsFollowedByItsReason) {
    std::vector<FileError> failures{
        FileError::Copy(u"C:\\cs/a.bak", u"C:\\cs/a.mdl",
                        std::make_error_code(std::errc::permission_denied)),
        FileError::Copy(u"D:\\游戏/b.mdl", u"D:\\游戏/b.bak",
                        std::make_error_code(std::errc::no_space_on_device))};
    // Two failures give four lines: one newline joins the entries and none follows the last.
    EXPECT_EQ(FailuresText(failures),
              "无法复制文件：" + Shown("C:\\cs/a.bak") + " -> " + Shown("C:\\cs/a.mdl") + "\n" +
                  Reason(std::errc::permission_denied) + "\n无法复制文件：" +
                  Shown("D:\\游戏/b.mdl") + " -> " + Shown("D:\\游戏/b.bak") + "\n" +
                  Reason(std::errc::no_space_on_device));
    EXPECT_EQ(FailuresText({}), "");
}

}  // namespace
}  // namespace tavrik::ui
