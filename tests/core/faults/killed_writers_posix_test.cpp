// Every writer killed (SIGKILL) in the middle of writing its target, in a loop: half of the new
// bytes in the temporary file, or the temporary file named and about to be moved; with the
// unnamed temporary files of Linux and with named ones, as on a system without them. After each
// kill the target and the writer's later files hold their old bytes and the earlier ones their
// new bytes; what the killed writer left is cleared by the next run, which leaves what a clean
// run leaves (see ExpectedRerun) and the game's settings as a clean run does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "files/game_folder.h"
#include "game_writers.h"
#include "platform/testing.h"
#include "temp_folder.h"

namespace tavrik::test {
namespace {

using platform::testing::WriteStage;

struct Variant {
    const char* name;
    bool named;
    WriteStage stage;
    size_t leftBehind;  // temporary files a kill leaves for the next run
};
const Variant kVariants[] = {
    {"unnamed temporary file, half written", false, WriteStage::HalfWritten, 0},
    {"named temporary file, half written", true, WriteStage::HalfWritten, 1},
    {"temporary file named just before the move", false, WriteStage::Named, 1},
};
constexpr int kRounds = 3;

// The entries of after that the expected state does not have: what a writer left behind.
std::vector<std::u16string> Extra(const Snapshot& expected, const Snapshot& after) {
    std::vector<std::u16string> extra;
    for (const auto& [path, bytes] : after)
        if (!expected.count(path))
            extra.push_back(path);
    return extra;
}

// The player's files of before written back where a run changed them; what else is there stays.
void PutBack(const std::filesystem::path& root, const Snapshot& before, const Snapshot& now) {
    for (const auto& [path, bytes] : before) {
        auto it = now.find(path);
        if (it == now.end() || it->second == bytes || bytes.front() == '<')
            continue;
        std::filesystem::path file = root;
        file += std::filesystem::path(path);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
}

TEST(KilledWritersPosix, EveryKillLeavesOldOrNewFilesAndTheNextRunClearsUp) {
    int kills = 0;
    for (const GameWriter& writer : GameWriters()) {
        if (writer.deletes)
            continue;  // a deletion is one system call: there is nothing to cut short
        const Snapshot& clean = CleanRun(writer);
        for (const Variant& variant : kVariants) {
            SCOPED_TRACE(std::string(writer.name) + ", " + variant.name);
            TempFolder folder;
            writer.setUp(folder);
            const auto root = folder.Native(u"").parent_path();
            const Snapshot before = TakeSnapshot(root);
            const Snapshot wanted =
                ExpectedAfterStop(writer, before, clean, writer.target, Stop::Killed);
            Snapshot after;
            for (int round = 0; round < kRounds; ++round) {
                // Each round from the player's files as they were, beside what the killed runs
                // left: once config.cfg holds its new last lines, the two-file apply has nothing
                // left to write to userconfig.cfg.
                PutBack(root, before, after);
                ASSERT_TRUE(KillAtStage(
                    variant.stage,
                    [&] {
                        platform::testing::UseNamedTemporaryFiles(variant.named);
                        writer.run(folder.Path());
                    },
                    folder.File(writer.target)))
                    << "the writer never reached the target";
                ++kills;
                after = TakeSnapshot(root);
                std::vector<std::u16string> left = Extra(wanted, after);
                ASSERT_EQ(left.size(), variant.leftBehind);
                for (const std::u16string& path : left) {
                    EXPECT_NE(Name(path).find(".tavrik-"), std::string::npos) << Name(path);
                    after.erase(path);
                }
                EXPECT_TRUE(after == wanted) << Differences(wanted, after);
            }
            // The next run, not killed, finishes the work and leaves nothing of the killed ones.
            EXPECT_TRUE(writer.run(folder.Path()).Clean());
            const Snapshot final = TakeSnapshot(root);
            const Snapshot rerun = ExpectedRerun(writer, clean, after, before);
            EXPECT_TRUE(final == rerun) << Differences(rerun, final);
            EXPECT_EQ(GameEnd(folder.Path()), GameEndOfCleanRun(writer));
        }
    }
    RecordProperty("kills", kills);
    EXPECT_GE(kills, 50);
}

// From the moment its target's temporary file is named, every writer is killed by the system as
// soon as it writes one more byte to any file. The move into the target writes none, so the
// target comes out whole with its new bytes; a move that copied them in place would leave it cut
// short. Every other file holds its old bytes or its new ones.
TEST(KilledWritersPosix, TheMoveIntoTheTargetWritesNoByteInPlace) {
    for (const GameWriter& writer : GameWriters()) {
        if (writer.deletes)
            continue;
        const Snapshot& clean = CleanRun(writer);
        for (bool named : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (named ? ", named" : ", unnamed"));
            TempFolder folder;
            writer.setUp(folder);
            const auto root = folder.Native(u"").parent_path();
            const Snapshot before = TakeSnapshot(root);
            KillAtFileSize(
                WriteStage::Named, 0,
                [&] {
                    platform::testing::UseNamedTemporaryFiles(named);
                    writer.run(folder.Path());
                },
                folder.File(writer.target));
            const Snapshot after = TakeSnapshot(root);
            EXPECT_EQ(after.at(Key(writer.target)), clean.at(Key(writer.target)));
            for (const auto& [path, bytes] : after) {
                if (Name(path).find(".tavrik-") != std::string::npos)
                    continue;  // a temporary file of a later write, for the next run to clear
                const bool old = before.count(path) && before.at(path) == bytes;
                const bool fresh = clean.count(path) && clean.at(path) == bytes;
                EXPECT_TRUE(old || fresh) << Name(path);
            }
        }
    }
}

// The config rewrite of config.cfg and the userconfig.cfg it runs, killed at each of its system
// calls in turn, with unnamed and with named temporary files: each file holds its old bytes or
// its new ones, nothing but a temporary file is left, and a run after the kill clears it and
// gives what a clean run gives: the same files, but for a userconfig.cfg that keeps its old bytes
// after a kill between the two moves, as config.cfg's last lines have the game's last word then,
// and the same settings the game ends with.
TEST(KilledWritersPosix, TheTwoFileApplyKilledAtEverySystemCallLeavesEachFileOldOrNew) {
    const GameWriter* twoFiles = nullptr;
    for (const GameWriter& writer : GameWriters())
        if (writer.target == kUserConfigFile)
            twoFiles = &writer;
    ASSERT_NE(twoFiles, nullptr);
    const Snapshot& clean = CleanRun(*twoFiles);
    long kills = 0;
    long between = 0;  // kills that left config.cfg new and userconfig.cfg old
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        bool newConfigSeen = false;
        for (long at = 1;; ++at) {
            TempFolder folder;
            twoFiles->setUp(folder);
            const auto root = folder.Native(u"").parent_path();
            const Snapshot before = TakeSnapshot(root);
            const TracedEnd end = KillAtSystemCall(at, [&] {
                platform::testing::UseNamedTemporaryFiles(named);
                twoFiles->run(folder.Path());
            });
            if (!end.traced)
                GTEST_SKIP() << "this system lets no process trace its child";
            if (!end.killed) {
                RecordProperty(named ? "calls named" : "calls unnamed",
                               static_cast<int>(end.calls));
                EXPECT_TRUE(end.end.exited && end.end.code == 0) << "the last run ends by itself";
                EXPECT_TRUE(TakeSnapshot(root) == clean);
                break;
            }
            ++kills;
            const Snapshot after = TakeSnapshot(root);
            int temporary = 0;
            for (const auto& [path, bytes] : after) {
                if (Name(path).find(".tavrik-") != std::string::npos) {
                    ++temporary;  // left for the next run to clear
                    continue;
                }
                const bool old = before.count(path) && before.at(path) == bytes;
                const bool fresh = clean.count(path) && clean.at(path) == bytes;
                EXPECT_TRUE(old || fresh) << Name(path) << " at call " << at;
            }
            EXPECT_LE(temporary, 1) << "one file is written at a time, at call " << at;
            const std::u16string config = Key(std::u16string(kConfigFile));
            const std::u16string userconfig = Key(std::u16string(kUserConfigFile));
            if (after.at(config) == clean.at(config) &&
                after.at(userconfig) == before.at(userconfig)) {
                newConfigSeen = true;
                ++between;
            }
            EXPECT_FALSE(after.at(config) == before.at(config) &&
                         after.at(userconfig) != before.at(userconfig))
                << "userconfig.cfg is written after config.cfg, at call " << at;
            EXPECT_TRUE(twoFiles->run(folder.Path()).Clean());
            const Snapshot rerun = TakeSnapshot(root);
            const Snapshot wanted = ExpectedRerun(*twoFiles, clean, after, before);
            EXPECT_TRUE(rerun == wanted) << Differences(wanted, rerun) << " after call " << at;
            EXPECT_EQ(GameEnd(folder.Path()), GameEndOfCleanRun(*twoFiles)) << "after call " << at;
            if (HasFailure())
                return;
        }
        EXPECT_TRUE(newConfigSeen) << "no kill fell between the two moves";
    }
    RecordProperty("kills", static_cast<int>(kills));
    RecordProperty("kills between the moves", static_cast<int>(between));
}

}  // namespace
}  // namespace tavrik::test
