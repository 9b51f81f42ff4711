// The model swap on eight small made-up model files, compared byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "models/player_models.h"
#include "platform/testing.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr size_t kModels = PlayerModels.size();

// Folder and file share the model's name: index 0 with ".mdl" gives
// /models/player/arctic/arctic.mdl.
std::u16string Relative(size_t k, std::u16string_view extension) {
    std::u16string name(PlayerModels[k]);
    return u"/models/player/" + name + u"/" + name + std::u16string(extension);
}

// Distinct bytes per model, with a NUL, CR LF and high bytes that no text handling may touch.
std::string Original(size_t k) {
    std::string name = fs::path(std::u16string(PlayerModels[k])).string();
    // The length 6 is needed because the literal starts with a NUL, which would otherwise end it
    // at once. For index 3 the result is IDST, terror, the six bytes, 111 and terror again. Name
    // and number tell the models apart, so a copy from the wrong one shows up.
    return "IDST" + name + std::string("\0\r\n\xff\x1a\r", 6) + std::to_string(k * 37) + name;
}

using Copies = std::vector<std::pair<std::u16string, std::u16string>>;

class PlayerModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t k = 0; k < kModels; ++k)
            folder.Write(Mdl(k), Original(k));
    }

    // Nothing but model and backup files in any model folder: no temporary file stays behind.
    void TearDown() override {
        for (size_t k = 0; k < kModels; ++k) {
            std::u16string name(PlayerModels[k]);
            if (!folder.Exists(u"/models/player/" + name))
                continue;
            // Only names are compared, so a directory a test puts in place of a backup passes too.
            // Any other entry, such as a leftover temporary file, fails the test.
            std::string native = fs::path(name).string();
            for (const std::string& entry : folder.Entries(u"/models/player/" + name))
                EXPECT_TRUE(entry == native + ".mdl" || entry == native + ".bak") << entry;
        }
    }

    static std::u16string Mdl(size_t k) { return Relative(k, u".mdl"); }
    static std::u16string Bak(size_t k) { return Relative(k, u".bak"); }

    std::u16string Path(const std::u16string& relative) const { return folder.File(relative); }

    // The from -> to pairs of the failures; every failure must carry the system's reason.
    static Copies Failed(const std::vector<FileError>& failures) {
        Copies copies;
        for (const FileError& failure : failures) {
            EXPECT_EQ(failure.Action(), FileAction::Copy);
            EXPECT_TRUE(failure.Code()) << "failure without a reason";
            copies.emplace_back(failure.Source(), failure.Path());
        }
        return copies;
    }

    // sources[k] is the index of the model whose original bytes model k must hold now. {2, 2, 2,
    // 2, 4, 5, 6, 7} means that the first four all look like leet and the rest are untouched.
    // Every model is read, so this does not suit a test in which one is missing.
    void ExpectModels(const std::vector<size_t>& sources) const {
        for (size_t k = 0; k < kModels; ++k)
            EXPECT_EQ(folder.Read(Mdl(k)), Original(sources[k])) << "model " << k;
    }

    void ExpectOriginalBackups() const {
        for (size_t k = 0; k < kModels; ++k)
            EXPECT_EQ(folder.Read(Bak(k)), Original(k)) << "backup " << k;
    }

    // Replacing the permissions leaves no write bit. The model can still be read, so its backup
    // succeeds and only a copy over it fails.
    void MakeReadOnly(size_t k) const {
        fs::permissions(folder.Native(Mdl(k)), fs::perms::owner_read | fs::perms::group_read,
                        fs::perm_options::replace);
    }

    TempFolder folder;
};

// The other tests rely on this order: indices 0 to 3 form one team and 4 to 7 the other. The paths
// append forward slashes to the game folder as given, even when it uses backslashes.
TEST(PlayerModels, TableAndPathsFollowTheGame) {
    EXPECT_EQ(PlayerModels[0], u"arctic");
    EXPECT_EQ(PlayerModels[3], u"terror");
    EXPECT_EQ(PlayerModels[4], u"gign");
    EXPECT_EQ(PlayerModels[7], u"urban");
    EXPECT_EQ(ModelFile(u"C:\\Games\\Half-Life\\cstrike", u"gsg9"),
              u"C:\\Games\\Half-Life\\cstrike/models/player/gsg9/gsg9.mdl");
    EXPECT_EQ(BackupFile(u"C:\\Games\\Half-Life\\cstrike", u"leet"),
              u"C:\\Games\\Half-Life\\cstrike/models/player/leet/leet.bak");
}

