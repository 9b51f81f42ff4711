/*
 * Keeps the expected files as lists of lines and turns them into the exact bytes to compare with
 * what a save wrote. The lists carry no line ends; FileBytes adds them and encodes the whole text
 * once, while the autoexec text is already in its final form. The script and the action list
 * belong together: an action such as +kb1 or walk_t in the list works only because the script
 * defines an alias of that name, so a renamed alias must change in both.
 */
#pragma once
// The three files of a save of the default slots with all four toggles ticked, written out
// line by line as the game expects them. Shared by the core and the window tests.

#include <string>
#include <string_view>
#include <vector>

#include "files/gbk_text.h"

namespace tavrik::test {

// Lines joined by CR LF after each, in GBK: the bytes of a file.
inline std::string FileBytes(const std::vector<std::u16string_view>& lines) {
    std::u16string text;
    for (std::u16string_view line : lines) {
        text += line;
        // The last line gets its CR LF too, so an empty last entry adds a blank line: {u"a", u""}
        // becomes "a\r\n\r\n", while {u"a"} gives "a\r\n" and an empty list gives no bytes at all.
        text += u"\r\n";
    }
    // In GBK an ASCII character stays one byte and a Chinese one takes two, so the label 跳 蹲 is 5
    // bytes long. Comparing these bytes therefore checks the encoding as well as the text.
    return EncodeGbkStrict(text);
}

// The game runs a + alias when its key goes down and the - alias of the same name when it comes
// up. In +kb2, buy with 3 and 1 picks the MP5, buy with 6 its ammunition, and buyequip with 2, 4
// and 3 the armor with helmet, the grenade and the flashbang; the 1.6 list below names the same
// items in the same order. One xcancel sends slot10 four times, so mcancel sends it eight times.
// The fps alias switches by redefining itself: the first press runs fpson, which points fps at
// fpsoff for the next one.
inline const std::vector<std::u16string_view> kDefaultScriptFileLines = {
    u"// 1 0 3 0 0 0",
    u"// 1 1 0 2 5 0",
    u"// 1 6 0 2 5 0",
    u"// 1 7 0 2 5 0",
    u"// 1 8 0 2 5 0",
    u"// 1 9 0 2 5 0",
    u"// 1 11 0 2 5 0",
    u"alias mcancel \"xcancel; xcancel\"",
    u"alias xcancel \"slot10; wait; wait; slot10; wait; wait; slot10; slot10\"",
    u"alias +kb1 \"buy;menuselect 1;menuselect 3;buy;menuselect 7;mcancel;\"",
    u"alias -kb1 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb2 \"buy;menuselect 3;menuselect 1;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb2 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb3 \"buy;menuselect 4;menuselect 1;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb3 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb4 \"buy;menuselect 4;menuselect 2;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb4 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb5 \"buy;menuselect 4;menuselect 3;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb5 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb6 \"buy;menuselect 4;menuselect 4;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb6 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb7 \"buy;menuselect 4;menuselect 6;buy;menuselect 6;buyequip;menuselect "
    u"2;buyequip;menuselect 4;buyequip;menuselect 3;mcancel;\"",
    u"alias -kb7 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +cjump \"+jump;wait;+duck\"",
    u"alias -cjump \"-jump;wait;-duck\"",
    u"alias fps \"fpson\"",
    u"alias fpson \"cl_showfps 1; alias fps fpsoff\"",
    u"alias fpsoff \"cl_showfps 0; alias fps fpson\"",
    u"alias walk_t \"walk_on\"",
    u"alias walk_on \"alias walk_t walk_off; +speed; developer 1; echo Walking enabled; developer "
    u"0\"",
    u"alias walk_off \"alias walk_t walk_on; -speed; developer 1; echo Running enabled; developer "
    u"0\"",
    u"alias cross \"adjust_crosshair\"",
    u"",
};

// The same save in a folder whose liblist.gam says 1.6: only the buy aliases differ, each item
// bought by its own command.
inline const std::vector<std::u16string_view> kCs16DefaultScriptFileLines = {
    u"// 1 0 3 0 0 0",
    u"// 1 1 0 2 5 0",
    u"// 1 6 0 2 5 0",
    u"// 1 7 0 2 5 0",
    u"// 1 8 0 2 5 0",
    u"// 1 9 0 2 5 0",
    u"// 1 11 0 2 5 0",
    u"alias mcancel \"xcancel; xcancel\"",
    u"alias xcancel \"slot10; wait; wait; slot10; wait; wait; slot10; slot10\"",
    u"alias +kb1 \"deagle;secammo;mcancel;\"",
    u"alias -kb1 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb2 \"mp5;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb2 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb3 \"ak47;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb3 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb4 \"sg552;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb4 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb5 \"m4a1;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb5 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb6 \"aug;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb6 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +kb7 \"awp;primammo;vesthelm;hegren;flash;mcancel;\"",
    u"alias -kb7 \"mcancel;slot10; wait; wait; slot10;\"",
    u"alias +cjump \"+jump;wait;+duck\"",
    u"alias -cjump \"-jump;wait;-duck\"",
    u"alias fps \"fpson\"",
    u"alias fpson \"cl_showfps 1; alias fps fpsoff\"",
    u"alias fpsoff \"cl_showfps 0; alias fps fpson\"",
    u"alias walk_t \"walk_on\"",
    u"alias walk_on \"alias walk_t walk_off; +speed; developer 1; echo Walking enabled; developer "
    u"0\"",
    u"alias walk_off \"alias walk_t walk_on; -speed; developer 1; echo Running enabled; developer "
    u"0\"",
    u"alias cross \"adjust_crosshair\"",
    u"",
};

// Each line pairs a command with the label the game shows for it in its key settings; the "blank"
// lines make headings and rules. Only the + name of a pair is listed, since the game derives the -
// name itself on release. The names fps, walk_t and cross have no + because one press does their
// whole work. The gaps between the two columns differ from line to line and the star rows of the
// last heading are shorter; both are part of the expected bytes, so aligning them would change the
// result. The empty entry before +klook is a blank line within the file.
inline const std::vector<std::u16string_view> kDefaultActionListLines = {
    u"\"blank\"              \"*****************************\"",
    u"\"blank\"              \"一键买枪键位设置\"",
    u"\"blank\"              \"*****************************\"",
    u"\"+kb1\"             \"Night Hawk\"",
    u"\"+kb2\"             \"SMG(MP5)+护甲+头盔+1雷1闪\"",
    u"\"+kb3\"             \"CV-47(AK47)+护甲+头盔+1雷1闪\"",
    u"\"+kb4\"             \"Krieg 552+护甲+头盔+1雷1闪\"",
    u"\"+kb5\"             \"M4A1+护甲+头盔+1雷1闪\"",
    u"\"+kb6\"             \"Bullpup+护甲+头盔+1雷1闪\"",
    u"\"+kb7\"             \"Magnum(AWP)+护甲+头盔+1雷1闪\"",
    u"\"blank\"              \"*****************************\"",
    u"\"blank\"              \"其他键位设置\"",
    u"\"blank\"              \"*****************************\"",
    u"\"+cjump\"             \"跳 蹲\"",
    u"\"fps\"             \"查看 FPS\"",
    u"\"walk_t\"             \"切换走或跑\"",
    u"\"cross\"             \"改变准星颜色\"",
    u"\"blank\"              \"**************************\"",
    u"\"blank\"              \"标准的CS命令\"",
    u"\"blank\"              \"**************************\"",
    u"\"buy\"                    \"Buy Menu\"",
    u"\"buyammo1\"                   \"Buy Primary Ammo (Optional)\"",
    u"\"buyammo2\"               \"Buy Secondary Ammo (Optional)\"",
    u"\"buyequip\"               \"Buy Equipment Menu (Optional)\"",
    u"\"chooseteam\"                 \"Select Team\"",
    u"\"radio1\"             \"Standard Radio Messages\"",
    u"\"radio2\"             \"Group Radio Messages\"",
    u"\"radio3\"             \"Report Radio Messages\"",
    u"\"nightvision\"                \"Turn nightvision on/off\"",
    u"\"+attack\"                \"Fire\"",
    u"\"+attack2\"               \"Weapon Special Function\"",
    u"\"+reload\"                \"Reload weapon\"",
    u"\"drop\"                   \"Drop Current Weapon\"",
    u"\"invprev\"                \"Previous weapon (Optional)\"",
    u"\"invnext\"                \"Next weapon (Optional)\"",
    u"\"lastinv\"                \"Last used weapon (Optional)\"",
    u"\"+use\"                   \"Use item (buttons, scientists, ...)\"",
    u"\"impulse 100\"                \"Flashlight\"",
    u"\"impulse 201\"                \"Spray logo\"",
    u"\"+forward\"               \"Move forward\"",
    u"\"+back\"                  \"Move back\"",
    u"\"+left\"                  \"Turn left\"",
    u"\"+right\"             \"Turn right\"",
    u"\"+moveleft\"              \"Move left (strafe)\"",
    u"\"+moveright\"             \"Move right (strafe)\"",
    u"\"+speed\"                     \"Walk\"",
    u"\"+jump\"                  \"Jump\"",
    u"\"+duck\"                  \"Duck\"",
    u"\"+moveup\"                \"Swim up\"",
    u"\"+movedown\"              \"Swim down\"",
    u"\"+lookup\"                \"Look up\"",
    u"\"+lookdown\"              \"Look down\"",
    u"\"centerview\"             \"Reset view\"",
    u"\"+strafe\"                \"Strafe modifier\"",
    u"\"+mlook\"             \"Mouse look\"",
    u"",
    u"\"+klook\"             \"Keyboard look\"",
    u"\"slot10\"             \"Menu Item 0\"",
    u"\"slot1\"              \"Menu Item 1\"",
    u"\"slot2\"                  \"Menu Item 2\"",
    u"\"slot3\"              \"Menu Item 3\"",
    u"\"slot4\"              \"Menu Item 4\"",
    u"\"slot5\"                  \"Menu Item 5\"",
    u"\"slot6\"                  \"Menu Item 6\"",
    u"\"slot7\"                  \"Menu Item 7\"",
    u"\"slot8\"                  \"Menu Item 8\"",
    u"\"slot9\"                  \"Menu Item 9\"",
    u"\"+showscores\"                \"Display multiplayer scores\"",
    u"\"showbriefing\"               \"Recap Mission Briefing(Optional)\"",
    u"\"messagemode\"                \"Chat message\"",
    u"\"messagemode2\"               \"Team Chat message\"",
    u"\"snapshot\"               \"Take screen shot\"",
    u"\"save quick\"             \"Quick save\"",
    u"\"load quick\"             \"Quick load\"",
    u"\"quit\"                   \"Quit game\"",
    u"",
};

// Encodes the list for the older buy menus, not the 1.6 one; a test of a 1.6 folder has to pass
// kCs16DefaultScriptFileLines to FileBytes itself.
inline std::string DefaultScriptFileBytes() {
    return FileBytes(kDefaultScriptFileLines);
}
// Serves for both script variants, because the action names are the same in the two and only what
// the +kb aliases run differs.
inline std::string DefaultActionListBytes() {
    return FileBytes(kDefaultActionListLines);
}
// Pure ASCII, the same in GBK, so it needs no encoding and can be a compile-time constant. Its CR
// LF is written out because it does not go through FileBytes: 15 characters and the line end make
// 17 bytes.
inline constexpr std::string_view kAutoexecBytes = "exec tavrik.cfg\r\n";

}  // namespace tavrik::test
