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
    return {};
}

Qt::CheckState BoxState(int value) {
    if (value == 1)
        return Qt::Checked;
    if (value == 2)
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

}  // namespace

Form3::Form3(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent)
    : Form3(gameFolder, IdentifyGame(gameFolder), messages, parent) {}

Form3::Form3(const std::u16string& gameFolder, const GameIdentity& game, MessageBoxes& messages,
             QWidget* parent)
    : QDialog(parent), m_gameFolder(gameFolder), m_game(game), m_messages(messages) {
    SetUpWindow(*this, {"Form3", QStringLiteral("编辑脚本"), WindowFrame::FixedDialog, 8310, 5475,
                        FirstPlace::ScreenCentre});
    CreateControls();
    SetTabOrder();

    FillBuyLists();
    const ScriptChoices loaded = LoadScriptChoices(m_gameFolder, m_game.version);
    ShowSlots(loaded.slots);
    ShowToggles(loaded);
    // Setting the boxes ran it only for the boxes that changed; with every row unticked it has
    // not run at all, and the lists would stay enabled.
    UpdateSlotRows();
    m_slotEnabled[0]->setFocus();
}

void Form3::CreateControls() {
    // Places in twips; the controls inside a frame are placed within the frame. The grid's frame
    // bears the window's own designer name.
    m_buyFrame =
        MakeControl<QGroupBox>(this, "Form3", {120, 120, 8055, 3135}, QStringLiteral("一键买枪:"));
    m_keyHeading =
        MakeControl<QLabel>(m_buyFrame, "Label6", {120, 240, 615, 255}, QStringLiteral("快捷键"));
    m_primaryHeading =
        MakeControl<QLabel>(m_buyFrame, "Label1", {1080, 240, 1215, 255}, QStringLiteral("主武器"));
    m_secondaryHeading =
        MakeControl<QLabel>(m_buyFrame, "Label2", {2640, 240, 1215, 255}, QStringLiteral("副武器"));
    m_armourHeading =
        MakeControl<QLabel>(m_buyFrame, "Label3", {3960, 240, 1215, 255}, QStringLiteral("盔  甲"));
    m_grenadesHeading =
        MakeControl<QLabel>(m_buyFrame, "Label4", {5400, 240, 1215, 255}, QStringLiteral("手  雷"));
    m_equipmentHeading = MakeControl<QLabel>(m_buyFrame, "Label5", {6720, 240, 1215, 255},
                                             QStringLiteral("辅助装备"));
    for (QLabel* label : {m_keyHeading, m_primaryHeading, m_secondaryHeading, m_armourHeading,
                          m_grenadesHeading, m_equipmentHeading})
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
        &m_primary, &m_secondary, &m_armour, &m_grenades, &m_equipment};
    const std::array<const QLabel*, kBuyCategoryCount> columnHeadings = {
        m_primaryHeading, m_secondaryHeading, m_armourHeading, m_grenadesHeading,
        m_equipmentHeading};
    for (int row = 0; row < kSlotRows; ++row) {
        m_slotEnabled[row] = MakeControl<QCheckBox>(
            m_buyFrame, QStringLiteral("Check1(%1)").arg(row), InRow(kSlotEnabledPlace, row),
            QStringLiteral("设置%1").arg(row + 1));
        m_slotEnabled[row]->setFont(rowFont);
        connect(m_slotEnabled[row], &QCheckBox::stateChanged, this,
                [this, row] { onSlotEnabledChanged(row); });
        for (int column = 0; column < kBuyCategoryCount; ++column) {
            QComboBox* list = MakeControl<QComboBox>(
                m_buyFrame, QStringLiteral("Combo%1(%2)").arg(column + 1).arg(row),
                InRow(kListPlaces[column], row));
            // Named by its row and its column, as the player finds it: "设置3 主武器".
            list->setAccessibleName(m_slotEnabled[row]->text() + u' ' +
                                    SpokenCaption(columnHeadings[column]->text()));
            (*columns[column])[row] = list;
        }
    }

    m_togglesFrame =
        MakeControl<QGroupBox>(this, "Frame1", {120, 3360, 8055, 735}, QStringLiteral("其他脚本:"));
    m_duckJump = MakeControl<QCheckBox>(m_togglesFrame, "Check2", {120, 360, 1095, 180},
                                        QStringLiteral("蹲跳脚本"));
    m_fps = MakeControl<QCheckBox>(m_togglesFrame, "Check3", {1440, 360, 1695, 180},
                                   QStringLiteral("察看“FPS”值"));
    m_walkRun = MakeControl<QCheckBox>(m_togglesFrame, "Check4", {3240, 360, 1335, 180},
                                       QStringLiteral("切换走或跑"));
    m_crosshair = MakeControl<QCheckBox>(m_togglesFrame, "Check5", {4680, 360, 1455, 180},
                                         QStringLiteral("改变准星颜色"));
    for (QCheckBox* toggle : {m_duckJump, m_fps, m_walkRun, m_crosshair})
        toggle->setChecked(true);

    m_noteFrame =
        MakeControl<QGroupBox>(this, "Frame2", {120, 4200, 8055, 735}, QStringLiteral("说明:"));
    m_note = MakeControl<QLabel>(
        m_noteFrame, "Label7", {240, 360, 7695, 255},
        QStringLiteral(
            "在游戏主界面必须先进入“config”选项为各个设置和“跳蹲”设置键位，才能使其生效。"));
    m_note->setWordWrap(true);

    m_save = MakeCommandButton(this, "Command1", {1920, 5040, 1095, 375}, QStringLiteral("确  定"));
    m_cancel =
        MakeCommandButton(this, "Command2", {5040, 5040, 1095, 375}, QStringLiteral("取  消"));
    // On the buttons' row, right of "取  消", its right edge level with the frames'.
    keys_ =
        MakeCommandButton(this, "Command3", {6960, 5040, 1215, 375}, QStringLiteral("设置按键…"));
    connect(m_save, &QPushButton::clicked, this, [this] { onSaveClicked(); });
    connect(keys_, &QPushButton::clicked, this, [this] { OnKeysClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Form3::SetTabOrder() {
    std::vector<QWidget*> order(m_slotEnabled.begin(), m_slotEnabled.end());
    for (const auto* column : {&m_primary, &m_secondary, &m_armour, &m_grenades, &m_equipment})
        order.insert(order.end(), column->begin(), column->end());
    order.insert(order.end(), {m_duckJump, m_save, m_cancel, m_fps, m_walkRun, m_crosshair, keys_});
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

std::array<QComboBox*, kBuyCategoryCount> Form3::RowLists(int row) const {
    return {m_primary[row], m_secondary[row], m_armour[row], m_grenades[row], m_equipment[row]};
}

void Form3::FillBuyLists() {
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column) {
            const BuyCategory category = CategoryOfColumn(column);
            QComboBox* list = lists[column - 1];
            for (std::u16string_view text : DisplayTexts(category, m_game.version)) {
                list->addItem(ToQString(text));
                // 1.6 refuses a one-team item to the other team, with its own message.
                if (m_game.version == GameVersion::Cs16) {
                    const int index = list->count() - 1;
                    const QString tip = TeamTip(TeamOf(category, index));
                    if (!tip.isEmpty())
                        list->setItemData(index, tip, Qt::ToolTipRole);
                }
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
        m_slotEnabled[row]->setCheckState(BoxState(slots[row][kEnabledColumn]));
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            lists[column - 1]->setCurrentIndex(slots[row][column]);
    }
}

void Form3::ShowToggles(const ScriptChoices& choices) {
    m_duckJump->setChecked(choices.duckJump);
    m_fps->setChecked(choices.fps);
    m_walkRun->setChecked(choices.walkRun);
    m_crosshair->setChecked(choices.crosshair);
}

void Form3::UpdateSlotRows() {
    for (int row = 0; row < kSlotRows; ++row) {
        const bool enabled = m_slotEnabled[row]->checkState() != Qt::Unchecked;
        for (QComboBox* list : RowLists(row))
            list->setEnabled(enabled);
    }
}

void Form3::onSlotEnabledChanged(int row) {
    // A greyed box comes only from the script file; once left, the player's clicks move
    // between unticked and ticked.
    if (m_slotEnabled[row]->checkState() != Qt::PartiallyChecked)
        m_slotEnabled[row]->setTristate(false);
    UpdateSlotRows();
}

ScriptChoices Form3::Choices() const {
    ScriptChoices choices;
    for (int row = 0; row < kSlotRows; ++row) {
        choices.slots[row][kEnabledColumn] = BoxValue(m_slotEnabled[row]);
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            choices.slots[row][column] =
                static_cast<std::int16_t>(lists[column - 1]->currentIndex());
    }
    choices.duckJump = m_duckJump->checkState() == Qt::Checked;
    choices.fps = m_fps->checkState() == Qt::Checked;
    choices.walkRun = m_walkRun->checkState() == Qt::Checked;
    choices.crosshair = m_crosshair->checkState() == Qt::Checked;
    choices.version = m_game.version;
    return choices;
}

void Form3::onSaveClicked() {
    // After a failure the editor stays open with the player's choices; the files before the
    // failed one stay written.
    if (!RunReportingFailure(m_messages, this, [&] {
            SaveScripts(m_gameFolder, Choices(), ActionListEncoding(m_game.build));
        }))
        return;
    if (!WriteKeyBinds())
        return;
    // The game never writes these files, but reads them only when it starts.
    if (GameRuns(m_gameFolder))
        m_messages.ShowError(this, MessageText(Message::ScriptsAtNextStart));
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
        QString caption = m_slotEnabled[row]->text();
        if (m_primary[row]->currentIndex() > 0)
            caption += u' ' + m_primary[row]->currentText();
        rows.push_back({caption, SlotCommand(row)});
    }
    for (size_t i = 0; i < kToggles.size(); ++i)
        if (choices.*kToggles[i].chosen)
            rows.push_back({kToggleCaptions[i], ToQString(kToggles[i].command).toStdString()});
    return rows;
}

void Form3::OnKeysClicked() {
    KeyBinds binds;
    if (!RunReportingFailure(m_messages, this, [&] { binds = ReadKeyBinds(m_gameFolder, m_game); }))
        return;
    KeyWindow window(KeyRows(), std::move(binds), keyChanges_, m_messages, this);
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
    if (!GameClosed(m_gameFolder, m_messages, this))
        return false;
    return RunReportingFailure(m_messages, this,
                               [&] { RewriteKeyBinds(m_gameFolder, m_game, changes); });
}

}  // namespace tavrik::ui
