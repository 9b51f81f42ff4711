// Every writer of a game file against every fault its target can meet. Each case checks that the
// failure names the file and the system's reason, that the old bytes and the file's mode are
// intact, that no temporary file is left, that the writer's later files were not written, and that
// the same step succeeds once the fault is taken away. A fault that the writer gets past by design
// (it makes a read-only file writable first, it makes a missing folder, it leaves the player's
// files alone) must give the result of a run without the fault, with the player's files kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "faults.h"
#include "game_writers.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;

struct Expected {
    // LeftAlone: the writer writes everything but the target, which is no file it runs.
    enum Kind { Refused, Written, Untouched, LeftAlone, NotApplicable } kind;
    FileAction action = FileAction::Write;  // a model copy names no action
    Reason reason = Reason::AccessDenied;
    const char16_t* path = nullptr;  // the file the failure names, when not the target
    const char* why = "";            // for NotApplicable
    bool anew = false;  // Written: the target is made anew, without what the missing one held
    bool beforeAnyWrite = false;  // Refused: found before the writer wrote any of its files
    bool sameAsConfig = false;    // Written: the target is config.cfg by another name
};

constexpr Expected Refused(FileAction action, Reason reason, const char16_t* path = nullptr) {
    return {Expected::Refused, action, reason, path};
}
// Refused by the check of every file before the first write: none of the writer's files changes.
constexpr Expected RefusedFirst(FileAction action, Reason reason) {
    return {Expected::Refused, action, reason, nullptr, "", false, true};
}
constexpr Expected Copy(Reason reason, const char16_t* path = nullptr) {
    return {Expected::Refused, FileAction::Write, reason, path};
}
constexpr Expected kWritten{Expected::Written};
constexpr Expected kWrittenAnew{
    Expected::Written, FileAction::Write, Reason::AccessDenied, nullptr, "", true};
constexpr Expected kUntouched{Expected::Untouched};
constexpr Expected kLeftAlone{Expected::LeftAlone};
constexpr Expected kOneWriteOfConfig{
    Expected::Written, FileAction::Write, Reason::AccessDenied, nullptr, "", false, false, true};
constexpr Expected kOnlyTheApplyRunsIt{
    Expected::NotApplicable, FileAction::Write, Reason::AccessDenied, nullptr,
    "only the config rewrite reaches a file that config.cfg runs"};
constexpr Expected kSameFolderAsTavrikCfg{
    Expected::NotApplicable, FileAction::Write, Reason::AccessDenied, nullptr,
    "autoexec.cfg shares its folder with tavrik.cfg, which the save writes first"};

constexpr auto R = FileAction::Read;
constexpr auto W = FileAction::Write;
constexpr auto D = FileAction::Delete;
constexpr const char16_t* kLeetBackup = u"/models/player/leet/leet.bak";
constexpr const char16_t* kConfig = u"/config.cfg";

