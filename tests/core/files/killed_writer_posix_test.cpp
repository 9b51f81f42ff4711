// A writer killed in the middle of a replace (the player ends the tool, the machine goes down)
// leaves the old file whole and, after the next write at the latest, no temporary file.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "child_process.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "settings/common_settings.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using platform::testing::WriteStage;
using test::TempFolder;

// Entries of the folder other than the ones named: what a writer left behind.
std::vector<std::string> Leftovers(const TempFolder& folder,
                                   const std::vector<std::string>& expected) {
    std::vector<std::string> left;
    for (const std::string& entry : folder.Entries())
        if (std::find(expected.begin(), expected.end(), entry) == expected.end())
            left.push_back(entry);
    return left;
}

class NamedTemporaryFiles {
public:
    explicit NamedTemporaryFiles(bool named) { platform::testing::UseNamedTemporaryFiles(named); }
    ~NamedTemporaryFiles() { platform::testing::UseNamedTemporaryFiles(false); }
};

TEST(KilledWriterPosix, KillAtEachStageLeavesTheOldFileAndTheNextWriteClearsUp) {
    struct Case {
        bool named;
        WriteStage stage;
        size_t leftAfterKill;  // before the next write
    } cases[] = {
        {false, WriteStage::HalfWritten, 0},  // an unnamed file goes with its writer
        {false, WriteStage::Named, 1},        // named just before the move
        {true, WriteStage::HalfWritten, 1},
        {true, WriteStage::Named, 1},
    };
    const std::string old(1 << 20, 'o');
    const std::string fresh(3 << 19, 'n');
    int kills = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "named " << c.named << " stage " << int(c.stage));
        NamedTemporaryFiles mode(c.named);
        TempFolder folder;
        folder.Write(u"/config.cfg", old);
        const std::u16string path = folder.File(u"/config.cfg");
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(test::KillAtStage(
                c.stage, [&] { (void)platform::ReplaceFileAtomically(path, fresh); }));
            ++kills;
            EXPECT_TRUE(folder.Read(u"/config.cfg") == old);
            EXPECT_EQ(Leftovers(folder, {"config.cfg"}).size(), c.leftAfterKill);
        }
        WriteWholeFile(path, u"next");
        EXPECT_EQ(folder.Read(u"/config.cfg"), "next\r\n");
        EXPECT_EQ(Leftovers(folder, {"config.cfg"}), std::vector<std::string>{});
    }
    EXPECT_EQ(kills, 12);
}

TEST(KilledWriterPosix, ARunningCopysTemporaryFileIsLeftToIt) {
    for (bool named : {false, true}) {
        NamedTemporaryFiles mode(named);
        TempFolder folder;
        folder.Write(u"/config.cfg", "old");
        const std::u16string path = folder.File(u"/config.cfg");
        // Names that only look like ours, and another file's leftover, are never touched.
        const std::vector<std::string> foreign = {
            ".config.cfg.tavrik-Ab12Cd", ".config.cfg.tavrik-", ".config.cfg.tavrik-x1-abc",
            "config.cfg.tavrik-1-a"};
        for (const std::string& name : foreign)
            folder.Write(u"/" + fs::path(name).u16string(), "not ours");
        ASSERT_TRUE(test::KillAtStage(WriteStage::Named, [&] {
            (void)platform::ReplaceFileAtomically(folder.File(u"/tavrik.cfg"), "other file");
        }));
        ASSERT_EQ(Leftovers(folder, {"config.cfg"}).size(), foreign.size() + 1);

        test::StoppedWriter other(WriteStage::Named, [&] {
            (void)platform::ReplaceFileAtomically(path, "the other copy's");
        });
        ASSERT_TRUE(other.Stopped());
        const auto whileItRuns = Leftovers(folder, {"config.cfg"});
        ASSERT_EQ(whileItRuns.size(), foreign.size() + 2);

        WriteWholeFile(path, u"ours");
        EXPECT_EQ(Leftovers(folder, {"config.cfg"}), whileItRuns) << "named " << named;
        ASSERT_TRUE(other.Kill());
        WriteWholeFile(path, u"ours again");
        EXPECT_EQ(folder.Read(u"/config.cfg"), "ours again\r\n");
        // Gone: the killed copy's file. Kept: the foreign names and tavrik.cfg's leftover, which
        // the next write of tavrik.cfg clears.
        EXPECT_EQ(Leftovers(folder, {"config.cfg"}).size(), foreign.size() + 1);
        WriteWholeFile(folder.File(u"/tavrik.cfg"), u"x");
        std::vector<std::string> expected = foreign;
        expected.push_back("config.cfg");
        expected.push_back("tavrik.cfg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Entries(), expected);
    }
}

// The system kills the writer at an exact byte of a large rewrite of config.cfg (a write that
// would take a file past that size ends it), byte positions across the whole new file, in both
// ways of writing: counted from the start, so the kill cuts the temporary file short, and counted
// from the moment the temporary file is named, where only a move that copied bytes into
// config.cfg could be cut. Whatever the moment, config.cfg holds its old bytes or all of the new
// ones, and the next write leaves no temporary file.
TEST(KilledWriterPosix, KilledAtAnyByteOfALargeRewriteNeverLeavesAHalfFile) {
    std::string config;
    while (config.size() < (size_t{1} << 20))
        config += "bind \"MOUSE1\" \"+attack\"\r\n";
    TempFolder expectedFolder;
    expectedFolder.Write(u"/config.cfg", config);
    CommonSettings settings;
    settings.name = u"玩家";
    settings.sensitivity = u"7";
    RewriteConfig(expectedFolder.Path(), ConfigRead{}, settings);
    const std::string rewritten = expectedFolder.Read(u"/config.cfg");
    const size_t size = rewritten.size();
    const size_t cuts[] = {0, 1, 4095, 4096, 65537, size / 3, size / 2, size - 4, size - 1};

    TempFolder folder;
    const std::u16string path = folder.File(u"/config.cfg");
    int killed = 0;
    for (bool named : {false, true}) {
        for (std::optional<WriteStage> from : {std::optional<WriteStage>(), {WriteStage::Named}}) {
            for (size_t cut : cuts) {
                SCOPED_TRACE(testing::Message() << "named " << named << ", from "
                                                << (from ? "the naming" : "the start")
                                                << ", cut at " << cut << " of " << size);
                folder.Write(u"/config.cfg", config);
                const bool wasKilled = test::KillAtFileSize(
                    from, cut,
                    [&] {
                        platform::testing::UseNamedTemporaryFiles(named);
                        RewriteConfig(folder.Path(), ConfigRead{}, settings);
                    },
                    path);
                killed += wasKilled;
                const std::string now = folder.Read(u"/config.cfg");
                ASSERT_TRUE(now == config || now == rewritten) << now.size() << " bytes";
                // Counted from the start, every cut falls inside the new bytes.
                if (!from) {
                    EXPECT_TRUE(wasKilled);
                    EXPECT_TRUE(now == config);
                }
            }
            RewriteConfig(folder.Path(), ConfigRead{}, settings);
            EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
            EXPECT_TRUE(folder.Read(u"/config.cfg") == rewritten);
        }
    }
    RecordProperty("kills", killed);
}

}  // namespace
}  // namespace tavrik
