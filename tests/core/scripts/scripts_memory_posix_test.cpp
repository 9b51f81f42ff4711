// autoexec.cfg, kb_act.lst and tavrik.cfg are read a block at a time: a file of any size is
// handled in little memory, and when not even a block can be had, that is a failure to read the
// file, reported like any other, with nothing written after it; the tool never aborts. The
// memory is limited in a child process.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "address_space_posix.h"
#include "child_process.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "sanitizers.h"
#include "scripts/autoexec_hook.h"
#include "scripts/save_scripts.h"
#include "scripts/script_choices.h"
#include "temp_folder.h"
#include "worked_examples.h"

namespace tavrik {
namespace {

using test::AddressSpaceInUse;
using test::LimitAddressSpace;
using test::TempFolder;

constexpr size_t kMiB = size_t{1} << 20;

ScriptChoices DefaultChoices() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    return choices;
}

// A save and an unhook on small files first, so that what they always need is had before the
// limit, and only what grows with a file is asked for after it.
void WarmUp() {
    TempFolder warm;
    warm.Write(u"/autoexec.cfg", "rate 25000\r\n");
    SaveScripts(warm.Path(), DefaultChoices());
    UnhookScriptFile(warm.Path());
    LoadScriptChoices(warm.Path(), {GameVersion::Cs16});
}

// Runs work in a child whose memory cannot grow by a block: the reason it fails must be not
// enough memory to read the file at path.
int FailsToRead(const std::u16string& path, const std::function<void()>& work) {
    WarmUp();
    std::vector<void*> taken;
    taken.reserve(size_t{1} << 16);
    // Pieces of 128 KiB from the heap, not from pages of their own.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (!LimitAddressSpace(AddressSpaceInUse() + 192 * 1024))
        return 10;
    // Everything the heap has free (earlier tests left some) or can still get is taken in pieces
    // too small for a block; every other one of the first is given back for the small things a
    // save needs, never two side by side.
    while (taken.size() < taken.capacity()) {
        void* piece = std::malloc(128 * 1024 - 64);
        if (piece == nullptr)
            break;
        taken.push_back(piece);
    }
    for (size_t i = 0; i < taken.size() && i < 16; i += 2)
        std::free(taken[i]);
    try {
        work();
        return 20;
    } catch (const FileError& error) {
        if (error.Action() != FileAction::Read || error.Path() != path ||
            error.Code() != std::errc::not_enough_memory)
            return 21;
    }
    return 0;
}

std::string EmptyLines(size_t bytes) {
    return std::string(bytes, '\n');
}

TEST(ScriptsOutOfMemoryPosix, TheHookTheUnhookAndTheMergeReportAReadFailureAndWriteNothing) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    const std::string large = "rate 25000\r\n" + EmptyLines(4 * kMiB) + "exec tavrik.cfg\r\n";
    struct Case {
        const char* what;
        std::u16string file;  // the large file, the one that cannot be read
        bool save;            // a save, or switching the scripts off
    } cases[] = {
        {"the hook", std::u16string(kAutoexecFile), true},
        {"the unhook", std::u16string(kAutoexecFile), false},
        {"the merge of the action list", std::u16string(kActionListFile), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(c.file, large);
        const std::u16string path = FilePath(folder.Path(), c.file);
        const test::ChildEnd end = test::RunInChild([&] {
            return FailsToRead(path, [&] {
                if (c.save)
                    SaveScripts(folder.Path(), DefaultChoices());
                else
                    UnhookScriptFile(folder.Path());
            });
        });
        EXPECT_TRUE(end.exited) << "signal " << end.signal;
        EXPECT_EQ(end.code, 0);
        EXPECT_TRUE(folder.Read(c.file) == large);
        EXPECT_FALSE(folder.Exists(kScriptFile)) << "written after the failure";
    }
}

// 100 MB of each file, laid out as it costs the most per byte: empty lines, entries of the
// player's to carry, one line without an end.
TEST(ScriptsOutOfMemoryPosix, OneHundredMegabyteFilesAreHandledUnderA256MegabyteLimit) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << test::kNoMemoryTestsUnderAsan;
    constexpr size_t kSize = 100 * kMiB;
    constexpr rlim_t kLimit = 256 * kMiB;
    // Made again for the checks after the child ran, which must not start with them in memory.
    auto autoexec = [&] { return "rate 25000\r\n" + EmptyLines(kSize); };
    auto list = [&] {
        std::string bytes;
        bytes.reserve(kSize + 64);
        while (bytes.size() < kSize)
            bytes += "\"cheer\"  \"Cheer\"\r\n";
        return bytes;
    };
    TempFolder folder;
    folder.Write(kAutoexecFile, autoexec());
    folder.Write(kActionListFile, list());
    {
        std::string script = "// 1 0 3 0 0 0\r\nalias fps \"fpson\"\r\necho \"";
        script.resize(kSize, 'x');
        folder.Write(kScriptFile, script);
    }
    ::malloc_trim(0);
    const test::ChildEnd end = test::RunInChild([&] {
        if (AddressSpaceInUse() + 64 * kMiB > kLimit)
            return 5;
        if (!LimitAddressSpace(kLimit))
            return 10;
        const ScriptChoices loaded = LoadScriptChoices(folder.Path(), {GameVersion::Cs16});
        if (loaded.slots != DefaultSlots() || !loaded.fps || loaded.crosshair)
            return 20;
        SaveScripts(folder.Path(), DefaultChoices());
        UnhookScriptFile(folder.Path());
        return 0;
    });
    ASSERT_TRUE(end.exited) << "signal " << end.signal;
    if (end.code == 5)
        GTEST_SKIP() << "the test process alone takes most of the limit";
    ASSERT_EQ(end.code, 0);
    // The save added the exec line and the unhook took it out again; the list kept every entry.
    EXPECT_TRUE(folder.Read(kAutoexecFile) == autoexec());
    const std::string written = folder.Read(kActionListFile);
    const std::string carried = list();
    const std::string own = test::DefaultActionListBytes();
    EXPECT_EQ(written.size(), own.size() + carried.size());
    EXPECT_TRUE(written.compare(0, own.size() - 2, own, 0, own.size() - 2) == 0);
    EXPECT_TRUE(written.compare(own.size() - 2, carried.size(), carried) == 0);
}

}  // namespace
}  // namespace tavrik