// By fault, the outcome for each writer in the order of GameWriters(): config rewrite, scripts
// off (delete), scripts off (edit), save tavrik.cfg, save autoexec.cfg, save action list, model
// swap, model restore, and the config rewrite of two files at config.cfg (as the rewrite of one)
// and at userconfig.cfg. Scripts off leaves alone an
// autoexec.cfg it cannot open; the save reads autoexec.cfg and the action list before it writes
// anything; the config rewrite checks userconfig.cfg before it writes config.cfg, and shares its
// folder with it.
struct Row {
    FaultKind fault;
    Expected writers[10];
};
const Row kTable[] = {
    {FaultKind::ReadOnly,
     {kWritten, kWritten, kWritten, Refused(W, Reason::AccessDenied), kWritten, kWritten,
      Copy(Reason::AccessDenied), Copy(Reason::AccessDenied), kWritten, kWritten}},
    {FaultKind::ImmutableTarget,
     {Refused(W, Reason::NotPermitted), Refused(D, Reason::NotPermitted),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::NotPermitted),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::NotPermitted),
      Copy(Reason::NotPermitted), Copy(Reason::NotPermitted), Refused(W, Reason::NotPermitted),
      RefusedFirst(W, Reason::NotPermitted)}},
    {FaultKind::ImmutableFolder,
     {Refused(W, Reason::NotPermitted), Refused(D, Reason::NotPermitted),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::NotPermitted), kSameFolderAsTavrikCfg,
      Refused(W, Reason::NotPermitted), Copy(Reason::NotPermitted), Copy(Reason::NotPermitted),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::NotPermitted, kConfig)}},
    {FaultKind::MissingFolder,
     {Refused(R, Reason::NoSuchFolder), kUntouched, kUntouched, Refused(W, Reason::NoSuchFolder),
      kSameFolderAsTavrikCfg, kWrittenAnew, Copy(Reason::NoSuchFolder, kLeetBackup),
      Copy(Reason::NoSuchFolder, kLeetBackup), Refused(R, Reason::NoSuchFolder),
      Refused(R, Reason::NoSuchFolder, kConfig)}},
    {FaultKind::FullDisk,
     {Refused(W, Reason::DiskFull), kWritten, Refused(W, Reason::DiskFull),
      Refused(W, Reason::DiskFull), kSameFolderAsTavrikCfg, Refused(W, Reason::DiskFull),
      Copy(Reason::DiskFull), Copy(Reason::DiskFull), Refused(W, Reason::DiskFull),
      Refused(W, Reason::DiskFull, kConfig)}},
    {FaultKind::Folder,
     {Refused(R, Reason::IsAFolder), kUntouched, kUntouched, Refused(W, Reason::IsAFolder),
      Refused(W, Reason::IsAFolder), Refused(W, Reason::IsAFolder), Copy(Reason::IsAFolder),
      Copy(Reason::IsAFolder), Refused(R, Reason::IsAFolder), kLeftAlone}},
    {FaultKind::Fifo,
     {Refused(R, Reason::NotARegularFile), kUntouched, kUntouched,
      Refused(W, Reason::NotARegularFile), Refused(W, Reason::NotARegularFile),
      Refused(W, Reason::NotARegularFile), Copy(Reason::NotARegularFile),
      Copy(Reason::NotARegularFile), Refused(R, Reason::NotARegularFile), kLeftAlone}},
    {FaultKind::DanglingLink,
     {Refused(R, Reason::NoSuchFile), kUntouched, kUntouched, Refused(W, Reason::NoSuchFile),
      Refused(W, Reason::NoSuchFile), Refused(W, Reason::NoSuchFile), Copy(Reason::NoSuchFile),
      Copy(Reason::NoSuchFile), Refused(R, Reason::NoSuchFile), kLeftAlone}},
    {FaultKind::HeldOpen,
     {Refused(R, Reason::HeldByAnother), kUntouched, kUntouched, Refused(W, Reason::HeldByAnother),
      Refused(R, Reason::HeldByAnother), Refused(R, Reason::HeldByAnother),
      Copy(Reason::HeldByAnother), Copy(Reason::HeldByAnother), Refused(R, Reason::HeldByAnother),
      Refused(R, Reason::HeldByAnother)}},
    // The writers that make a read-only file writable get past the mark but not the full disk,
    // and the file is read-only again afterwards; a deletion needs no room. The others refuse
    // the read-only file first.
    {FaultKind::ReadOnlyWriteFails,
     {Refused(W, Reason::DiskFull), kWritten, Refused(W, Reason::DiskFull),
      Refused(W, Reason::AccessDenied), Refused(W, Reason::DiskFull), Refused(W, Reason::DiskFull),
      Copy(Reason::AccessDenied), Copy(Reason::AccessDenied), Refused(W, Reason::DiskFull),
      Refused(W, Reason::DiskFull)}},
    {FaultKind::ReadOnlyImmutableFolder,
     {Refused(W, Reason::NotPermitted), Refused(D, Reason::NotPermitted),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::AccessDenied), kSameFolderAsTavrikCfg,
      Refused(W, Reason::NotPermitted), Copy(Reason::AccessDenied), Copy(Reason::AccessDenied),
      Refused(W, Reason::NotPermitted), Refused(W, Reason::NotPermitted, kConfig)}},
    // As a missing folder, except that the action list's folder is not made: it would be made
    // wherever the link points.
    {FaultKind::DanglingFolderLink,
     {Refused(R, Reason::NoSuchFolder), kUntouched, kUntouched, Refused(W, Reason::NoSuchFolder),
      kSameFolderAsTavrikCfg, Refused(W, Reason::NoSuchFolder),
      Copy(Reason::NoSuchFolder, kLeetBackup), Copy(Reason::NoSuchFolder, kLeetBackup),
      Refused(R, Reason::NoSuchFolder), Refused(R, Reason::NoSuchFolder, kConfig)}},
    {FaultKind::LookalikeTemporaryNames,
     {kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten,
      kWritten}},
    {FaultKind::HardLinkedBackup,
     {kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten, kWritten,
      kWritten}},
    // Readable, but another program lets no one write it: userconfig.cfg's check stops the apply
    // before config.cfg changes.
    {FaultKind::HeldOpenSharingReads,
     {Refused(W, Reason::HeldByAnother), Refused(D, Reason::HeldByAnother),
      Refused(W, Reason::HeldByAnother), Refused(W, Reason::HeldByAnother),
      Refused(W, Reason::HeldByAnother), Refused(W, Reason::HeldByAnother),
      Copy(Reason::HeldByAnother), Copy(Reason::HeldByAnother), Refused(W, Reason::HeldByAnother),
      RefusedFirst(W, Reason::HeldByAnother)}},
    // A file no write reaches, even root's, though it reads: userconfig.cfg's check stops the
    // apply before config.cfg changes; a file mounted over cannot be deleted either.
    {FaultKind::ReadOnlyBind,
     {Refused(W, Reason::ReadOnlyFileSystem), Refused(D, Reason::Busy),
      Refused(W, Reason::ReadOnlyFileSystem), Refused(W, Reason::ReadOnlyFileSystem),
      Refused(W, Reason::ReadOnlyFileSystem), Refused(W, Reason::ReadOnlyFileSystem),
      Copy(Reason::ReadOnlyFileSystem), Copy(Reason::ReadOnlyFileSystem),
      Refused(W, Reason::ReadOnlyFileSystem), RefusedFirst(W, Reason::ReadOnlyFileSystem)}},
    // userconfig.cfg another name of config.cfg: one write of config.cfg, and the name leads to
    // the new file.
    {FaultKind::LinkToConfig,
     {kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt,
      kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt,
      kOnlyTheApplyRunsIt, kOneWriteOfConfig}},
    {FaultKind::HardLinkToConfig,
     {kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt,
      kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt, kOnlyTheApplyRunsIt,
      kOnlyTheApplyRunsIt, kOneWriteOfConfig}},
};

