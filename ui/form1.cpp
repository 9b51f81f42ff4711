#include "form1.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls.h"
#include "failure_report.h"
#include "files/file_error.h"
#include "files/game_folder.h"
#include "files/text_file.h"
#include "form2.h"
#include "form3.h"
#include "message_boxes.h"
#include "message_texts.h"
#include "models/player_models.h"
#include "qt_text.h"
#include "scripts/autoexec_hook.h"
#include "settings/sensitivity_text.h"
#include "start_game.h"
#include "text_box_fit.h"
#include "twips.h"
#include "window_setup.h"

namespace tavrik::ui {

Form1::Form1(std::u16string gameFolder, MessageBoxes& messages, QWidget* owner)
    : QWidget(owner), gameFolder_(std::move(gameFolder)), messages_(messages) {
    SetUpWindow(*this, {"Form1", QStringLiteral("Tavrik V1.25"), WindowFrame::FixedDialog, 5640,
                        4455, FirstPlace::ScreenCentre});
    CreateControls();
}

void Form1::CreateControls() {
    // Places in twips; the controls inside a frame are placed within the frame.
    Frame1 =
        MakeControl<QGroupBox>(this, "Frame1", {120, 120, 2775, 1215}, QStringLiteral("常用设置:"));
    Check1 = MakeControl<QCheckBox>(Frame1, "Check1", {120, 240, 2295, 180},
                                    QStringLiteral("选择武器以后立即更换"));
    Check2 = MakeControl<QCheckBox>(Frame1, "Check2", {120, 600, 2175, 180},
                                    QStringLiteral("玩家ID显示在屏幕中央"));
    Check3 =
        MakeControl<QCheckBox>(Frame1, "Check3", {120, 960, 2055, 180}, QStringLiteral("左手持枪"));
    Frame2 = MakeControl<QGroupBox>(this, "Frame2", {3000, 120, 2535, 1215},
                                    QStringLiteral("鼠标速度:"));
    Text1 = MakeControl<QLineEdit>(Frame2, "Text1", {120, 360, 2295, 270});
    FitTextToBox(*Text1);
    Label1 = MakeControl<QLabel>(Frame2, "Label1", {240, 840, 1935, 255},
                                 QStringLiteral("请输入1--20之间的数字"));
    Frame3 =
        MakeControl<QGroupBox>(this, "Frame3", {120, 1440, 2775, 855}, QStringLiteral("战斗ID:"));
    Text2 = MakeControl<QLineEdit>(Frame3, "Text2", {120, 360, 2295, 270});
    FitTextToBox(*Text2);
    Frame5 = MakeControl<QGroupBox>(this, "Frame5", {120, 2400, 2775, 1335},
                                    QStringLiteral("人物皮肤:"));
    Check4 = MakeControl<QCheckBox>(Frame5, "Check4", {120, 240, 1455, 255},
                                    QStringLiteral("改变匪徒皮肤"));
    Combo1 = MakeControl<QComboBox>(Frame5, "Combo1", {1560, 240, 1095, 300});
    Check6 = MakeControl<QCheckBox>(Frame5, "Check6", {120, 600, 1455, 255},
                                    QStringLiteral("改变警察皮肤"));
    Combo2 = MakeControl<QComboBox>(Frame5, "Combo2", {1560, 600, 1095, 300});
    Check7 = MakeControl<QCheckBox>(Frame5, "Check7", {120, 960, 1455, 180},
                                    QStringLiteral("恢复备份文件"));
    Frame6 =
        MakeControl<QGroupBox>(this, "Frame6", {3000, 3120, 2535, 615}, QStringLiteral("其他:"));
    Check5 = MakeControl<QCheckBox>(Frame6, "Check5", {120, 240, 2175, 255},
                                    QStringLiteral("停止启用脚本"));
    Frame7 = MakeControl<QGroupBox>(this, "Frame7", {3000, 1440, 2535, 1575},
                                    QStringLiteral("网络与画面:"));
    Label2 = MakeControl<QLabel>(Frame7, "Label2", {120, 225, 855, 300}, QStringLiteral("网络:"));
    Combo3 = MakeControl<QComboBox>(Frame7, "Combo3", {960, 225, 1455, 300});
    Label3 =
        MakeControl<QLabel>(Frame7, "Label3", {120, 540, 855, 300}, QStringLiteral("帧数上限:"));
    Combo4 = MakeControl<QComboBox>(Frame7, "Combo4", {960, 540, 1455, 300});
    Label4 =
        MakeControl<QLabel>(Frame7, "Label4", {120, 855, 855, 300}, QStringLiteral("准星颜色:"));
    Combo5 = MakeControl<QComboBox>(Frame7, "Combo5", {960, 855, 1455, 300});
    Label5 =
        MakeControl<QLabel>(Frame7, "Label5", {120, 1170, 855, 300}, QStringLiteral("准星大小:"));
    Combo6 = MakeControl<QComboBox>(Frame7, "Combo6", {960, 1170, 1455, 300});
    Command1 = MakeCommandButton(this, "Command1", {360, 3960, 975, 375}, QStringLiteral("确 定"));
    Command2 = MakeCommandButton(this, "Command2", {1680, 3960, 975, 375}, QStringLiteral("取 消"));
    Command4 =
        MakeCommandButton(this, "Command4", {3000, 3960, 975, 375}, QStringLiteral("编辑脚本"));
    Command3 = MakeCommandButton(this, "Command3", {4320, 3960, 975, 375}, QStringLiteral("帮 助"));

    Combo1->setEnabled(false);
    Combo2->setEnabled(false);

    QWidget* tabOrder[] = {Check1,   Check2, Check3,   Text2,  Check4, Command1, Command2,
                           Command3, Text1,  Command4, Check5, Combo1, Check6,   Combo2,
                           Check7,   Combo3, Combo4,   Combo5, Combo6};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Check1->setFocus();

    // The change events fire on program-set values as well as on clicks.
    connect(Check4, &QCheckBox::stateChanged, this, &Form1::Check4_Click);
    connect(Check6, &QCheckBox::stateChanged, this, &Form1::Check6_Click);
    connect(Check7, &QCheckBox::stateChanged, this, &Form1::Check7_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::close);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
}

bool Form1::Load() {
    const std::u16string configFile = FilePath(gameFolder_, kConfigFile);
    // A config.cfg that is there but cannot be opened (held locked by another program, not
    // readable by this user) is no missing file: the read below names it and the reason.
    if (!FileExists(configFile) && !FilePresent(configFile)) {
        messages_.ShowError(nullptr, MessageText(Message::NoConfig));
        return false;
    }
    if (!RunReportingFailure(messages_, nullptr, [&] { config_ = ReadConfig(gameFolder_); }))
        return false;
    game_ = IdentifyGame(gameFolder_);
    config_.gameReadsRightHand = game_.version == GameVersion::Cs16;
    rateCapped_ = game_.build == GameBuild::OldNonSteam;
    const CommonSettings& settings = config_.settings;
    if (settings.fastSwitch == 1)
        Check1->setChecked(true);
    if (settings.centerId == 1)
        Check2->setChecked(true);
    if (settings.leftHand == 1)
        Check3->setChecked(true);
    Text1->setText(FromText(settings.sensitivity));
    Text2->setText(FromText(settings.name));

    for (int place = 0; place < ModelTeam::kSize; ++place) {
        Combo1->addItem(FromText(PlayerModels[kTerrorists.Model(place)]));
        Combo2->addItem(FromText(PlayerModels[kCounterTerrorists.Model(place)]));
    }
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);

