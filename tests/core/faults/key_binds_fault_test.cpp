// The key rewrite against the faults of the files it writes, config.cfg and a file config.cfg
// runs: a fault found before the first replace, or a write that fails on the first file, leaves
// every file as it was, and once the fault is gone the same rewrite goes through.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "faults.h"
#include "file_error_expect.h"
#include "game_writers.h"
#include "platform/testing.h"
#include "settings/key_binds.h"
#include "temp_folder.h"

namespace tavrik::test {
namespace {

constexpr GameIdentity kGame{GameVersion::Cs16, GameBuild::Steam};

// F1 runs slot 1 from config.cfg, F5 a snapshot from userconfig.cfg: moving slot 1 to F5 unbinds
// F1 in config.cfg and binds F5 in userconfig.cfg.
void LayGame(const TempFolder& folder) {
    folder.Write(u"/config.cfg", "unbindall\r\nbind \"F1\" \"+kb1\"\r\nexec userconfig.cfg\r\n");
    folder.Write(u"/userconfig.cfg", "bind F5 snapshot\r\nfps_max 100\r\n");
}

const std::vector<KeyChange> kChanges{{"+kb1", "F5"}};

void ExpectChosen(const TempFolder& folder) {
    const KeyBinds binds = ReadKeyBinds(folder.Path(), kGame);
    EXPECT_EQ(binds.KeysOf("+kb1"), std::vector<std::string>{"F5"});
}

TEST(KeyBindsFaults, AFailingWriteLeavesEveryFileAsItWas) {
    struct Case {
        std::u16string target;
        std::optional<FaultKind> fault;  // none: the first write fails, as on a full disk
        FileAction action = FileAction::Write;
    } cases[] = {
        {u"/config.cfg", std::nullopt},
        {u"/config.cfg", FaultKind::ImmutableTarget},
        {u"/userconfig.cfg", FaultKind::ImmutableTarget},
        {u"/userconfig.cfg", FaultKind::ReadOnlyBind},
        {u"/config.cfg", FaultKind::HeldOpenSharingReads},
        {u"/userconfig.cfg", FaultKind::HeldOpenSharingReads},
        // A file that cannot even be read stops the rewrite before anything is written.
        {u"/userconfig.cfg", FaultKind::HeldOpen, FileAction::Read},
    };
    int ran = 0;
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.target) + ", " + (c.fault ? NameOf(*c.fault) : "failing write"));
        TempFolder folder;
        LayGame(folder);
        const std::filesystem::path root = folder.Native(u"").parent_path();
        std::unique_ptr<Fault> fault;
        if (c.fault) {
            fault = MakeFault(*c.fault);
            if (std::optional<std::string> reason = fault->Apply(folder, c.target)) {
                skipped += " " + Name(c.target) + ", " + NameOf(*c.fault) + ": " + *reason + ";";
                continue;
            }
        } else {
            platform::testing::FailNextWrite(ErrorFor(Reason::DiskFull), folder.File(c.target));
        }
        ++ran;
        const std::vector<std::string> own =
            fault ? fault->OwnEntries() : std::vector<std::string>{};
        const Snapshot before = TakeSnapshot(root, own);
        ExpectFileError([&] { RewriteKeyBinds(folder.Path(), kGame, kChanges); }, c.action,
                        folder.File(c.target));
        const Snapshot after = TakeSnapshot(root, own);
        EXPECT_TRUE(after == before) << Differences(before, after);

        if (fault)
            fault->Remove();
        platform::testing::FailNextWrite({});
        RewriteKeyBinds(folder.Path(), kGame, kChanges);
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  "unbindall\r\nunbind \"F1\"\r\nexec userconfig.cfg\r\n");
        EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "bind \"F5\" \"+kb1\"\r\nfps_max 100\r\n");
        ExpectChosen(folder);
    }
    RecordProperty("cases", ran);
    if (!skipped.empty())
        RecordProperty("skipped", skipped);
    EXPECT_GT(ran, 0);
}

}  // namespace
}  // namespace tavrik::test
