#pragma once
// What a save keeps of the action list it writes over: the entries the menu shows that the tool
// does not write, read token by token as the menu reads the list, a block at a time; and what
// the list says of the tool's own entries, the labels it gives them and their encoding.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/game_build.h"

namespace tavrik {

// What a list says of its labels, besides the entries a save keeps.
struct ListLabels {
    // The label of the first entry of each standard command (IsStandardCommand) that has one, as
    // bytes without their quotes, by the command as the list spells it: a Steam list's token
    // ("#Valve_Move_Forward"), the player's own words. None longer than kLongestKeptLabel, none
    // that holds a quote.
    std::vector<std::pair<std::string, std::string>> toolLabels;
    bool nonAscii = false;  // some label of the list holds a byte beyond ASCII
    bool allUtf8 = true;    // every label of the list is strict UTF-8

    // The label the list gives the command, compared without case; nothing when it gives none.
    std::optional<std::string_view> LabelOf(std::string_view command) const;
    // The encoding of the list's non-ASCII labels: UTF-8 when every label is UTF-8, GBK when one
    // is not; nothing when they are all ASCII.
    std::optional<TextEncoding> Encoding() const;
};
inline constexpr size_t kLongestKeptLabel = 1024;

// The entries of an existing list that a save keeps, as their bytes (without their line ends)
// and in their order: every entry the menu shows but the tool does not write (+voicerecord,
// autobuy, the player's own), read token by token as the menu reads them, so an entry may stand
// on two lines and two may share one; the player's title lines ("blank" entries) with the
// entries under them, when one of those is kept; comments. The tool's own title lines and
// entries are left out.
std::vector<std::string> CarriedActionEntries(std::string_view existing);

// The same, each kept entry handed on as pieces of its bytes, then its end with the line end it
// has in the list: the first that follows it, or, for one that shares its line with the next
// entry or ends the list, the last line end before it (CR LF when there is none). For the text
// of a list, and for the list file at path, read a block at a time; both give what the list says
// of its labels. The file's throws FileError when it cannot be read (running out of memory among
// the reasons).
using EntryPiece = std::function<void(std::string_view)>;
using EntryEnd = std::function<void(std::string_view lineEnd)>;
ListLabels CarryEntries(std::string_view existing, const EntryPiece& piece, const EntryEnd& end);
ListLabels CarryEntries(const std::u16string& path, const EntryPiece& piece, const EntryEnd& end);

}  // namespace tavrik
