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
#include "launch/launcher.h"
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
    commonFrame_ =
        MakeControl<QGroupBox>(this, "Frame1", {120, 120, 2775, 1215}, QStringLiteral("常用设置:"));
    fastSwitch_ = MakeControl<QCheckBox>(commonFrame_, "Check1", {120, 240, 2295, 180},
                                         QStringLiteral("选择武器以后立即更换"));
    centerId_ = MakeControl<QCheckBox>(commonFrame_, "Check2", {120, 600, 2175, 180},
                                       QStringLiteral("玩家ID显示在屏幕中央"));
    leftHand_ = MakeControl<QCheckBox>(commonFrame_, "Check3", {120, 960, 2055, 180},
                                       QStringLiteral("左手持枪"));
    sensitivityFrame_ = MakeControl<QGroupBox>(this, "Frame2", {3000, 120, 2535, 1215},
                                               QStringLiteral("鼠标速度:"));
    sensitivity_ = MakeControl<QLineEdit>(sensitivityFrame_, "Text1", {120, 360, 2295, 270});
    FitTextToBox(*sensitivity_);
    sensitivityHint_ = MakeControl<QLabel>(sensitivityFrame_, "Label1", {240, 840, 1935, 255},
                                           QStringLiteral("请输入1--20之间的数字"));
    nameFrame_ =
        MakeControl<QGroupBox>(this, "Frame3", {120, 1440, 2775, 855}, QStringLiteral("战斗ID:"));
    name_ = MakeControl<QLineEdit>(nameFrame_, "Text2", {120, 360, 2295, 270});
    FitTextToBox(*name_);
    modelsFrame_ = MakeControl<QGroupBox>(this, "Frame5", {120, 2400, 2775, 1335},
                                          QStringLiteral("人物皮肤:"));
    swapTerrorists_ = MakeControl<QCheckBox>(modelsFrame_, "Check4", {120, 240, 1455, 255},
                                             QStringLiteral("改变匪徒皮肤"));
    terroristModel_ = MakeControl<QComboBox>(modelsFrame_, "Combo1", {1560, 240, 1095, 300});
    swapCounterTerrorists_ = MakeControl<QCheckBox>(modelsFrame_, "Check6", {120, 600, 1455, 255},
                                                    QStringLiteral("改变警察皮肤"));
    counterTerroristModel_ = MakeControl<QComboBox>(modelsFrame_, "Combo2", {1560, 600, 1095, 300});
    restoreModels_ = MakeControl<QCheckBox>(modelsFrame_, "Check7", {120, 960, 1455, 180},
                                            QStringLiteral("恢复备份文件"));
    otherFrame_ =
        MakeControl<QGroupBox>(this, "Frame6", {3000, 3120, 2535, 615}, QStringLiteral("其他:"));
    stopScripts_ = MakeControl<QCheckBox>(otherFrame_, "Check5", {120, 240, 2175, 255},
                                          QStringLiteral("停止启用脚本"));
    viewFrame_ = MakeControl<QGroupBox>(this, "Frame7", {3000, 1440, 2535, 1575},
                                        QStringLiteral("网络与画面:"));
    networkLabel_ =
        MakeControl<QLabel>(viewFrame_, "Label2", {120, 225, 855, 300}, QStringLiteral("网络:"));
    network_ = MakeControl<QComboBox>(viewFrame_, "Combo3", {960, 225, 1455, 300});
    frameCapLabel_ = MakeControl<QLabel>(viewFrame_, "Label3", {120, 540, 855, 300},
                                         QStringLiteral("帧数上限:"));
    frameCap_ = MakeControl<QComboBox>(viewFrame_, "Combo4", {960, 540, 1455, 300});
    crosshairColorLabel_ = MakeControl<QLabel>(viewFrame_, "Label4", {120, 855, 855, 300},
                                               QStringLiteral("准星颜色:"));
    crosshairColor_ = MakeControl<QComboBox>(viewFrame_, "Combo5", {960, 855, 1455, 300});
    crosshairSizeLabel_ = MakeControl<QLabel>(viewFrame_, "Label5", {120, 1170, 855, 300},
                                              QStringLiteral("准星大小:"));
    crosshairSize_ = MakeControl<QComboBox>(viewFrame_, "Combo6", {960, 1170, 1455, 300});
    apply_ = MakeCommandButton(this, "Command1", {360, 3960, 975, 375}, QStringLiteral("确 定"));
    cancel_ = MakeCommandButton(this, "Command2", {1680, 3960, 975, 375}, QStringLiteral("取 消"));
    editScripts_ =
        MakeCommandButton(this, "Command4", {3000, 3960, 975, 375}, QStringLiteral("编辑脚本"));
    help_ = MakeCommandButton(this, "Command3", {4320, 3960, 975, 375}, QStringLiteral("帮 助"));

    terroristModel_->setEnabled(false);
    counterTerroristModel_->setEnabled(false);

    // What a screen reader says for each control that has no caption of its own; the boxes and
    // buttons are known by their captions.
    sensitivity_->setAccessibleName(SpokenCaption(sensitivityFrame_->title()));
    sensitivityHint_->setBuddy(sensitivity_);
    name_->setAccessibleName(SpokenCaption(nameFrame_->title()));
    const QString model = QStringLiteral(" 模型");
    terroristModel_->setAccessibleName(SpokenCaption(swapTerrorists_->text()) + model);
    counterTerroristModel_->setAccessibleName(SpokenCaption(swapCounterTerrorists_->text()) +
                                              model);
    TieLabel(*networkLabel_, *network_);
    TieLabel(*frameCapLabel_, *frameCap_);
    TieLabel(*crosshairColorLabel_, *crosshairColor_);
    TieLabel(*crosshairSizeLabel_, *crosshairSize_);

    // The lists of "网络与画面:" follow the sensitivity they sit under.
    QWidget* tabOrder[] = {fastSwitch_,
                           centerId_,
                           leftHand_,
                           name_,
                           swapTerrorists_,
                           apply_,
                           cancel_,
                           help_,
                           sensitivity_,
                           network_,
                           frameCap_,
                           crosshairColor_,
                           crosshairSize_,
                           editScripts_,
                           stopScripts_,
                           terroristModel_,
                           swapCounterTerrorists_,
                           counterTerroristModel_,
                           restoreModels_};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    fastSwitch_->setFocus();

    // The change events fire on program-set values as well as on clicks.
    connect(swapTerrorists_, &QCheckBox::stateChanged, this, &Form1::OnSwapTerroristsChanged);
    connect(swapCounterTerrorists_, &QCheckBox::stateChanged, this,
            &Form1::OnSwapCounterTerroristsChanged);
    connect(restoreModels_, &QCheckBox::stateChanged, this, &Form1::OnRestoreModelsChanged);
    connect(apply_, &QPushButton::clicked, this, &Form1::OnApplyClicked);
    connect(cancel_, &QPushButton::clicked, this, &Form1::close);
    connect(help_, &QPushButton::clicked, this, &Form1::OnHelpClicked);
    connect(editScripts_, &QPushButton::clicked, this, &Form1::OnEditScriptsClicked);
}

