#include "key_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "controls.h"
#include "message_boxes.h"
#include "message_texts.h"
#include "twips.h"
#include "window_setup.h"

namespace tavrik::ui {
namespace {

// Row i lies 360 twips lower than row i - 1; the buttons lie below the last row.
constexpr int kFirstRowTop = 120;
constexpr int kRowStep = 360;
constexpr int kWidth = 4575;

constexpr int RowTop(int row) {
    return kFirstRowTop + kRowStep * row;
}

// The caption beside its list, its text level with the list's.
constexpr TwipsRect CaptionPlace(int row) {
    return {120, RowTop(row) + 30, 2160, 255};
}
constexpr TwipsRect ListPlace(int row) {
    return {2400, RowTop(row), 2055, 300};
}
// Below the rows, and below one row's height when there is none.
constexpr int ButtonsTop(int rows) {
    return RowTop(std::max(rows, 1)) + 120;
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Key names as the engine compares them: in any case.
bool SameKey(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// The key's place among the bindable keys, 1 for the first (0 is "不变"); 0 for another key.
int IndexOfKey(std::string_view key) {
    const auto keys = BindableKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (SameKey(keys[i], key))
            return static_cast<int>(i) + 1;
    return 0;
}

// A key as the window shows it: in the list's spelling when the list offers it, else as the
// file spells it.
QString ShownKey(const std::string& key) {
    const int index = IndexOfKey(key);
    return index > 0 ? Latin1(BindableKeys()[index - 1]) : Latin1(key);
}

}  // namespace

KeyWindow::KeyWindow(std::vector<KeyRow> rows, KeyBinds binds, const std::vector<KeyChange>& chosen,
                     MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)), binds_(std::move(binds)), messages_(messages) {
    const int count = static_cast<int>(rows_.size());
    SetUpWindow(*this, {"Form5", QStringLiteral("设置按键"), WindowFrame::FixedDialog, kWidth,
                        ButtonsTop(count) + 375 + 120, FirstPlace::OwnerCentre});
    CreateControls(chosen);

    std::vector<QWidget*> order(lists_.begin(), lists_.end());
    order.insert(order.end(), {ok_, cancel_});
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    order.front()->setFocus();
}

void KeyWindow::CreateControls(const std::vector<KeyChange>& chosen) {
    const int count = static_cast<int>(rows_.size());
    for (int row = 0; row < count; ++row) {
        QLabel* caption = MakeControl<QLabel>(this, QStringLiteral("Label1(%1)").arg(row),
                                              CaptionPlace(row), rows_[row].caption);
        auto* list =
            MakeControl<QComboBox>(this, QStringLiteral("Combo1(%1)").arg(row), ListPlace(row));
        // Read by its row's caption as it stands, the weapon's name with its blanks.
        caption->setBuddy(list);
        list->setAccessibleName(rows_[row].caption);
        list->addItem(QString());
        for (std::string_view key : BindableKeys())
            list->addItem(Latin1(key));
        list->setMaxVisibleItems(16);
        captions_.push_back(caption);
        lists_.push_back(list);
    }
    if (count == 0)
        nothing_ = MakeControl<QLabel>(this, "Label2", CaptionPlace(0),
                                       QStringLiteral("没有启用的设置或脚本。"));

    // The keys chosen before, each in its row; with the game's binds, what the rows left alone
    // end with.
    for (int row = 0; row < count; ++row) {
        int index = 0;
        for (const KeyChange& change : chosen)
            if (change.command == rows_[row].command)
                index = IndexOfKey(change.key);
        lists_[row]->setCurrentIndex(index);
        shownIndex_.push_back(index);
    }
    ShowUnchangedKeys();
    for (int row = 0; row < count; ++row)
        connect(lists_[row], &QComboBox::currentIndexChanged, this,
                [this, row](int index) { OnKeyChosen(row, index); });

    const int buttonsTop = ButtonsTop(count);
    ok_ =
        MakeCommandButton(this, "Command1", {960, buttonsTop, 1095, 375}, QStringLiteral("确  定"));
    cancel_ = MakeCommandButton(this, "Command2", {2520, buttonsTop, 1095, 375},
                                QStringLiteral("取  消"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> KeyWindow::ChosenKey(int row) const {
    const int index = lists_[row]->currentIndex();
    if (index <= 0)
        return std::nullopt;
    return std::string(BindableKeys()[index - 1]);
}

std::optional<int> KeyWindow::HolderOf(const std::string& key, int row) const {
    const int count = static_cast<int>(rows_.size());
    for (int other = 0; other < count; ++other) {
        const auto otherKey = ChosenKey(other);
        if (other != row && otherKey && SameKey(*otherKey, key))
            return other;
    }
    const auto command = binds_.CommandOf(key);
    if (!command)
        return std::nullopt;
    for (int other = 0; other < count; ++other)
        if (other != row && !ChosenKey(other) && rows_[other].command == *command)
            return other;
    return std::nullopt;
}

std::optional<std::string> KeyWindow::UnchangedKey(int row) const {
    const std::vector<std::string> keys = binds_.KeysOf(rows_[row].command);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        bool taken = false;
        for (int other = 0; other < static_cast<int>(lists_.size()); ++other) {
            const auto chosen = ChosenKey(other);
            taken = taken || (other != row && chosen && SameKey(*chosen, *key));
        }
        if (!taken)
            return *key;
    }
    return std::nullopt;
}

void KeyWindow::ShowUnchangedKeys() {
    for (size_t row = 0; row < lists_.size(); ++row) {
        const auto key = UnchangedKey(static_cast<int>(row));
        lists_[row]->setItemText(
            0, QStringLiteral("不变 (%1)").arg(key ? ShownKey(*key) : QStringLiteral("无")));
    }
}

void KeyWindow::SetIndex(int row, int index) {
    settingIndex_ = true;
    lists_[row]->setCurrentIndex(index);
    settingIndex_ = false;
    shownIndex_[row] = index;
}

void KeyWindow::OnKeyChosen(int row, int index) {
    if (settingIndex_)
        return;
    if (index > 0) {
        const std::string key(BindableKeys()[index - 1]);
        const QString shown = Latin1(key);
        const QString caption = rows_[row].caption;
        if (const auto holder = HolderOf(key, row)) {
            // One key runs one command: the row that holds it gives it up, to "不变" when it had
            // chosen it, and a row left alone ends with its other keys, if any.
            if (!messages_.AskYesNo(this, KeyInUseText(shown, rows_[*holder].caption, caption))) {
                SetIndex(row, shownIndex_[row]);
                return;
            }
            if (ChosenKey(*holder))
                SetIndex(*holder, 0);
        } else if (const auto command = binds_.CommandOf(key);
                   command && std::none_of(rows_.begin(), rows_.end(), [&](const KeyRow& r) {
                       return r.command == *command;
                   })) {
            // A command of the game's, or of a row the editor does not show. A key that runs
            // a row's command is this row's own, or one that row has given up for another key
            // (its change unbinds it): nothing to ask.
            if (!messages_.AskYesNo(
                    this, KeyInUseText(shown, QString::fromStdString(*command), caption))) {
                SetIndex(row, shownIndex_[row]);
                return;
            }
        }
    }
    shownIndex_[row] = index;
    ShowUnchangedKeys();
}

std::vector<KeyChange> KeyWindow::Changes() const {
    std::vector<KeyChange> changes;
    for (size_t row = 0; row < rows_.size(); ++row)
        if (const auto key = ChosenKey(static_cast<int>(row)))
            changes.push_back({rows_[row].command, *key});
    return changes;
}

}  // namespace tavrik::ui
