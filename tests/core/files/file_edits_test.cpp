#include "files/file_edits.h"

#include <gtest/gtest.h>

#include "files/file_error.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

// Edits in place, at the end of the file and in an empty file: every byte outside them kept.
TEST(WriteEdits, ReplacesTheEditedBytesAndAddsAtTheEnd) {
    struct Case {
        const char* before;
        std::vector<Edit> edits;
        const char* after;
    };
    const Case cases[] = {
        {"bind a x\nname b\n", {{5, 1, "\"a\""}}, "bind \"a\" x\nname b\n"},
        {"bind a x\n", {{9, 0, "bind b y\n"}}, "bind a x\nbind b y\n"},
        {"bind a x\r", {{8, 1, "\r\nbind b y\r\n"}}, "bind a x\r\nbind b y\r\n"},
        {"bind a x", {{5, 3, "b y"}, {8, 0, "\nbind c z\n"}}, "bind b y\nbind c z\n"},
        {"", {{0, 0, "bind a x\n"}}, "bind a x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        test::TempFolder folder;
        folder.Write(u"config.cfg", c.before);
        WriteEdits(folder.File(u"config.cfg"), c.edits);
        EXPECT_EQ(folder.Read(u"config.cfg"), c.after);
    }
}

// An edit planned on a longer file than the one there now is never made somewhere else.
TEST(WriteEdits, AnEditBeyondTheEndReplacesNothing) {
    test::TempFolder folder;
    folder.Write(u"config.cfg", "bind a x\n");
    EXPECT_THROW(WriteEdits(folder.File(u"config.cfg"), {{20, 0, "bind b y\n"}}), FileError);
    EXPECT_EQ(folder.Read(u"config.cfg"), "bind a x\n");
}

}  // namespace
}  // namespace tavrik