    FillViewList(*Combo3, ViewList::Network);
    FillViewList(*Combo4, ViewList::FrameCap);
    FillViewList(*Combo5, ViewList::CrosshairColor);
    FillViewList(*Combo6, ViewList::CrosshairSize);
    return true;
}

// The first item shows what the game ends with now and changes nothing; the list opens on the
// preset that matches it, if one does.
void Form1::FillViewList(QComboBox& combo, ViewList list) {
    const ViewListChoices choices = ChoicesOf(list, rateCapped_);
    const ViewCvarValues& now = config_.viewCvars;
    combo.addItem(FromText(UnchangedLabel(choices, now)));
    combo.setItemData(0, FromText(ValuesTip(choices, now)), Qt::ToolTipRole);
    for (const ViewPreset& preset : choices.presets) {
        combo.addItem(FromText(preset.label));
        combo.setItemData(combo.count() - 1, FromText(ValuesTip(choices, preset.values)),
                          Qt::ToolTipRole);
    }
    const std::optional<size_t> match = MatchingPreset(choices, now);
    combo.setCurrentIndex(match ? static_cast<int>(*match) + 1 : 0);
    // The closed box may be too narrow for a long value: its tip shows the item whole.
    auto showWhole = [&combo](int index) {
        const QString values = combo.itemData(index, Qt::ToolTipRole).toString();
        combo.setToolTip(values.isEmpty() ? combo.itemText(index)
                                          : combo.itemText(index) + QStringLiteral("\n") + values);
    };
    showWhole(combo.currentIndex());
    connect(&combo, &QComboBox::currentIndexChanged, &combo, showWhole);
    // The open list is wide enough for its longest item, even where the box is not.
    combo.view()->setMinimumWidth(combo.view()->sizeHintForColumn(0) + combo.iconSize().width());
}

