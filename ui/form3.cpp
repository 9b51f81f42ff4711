#include "form3.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "controls.h"
#include "failure_report.h"
#include "files/file_error.h"
#include "key_window.h"
#include "launch/launcher.h"
#include "message_boxes.h"
#include "message_texts.h"
#include "qt_text.h"
#include "scripts/save_scripts.h"
#include "scripts/slot_table.h"
#include "scripts/toggles.h"
#include "start_game.h"
#include "twips.h"
#include "window_setup.h"

namespace tavrik::ui {
namespace {

// Row r of the slot grid lies this much lower than row 0, in twips.
constexpr int kRowStep = 360;

// The rectangle is taken by value, so the caller's row 0 place stays as it is. A top of 480
// becomes 480 + 2 * 360 = 1200 in row 2.
TwipsRect InRow(TwipsRect row0, int row) {
    row0.top += kRowStep * row;
    return row0;
}

// The state of a row's box as the slot table stores it: 0 unticked, 1 ticked, 2 greyed.
std::int16_t BoxValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
    }
    return 0;
}

// The tooltip of a list item that not both teams may buy.
QString TeamTip(BuyTeam team) {
    switch (team) {
        case BuyTeam::CounterTerrorists:
            return QStringLiteral("仅限警察");
        case BuyTeam::Terrorists:
            return QStringLiteral("仅限匪徒");
        case BuyTeam::KitForCounterTerrorists:
            return QStringLiteral("拆弹器仅限警察");
        case BuyTeam::Both:
            break;
    }
    // An item for both teams ends here with an empty text, which FillBuyLists takes to mean that
    // no tip is to be set.
    return {};
}

// Reverses BoxValue for 0, 1 and 2. Any other number shows as unticked, so a 7 would be read back
// as 0.
Qt::CheckState BoxState(int value) {
    if (value == 1)
        return Qt::Checked;
    if (value == 2)
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

}  // namespace

// For a caller without a GameIdentity at hand: it is worked out from the folder, and the other
// constructor does the rest.
Form3::Form3(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent)
    : Form3(gameFolder, IdentifyGame(gameFolder), messages, parent) {}

Form3::Form3(const std::u16string& gameFolder, const GameIdentity& game, MessageBoxes& messages,
             QWidget* parent)
    : QDialog(parent), gameFolder_(gameFolder), game_(game), messages_(messages) {
    SetUpWindow(*this, {"Form3", QStringLiteral("编辑脚本"), WindowFrame::FixedDialog, 8310, 5475,
                        FirstPlace::ScreenCentre});
    CreateControls();
    SetTabOrder();

    FillBuyLists();
    const ScriptChoices loaded = LoadScriptChoices(gameFolder_, game_);
    ShowSlots(loaded.slots);
    ShowToggles(loaded);
    // Setting the boxes ran it only for the boxes that changed; with every row unticked it has
    // not run at all, and the lists would stay enabled.
    UpdateSlotRows();
    slotEnabled_[0]->setFocus();
}