bool Form1::Load(FolderGiven given) {
    const std::u16string configFile = FilePath(gameFolder_, kConfigFile);
    // A config.cfg that is there but cannot be opened (held locked by another program, not
    // readable by this user) is no missing file: the read below names it and the reason.
    if (!FileExists(configFile) && !FileExistsReadableOrNot(configFile)) {
        messages_.ShowError(nullptr, given == FolderGiven::OnCommandLine
                                         ? NoConfigInFolderText(gameFolder_)
                                         : MessageText(Message::NoConfig));
        return false;
    }
    // The game first: the core reads the files, and fills the lists, as this game does.
    game_ = IdentifyGame(gameFolder_);
    if (!RunReportingFailure(messages_, nullptr, [&] { config_ = ReadConfig(gameFolder_, game_); }))
        return false;
    const CommonSettings& settings = config_.settings;
    if (settings.fastSwitch == 1)
        fastSwitch_->setChecked(true);
    if (settings.centerId == 1)
        centerId_->setChecked(true);
    if (settings.leftHand == 1)
        leftHand_->setChecked(true);
    sensitivity_->setText(ToQString(settings.sensitivity));
    name_->setText(ToQString(settings.name));

    for (int place = 0; place < ModelTeam::kSize; ++place) {
        terroristModel_->addItem(ToQString(PlayerModels[kTerrorists.Model(place)]));
        counterTerroristModel_->addItem(ToQString(PlayerModels[kCounterTerrorists.Model(place)]));
    }
    terroristModel_->setCurrentIndex(0);
    counterTerroristModel_->setCurrentIndex(0);

    FillViewList(*network_, ViewList::Network);
    FillViewList(*frameCap_, ViewList::FrameCap);
    FillViewList(*crosshairColor_, ViewList::CrosshairColor);
    FillViewList(*crosshairSize_, ViewList::CrosshairSize);
    return true;
}

