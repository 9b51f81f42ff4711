#pragma once
// Centres of the controls the program tests click, in pixels of the window's client area: the
// twips of the windows' layout tables / 15, frame offsets added.

namespace tavrik::test {

constexpr int kOkX = 56, kOkY = 276;               // Form1 Command1 "确 定"
constexpr int kCancelX = 144, kCancelY = 276;      // Form1 Command2 "取 消"
constexpr int kEditX = 232, kEditY = 276;          // Form1 Command4 "编辑脚本"
constexpr int kCentreIdX = 88, kCentreIdY = 54;    // Form1 Check2 "玩家ID显示在屏幕中央"
constexpr int kEditorOkX = 164, kEditorOkY = 348;  // Form3 Command1 "确  定"
constexpr int kEditorKeysX = 504, kEditorKeysY = 348;  // Form3 Command3 "设置按键…"
// Form5 Command1 "确  定" below the 11 rows of a folder without a script file.
constexpr int kKeyWindowOkX = 100, kKeyWindowOkY = 292;
constexpr int kChooseHlX = 56, kChooseY = 76;  // Form4 Command1 "HL.EXE"
constexpr int kChooseCstrikeX = 152;           // Form4 Command2 "CSTRIKE.EXE"

}  // namespace tavrik::test
