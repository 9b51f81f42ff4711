#pragma once
// The keys the game binds to the tool's commands (a buy slot's "+kb1" … "+kb7", a toggle's
// command of scripts/toggles.h), read as the game runs its files at start, and the binds the key
// window chooses, written where the game keeps them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/console_syntax.h"
#include "files/game_identity.h"

namespace tavrik {

// The keys the key window offers, in the game's own names and in the window's order: F1–F12,
// KP_INS … KP_PGUP (the keypad's 0 to 9), INS, HOME, PGUP, DEL, END, PGDN, the letters and the
// digits as the game names them ("a" … "z", "0" … "9": a letter key is its small letter, which
// config.cfg holds and Xash3D alone takes), MWHEELUP, MWHEELDOWN, MOUSE3–MOUSE5.
std::span<const std::string_view> BindableKeys();

// The command a slot row's key runs: "+kb1" for row 0 … "+kb7" for row 6.
std::string SlotCommand(int row);

// One key as the game ends with it after its files have run.
struct BoundKey {
    std::string key;      // as the file spells it
    std::string command;  // what the key runs, as the console took it (quotes removed)
};

// The binds the game ends with after running autoexec.cfg and the files it runs (save tavrik.cfg),
// then config.cfg and the files it runs: bind, unbind and unbindall as the console runs them, the
// last deciding. Key names compare as the engine compares them: a named key in any case, a
// one-character name as the build reads it (GoldSrc takes a capital letter as the letter key,
// Xash3D as a key of its own that no key press gives).
struct KeyBinds {
    std::vector<BoundKey> keys;  // every bound key, in the order of the binds that set them
    console::Engine engine = console::Engine::GoldSrc;  // how key names compare

    // What the key runs, or nothing when the game leaves it unbound.
    std::optional<std::string> CommandOf(std::string_view key) const;
    // The keys that run exactly this command, in the order of their binds.
    std::vector<std::string> KeysOf(std::string_view command) const;
    // The key the key window shows as the command's: the last of KeysOf, or nothing.
    std::optional<std::string> KeyOf(std::string_view command) const;
};

// Throws FileError when config.cfg or a file that stands there cannot be read.
KeyBinds ReadKeyBinds(const std::u16string& gameFolder, const GameIdentity& game);

// One row of the key window the player changed.
struct KeyChange {
    std::string command;  // SlotCommand(row) or a toggle's command
    std::string key;      // the key chosen, a name of BindableKeys()
};

// Writes each change as `bind "<key>" "<command>"`: in place of the game's last word on that key
// (a bind or unbind of it in config.cfg or a file the game runs) when there is one, else at the end
// of config.cfg; and each key that ran the command before and was not chosen again becomes
// `unbind "<key>"`, in place, but only while it still runs that command. The files are read again
// as they are now; every other byte of them is kept, each replaced atomically, all found writable
// before the first is replaced. A key already running its command is no change; no change, no
// write. Throws std::invalid_argument, before reading anything, for a key that is no name of
// BindableKeys (in any case), a command empty or holding a quote or a line end, or one key
// chosen for two commands; FileError when a file cannot be read or replaced.
void RewriteKeyBinds(const std::u16string& gameFolder, const GameIdentity& game,
                     const std::vector<KeyChange>& changes);

}  // namespace tavrik
