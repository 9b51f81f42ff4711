#pragma once
// What a save keeps of the action list it writes over: the entries the menu shows that the tool
// does not write, read token by token as the menu reads the list, a block at a time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

// The entries of an existing list that a save keeps, as their bytes and in their order: every
// entry the menu shows but the tool does not write (+voicerecord, autobuy, the player's own),
// read token by token as the menu reads them, so an entry may stand on two lines and two may
// share one; the player's title lines ("blank" entries) with the entries under them, when one of
// those is kept; comments. The tool's own title lines and entries are left out.
std::vector<std::string> CarriedActionEntries(std::string_view existing);

// The same for the list file at path, read a block at a time: each kept entry handed on as
// pieces of its bytes, then its end. Throws FileError when the file cannot be read (running out
// of memory among the reasons).
using EntryPiece = std::function<void(std::string_view)>;
using EntryEnd = std::function<void()>;
void CarryEntries(const std::u16string& path, const EntryPiece& piece, const EntryEnd& end);

}  // namespace tavrik