// For gtest's messages: a row by its fault.
void PrintTo(const Row& row, std::ostream* out) {
    *out << NameOf(row.fault);
}

// The permission bits of an entry (a link's own), or none when nothing is there. On Windows the
// read-only attribute shows as the missing write bits.
std::optional<fs::perms> ModeOf(const fs::path& entry) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(entry, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    return status.permissions();
}

void CheckRefusal(const GameWriter& writer, const Expected& expected, const WriteOutcome& outcome,
                  const TempFolder& folder) {
    const std::u16string path = folder.File(expected.path ? expected.path : writer.target);
    const std::error_code reason = ErrorFor(expected.reason);
    if (writer.copiesModels) {
        ASSERT_FALSE(outcome.error) << outcome.error->what();
        ASSERT_EQ(outcome.copies.size(), 1u) << "one copy fails, the others go on";
        EXPECT_EQ(outcome.copies[0].Action(), FileAction::Copy);
        EXPECT_EQ(outcome.copies[0].Path(), path);
        EXPECT_EQ(outcome.copies[0].Code(), reason) << outcome.copies[0].Code().message();
        EXPECT_FALSE(platform::SystemDescription(outcome.copies[0].Code()).empty());
        return;
    }
    ASSERT_TRUE(outcome.error) << "reported as done";
    EXPECT_EQ(outcome.error->Action(), expected.action);
    EXPECT_EQ(outcome.error->Path(), path);
    EXPECT_EQ(outcome.error->Code(), reason) << outcome.error->Code().message();
    EXPECT_FALSE(platform::SystemDescription(outcome.error->Code()).empty());
    EXPECT_TRUE(outcome.copies.empty());
}

class FaultTable : public ::testing::TestWithParam<Row> {};