// A first call in a folder without backups, for every index the 16 bits can carry.
class FirstCall : public PlayerModelsTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(FirstCall, MakesEveryBackupThenSwapsOnlyTheChosenTeam) {
    const std::int16_t index = GetParam();
    EXPECT_TRUE(ChangeSkin(folder.Path(), index).empty());
    ExpectOriginalBackups();
    std::vector<size_t> sources{0, 1, 2, 3, 4, 5, 6, 7};
    if (index >= 0 && index <= 3)
        sources = {size_t(index), size_t(index), size_t(index), size_t(index), 4, 5, 6, 7};
    if (index >= 4 && index <= 7)
        sources = {0, 1, 2, 3, size_t(index), size_t(index), size_t(index), size_t(index)};
    ExpectModels(sources);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfIndex, FirstCall,
                         ::testing::Values<std::int16_t>(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 32767,
                                                         -32768));

TEST_F(PlayerModelsTest, SwapCopiesTheChosenModelAsFirstFound) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 2).empty());
    // arctic.mdl now holds leet; the next swap must still bring the real arctic.
    ASSERT_TRUE(ChangeSkin(folder.Path(), 0).empty());
    ExpectModels({0, 0, 0, 0, 4, 5, 6, 7});
    ExpectOriginalBackups();
}

TEST_F(PlayerModelsTest, BothSwapsInOneApply) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 2).empty());
    ASSERT_TRUE(ChangeSkin(folder.Path(), 6).empty());
    ExpectModels({2, 2, 2, 2, 6, 6, 6, 6});
    ExpectOriginalBackups();

    ASSERT_TRUE(ChangeSkin(folder.Path(), kRestoreModels).empty());
    ExpectModels({0, 1, 2, 3, 4, 5, 6, 7});
    ExpectOriginalBackups();
}

TEST_F(PlayerModelsTest, LaterChangeToAModelDoesNotRefreshItsBackup) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 9).empty());
    // A game update replaces the models.
    for (size_t k = 0; k < kModels; ++k)
        folder.Write(Mdl(k), "updated " + std::to_string(k));
    ASSERT_TRUE(ChangeSkin(folder.Path(), 5).empty());
    ExpectOriginalBackups();
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(folder.Read(Mdl(k)), "updated " + std::to_string(k));
    for (size_t k = 4; k < kModels; ++k)
        EXPECT_EQ(folder.Read(Mdl(k)), Original(5));

    ASSERT_TRUE(ChangeSkin(folder.Path(), kRestoreModels).empty());
    ExpectModels({0, 1, 2, 3, 4, 5, 6, 7});
}

TEST_F(PlayerModelsTest, EveryCallMakesAMissingBackupFromTheCurrentModel) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 2).empty());
    fs::remove(folder.Native(Bak(0)));  // arctic.mdl holds leet by now
    ASSERT_TRUE(ChangeSkin(folder.Path(), -1).empty());
    EXPECT_EQ(folder.Read(Bak(0)), Original(2));
    for (size_t k = 1; k < kModels; ++k)
        EXPECT_EQ(folder.Read(Bak(k)), Original(k));
}

TEST_F(PlayerModelsTest, ModelMissingAtTheBackupStepIsReportedAndTheOthersSwapped) {
    fs::remove(folder.Native(Mdl(1)));
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), 0)), (Copies{{Path(Mdl(1)), Path(Bak(1))}}));
    EXPECT_FALSE(folder.Exists(Mdl(1)));
    EXPECT_FALSE(folder.Exists(Bak(1)));
    for (size_t k : {0, 2, 3})
        EXPECT_EQ(folder.Read(Mdl(k)), Original(0));
    for (size_t k = 4; k < kModels; ++k)
        EXPECT_EQ(folder.Read(Mdl(k)), Original(k));
}