void Form3::CreateControls() {
    // Places in twips; the controls inside a frame are placed within the frame. The grid's frame
    // bears the window's own designer name.
    buyFrame_ =
        MakeControl<QGroupBox>(this, "Form3", {120, 120, 8055, 3135}, QStringLiteral("一键买枪:"));
    keyHeading_ =
        MakeControl<QLabel>(buyFrame_, "Label6", {120, 240, 615, 255}, QStringLiteral("快捷键"));
    primaryHeading_ =
        MakeControl<QLabel>(buyFrame_, "Label1", {1080, 240, 1215, 255}, QStringLiteral("主武器"));
    secondaryHeading_ =
        MakeControl<QLabel>(buyFrame_, "Label2", {2640, 240, 1215, 255}, QStringLiteral("副武器"));
    armourHeading_ =
        MakeControl<QLabel>(buyFrame_, "Label3", {3960, 240, 1215, 255}, QStringLiteral("盔  甲"));
    grenadesHeading_ =
        MakeControl<QLabel>(buyFrame_, "Label4", {5400, 240, 1215, 255}, QStringLiteral("手  雷"));
    equipmentHeading_ = MakeControl<QLabel>(buyFrame_, "Label5", {6720, 240, 1215, 255},
                                            QStringLiteral("辅助装备"));
    for (QLabel* label : {keyHeading_, primaryHeading_, secondaryHeading_, armourHeading_,
                          grenadesHeading_, equipmentHeading_})
        label->setAlignment(Qt::AlignCenter);

    QFont rowFont = font();
    rowFont.setBold(true);

    // Row 0's places; the lists are primary, secondary, armour, grenades and equipment.
    constexpr TwipsRect kSlotEnabledPlace{120, 480, 855, 255};
    constexpr std::array<TwipsRect, kBuyCategoryCount> kListPlaces = {{{1080, 480, 1455, 300},
                                                                       {2640, 480, 1335, 300},
                                                                       {4080, 480, 1215, 300},
                                                                       {5400, 480, 1215, 300},
                                                                       {6720, 480, 1215, 300}}};
    const std::array<std::array<QComboBox*, kSlotRows>*, kBuyCategoryCount> columns = {
        &primary_, &secondary_, &armour_, &grenades_, &equipment_};
    const std::array<const QLabel*, kBuyCategoryCount> columnHeadings = {
        primaryHeading_, secondaryHeading_, armourHeading_, grenadesHeading_, equipmentHeading_};
    for (int row = 0; row < kSlotRows; ++row) {
        slotEnabled_[row] = MakeControl<QCheckBox>(buyFrame_, QStringLiteral("Check1(%1)").arg(row),
                                                   InRow(kSlotEnabledPlace, row),
                                                   QStringLiteral("设置%1").arg(row + 1));
        slotEnabled_[row]->setFont(rowFont);
        connect(slotEnabled_[row], &QCheckBox::stateChanged, this,
                [this, row] { OnSlotEnabledChanged(row); });
        for (int column = 0; column < kBuyCategoryCount; ++column) {
            QComboBox* list = MakeControl<QComboBox>(
                buyFrame_, QStringLiteral("Combo%1(%2)").arg(column + 1).arg(row),
                InRow(kListPlaces[column], row));
            // Named by its row and its column, as the player finds it: "设置3 主武器".
            list->setAccessibleName(slotEnabled_[row]->text() + u' ' +
                                    SpokenCaption(columnHeadings[column]->text()));
            (*columns[column])[row] = list;
        }
    }

    togglesFrame_ =
        MakeControl<QGroupBox>(this, "Frame1", {120, 3360, 8055, 735}, QStringLiteral("其他脚本:"));
    duckJump_ = MakeControl<QCheckBox>(togglesFrame_, "Check2", {120, 360, 1095, 180},
                                       QStringLiteral("蹲跳脚本"));
    fps_ = MakeControl<QCheckBox>(togglesFrame_, "Check3", {1440, 360, 1695, 180},
                                  QStringLiteral("察看“FPS”值"));
    walkRun_ = MakeControl<QCheckBox>(togglesFrame_, "Check4", {3240, 360, 1335, 180},
                                      QStringLiteral("切换走或跑"));
    crosshair_ = MakeControl<QCheckBox>(togglesFrame_, "Check5", {4680, 360, 1455, 180},
                                        QStringLiteral("改变准星颜色"));
    for (QCheckBox* toggle : {duckJump_, fps_, walkRun_, crosshair_})
        toggle->setChecked(true);

    noteFrame_ =
        MakeControl<QGroupBox>(this, "Frame2", {120, 4200, 8055, 735}, QStringLiteral("说明:"));
    note_ = MakeControl<QLabel>(
        noteFrame_, "Label7", {240, 360, 7695, 255},
        QStringLiteral(
            "在游戏主界面必须先进入“config”选项为各个设置和“跳蹲”设置键位，才能使其生效。"));
    note_->setWordWrap(true);

    save_ = MakeCommandButton(this, "Command1", {1920, 5040, 1095, 375}, QStringLiteral("确  定"));
    cancel_ =
        MakeCommandButton(this, "Command2", {5040, 5040, 1095, 375}, QStringLiteral("取  消"));
    // On the buttons' row, right of "取  消", its right edge level with the frames'.
    keys_ =
        MakeCommandButton(this, "Command3", {6960, 5040, 1215, 375}, QStringLiteral("设置按键…"));
    connect(save_, &QPushButton::clicked, this, [this] { OnSaveClicked(); });
    connect(keys_, &QPushButton::clicked, this, [this] { OnKeysClicked(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void Form3::SetTabOrder() {
    std::vector<QWidget*> order(slotEnabled_.begin(), slotEnabled_.end());
    for (const auto* column : {&primary_, &secondary_, &armour_, &grenades_, &equipment_})
        order.insert(order.end(), column->begin(), column->end());
    order.insert(order.end(), {duckJump_, save_, cancel_, fps_, walkRun_, crosshair_, keys_});
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

std::array<QComboBox*, kBuyCategoryCount> Form3::RowLists(int row) const {
    return {primary_[row], secondary_[row], armour_[row], grenades_[row], equipment_[row]};
}

void Form3::FillBuyLists() {
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column) {
            QComboBox* list = lists[column - 1];
            for (const BuyListItem& item : BuyListItems(CategoryOfColumn(column), game_)) {
                list->addItem(ToQString(item.text));
                const QString tip = TeamTip(item.team);
                if (!tip.isEmpty())
                    list->setItemData(list->count() - 1, tip, Qt::ToolTipRole);
            }
        }
        for (QComboBox* list : lists) {
            list->setCurrentIndex(0);
            // The open list is as wide as its longest item ("Defender(Galil)"), which the
            // closed list, in its place, is not.
            QAbstractItemView* view = list->view();
            view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                                  view->verticalScrollBar()->sizeHint().width());
        }
    }
}

void Form3::ShowSlots(const SlotTable& slots) {
    for (int row = 0; row < kSlotRows; ++row)
        slotEnabled_[row]->setCheckState(BoxState(slots[row][kEnabledColumn]));
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            lists[column - 1]->setCurrentIndex(slots[row][column]);
    }
}

void Form3::ShowToggles(const ScriptChoices& choices) {
    duckJump_->setChecked(choices.duckJump);
    fps_->setChecked(choices.fps);
    walkRun_->setChecked(choices.walkRun);
    crosshair_->setChecked(choices.crosshair);
}

void Form3::UpdateSlotRows() {
    for (int row = 0; row < kSlotRows; ++row) {
        const bool enabled = slotEnabled_[row]->checkState() != Qt::Unchecked;
        for (QComboBox* list : RowLists(row))
            list->setEnabled(enabled);
    }
}

void Form3::OnSlotEnabledChanged(int row) {
    // A greyed box comes only from the script file; once left, the player's clicks move
    // between unticked and ticked.
    if (slotEnabled_[row]->checkState() != Qt::PartiallyChecked)
        slotEnabled_[row]->setTristate(false);
    UpdateSlotRows();
}

ScriptChoices Form3::Choices() const {
    ScriptChoices choices;
    for (int row = 0; row < kSlotRows; ++row) {
        choices.slots[row][kEnabledColumn] = BoxValue(slotEnabled_[row]);
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            choices.slots[row][column] =
                static_cast<std::int16_t>(lists[column - 1]->currentIndex());
    }
    choices.duckJump = duckJump_->checkState() == Qt::Checked;
    choices.fps = fps_->checkState() == Qt::Checked;
    choices.walkRun = walkRun_->checkState() == Qt::Checked;
    choices.crosshair = crosshair_->checkState() == Qt::Checked;
    return choices;
}

void Form3::OnSaveClicked() {
    // After a failure the editor stays open with the player's choices; the files before the
    // failed one stay written.
    if (!RunReportingFailure(messages_, this, [&] { SaveScripts(gameFolder_, Choices(), game_); }))
        return;
    if (!WriteKeyBinds())
        return;
    // The game never writes these files, but reads them only when it starts.
    if (GameRuns(gameFolder_))
        messages_.ShowError(this, MessageText(Message::ScriptsAtNextStart));
    accept();
}

std::vector<KeyRow> Form3::KeyRows() const {
    // The names the toggles' rows go by, in the order of kToggles.
    static const QString kToggleCaptions[] = {QStringLiteral("蹲跳"), QStringLiteral("FPS"),
                                              QStringLiteral("走/跑"), QStringLiteral("准星")};
    const ScriptChoices choices = Choices();
    std::vector<KeyRow> rows;
    for (int row = 0; row < kSlotRows; ++row) {
        if (!IsActiveSlot(choices.slots[row]))
            continue;
        QString caption = slotEnabled_[row]->text();
        if (primary_[row]->currentIndex() > 0)
            caption += u' ' + primary_[row]->currentText();
        rows.push_back({caption, SlotCommand(row)});
    }
    for (size_t i = 0; i < kToggles.size(); ++i)
        if (choices.*kToggles[i].chosen)
            rows.push_back({kToggleCaptions[i], ToQString(kToggles[i].command).toStdString()});
    return rows;
}

void Form3::OnKeysClicked() {
    KeyBinds binds;
    if (!RunReportingFailure(messages_, this, [&] { binds = ReadKeyBinds(gameFolder_, game_); }))
        return;
    KeyWindow window(KeyRows(), std::move(binds), keyChanges_, messages_, this);
    if (window.exec() == QDialog::Accepted)
        keyChanges_ = window.Changes();
}

bool Form3::WriteKeyBinds() {
    // A row the player has since switched off keeps the key it has.
    std::vector<KeyChange> changes;
    const std::vector<KeyRow> rows = KeyRows();
    for (const KeyChange& change : keyChanges_)
        if (std::any_of(rows.begin(), rows.end(),
                        [&](const KeyRow& row) { return row.command == change.command; }))
            changes.push_back(change);
    if (changes.empty())
        return true;
    // The game writes its binds into config.cfg when it quits.
    if (!GameClosed(gameFolder_, messages_, this))
        return false;
    return RunReportingFailure(messages_, this,
                               [&] { RewriteKeyBinds(gameFolder_, game_, changes); });
}

}  // namespace tavrik::ui
