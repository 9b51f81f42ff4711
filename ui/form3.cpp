#include "form3.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <string_view>
#include <type_traits>
#include <vector>

#include "controls.h"
#include "file_error_text.h"
#include "files/file_error.h"
#include "message_boxes.h"
#include "scripts/save_scripts.h"
#include "scripts/slot_table.h"
#include "twips.h"
#include "window_look.h"

namespace tavrik::ui {
namespace {

constexpr int kClientWidth = 8310;
constexpr int kClientHeight = 5475;

struct Place {
    std::string_view name;
    TwipsRect rect;
};

// Places of the controls in twips, relative to their frame for the controls inside one.
constexpr Place kPlaces[] = {
    {"Form3", {120, 120, 8055, 3135}},     {"Label6", {120, 240, 615, 255}},
    {"Label1", {1080, 240, 1215, 255}},    {"Label2", {2640, 240, 1215, 255}},
    {"Label3", {3960, 240, 1215, 255}},    {"Label4", {5400, 240, 1215, 255}},
    {"Label5", {6720, 240, 1215, 255}},    {"Frame1", {120, 3360, 8055, 735}},
    {"Check2", {120, 360, 1095, 180}},     {"Check3", {1440, 360, 1695, 180}},
    {"Check4", {3240, 360, 1335, 180}},    {"Check5", {4680, 360, 1455, 180}},
    {"Frame2", {120, 4200, 8055, 735}},    {"Label7", {240, 360, 7695, 255}},
    {"Command1", {1920, 5040, 1095, 375}}, {"Command2", {5040, 5040, 1095, 375}},
};

// Row 0 of the slot grid; row i lies kRowStep lower per row.
constexpr Place kRowPlaces[] = {
    {"Check1", {120, 480, 855, 255}},   {"Combo1", {1080, 480, 1455, 300}},
    {"Combo2", {2640, 480, 1335, 300}}, {"Combo3", {4080, 480, 1215, 300}},
    {"Combo4", {5400, 480, 1215, 300}}, {"Combo5", {6720, 480, 1215, 300}},
};
constexpr int kRowStep = 360;

QString Name(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ArrayName(std::string_view name, int index) {
    return Name(name) + QStringLiteral("(%1)").arg(index);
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

Qt::CheckState BoxState(int value) {
    if (value == 1)
        return Qt::Checked;
    if (value == 2)
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

}  // namespace

Form3::Form3(const std::u16string& gameFolder, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), gameFolder_(gameFolder), messages_(messages) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("编辑脚本"));
    MakeFixedDialog(*this, kClientWidth, kClientHeight);
    SetProgramIcon(*this);
    CreateControls();
    PlaceControls();
    SetTabOrder();

    FillBuyLists();
    const ScriptChoices loaded = LoadScriptChoices(gameFolder_);
    ShowSlots(loaded.slots);
    ShowToggles(loaded);
    // Setting the boxes ran it only for the boxes that changed; with every row unticked it has
    // not run at all, and the lists would stay enabled.
    UpdateSlotRows();
    Check1[0]->setFocus();
}

void Form3::CreateControls() {
    Form3Frame = MakeControl<QGroupBox>(this, "Form3", QStringLiteral("一键买枪:"));
    Label6 = MakeControl<QLabel>(Form3Frame, "Label6", QStringLiteral("快捷键"));
    Label1 = MakeControl<QLabel>(Form3Frame, "Label1", QStringLiteral("主武器"));
    Label2 = MakeControl<QLabel>(Form3Frame, "Label2", QStringLiteral("副武器"));
    Label3 = MakeControl<QLabel>(Form3Frame, "Label3", QStringLiteral("盔  甲"));
    Label4 = MakeControl<QLabel>(Form3Frame, "Label4", QStringLiteral("手  雷"));
    Label5 = MakeControl<QLabel>(Form3Frame, "Label5", QStringLiteral("辅助装备"));
    for (QLabel* label : {Label6, Label1, Label2, Label3, Label4, Label5})
        label->setAlignment(Qt::AlignCenter);

    QFont rowFont = font();
    rowFont.setBold(true);

    for (int row = 0; row < kSlotRows; ++row) {
        Check1[row] = new QCheckBox(QStringLiteral("设置%1").arg(row + 1), Form3Frame);
        Check1[row]->setObjectName(ArrayName("Check1", row));
        Check1[row]->setFont(rowFont);
        connect(Check1[row], &QCheckBox::stateChanged, this, [this, row] { Check1_Change(row); });
        std::array<std::array<QComboBox*, kSlotRows>*, kBuyCategoryCount> columns = {
            &Combo1, &Combo2, &Combo3, &Combo4, &Combo5};
        for (int column = 0; column < kBuyCategoryCount; ++column) {
            auto* list = new QComboBox(Form3Frame);
            list->setObjectName(QStringLiteral("Combo%1(%2)").arg(column + 1).arg(row));
            list->setEditable(false);
            (*columns[column])[row] = list;
        }
    }

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("其他脚本:"));
    Check2 = MakeControl<QCheckBox>(Frame1, "Check2", QStringLiteral("蹲跳脚本"));
    Check3 = MakeControl<QCheckBox>(Frame1, "Check3", QStringLiteral("察看“FPS”值"));
    Check4 = MakeControl<QCheckBox>(Frame1, "Check4", QStringLiteral("切换走或跑"));
    Check5 = MakeControl<QCheckBox>(Frame1, "Check5", QStringLiteral("改变准星颜色"));
    for (QCheckBox* toggle : {Check2, Check3, Check4, Check5})
        toggle->setChecked(true);