TEST_F(PlayerModelsTest, ChosenModelWithoutBackupFailsEveryCopyAndKeepsTheOldModels) {
    fs::remove(folder.Native(Mdl(2)));
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), 2)), (Copies{{Path(Mdl(2)), Path(Bak(2))},
                                                            {Path(Bak(2)), Path(Mdl(0))},
                                                            {Path(Bak(2)), Path(Mdl(1))},
                                                            {Path(Bak(2)), Path(Mdl(3))}}));
    for (size_t k : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_EQ(folder.Read(Mdl(k)), Original(k));
    EXPECT_FALSE(folder.Exists(Mdl(2)));
}

TEST_F(PlayerModelsTest, ReadOnlyModelKeepsItsBytesAndTheOthersAreSwapped) {
    MakeReadOnly(6);
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), 4)), (Copies{{Path(Bak(4)), Path(Mdl(6))}}));
    ExpectModels({0, 1, 2, 3, 4, 4, 6, 4});
    ExpectOriginalBackups();
}

TEST_F(PlayerModelsTest, ModelWhoseBackupCannotBeMadeIsNeverOverwritten) {
    // Something that is not a file stands where terror's backup belongs.
    fs::create_directories(folder.Native(Bak(3)));
    const Copies backupFails{{Path(Mdl(3)), Path(Bak(3))}};
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), 1)), backupFails);
    ExpectModels({1, 1, 1, 3, 4, 5, 6, 7});
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), kRestoreModels)), backupFails);
    ExpectModels({0, 1, 2, 3, 4, 5, 6, 7});
}

TEST_F(PlayerModelsTest, FullDiskAtACopyKeepsThatModelAndGoesOn) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 9).empty());
    platform::testing::FailNextWrite(std::make_error_code(std::errc::no_space_on_device));
    std::vector<FileError> failures = ChangeSkin(folder.Path(), 1);
    EXPECT_EQ(Failed(failures), (Copies{{Path(Bak(1)), Path(Mdl(0))}}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Code(), std::errc::no_space_on_device);
    ExpectModels({0, 1, 1, 1, 4, 5, 6, 7});
}

TEST_F(PlayerModelsTest, FullDiskAtABackupLeavesNoHalfBackupAndThatModelAlone) {
    platform::testing::FailNextWrite(std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(Failed(ChangeSkin(folder.Path(), 1)), (Copies{{Path(Mdl(0)), Path(Bak(0))}}));
    EXPECT_FALSE(folder.Exists(Bak(0)));
    ExpectModels({0, 1, 1, 1, 4, 5, 6, 7});

    // The next call makes the backup from the model that was kept.
    ASSERT_TRUE(ChangeSkin(folder.Path(), kRestoreModels).empty());
    ExpectOriginalBackups();
}

TEST_F(PlayerModelsTest, RestoreReportsEveryFailureTogetherAndRestoresTheRest) {
    ASSERT_TRUE(ChangeSkin(folder.Path(), 0).empty());
    ASSERT_TRUE(ChangeSkin(folder.Path(), 4).empty());
    // Three faults at once: leet gone with its backup, sas locked, urban's backup not a file.
    fs::remove(folder.Native(Mdl(2)));
    fs::remove(folder.Native(Bak(2)));
    MakeReadOnly(6);
    fs::remove(folder.Native(Bak(7)));
    fs::create_directories(folder.Native(Bak(7)));

    std::vector<FileError> failures = ChangeSkin(folder.Path(), kRestoreModels);
    EXPECT_EQ(Failed(failures), (Copies{{Path(Mdl(2)), Path(Bak(2))},
                                        {Path(Mdl(7)), Path(Bak(7))},
                                        {Path(Bak(6)), Path(Mdl(6))}}));
    EXPECT_EQ(folder.Read(Mdl(0)), Original(0));
    EXPECT_EQ(folder.Read(Mdl(1)), Original(1));
    EXPECT_FALSE(folder.Exists(Mdl(2)));
    EXPECT_EQ(folder.Read(Mdl(3)), Original(3));
    EXPECT_EQ(folder.Read(Mdl(4)), Original(4));
    EXPECT_EQ(folder.Read(Mdl(5)), Original(5));
    EXPECT_EQ(folder.Read(Mdl(6)), Original(4));  // locked: still the swapped model
    EXPECT_EQ(folder.Read(Mdl(7)), Original(4));  // no backup: never overwritten
    for (size_t k : {0, 1, 3, 4, 5, 6})
        EXPECT_EQ(folder.Read(Bak(k)), Original(k));
}

}  // namespace
}  // namespace tavrik