// The first item shows what the game ends with now and changes nothing; the list opens on the
// preset that matches it, if one does.
void Form1::FillViewList(QComboBox& combo, ViewList list) {
    const ViewListChoices choices = ChoicesOf(list, game_);
    const ViewCvarValues& now = config_.viewCvars;
    combo.addItem(ToQString(UnchangedLabel(choices, now)));
    combo.setItemData(0, ToQString(ValuesTip(choices, now)), Qt::ToolTipRole);
    for (const ViewPreset& preset : choices.presets) {
        combo.addItem(ToQString(preset.label));
        combo.setItemData(combo.count() - 1, ToQString(ValuesTip(choices, preset.values)),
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
    const std::pair<const QComboBox*, ViewList> lists[] = {
        {network_, ViewList::Network},
        {frameCap_, ViewList::FrameCap},
        {crosshairColor_, ViewList::CrosshairColor},
        {crosshairSize_, ViewList::CrosshairSize}};
    for (const auto& [combo, list] : lists) {
        const int index = combo->currentIndex();
        const std::optional<size_t> preset =
            index > 0 ? std::optional<size_t>(static_cast<size_t>(index - 1)) : std::nullopt;
        AddChoice(ChoicesOf(list, game_), preset, config_.viewCvars, changes);
    }
    return changes;
}

void Form1::closeEvent(QCloseEvent* event) {
    // The base class handles the event first, so that the test below sees the final answer and a
    // refused close emits nothing.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void Form1::OnSwapTerroristsChanged() {
    terroristModel_->setEnabled(swapTerrorists_->checkState() == Qt::Checked);
}

void Form1::OnSwapCounterTerroristsChanged() {
    counterTerroristModel_->setEnabled(swapCounterTerrorists_->checkState() == Qt::Checked);
}

void Form1::OnRestoreModelsChanged() {
    if (restoreModels_->checkState() == Qt::Checked) {
        // The restore and the swaps are never chosen together.
        swapTerrorists_->setChecked(false);
        swapTerrorists_->setEnabled(false);
        terroristModel_->setEnabled(false);
        swapCounterTerrorists_->setChecked(false);
        swapCounterTerrorists_->setEnabled(false);
        counterTerroristModel_->setEnabled(false);
    } else {
        swapTerrorists_->setEnabled(true);
        swapCounterTerrorists_->setEnabled(true);
    }
}

void Form1::OnApplyClicked() {
    switch (CheckSensitivity(FromQString(sensitivity_->text()), config_.settings.sensitivity)) {
        case SensitivityCheck::NotNumeric:
            messages_.ShowError(this, MessageText(Message::SensitivityNotNumeric));
            return;
        case SensitivityCheck::OutOfRange:
            messages_.ShowError(this, MessageText(Message::SensitivityOutOfRange));
            return;
        case SensitivityCheck::Accepted:
            break;
    }
    if (!GameClosed())
        return;
    // Each step stops the apply when it fails; what the earlier steps wrote stays.
    if (!RewriteSettings() || !SwapModels() || !StopScripts())
        return;
    if (messages_.AskYesNo(this, MessageText(Message::AskStartGame)))
        StartGame(gameFolder_, messages_, this);
    close();
}

bool Form1::GameClosed() {
    return ui::GameClosed(gameFolder_, messages_, this);
}

bool Form1::RewriteSettings() {
    CommonSettings chosen;
    chosen.fastSwitch = fastSwitch_->checkState() == Qt::Checked ? 1 : 0;
    chosen.centerId = centerId_->checkState() == Qt::Checked ? 1 : 0;
    chosen.leftHand = leftHand_->checkState() == Qt::Checked ? 1 : 0;
    chosen.sensitivity = FromQString(sensitivity_->text());
    chosen.name = FromQString(name_->text());
    const ViewCvarValues changes = ChangedViewCvars();
    return RunReportingFailure(messages_, this,
                               [&] { RewriteConfig(gameFolder_, config_, chosen, changes); });
}

bool Form1::SwapModels() {
    std::vector<FileError> failures;
    auto change = [&](std::int16_t index) {
        auto more = ChangeSkin(gameFolder_, index);
        failures.insert(failures.end(), more.begin(), more.end());
    };
    if (swapTerrorists_->checkState() == Qt::Checked)
        change(kTerrorists.Model(terroristModel_->currentIndex()));
    if (failures.empty() && swapCounterTerrorists_->checkState() == Qt::Checked)
        change(kCounterTerrorists.Model(counterTerroristModel_->currentIndex()));
    if (failures.empty() && restoreModels_->checkState() == Qt::Checked)
        change(kRestoreModels);
    if (failures.empty())
        return true;
    messages_.ShowError(this, FailuresText(failures));
    return false;
}

bool Form1::StopScripts() {
    if (stopScripts_->checkState() != Qt::Checked)
        return true;
    return RunReportingFailure(messages_, this, [&] { UnhookScriptFile(gameFolder_); });
}

void Form1::OnHelpClicked() {
    Form2 help(this);
    help.exec();
}

void Form1::OnEditScriptsClicked() {
    Form3 editor(gameFolder_, game_, messages_, this);
    editor.exec();
}

}  // namespace tavrik::ui
