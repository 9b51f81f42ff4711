// Which game build a game root holds, over made-up roots laid out like the real ones, and the
// encodings each build reads.

#include "files/game_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "files/programs.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;

TEST(GameBuild, IsToldFromTheFilesOfTheGameRoot) {
    struct Case {
        const char* what;
        std::vector<const char*> files;
        GameBuild build;
    } cases[] = {
        {"old non-Steam 1.6",
         {"hl.exe", "cstrike.exe", "Steam.dll", "hw.dll", "sw.dll"},
         GameBuild::OldNonSteam},
        {"Steam on Windows", {"hl.exe", "hw.dll", "steam_api.dll", "Steam.dll"}, GameBuild::Steam},
        {"Steam on Linux", {"hl.sh", "hl_linux", "hw.so", "libsteam_api.so"}, GameBuild::Steam},
        {"Xash3D FWGS on Linux", {"xash3d", "libxash.so", "libmenu.so"}, GameBuild::Xash3D},
        {"Xash3D on Windows", {"hl.exe", "xash.dll", "menu.dll"}, GameBuild::Xash3D},
        {"Xash3D added to Steam's folder",
         {"hl.sh", "hl_linux", "libsteam_api.so", "xash3d"},
         GameBuild::Steam},
        {"none of these files", {"hl.exe", "cstrike.exe"}, GameBuild::Unknown},
        {"nothing at all", {}, GameBuild::Unknown},
        {"Steam.dll without hw.dll", {"hl.exe", "Steam.dll"}, GameBuild::Unknown},
        {"libsteam_api.so without hl_linux", {"libsteam_api.so"}, GameBuild::Unknown},
        // A Windows folder copied to Linux: Windows finds its DLLs in any case of their letters.
        {"Steam's DLL spelt otherwise", {"hl.exe", "Steam_api.dll"}, GameBuild::Steam},
        {"old build's DLLs in capitals", {"hl.exe", "STEAM.DLL", "HW.DLL"}, GameBuild::OldNonSteam},
        {"Xash3D's DLL in capitals", {"hl.exe", "XASH.DLL"}, GameBuild::Xash3D},
        // Linux loads and runs its files by their exact names; Windows has no case to tell.
        {"Linux's files in another case",
         {"HL_LINUX", "libsteam_api.so", "Libxash.so", "Xash3d"},
         SystemIsWindows() ? GameBuild::Steam : GameBuild::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        for (const char* file : c.files)
            std::ofstream(folder.GameRoot() / file, std::ios::binary) << "stand-in";
        EXPECT_EQ(DetectGameBuild(folder.Path()), c.build);
    }
}

TEST(GameBuild, AFolderNamedLikeAFileTellsNothing) {
    test::TempFolder folder;
    fs::create_directory(folder.GameRoot() / "steam_api.dll");
    fs::create_directory(folder.GameRoot() / "xash3d");
    EXPECT_EQ(DetectGameBuild(folder.Path()), GameBuild::Unknown);
    EXPECT_EQ(DetectGameBuild(u"/x"), GameBuild::Unknown);  // no game root
}

TEST(GameBuild, EachBuildReadsNamesAndLabelsInItsEncoding) {
    struct Case {
        GameBuild build;
        std::optional<TextEncoding> name;
        std::optional<TextEncoding> labels;
    } cases[] = {
        {GameBuild::OldNonSteam, TextEncoding::Gbk, TextEncoding::Gbk},
        {GameBuild::Steam, TextEncoding::Utf8, TextEncoding::Utf8},
        {GameBuild::Xash3D, TextEncoding::Utf8, TextEncoding::Utf8},
        {GameBuild::Unknown, std::nullopt, std::nullopt},  // the list's own labels decide
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameEncoding(c.build), c.name) << static_cast<int>(c.build);
        EXPECT_EQ(ActionListEncoding(c.build), c.labels) << static_cast<int>(c.build);
    }
}

}  // namespace
}  // namespace tavrik