TEST_P(FaultTable, EveryWriterFailsCleanlyOrGetsPastTheFaultAndSucceedsOnceItIsGone) {
    const Row& row = GetParam();
    const std::vector<GameWriter>& writers = GameWriters();
    int ran = 0;
    std::string skipped;
    for (size_t w = 0; w < writers.size(); ++w) {
        const GameWriter& writer = writers[w];
        const Expected& expected = row.writers[w];
        SCOPED_TRACE(std::string(writer.name) + ", " + NameOf(row.fault));
        if (expected.kind == Expected::NotApplicable) {
            skipped += std::string(" ") + writer.name + ": " + expected.why + ";";
            continue;
        }

        const Snapshot& clean = CleanRun(writer);
        auto target = clean.find(Key(writer.target));

        TempFolder folder;
        writer.setUp(folder);
        const fs::path root = folder.Native(u"").parent_path();
        const Snapshot pristine = TakeSnapshot(root);
        std::unique_ptr<Fault> fault = MakeFault(row.fault);
        fault->NewSizeOfTarget(target == clean.end() ? 0 : target->second.size());
        if (std::optional<std::string> reason = fault->Apply(folder, writer.target)) {
            skipped += std::string(" ") + writer.name + ": " + *reason + ";";
            continue;
        }
        ++ran;
        const Snapshot before = TakeSnapshot(root, fault->OwnEntries());
        const fs::path failedEntry = folder.Native(expected.path ? expected.path : writer.target);
        const std::optional<fs::perms> modeBefore = ModeOf(failedEntry);

        const WriteOutcome outcome = writer.run(folder.Path());
        const Snapshot after = TakeSnapshot(root, fault->OwnEntries());
        switch (expected.kind) {
            case Expected::Refused: {
                CheckRefusal(writer, expected, outcome, folder);
                const std::u16string failed = expected.path ? expected.path : writer.target;
                const Stop how = (expected.action == FileAction::Read && !writer.copiesModels) ||
                                         expected.beforeAnyWrite
                                     ? Stop::FailedReading
                                     : Stop::Failed;
                Snapshot wanted = ExpectedAfterStop(writer, before, clean, failed, how);
                EXPECT_TRUE(after == wanted) << Differences(wanted, after);
                EXPECT_EQ(ModeOf(failedEntry), modeBefore) << "the mode of " << Name(failed);
                break;
            }
            case Expected::Written: {
                EXPECT_TRUE(outcome.Clean()) << (outcome.error ? outcome.error->what() : "copies");
                Snapshot wanted = clean;
                for (const auto& [relative, bytes] : fault->PlayersFiles())
                    wanted[Key(relative)] = bytes;
                if (expected.anew) {
                    EXPECT_TRUE(after.count(Key(writer.target)));
                    wanted[Key(writer.target)] = after.count(Key(writer.target))
                                                     ? after.at(Key(writer.target))
                                                     : std::string();
                }
                if (expected.sameAsConfig) {
                    wanted[Key(writer.target)] = fs::is_symlink(folder.Native(writer.target))
                                                     ? before.at(Key(writer.target))
                                                     : clean.at(Key(kConfig));
                    EXPECT_TRUE(
                        fs::equivalent(folder.Native(writer.target), folder.Native(kConfig)))
                        << "one file";
                }
                EXPECT_TRUE(after == wanted) << Differences(wanted, after);
                break;
            }
            case Expected::LeftAlone: {
                EXPECT_TRUE(outcome.Clean()) << (outcome.error ? outcome.error->what() : "copies");
                Snapshot wanted = clean;
                const std::u16string left = Key(writer.target);
                wanted.erase(left);
                for (const auto& [path, bytes] : before)
                    if (path == left || path.starts_with(left + u"/"))
                        wanted[path] = bytes;
                EXPECT_TRUE(after == wanted) << Differences(wanted, after);
                break;
            }
            case Expected::Untouched:
                EXPECT_TRUE(outcome.Clean()) << (outcome.error ? outcome.error->what() : "copies");
                EXPECT_TRUE(after == before) << Differences(before, after);
                break;
            case Expected::NotApplicable:
                break;
        }

        // With the fault gone the old bytes are there, and the step goes through: it leaves
        // what a clean run leaves, or where the game's last word moved to config.cfg while the
        // fault stood, a file config.cfg runs as it was, and the game ends as after a clean run.
        fault->Remove();
        if (expected.kind == Expected::Refused) {
            const Snapshot restored = TakeSnapshot(root, fault->OwnEntries());
            const std::u16string failed = Key(expected.path ? expected.path : writer.target);
            EXPECT_EQ(restored.count(failed), pristine.count(failed));
            if (restored.count(failed) && pristine.count(failed)) {
                EXPECT_TRUE(restored.at(failed) == pristine.at(failed)) << Name(failed);
            }
        }
        const WriteOutcome retry = writer.run(folder.Path());
        EXPECT_TRUE(retry.Clean()) << (retry.error ? retry.error->what() : "copies");
        const Snapshot final = TakeSnapshot(root, fault->OwnEntries());
        const Snapshot rerun = ExpectedRerun(writer, clean, after, pristine);
        EXPECT_TRUE(final == rerun) << Differences(rerun, final);
        EXPECT_EQ(GameEnd(folder.Path()), GameEndOfCleanRun(writer));
    }
    RecordProperty("cases", ran);
    if (!skipped.empty())
        RecordProperty("skipped", skipped);
    if (ran == 0)
        GTEST_SKIP() << skipped;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = NameOf(info.param.fault);
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kTable), RowName);

}  // namespace
}  // namespace tavrik::test
