#pragma once
// Form3, the script editor: the seven one-key buy slots and the four toggles, saved as the
// game's tavrik.cfg, autoexec.cfg and gfx/shell/kb_act.lst.

#include <QDialog>
#include <array>
#include <string>

#include "files/game_identity.h"
#include "scripts/buy_catalogue.h"
#include "scripts/script_choices.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavrik::ui {

class MessageBoxes;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // Form_Load: fills the lists with what the game's version sells, loads the slots from the
    // game folder's script file and shows them. Open it with exec(); it closes with accept()
    // only after a save of all three files, written for the game given.
    Form3(const std::u16string& gameFolder, const GameIdentity& game, MessageBoxes& messages,
          QWidget* parent);
    // The same for the game the game folder holds.
    Form3(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent);

    // What the editor shows, as a save would write it.
    ScriptChoices Choices() const;

private:
    void CreateControls();
    void SetTabOrder();
    void FillBuyLists();
    void ShowSlots(const SlotTable& slots);
    // The toggles as the script file left them; all ticked when there is none.
    void ShowToggles(const ScriptChoices& choices);
    void UpdateSlotRows();
    void Check1_Change(int row);
    void Command1_Click();

    // Combo1(row) to Combo5(row): primary, secondary, armour, grenades, equipment.
    std::array<QComboBox*, kBuyCategoryCount> RowLists(int row) const;

    // The frame of the slot grid; its designer name is "Form3", like the window's.
    QGroupBox* Form3Frame;
    QLabel* Label6;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    std::array<QCheckBox*, kSlotRows> Check1;
    std::array<QComboBox*, kSlotRows> Combo1;
    std::array<QComboBox*, kSlotRows> Combo2;
    std::array<QComboBox*, kSlotRows> Combo3;
    std::array<QComboBox*, kSlotRows> Combo4;
    std::array<QComboBox*, kSlotRows> Combo5;
    QGroupBox* Frame1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* Check4;
    QCheckBox* Check5;
    QGroupBox* Frame2;
    QLabel* Label7;
    QPushButton* Command1;
    QPushButton* Command2;

    std::u16string gameFolder_;
    GameIdentity game_;
    MessageBoxes& messages_;
};

}  // namespace tavrik::ui
