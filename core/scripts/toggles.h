#pragma once
// The editor's four toggles, in one table: the command a key is bound to, the aliases the script
// file defines for it, and its entry in the action list. The script file's writer, the editor's
// reading of it back and the action list all take them from here.

#include <array>
#include <string_view>

#include "scripts/script_choices.h"

namespace tavrik {

struct ScriptAlias {
    std::u16string_view name;
    std::u16string_view body;
};

struct Toggle {
    std::u16string_view command;  // what a key is bound to; defined exactly when the toggle is on
    bool ScriptChoices::*chosen;  // the editor's box
    std::array<ScriptAlias, 3> aliases;  // in the file's order; an empty name ends them
    std::u16string_view label;           // of its entry in kb_act.lst
};

inline constexpr std::array<Toggle, 4> kToggles{{
    {u"+cjump",
     &ScriptChoices::duckJump,
     {{{u"+cjump", u"+jump;wait;+duck"}, {u"-cjump", u"-jump;wait;-duck"}}},
     u"跳 蹲"},
    {u"fps",
     &ScriptChoices::fps,
     {{{u"fps", u"fpson"},
       {u"fpson", u"cl_showfps 1; alias fps fpsoff"},
       {u"fpsoff", u"cl_showfps 0; alias fps fpson"}}},
     u"查看 FPS"},
    {u"walk_t",
     &ScriptChoices::walkRun,
     {{{u"walk_t", u"walk_on"},
       {u"walk_on",
        u"alias walk_t walk_off; +speed; developer 1; echo Walking enabled; developer 0"},
       {u"walk_off",
        u"alias walk_t walk_on; -speed; developer 1; echo Running enabled; developer 0"}}},
     u"切换走或跑"},
    {u"cross", &ScriptChoices::crosshair, {{{u"cross", u"adjust_crosshair"}}}, u"改变准星颜色"},
}};

}  // namespace tavrik
