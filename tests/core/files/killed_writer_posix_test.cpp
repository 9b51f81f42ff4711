// A writer killed in the middle of a replace (the player ends the tool, the machine goes down)
// leaves the old file whole and, after the next write at the latest, no temporary file.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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
        ASSERT_TRUE(other.stopped());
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

// Kills at arbitrary moments of a large rewrite of config.cfg, spread over the time a whole
// rewrite takes, in both ways of writing, until 60 writers were killed (a kill that comes after
// the writer finished counts for nothing).
TEST(KilledWriterPosix, KillsAtAnyMomentOfALargeRewriteNeverLeaveAHalfFile) {
    constexpr int kKills = 60;
    constexpr int kSteps = 30;  // moments across the span
    std::string config;
    while (config.size() < (size_t{4} << 20))
        config += "bind \"MOUSE1\" \"+attack\"\r\n";
    TempFolder expectedFolder;
    expectedFolder.Write(u"/config.cfg", config);
    CommonSettings settings;
    settings.name = u"玩家";
    settings.sensitivity = u"7";
    RewriteConfig(expectedFolder.path(), ConfigRead{}, settings);
    const std::string rewritten = expectedFolder.Read(u"/config.cfg");

    TempFolder folder;
    folder.Write(u"/config.cfg", config);
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    };
    // How long until the new bytes are being written, and until the whole rewrite is done: the
    // kills are spread between the two, where a half-written file could be left.
    auto start = Clock::now();
    auto writing = since(start);
    {
        test::StoppedWriter half(WriteStage::HalfWritten,
                                 [&] { RewriteConfig(folder.path(), ConfigRead{}, settings); });
        writing = since(start);
        ASSERT_TRUE(half.stopped());
    }
    start = Clock::now();
    test::ChildEnd whole = test::RunInChild([&] {
        RewriteConfig(folder.path(), ConfigRead{}, settings);
        return 0;
    });
    auto done = since(start);
    ASSERT_TRUE(whole.exited && whole.code == 0);
    ASSERT_TRUE(folder.Read(u"/config.cfg") == rewritten);
    const auto from = writing / 2;
    const auto span = std::max(done - from, std::chrono::microseconds(1000));

    int killed = 0, keptOld = 0, finished = 0;
    int caughtWriting = 0;  // kills that left a named temporary file, for the next write to clear
    std::vector<std::string> left;
    for (int k = 0; killed < kKills && k < 3 * kKills; ++k) {
        folder.Write(u"/config.cfg", config);
        const bool named = k % 2 == 1;
        bool wasKilled = test::KillAfter(from + span * (k / 2 % kSteps) / kSteps, [&] {
            platform::testing::UseNamedTemporaryFiles(named);
            RewriteConfig(folder.path(), ConfigRead{}, settings);
        });
        killed += wasKilled;
        const std::string now = folder.Read(u"/config.cfg");
        const bool isOld = now == config;
        ASSERT_TRUE(isOld || now == rewritten) << "kill " << k << ": " << now.size() << " bytes";
        keptOld += isOld;
        finished += !wasKilled;
        std::vector<std::string> leftNow = Leftovers(folder, {"config.cfg"});
        caughtWriting += std::any_of(leftNow.begin(), leftNow.end(), [&](const std::string& name) {
            return std::find(left.begin(), left.end(), name) == left.end();
        });
        left = leftNow;
    }
    // Most kills landed before the move: the loop really cut writes short.
    EXPECT_GE(killed, kKills);
    EXPECT_GE(keptOld, killed / 2);
    EXPECT_GE(caughtWriting, 1) << "no kill landed while a named temporary file was written";
    RewriteConfig(folder.path(), ConfigRead{}, settings);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
    EXPECT_TRUE(folder.Read(u"/config.cfg") == rewritten);
    RecordProperty("kills", killed);
    RecordProperty("finished", finished);
    RecordProperty("caught_writing", caughtWriting);
}

}  // namespace
}  // namespace tavrik
