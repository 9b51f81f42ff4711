// On Linux a file name is bytes, not text: a Windows archive unpacked with GBK names gives a game
// folder whose name is no valid UTF-8. The program, copied there, must find and write its files
// like anywhere else.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "models/player_models.h"
#include "scripts/save_scripts.h"
#include "settings/common_settings.h"
#include "temp_folder.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;

// Runs the probe program copied into the folder and gives what it printed.
std::u16string ProgramFolderSeenFrom(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    fs::copy_file(TAVRIK_PROGRAM_FOLDER_PROBE, probe);
    int output[2];
    if (::pipe(output) != 0)
        return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], 1);
        ::execl(probe.c_str(), "probe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(output[0], buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::remove(probe);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

std::string ReadNative(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RawByteFolderPosix, AGameFolderWhoseNameIsNotUtf8WorksLikeAnyOther) {
    test::TempFolder base(u"games");
    // "反恐精英" in GBK, as an unpacker without a code page leaves it.
    const fs::path root =
        base.Native(u"") / fs::path(std::string("\xb7\xb4\xbf\xd6\xbe\xab\xd3\xa2"));
    const fs::path game = root / "cstrike";
    fs::create_directories(game / "models/player/arctic");
    {
        std::ofstream(game / "config.cfg", std::ios::binary)
            << "bind \"w\" \"+forward\"\r\nname \"\xcd\xe6\xbc\xd2\"\r\n";
        std::ofstream(game / "models/player/arctic/arctic.mdl", std::ios::binary) << "IDST";
    }

    const std::u16string folder = ProgramFolderSeenFrom(game);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.find(u'\uFFFD'), std::u16string::npos);
    EXPECT_EQ(folder.substr(folder.size() - 8), u"/cstrike");
    // The root keeps the bytes too: one character per byte that was not UTF-8.
    EXPECT_TRUE(GameRoot(folder).has_value());

    ASSERT_TRUE(FileExists(FilePath(folder, kConfigFile)));
    ConfigRead read = ReadConfig(folder);
    EXPECT_EQ(read.settings.name, u"玩家");
    CommonSettings chosen = read.settings;
    chosen.sensitivity = u"7";
    RewriteConfig(folder, read, chosen);
    EXPECT_EQ(ReadNative(game / "config.cfg"),
              "bind \"w\" \"+forward\"\r\nhud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\n"
              "setinfo lefthand \"0\"\r\nsensitivity \"7\"\r\nname \"\xcd\xe6\xbc\xd2\"\r\n");

    SaveScripts(folder, ScriptChoices{});
    EXPECT_EQ(ReadNative(game / "autoexec.cfg"), "exec tavrik.cfg\r\n");
    EXPECT_TRUE(fs::is_regular_file(game / "tavrik.cfg"));
    EXPECT_TRUE(fs::is_regular_file(game / "gfx/shell/kb_act.lst"));

    std::vector<FileError> failures = ChangeSkin(folder, 9);
    EXPECT_EQ(failures.size(), PlayerModels.size() - 1);  // only arctic is installed
    EXPECT_EQ(ReadNative(game / "models/player/arctic/arctic.bak"), "IDST");

    RemoveFile(FilePath(folder, kAutoexecFile));
    EXPECT_FALSE(fs::exists(game / "autoexec.cfg"));
    // Nothing was made under another spelling of the folder.
    std::vector<fs::path> inBase;
    for (const auto& entry : fs::directory_iterator(base.Native(u"")))
        inBase.push_back(entry.path());
    EXPECT_EQ(inBase, std::vector<fs::path>{root});
}

}  // namespace
}  // namespace tavrik