    Frame2 = MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("说明:"));
    Label7 = MakeControl<QLabel>(
        Frame2, "Label7",
        QStringLiteral(
            "在游戏主界面必须先进入“config”选项为各个设置和“跳蹲”设置键位，才能使其生效。"));
    Label7->setWordWrap(true);

    Command1 = MakeCommandButton(this, "Command1", QStringLiteral("确  定"));
    Command2 = MakeCommandButton(this, "Command2", QStringLiteral("取  消"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void Form3::PlaceControls() {
    for (const Place& place : kPlaces) {
        // The window bears the same name as the grid's frame; only the frame is a child.
        QWidget* widget = findChild<QWidget*>(Name(place.name));
        Q_ASSERT(widget != nullptr);
        widget->setGeometry(place.rect.pixels());
    }
    for (int row = 0; row < kSlotRows; ++row) {
        for (const Place& place : kRowPlaces) {
            TwipsRect rect = place.rect;
            rect.top += kRowStep * row;
            QWidget* widget = findChild<QWidget*>(ArrayName(place.name, row));
            Q_ASSERT(widget != nullptr);
            widget->setGeometry(rect.pixels());
        }
    }
}

void Form3::SetTabOrder() {
    std::vector<QWidget*> order(Check1.begin(), Check1.end());
    for (const auto* column : {&Combo1, &Combo2, &Combo3, &Combo4, &Combo5})
        order.insert(order.end(), column->begin(), column->end());
    order.insert(order.end(), {Check2, Command1, Command2, Check3, Check4, Check5});
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

std::array<QComboBox*, kBuyCategoryCount> Form3::RowLists(int row) const {
    return {Combo1[row], Combo2[row], Combo3[row], Combo4[row], Combo5[row]};
}

void Form3::FillBuyLists() {
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            for (std::u16string_view text : DisplayTexts(CategoryOfColumn(column)))
                lists[column - 1]->addItem(FromText(text));
        for (QComboBox* list : lists)
            list->setCurrentIndex(0);
    }
}

void Form3::ShowSlots(const SlotTable& slots) {
    for (int row = 0; row < kSlotRows; ++row)
        Check1[row]->setCheckState(BoxState(slots[row][kEnabledColumn]));
    for (int row = 0; row < kSlotRows; ++row) {
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            lists[column - 1]->setCurrentIndex(slots[row][column]);
    }
}

void Form3::ShowToggles(const ScriptChoices& choices) {
    Check2->setChecked(choices.duckJump);
    Check3->setChecked(choices.fps);
    Check4->setChecked(choices.walkRun);
    Check5->setChecked(choices.crosshair);
}

void Form3::UpdateSlotRows() {
    for (int row = 0; row < kSlotRows; ++row) {
        const bool enabled = Check1[row]->checkState() != Qt::Unchecked;
        for (QComboBox* list : RowLists(row))
            list->setEnabled(enabled);
    }
}

void Form3::Check1_Change(int row) {
    // A greyed box comes only from the script file; once left, the player's clicks move
    // between unticked and ticked.
    if (Check1[row]->checkState() != Qt::PartiallyChecked)
        Check1[row]->setTristate(false);
    UpdateSlotRows();
}

ScriptChoices Form3::Choices() const {
    ScriptChoices choices;
    for (int row = 0; row < kSlotRows; ++row) {
        choices.slots[row][kEnabledColumn] = BoxValue(Check1[row]);
        std::array<QComboBox*, kBuyCategoryCount> lists = RowLists(row);
        for (int column = 1; column <= kBuyCategoryCount; ++column)
            choices.slots[row][column] =
                static_cast<std::int16_t>(lists[column - 1]->currentIndex());
    }
    choices.duckJump = Check2->checkState() == Qt::Checked;
    choices.fps = Check3->checkState() == Qt::Checked;
    choices.walkRun = Check4->checkState() == Qt::Checked;
    choices.crosshair = Check5->checkState() == Qt::Checked;
    return choices;
}

void Form3::Command1_Click() {
    try {
        SaveScripts(gameFolder_, Choices());
    } catch (const FileError& error) {
        // The editor stays open with the player's choices; the files before the failed one
        // stay written.
        messages_.ShowError(this, FileErrorText(error));
        return;
    }
    accept();
}

void Form3::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc leaves the editor open. The close box still cancels.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace tavrik::ui
