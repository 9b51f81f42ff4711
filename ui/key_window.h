#pragma once
// Form5, the key window of the script editor: a drop-down of keys for each of the tool's commands
// the editor shows in use (its active buy slots and its ticked toggles), the first item keeping
// the key the game binds to it now. It writes nothing; the editor writes what it chose.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "settings/key_binds.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrik::ui {

class MessageBoxes;

// One row: its caption ("设置2 SMG(MP5)", "蹲跳") and the command its key runs ("+kb2", "+cjump").
struct KeyRow {
    QString caption;
    std::string command;
};

class KeyWindow : public QDialog {
    Q_OBJECT
public:
    // The rows in the editor's order, the binds the game ends with now, and the keys chosen at an
    // earlier opening (a change for a command of no row is left out), shown chosen again.
    KeyWindow(std::vector<KeyRow> rows, KeyBinds binds, const std::vector<KeyChange>& chosen,
              MessageBoxes& messages, QWidget* parent);

    // The rows not left on "不变", in row order. Meaningful after "确  定" (accepted).
    std::vector<KeyChange> Changes() const;

private:
    void CreateControls(const std::vector<KeyChange>& chosen);
    void OnKeyChosen(int row, int index);
    // The key a row's list has chosen; nothing on "不变".
    std::optional<std::string> ChosenKey(int row) const;
    // The other row that holds the key after the choices so far: one that chose it, or one left
    // on "不变" whose command the game binds to it. Nothing when no row does.
    std::optional<int> HolderOf(const std::string& key, int row) const;
    // The key a row left on "不变" ends with: the last of its command's keys that no other row
    // has chosen (a bind of that key to the other row's command replaces it).
    std::optional<std::string> UnchangedKey(int row) const;
    void ShowUnchangedKeys();
    void SetIndex(int row, int index);

    std::vector<KeyRow> rows_;
    KeyBinds binds_;
    MessageBoxes& messages_;
    std::vector<QLabel*> captions_;
    std::vector<QComboBox*> lists_;
    std::vector<int> shownIndex_;  // what each list showed before the player's last choice
    QLabel* nothing_ = nullptr;    // with no row
    QPushButton* ok_;
    QPushButton* cancel_;
    bool settingIndex_ = false;
};

}  // namespace tavrik::ui