// The view cvars of the lists moved off their first item to a preset the game does not end with.
ViewCvarValues Form1::ChangedViewCvars() const {
    ViewCvarValues changes;
    const std::pair<const QComboBox*, ViewList> lists[] = {{Combo3, ViewList::Network},
                                                           {Combo4, ViewList::FrameCap},
                                                           {Combo5, ViewList::CrosshairColor},
                                                           {Combo6, ViewList::CrosshairSize}};
    for (const auto& [combo, list] : lists) {
        const int index = combo->currentIndex();
        const std::optional<size_t> preset =
            index > 0 ? std::optional<size_t>(static_cast<size_t>(index - 1)) : std::nullopt;
        AddChoice(ChoicesOf(list, rateCapped_), preset, config_.viewCvars, changes);
    }
    return changes;
}

void Form1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void Form1::Check4_Click() {
    Combo1->setEnabled(Check4->checkState() == Qt::Checked);
}

void Form1::Check6_Click() {
    Combo2->setEnabled(Check6->checkState() == Qt::Checked);
}

void Form1::Check7_Click() {
    if (Check7->checkState() == Qt::Checked) {
        // The restore and the swaps are never chosen together.
        Check4->setChecked(false);
        Check4->setEnabled(false);
        Combo1->setEnabled(false);
        Check6->setChecked(false);
        Check6->setEnabled(false);
        Combo2->setEnabled(false);
    } else {
        Check4->setEnabled(true);
        Check6->setEnabled(true);
    }
}

void Form1::Command1_Click() {
    switch (CheckSensitivity(ToText(Text1->text()), config_.settings.sensitivity)) {
        case SensitivityCheck::NotNumeric:
            messages_.ShowError(this, MessageText(Message::SensitivityNotNumeric));
            return;
        case SensitivityCheck::OutOfRange:
            messages_.ShowError(this, MessageText(Message::SensitivityOutOfRange));
            return;
        case SensitivityCheck::Accepted:
            break;
    }
    // Each step stops the apply when it fails; what the earlier steps wrote stays.
    if (!RewriteSettings() || !SwapModels() || !StopScripts())
        return;
    if (messages_.AskYesNo(this, MessageText(Message::AskStartGame)))
        StartGame(gameFolder_, messages_, this);
    close();
}

bool Form1::RewriteSettings() {
    CommonSettings chosen;
    chosen.fastSwitch = Check1->checkState() == Qt::Checked ? 1 : 0;
    chosen.centerId = Check2->checkState() == Qt::Checked ? 1 : 0;
    chosen.leftHand = Check3->checkState() == Qt::Checked ? 1 : 0;
    chosen.sensitivity = ToText(Text1->text());
    chosen.name = ToText(Text2->text());
    const ViewCvarValues changes = ChangedViewCvars();
    return RunReportingFailure(messages_, this, [&] {
        RewriteConfig(gameFolder_, config_, chosen, changes, NameEncoding(game_.build));
    });
}

bool Form1::SwapModels() {
    std::vector<FileError> failures;
    auto change = [&](std::int16_t index) {
        auto more = ChangeSkin(gameFolder_, index);
        failures.insert(failures.end(), more.begin(), more.end());
    };
    if (Check4->checkState() == Qt::Checked)
        change(kTerrorists.Model(Combo1->currentIndex()));
    if (failures.empty() && Check6->checkState() == Qt::Checked)
        change(kCounterTerrorists.Model(Combo2->currentIndex()));
    if (failures.empty() && Check7->checkState() == Qt::Checked)
        change(kRestoreModels);
    if (failures.empty())
        return true;
    messages_.ShowError(this, FailuresText(failures));
    return false;
}

bool Form1::StopScripts() {
    if (Check5->checkState() != Qt::Checked)
        return true;
    return RunReportingFailure(messages_, this, [&] { UnhookScriptFile(gameFolder_); });
}

void Form1::Command3_Click() {
    Form2 help(this);
    help.exec();
}

void Form1::Command4_Click() {
    Form3 editor(gameFolder_, game_, messages_, this);
    editor.exec();
}

}  // namespace tavrik::ui
