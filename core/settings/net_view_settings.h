#pragma once
// The network and picture cvars of config.cfg that the main window offers as lists: the rates,
// the interpolation, the frame cap and the crosshair. Unlike the common settings they are the
// tool's only when the player changes them: a cvar left alone keeps its lines and bytes, one the
// player changed has every command of config.cfg that sets it taken out and its new line
// written at the end (and rewritten in place in a file that config.cfg runs).

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/console_syntax.h"

namespace tavrik {

enum class ViewCvar : size_t {
    Rate,            // "rate": bytes a second the server may send
    UpdateRate,      // "cl_updaterate": updates a second asked of the server
    CmdRate,         // "cl_cmdrate": commands a second sent to the server
    Interp,          // "ex_interp": seconds of interpolation
    FpsMax,          // "fps_max": the frame cap
    CrosshairColor,  // "cl_crosshair_color": "R G B"
    CrosshairSize,   // "cl_crosshair_size": "auto", "small", "medium" or "large"
};
inline constexpr size_t kViewCvarCount = 7;

// The cvar's name as the game writes it into config.cfg.
std::string_view ViewCvarName(ViewCvar cvar);

// One text per cvar, as raw bytes: what the console ends with after running config.cfg (nothing
// when no command sets it), or what the player chose (nothing for a cvar left alone).
class ViewCvarValues {
public:
    const std::optional<std::string>& operator[](ViewCvar cvar) const {
        return values_[static_cast<size_t>(cvar)];
    }
    std::optional<std::string>& operator[](ViewCvar cvar) {
        return values_[static_cast<size_t>(cvar)];
    }
    bool Empty() const;
    bool operator==(const ViewCvarValues&) const = default;

private:
    std::array<std::optional<std::string>, kViewCvarCount> values_;
};

// Reads the view cvars of config.cfg block by block, as the console runs its commands (see
// files/console_syntax.h): names in any case, values quoted or not, several commands to a line,
// the last one deciding. A file that config.cfg runs by exec is read where it runs.
class ViewCvarReader {
public:
    explicit ViewCvarReader(ViewCvarValues values = {}) : values_(std::move(values)) {}
    // Reads a block of whole lines of config.cfg; calls executed(file) for each file that an
    // exec command runs, at its place among the commands, which hands that file's lines to
    // ReadExecutedLine.
    void ReadBlock(std::string_view block,
                   const std::function<void(const std::u16string&)>& executed);
    // One line of a file that config.cfg runs; no exec is followed from there.
    void ReadExecutedLine(std::string_view line);

    const ViewCvarValues& values() const { return values_; }

private:
    void ReadLine(std::string_view line,
                  const std::function<void(const std::u16string&)>* executed);

    ViewCvarValues values_;
    // Kept from line to line, so that reading a line allocates nothing.
    std::vector<console::Command> commands_;
    std::vector<console::Token> tokens_;
    // The game writes the same exec line into every copy of its settings: the last name read
    // and the file it runs.
    std::string execName_;
    std::optional<std::u16string> execFile_;
};

// The block of whole lines with every command that sets a changed cvar taken out, the rest kept
// byte for byte (a line left empty goes with its line end).
std::string WithoutChangedCvars(std::string_view block, const ViewCvarValues& changes);

// The new bytes of a file that config.cfg runs, each command that sets a changed cvar to another
// text rewritten in place, every other byte kept; nothing when no command changes.
std::optional<std::string> ChangedCvarsInPlace(std::string_view bytes,
                                               const ViewCvarValues& changes);

// The lines of the changed cvars, in the game's form (`rate "25000"`), without line ends.
std::vector<std::string> ChangedCvarLines(const ViewCvarValues& changes);

}  // namespace tavrik
