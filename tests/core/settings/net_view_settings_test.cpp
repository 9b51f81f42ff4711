// The network and crosshair cvars of the main window's lists: what the game ends with after
// config.cfg and the files it runs, which list item that is, and what each choice writes.
#include <gtest/gtest.h>

#include <string>

#include "files/console_syntax.h"
#include "files/game_build.h"
#include "files/text_file.h"
#include "settings/common_settings.h"
#include "settings/net_view_choices.h"
#include "settings/net_view_settings.h"
#include "temp_folder.h"
#include "text_checks.h"

namespace tavrik {
namespace {

using test::TempFolder;

// A game of the build whose servers cap the rate (an old non-Steam one), or of one they do not.
GameIdentity Game(bool rateCapped) {
    return {GameVersion::Older, rateCapped ? GameBuild::OldNonSteam : GameBuild::Steam};
}

// The top of a config.cfg as the game writes it.
const std::string kTop =
    "// This file is overwritten whenever you change your options in the game.\r\n"
    "unbindall\r\nbind \"w\" \"+forward\"\r\nbind \"MOUSE1\" \"+attack\"\r\n";

// The common settings' lines as the tool writes them for kTop, after those of the view cvars.
const std::string kOwned = "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"";

// The text "(none)" keeps a cvar that no command sets apart from one set to an empty value, so one
// string column in the table can expect either.
std::string Value(const ViewCvarValues& values, ViewCvar cvar) {
    return values[cvar].value_or("(none)");
}

TEST(NetViewSettings, TheReaderTakesWhatTheConsoleEndsWith) {
    struct Case {
        const char* what;
        std::string config;
        std::string userconfig;  // none written when empty
        ViewCvar cvar;
        std::string value;
    } cases[] = {
        {"quoted, as the game writes it", "rate \"25000\"\r\n", "", ViewCvar::Rate, "25000"},
        {"unquoted, as players type it", "cl_updaterate 101\r\n", "", ViewCvar::UpdateRate, "101"},
        {"any case and blanks", "\t EX_Interp   \"0.01\"\r\n", "", ViewCvar::Interp, "0.01"},
        {"the last of several lines", "fps_max 60\r\nfps_max \"101\"\r\n", "", ViewCvar::FpsMax,
         "101"},
        {"several commands to a line", "rate 9999; cl_cmdrate 35;rate 20000 // low\r\n", "",
         ViewCvar::Rate, "20000"},
        {"the colour quoted", "cl_crosshair_color \"250 50 50\"\r\n", "", ViewCvar::CrosshairColor,
         "250 50 50"},
        {"the colour unquoted: the console takes the first argument",
         "cl_crosshair_color 50 50 250\r\n", "", ViewCvar::CrosshairColor, "50"},
        {"the name alone sets nothing", "cl_crosshair_size \"small\"\r\ncl_crosshair_size\r\n", "",
         ViewCvar::CrosshairSize, "small"},
        {"inside a bind or a comment it is no command",
         "rate 25000\r\nbind \"F5\" \"rate 100000\"\r\n// rate 3500\r\n", "", ViewCvar::Rate,
         "25000"},
        {"a longer name is another cvar", "fps_max 100\r\nfps_maxx 60\r\n", "", ViewCvar::FpsMax,
         "100"},
        {"nothing sets it", "name \"Player\"\r\n", "", ViewCvar::Rate, "(none)"},
        {"userconfig.cfg after the line that runs it", "rate \"25000\"\r\nexec userconfig.cfg\r\n",
         "rate 100000\n", ViewCvar::Rate, "100000"},
        {"config.cfg after userconfig.cfg", "exec userconfig.cfg\r\nrate \"25000\"\r\n",
         "rate 100000\r\n", ViewCvar::Rate, "25000"},
        {"exec and the cvar on one line, in order",
         "exec userconfig.cfg; cl_crosshair_size large\r\n", "cl_crosshair_size small\r\n",
         ViewCvar::CrosshairSize, "large"},
        {"a lone CR is a blank to GoldSrc: one command", "fps_max 60\rfps_max 100\r\n", "",
         ViewCvar::FpsMax, "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + c.config);
        if (!c.userconfig.empty())
            folder.Write(u"/userconfig.cfg", c.userconfig);
        EXPECT_EQ(Value(ReadConfig(folder.Path()).viewCvars, c.cvar), c.value);
    }
}

TEST(NetViewSettings, TheFirstItemShowsTheValueAndAMatchingPresetIsChosen) {
    struct Case {
        ViewList list;
        bool rateCapped;
        std::string lines;
        std::u16string first;
        std::optional<size_t> match;
    } cases[] = {
        {ViewList::Network, false, "rate \"25000\"\r\n", u"不变 (25000)", std::nullopt},
        {ViewList::Network, false,
         "rate 25000.0\r\ncl_updaterate \"101\"\r\ncl_cmdrate 101\r\nex_interp 0.010\r\n",
         u"不变 (25000.0)", 1},
        {ViewList::Network, false,
         "rate 100000\r\ncl_updaterate 102\r\ncl_cmdrate 105\r\nex_interp 0.01\r\n",
         u"不变 (100000)", 0},
        // The old build's broadband asks for 20000; 25000 matches nothing there.
        {ViewList::Network, true,
         "rate 20000\r\ncl_updaterate 101\r\ncl_cmdrate 101\r\nex_interp 0.01\r\n", u"不变 (20000)",
         1},
        {ViewList::Network, true,
         "rate 25000\r\ncl_updaterate 101\r\ncl_cmdrate 101\r\nex_interp 0.01\r\n", u"不变 (25000)",
         std::nullopt},
        {ViewList::Network, false, "cl_updaterate 35\r\n", u"不变", std::nullopt},
        {ViewList::FrameCap, false, "fps_max \"100\"\r\n", u"不变 (100)", 1},
        {ViewList::FrameCap, false, "fps_max \"72\"\r\n", u"不变 (72)", std::nullopt},
        {ViewList::CrosshairColor, false, "cl_crosshair_color \"50 250 50\"\r\n",
         u"不变 (50 250 50)", 0},
        {ViewList::CrosshairColor, false, "cl_crosshair_color \" 50  250 250 \"\r\n",
         u"不变 ( 50  250 250 )", 4},
        {ViewList::CrosshairColor, false, "cl_crosshair_color \"255 255 255\"\r\n",
         u"不变 (255 255 255)", std::nullopt},
        {ViewList::CrosshairColor, false, "cl_crosshair_color 250 250 50\r\n", u"不变 (250)",
         std::nullopt},
        {ViewList::CrosshairSize, false, "cl_crosshair_size \"AUTO\"\r\n", u"不变 (AUTO)", 0},
        {ViewList::CrosshairSize, false, "cl_crosshair_size large\r\n", u"不变 (large)", 3},
        {ViewList::CrosshairSize, false, "", u"不变", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ConfigRead read;
        for (const console::Line& line : console::SplitLines(c.lines))
            ParseConfigLine(line.text, read);
        const ViewListChoices choices = ChoicesOf(c.list, Game(c.rateCapped));
        EXPECT_EQ(test::Utf8(UnchangedLabel(choices, read.viewCvars)), test::Utf8(c.first));
        EXPECT_EQ(MatchingPreset(choices, read.viewCvars), c.match);
    }
}

// A config.cfg as the game writes it, with the view cvars among the others.
const std::string kGameLines =
    "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\n"
    "cl_updaterate \"20\"\r\nex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\n"
    "volume \"0.8\"\r\n";

// What is written for each item of each list, from kGameLines.
TEST(NetViewSettings, EachChoiceOwnsTheLinesOfItsCvars) {
    struct Case {
        ViewList list;
        size_t preset;
        bool rateCapped;
        std::string kept;  // what stays of kGameLines
        std::string tail;  // the lines after the common ones
    } cases[] = {
        {ViewList::Network, 0, false,
         "cl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\nfps_max \"72\"\r\n"
         "volume \"0.8\"\r\n",
         "rate \"100000\"\r\ncl_updaterate \"102\"\r\ncl_cmdrate \"105\"\r\nex_interp \"0.01\""},
        {ViewList::Network, 0, true,
         "cl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\nfps_max \"72\"\r\n"
         "volume \"0.8\"\r\n",
         "rate \"20000\"\r\ncl_updaterate \"102\"\r\ncl_cmdrate \"105\"\r\nex_interp \"0.01\""},
        {ViewList::Network, 1, false,
         "cl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\nfps_max \"72\"\r\n"
         "volume \"0.8\"\r\n",
         "rate \"25000\"\r\ncl_updaterate \"101\"\r\ncl_cmdrate \"101\"\r\nex_interp \"0.01\""},
        {ViewList::Network, 1, true,
         "cl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\nfps_max \"72\"\r\n"
         "volume \"0.8\"\r\n",
         "rate \"20000\"\r\ncl_updaterate \"101\"\r\ncl_cmdrate \"101\"\r\nex_interp \"0.01\""},
        {ViewList::Network, 2, true,
         "cl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\nfps_max \"72\"\r\n"
         "volume \"0.8\"\r\n",
         "rate \"9999\"\r\ncl_updaterate \"35\"\r\ncl_cmdrate \"35\"\r\nex_interp \"0.1\""},
        {ViewList::FrameCap, 0, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\n"
         "cl_updaterate \"20\"\r\nex_interp \"0.1\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "fps_max \"60\""},
        {ViewList::FrameCap, 2, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_crosshair_size \"auto\"\r\n"
         "cl_updaterate \"20\"\r\nex_interp \"0.1\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "fps_max \"101\""},
        {ViewList::CrosshairColor, 1, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_size \"auto\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_color \"250 50 50\""},
        {ViewList::CrosshairColor, 2, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_size \"auto\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_color \"50 50 250\""},
        {ViewList::CrosshairColor, 3, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_size \"auto\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_color \"250 250 50\""},
        {ViewList::CrosshairColor, 4, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_size \"auto\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_color \"50 250 250\""},
        {ViewList::CrosshairSize, 1, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_size \"small\""},
        {ViewList::CrosshairSize, 2, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_size \"medium\""},
        {ViewList::CrosshairSize, 3, false,
         "cl_cmdrate \"30\"\r\ncl_crosshair_color \"50 250 50\"\r\ncl_updaterate \"20\"\r\n"
         "ex_interp \"0.1\"\r\nfps_max \"72\"\r\nrate \"2500\"\r\nvolume \"0.8\"\r\n",
         "cl_crosshair_size \"large\""},
        // The game's own values already: nothing of the list is written, the lines stay.
        {ViewList::CrosshairColor, 0, false, kGameLines, ""},
        {ViewList::CrosshairSize, 0, false, kGameLines, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.list) << " " << c.preset << " " << c.rateCapped);
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + kGameLines);
        const ConfigRead read = ReadConfig(folder.Path());
        ViewCvarValues changes;
        AddChoice(ChoicesOf(c.list, Game(c.rateCapped)), c.preset, read.viewCvars, changes);
        RewriteConfig(folder.Path(), read, read.settings, changes);
        const std::string tail = c.tail.empty() ? "" : c.tail + "\r\n";
        const std::string written = kTop + c.kept + tail + kOwned + "\r\n";
        EXPECT_EQ(folder.Read(u"/config.cfg"), written);
        // The game then ends with the choice, and the window opens on it; an apply that leaves
        // the lists alone keeps the file as it is.
        const ConfigRead again = ReadConfig(folder.Path());
        EXPECT_EQ(MatchingPreset(ChoicesOf(c.list, Game(c.rateCapped)), again.viewCvars), c.preset);
        RewriteConfig(folder.Path(), again, again.settings);
        EXPECT_EQ(folder.Read(u"/config.cfg"), written);
    }
}

TEST(NetViewSettings, EveryLineSettingAChangedCvarGoesAndTheOthersKeepTheirBytes) {
    const std::string lines =
        "rate 25000; Fps_Max 100 // cap\r\n"
        "bind \"F1\" \"fps_max 60\"\r\n"
        "  fps_max \"72\"\r"
        "cl_crosshair_size  small \t\r\n"
        "fps_max 100;fps_max 101\r\n"
        "// after a lone CR\rfps_max 60\n\n"
        "exec userconfig.cfg\r\n";
    const std::string userconfig = "// mine\nfps_max  60 ;  rate 30000\nfps_max \"101\"\n";
    struct Case {
        GameBuild build;
        std::string kept;  // of lines, which end in CR LF and LF: the tool's lines in CR LF
    } cases[] = {
        // A lone CR is a blank to GoldSrc: the third line is one fps_max command, the comment
        // runs on to the LF.
        {GameBuild::Steam,
         "rate 25000 // cap\r\nbind \"F1\" \"fps_max 60\"\r\n// after a lone CR\rfps_max 60\n\n"
         "exec userconfig.cfg\r\n"},
        {GameBuild::Xash3D,
         "rate 25000 // cap\r\nbind \"F1\" \"fps_max 60\"\r\ncl_crosshair_size  small \t\r\n"
         "// after a lone CR\n\nexec userconfig.cfg\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.build));
        TempFolder folder;
        folder.Write(u"/config.cfg", kTop + lines);
        folder.Write(u"/userconfig.cfg", userconfig);
        const ConfigRead read = ReadConfig(folder.Path(), {GameVersion::Older, c.build});
        EXPECT_EQ(Value(read.viewCvars, ViewCvar::FpsMax), "101");
        ViewCvarValues changes;
        AddChoice(ChoicesOf(ViewList::FrameCap, Game(false)), 1, read.viewCvars, changes);
        RewriteConfig(folder.Path(), read, read.settings, changes);
        EXPECT_EQ(folder.Read(u"/config.cfg"),
                  kTop + c.kept + "fps_max \"100\"\r\n" + kOwned + "\r\n");
        // The player keeps it in userconfig.cfg: there its last command says what was chosen,
        // in place, every other byte kept.
        EXPECT_EQ(folder.Read(u"/userconfig.cfg"),
                  "// mine\nfps_max  60 ;  rate 30000\nfps_max \"100\"\n");
        EXPECT_EQ(Value(ReadConfig(folder.Path(), {GameVersion::Older, c.build}).viewCvars,
                        ViewCvar::FpsMax),
                  "100");
    }
}

// The game runs autoexec.cfg first, then config.cfg: a cvar only autoexec.cfg sets shows, and a
// change is written where it stands and at the end of config.cfg, which runs after it.
TEST(NetViewSettings, ACvarOnlyAutoexecCfgSetsShowsAndIsChangedThere) {
    TempFolder folder;
    folder.Write(u"/config.cfg", kTop + "exec userconfig.cfg\n");
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\nfps_max 100\n");
    folder.Write(u"/tavrik.cfg", "fps_max 30\n");  // the tool's own: not read
    const ConfigRead read = ReadConfig(folder.Path());
    EXPECT_EQ(Value(read.viewCvars, ViewCvar::FpsMax), "100");
    EXPECT_EQ(MatchingPreset(ChoicesOf(ViewList::FrameCap, Game(false)), read.viewCvars), 1u);
    // Left alone, nothing of it changes.
    RewriteConfig(folder.Path(), read, read.settings);
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\nfps_max 100\n");
    ViewCvarValues changes;
    AddChoice(ChoicesOf(ViewList::FrameCap, Game(false)), 0, read.viewCvars, changes);
    RewriteConfig(folder.Path(), read, read.settings, changes);
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\nfps_max \"60\"\n");
    EXPECT_TRUE(folder.Read(u"/config.cfg").ends_with("fps_max \"60\"\r\n" + kOwned + "\r\n"));
    EXPECT_EQ(Value(ReadConfig(folder.Path()).viewCvars, ViewCvar::FpsMax), "60");
}

TEST(NetViewSettings, ListsLeftAloneWriteWhatTheApplyWroteWithoutThem) {
    TempFolder folder;
    const std::string userconfig = "cl_crosshair_color 255 0 0\r\nrate 100000\r\n";
    folder.Write(u"/config.cfg",
                 kTop + kGameLines + "rate 30000;hud_fastswitch 1\r\nexec userconfig.cfg\r\n");
    folder.Write(u"/userconfig.cfg", userconfig);
    const ConfigRead read = ReadConfig(folder.Path());
    ViewCvarValues changes;
    for (ViewList list :
         {ViewList::Network, ViewList::FrameCap, ViewList::CrosshairColor, ViewList::CrosshairSize})
        AddChoice(ChoicesOf(list, Game(false)), std::nullopt, read.viewCvars, changes);
    EXPECT_TRUE(changes.Empty());
    RewriteConfig(folder.Path(), read, read.settings, changes);
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              kTop + kGameLines + "rate 30000\r\nexec userconfig.cfg\r\n" +
                  "hud_fastswitch 1\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"0\"\r\n");
    EXPECT_EQ(folder.Read(u"/userconfig.cfg"), userconfig);
}

}  // namespace
}  // namespace tavrik
