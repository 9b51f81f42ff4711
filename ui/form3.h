#pragma once
// Form3, the script editor: the seven one-key buy slots and the four toggles, saved as the
// game's tavrik.cfg, autoexec.cfg and gfx/shell/kb_act.lst.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "files/game_identity.h"
#include "scripts/buy_catalogue.h"
#include "scripts/script_choices.h"
#include "settings/key_binds.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavrik::ui {

class MessageBoxes;
struct KeyRow;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // Fills the lists with what the game's version sells, loads the slots from the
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
    void OnSlotEnabledChanged(int row);
    void OnSaveClicked();
    // The key window's rows: the active slots and the ticked toggles, as the editor shows them.
    std::vector<KeyRow> KeyRows() const;
    void OnKeysClicked();
    // The keys chosen for the rows still shown, written where the game keeps its binds; false
    // when the player chose to wait for the game or the write failed and was reported.
    bool WriteKeyBinds();

    // The five lists of a row, in their columns: primary, secondary, armour, grenades, equipment.
    std::array<QComboBox*, kBuyCategoryCount> RowLists(int row) const;

    // The frame of the slot grid; its objectName is "Form3", like the window's.
    QGroupBox* buyFrame_;
    QLabel* keyHeading_;
    QLabel* primaryHeading_;
    QLabel* secondaryHeading_;
    QLabel* armourHeading_;
    QLabel* grenadesHeading_;
    QLabel* equipmentHeading_;
    std::array<QCheckBox*, kSlotRows> slotEnabled_;
    std::array<QComboBox*, kSlotRows> primary_;
    std::array<QComboBox*, kSlotRows> secondary_;
    std::array<QComboBox*, kSlotRows> armour_;
    std::array<QComboBox*, kSlotRows> grenades_;
    std::array<QComboBox*, kSlotRows> equipment_;
    QGroupBox* togglesFrame_;
    QCheckBox* duckJump_;
    QCheckBox* fps_;
    QCheckBox* walkRun_;
    QCheckBox* crosshair_;
    QGroupBox* noteFrame_;
    QLabel* note_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* keys_;

    std::u16string gameFolder_;
    GameIdentity game_;
    MessageBoxes& messages_;
    // What the key window chose last, written by "确  定".
    std::vector<KeyChange> keyChanges_;
};

}  // namespace tavrik::ui
