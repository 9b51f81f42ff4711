// One file reached by two names in one apply: config.cfg run again as "./config.cfg", a
// userconfig.cfg that is a link or a hard link to config.cfg, and on Windows a file run under two
// cases of its name. Each is read once and written once with every change of the apply, and what
// the game runs afterwards gives every choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/testing.h"
#include "settings/common_settings.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const std::string kTop = "unbindall\r\nbind \"w\" \"+forward\"\r\n";
const std::string kOwned = "hud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\nname \"Old\"\r\n";

CommonSettings Choices() {
    CommonSettings chosen;
    chosen.fastSwitch = 1;
    chosen.centerId = 1;
    chosen.leftHand = 1;
    chosen.name = u"New";
    return chosen;
}

// The config.cfg an apply of Choices() writes over kTop, its exec line and kOwned.
std::string Rewritten(const std::string& execLine) {
    return kTop + execLine +
           "hud_fastswitch \"1\"\r\nhud_centerid \"1\"\r\nsetinfo lefthand \"1\"\r\nname "
           "\"New\"\r\n";
}

void ExpectChoices(const CommonSettings& read) {
    EXPECT_EQ(read.fastSwitch, 1);
    EXPECT_EQ(read.centerId, 1);
    EXPECT_EQ(read.leftHand, 1);
    EXPECT_EQ(read.name, u"New");
}

struct TwoNames {
    const char* what;
    std::string execLine;
    // Makes the second name after config.cfg is written; the system's error when it cannot.
    std::function<std::error_code(const TempFolder&)> makeSecondName;
    bool hardLink;  // the second name is a hard link
};

TEST(SameFile, ConfigCfgReachedByASecondNameIsWrittenOnceWithEveryChoice) {
    const std::vector<TwoNames> cases = {
#ifndef _WIN32  // a symbolic link on Windows needs a right players seldom have
        {"userconfig.cfg a link to config.cfg", "exec userconfig.cfg\r\n",
         [](const TempFolder& f) {
             std::error_code error;
             fs::create_symlink("config.cfg", f.Native(u"/userconfig.cfg"), error);
             return error;
         },
         false},
#endif
        {"userconfig.cfg a hard link to config.cfg", "exec userconfig.cfg\r\n",
         [](const TempFolder& f) {
             std::error_code error;
             fs::create_hard_link(f.Native(u"/config.cfg"), f.Native(u"/userconfig.cfg"), error);
             return error;
         },
         true},
        {"config.cfg run as ./config.cfg", "exec ./config.cfg\r\n",
         [](const TempFolder&) { return std::error_code(); }, false},
    };
    for (const TwoNames& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + c.execLine + kOwned);
        if (std::error_code error = c.makeSecondName(folder)) {
            ADD_FAILURE() << "the second name cannot be made here: " << error.message();
            continue;
        }
        const ConfigRead read = ReadConfig(folder.Path());
        EXPECT_EQ(read.settings.name, u"Old");

        platform::testing::TakeReplacedFiles();
        RewriteConfig(folder.Path(), read, Choices());
        EXPECT_EQ(platform::testing::TakeReplacedFiles(),
                  std::vector<std::u16string>{folder.File(u"/config.cfg")});

        EXPECT_EQ(folder.Read(u"/config.cfg"), Rewritten(c.execLine));
        if (c.hardLink) {
            EXPECT_TRUE(
                fs::equivalent(folder.Native(u"/config.cfg"), folder.Native(u"/userconfig.cfg")))
                << "the hard link leads to the new file";
        }
        ExpectChoices(ReadConfig(folder.Path()).settings);
        // A second apply of the same choices is a fixed point.
        RewriteConfig(folder.Path(), ReadConfig(folder.Path()), Choices());
        EXPECT_EQ(folder.Read(u"/config.cfg"), Rewritten(c.execLine));
        EXPECT_EQ(folder.Entries(),
                  (c.execLine == "exec ./config.cfg\r\n"
                       ? std::vector<std::string>{"config.cfg"}
                       : std::vector<std::string>{"config.cfg", "userconfig.cfg"}));
    }
}

// Two hard links that config.cfg both runs, after its own lines, are one file: the commands
// there have the game's last word, are rewritten once, and both names lead to the new file.
TEST(SameFile, TwoNamesOfAFileConfigRunsGiveOneWriteOfIt) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + kOwned + "exec userconfig.cfg\r\nexec other.cfg\r\n");
    folder.Write(u"/userconfig.cfg", "hud_centerid 0\r\nbind \"e\" \"+use\"\r\n");
    fs::create_hard_link(folder.Native(u"/userconfig.cfg"), folder.Native(u"/other.cfg"));

    platform::testing::TakeReplacedFiles();
    RewriteConfig(folder.Path(), ReadConfig(folder.Path()), Choices());
    EXPECT_EQ(platform::testing::TakeReplacedFiles(),
              (std::vector<std::u16string>{folder.File(u"/config.cfg"),
                                           folder.File(u"/userconfig.cfg")}));
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "hud_centerid \"1\"\r\nbind \"e\" \"+use\"\r\n");
    EXPECT_TRUE(fs::equivalent(folder.Native(u"/userconfig.cfg"), folder.Native(u"/other.cfg")));
    ExpectChoices(ReadConfig(folder.Path()).settings);
}

#ifdef _WIN32
// Windows finds a file under any case of its name: two exec lines that differ in case, after
// config.cfg's own lines, run one file, which has the game's last word and is written once.
TEST(SameFile, AnotherCaseOfTheNameIsTheSameFileOnWindows) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + kOwned + "exec userconfig.cfg\r\nexec UserConfig.CFG\r\n");
    folder.Write(u"/userconfig.cfg", "hud_centerid 0\r\n");

    platform::testing::TakeReplacedFiles();
    RewriteConfig(folder.Path(), ReadConfig(folder.Path()), Choices());
    EXPECT_EQ(platform::testing::TakeReplacedFiles(),
              (std::vector<std::u16string>{folder.File(u"/config.cfg"),
                                           folder.File(u"/userconfig.cfg")}));
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), "hud_centerid \"1\"\r\n");
    ExpectChoices(ReadConfig(folder.Path()).settings);
}
#endif

}  // namespace
}  // namespace tavrik
