#pragma once
// The settings the game runs that the tool owns, one table of them (settings/setting_table.h):
// the five common settings of the main window (weapon fast switch, player ID in the centre,
// left-handed weapon in both its forms, mouse sensitivity, player name) and the cvars of its
// "网络与画面:" lists. They are read as the game runs its files at start, in its order:
// autoexec.cfg and the files it runs by exec, then config.cfg and the files it runs, the last
// command deciding. Every other command of those files belongs to the game and keeps its bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/console_syntax.h"
#include "files/game_build.h"
#include "files/game_identity.h"
#include "settings/net_view_settings.h"
#include "settings/setting_table.h"

namespace tavrik {

// What the main window shows of the five: check-box values (0 unticked, 1 ticked) and texts.
struct CommonSettings {
    int fastSwitch = 0;          // Check1, Setting::FastSwitch
    int centerId = 0;            // Check2, Setting::CenterId
    int leftHand = 0;            // Check3, Setting::LeftHand or Setting::RightHand
    std::u16string sensitivity;  // Text1, Setting::Sensitivity
    std::u16string name;         // Text2, Setting::Name
};

// The last command the console ran for one setting, as raw bytes.
struct LastCommand {
    bool set = false;
    std::string value;        // the text the console sets the setting to
    std::string command;      // the command from its first token to the end of its last
    bool closed = true;       // false when the line ended the value's quote
    std::uint64_t order = 0;  // when it ran, among all commands of the settings
};

console::Engine EngineOf(GameBuild build);

// The files as the main window read them: what each setting ends with, the commands the texts
// came from (so that a text the player leaves alone goes back into the file as it was), and
// what the window shows.
struct ConfigRead {
    CommonSettings settings;
    std::optional<std::string> sensitivityLine;  // the command that gave the text, closed
    std::optional<std::string> nameLine;         // likewise for the name
    bool nameInUtf8 = false;                     // the name was UTF-8, not GBK
    ViewCvarValues viewCvars;                    // the texts the view cvars end with
    bool gameReadsRightHand = false;             // the game's version reads cl_righthand alone
    GameBuild build = GameBuild::Unknown;
    std::array<LastCommand, kSettingCount> last;  // by Setting
};

// Applies the commands of one line (raw bytes without its LF) as the console runs them: names in
// any case, blanks anywhere, values quoted or not, several commands separated by ";", a comment
// after "//" (see files/console_syntax.h), a lone CR as read.build reads it. The last command of
// a setting decides it; a box is ticked when the number its cvar ends with is not 0. A text is
// decoded from UTF-8 for a name that is valid UTF-8 with non-ASCII bytes, from GBK otherwise.
void ParseConfigLine(std::string_view line, ConfigRead& read);

// The file that `exec name` runs, as the game takes it (a .cfg file inside the game's folders),
// or nothing. config.cfg itself is not followed again.
std::optional<std::u16string> FileRunByExec(std::string_view name);

// Reads the settings as the game runs its files at start: autoexec.cfg (when there is one) and
// the files it runs by exec, save the tool's own tavrik.cfg, then game folder + "/config.cfg"
// and the files it runs (userconfig.cfg), each where it runs, one level deep, as the game reads
// them: numbers and a lone CR as its build does, the hand as its version does. Throws FileError
// when config.cfg or a file that stands there cannot be read.
ConfigRead ReadConfig(const std::u16string& gameFolder, const GameIdentity& game = {});

// Rewrites the settings. config.cfg loses the commands of the five common settings and of the
// view cvars in changedCvars (a line left empty goes), every other byte kept; then the changed
// view cvars' lines and the five lines follow (with cl_righthand after setinfo lefthand when a
// file sets it or the game reads it), in the file's own line end when all its lines agree, CR LF
// otherwise. Each line is the chosen value in the tool's form (`hud_fastswitch "1"`) where the
// player changed the setting, else the last command the game runs for it, as it stands, closed;
// with none, a box is written as it stands and an empty text not at all. A changed name is
// encoded as the build read.build reads it (NameEncoding, files/game_build.h), or for an unknown
// build as the one read was. A changed setting whose last command stands in another file
// (userconfig.cfg, autoexec.cfg) has that command rewritten there in place, every other byte kept.
// Throws UnencodableText before touching anything when a changed text holds a character its
// encoding cannot represent, or a name the console cannot hold (a quote, a line end, a last byte
// 0x5C); FileError when a file cannot be read, made writable or replaced.
void RewriteConfig(const std::u16string& gameFolder, const ConfigRead& read,
                   const CommonSettings& chosen, const ViewCvarValues& changedCvars = {});

}  // namespace tavrik
