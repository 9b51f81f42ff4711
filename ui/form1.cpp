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
    : QWidget(owner), m_gameFolder(std::move(gameFolder)), m_messages(messages) {
    SetUpWindow(*this, {"Form1", QStringLiteral("Tavrik V1.25"), WindowFrame::FixedDialog, 5640,
                        4455, FirstPlace::ScreenCentre});
    CreateControls();
}

void Form1::CreateControls() {
    // Places in twips; the controls inside a frame are placed within the frame.
    m_commonFrame =
        MakeControl<QGroupBox>(this, "Frame1", {120, 120, 2775, 1215}, QStringLiteral("常用设置:"));
    m_fastSwitch = MakeControl<QCheckBox>(m_commonFrame, "Check1", {120, 240, 2295, 180},
                                          QStringLiteral("选择武器以后立即更换"));
    m_centerId = MakeControl<QCheckBox>(m_commonFrame, "Check2", {120, 600, 2175, 180},
                                        QStringLiteral("玩家ID显示在屏幕中央"));
    m_leftHand = MakeControl<QCheckBox>(m_commonFrame, "Check3", {120, 960, 2055, 180},
                                        QStringLiteral("左手持枪"));
    m_sensitivityFrame = MakeControl<QGroupBox>(this, "Frame2", {3000, 120, 2535, 1215},
                                                QStringLiteral("鼠标速度:"));
    m_sensitivity = MakeControl<QLineEdit>(m_sensitivityFrame, "Text1", {120, 360, 2295, 270});
    FitTextToBox(*m_sensitivity);
    m_sensitivityHint = MakeControl<QLabel>(m_sensitivityFrame, "Label1", {240, 840, 1935, 255},
                                            QStringLiteral("请输入1--20之间的数字"));
    m_nameFrame =
        MakeControl<QGroupBox>(this, "Frame3", {120, 1440, 2775, 855}, QStringLiteral("战斗ID:"));
    m_name = MakeControl<QLineEdit>(m_nameFrame, "Text2", {120, 360, 2295, 270});
    FitTextToBox(*m_name);
    m_modelsFrame = MakeControl<QGroupBox>(this, "Frame5", {120, 2400, 2775, 1335},
                                           QStringLiteral("人物皮肤:"));
    m_swapTerrorists = MakeControl<QCheckBox>(m_modelsFrame, "Check4", {120, 240, 1455, 255},
                                              QStringLiteral("改变匪徒皮肤"));
    m_terroristModel = MakeControl<QComboBox>(m_modelsFrame, "Combo1", {1560, 240, 1095, 300});
    m_swapCounterTerrorists = MakeControl<QCheckBox>(m_modelsFrame, "Check6", {120, 600, 1455, 255},
                                                     QStringLiteral("改变警察皮肤"));
    m_counterTerroristModel =
        MakeControl<QComboBox>(m_modelsFrame, "Combo2", {1560, 600, 1095, 300});
    m_restoreModels = MakeControl<QCheckBox>(m_modelsFrame, "Check7", {120, 960, 1455, 180},
                                             QStringLiteral("恢复备份文件"));
    m_otherFrame =
        MakeControl<QGroupBox>(this, "Frame6", {3000, 3120, 2535, 615}, QStringLiteral("其他:"));
    m_stopScripts = MakeControl<QCheckBox>(m_otherFrame, "Check5", {120, 240, 2175, 255},
                                           QStringLiteral("停止启用脚本"));
    m_viewFrame = MakeControl<QGroupBox>(this, "Frame7", {3000, 1440, 2535, 1575},
                                         QStringLiteral("网络与画面:"));
    m_networkLabel =
        MakeControl<QLabel>(m_viewFrame, "Label2", {120, 225, 855, 300}, QStringLiteral("网络:"));
    m_network = MakeControl<QComboBox>(m_viewFrame, "Combo3", {960, 225, 1455, 300});
    m_frameCapLabel = MakeControl<QLabel>(m_viewFrame, "Label3", {120, 540, 855, 300},
                                          QStringLiteral("帧数上限:"));
    m_frameCap = MakeControl<QComboBox>(m_viewFrame, "Combo4", {960, 540, 1455, 300});
    m_crosshairColorLabel = MakeControl<QLabel>(m_viewFrame, "Label4", {120, 855, 855, 300},
                                                QStringLiteral("准星颜色:"));
    m_crosshairColor = MakeControl<QComboBox>(m_viewFrame, "Combo5", {960, 855, 1455, 300});
    m_crosshairSizeLabel = MakeControl<QLabel>(m_viewFrame, "Label5", {120, 1170, 855, 300},
                                               QStringLiteral("准星大小:"));
    m_crosshairSize = MakeControl<QComboBox>(m_viewFrame, "Combo6", {960, 1170, 1455, 300});
    m_apply = MakeCommandButton(this, "Command1", {360, 3960, 975, 375}, QStringLiteral("确 定"));
    m_cancel = MakeCommandButton(this, "Command2", {1680, 3960, 975, 375}, QStringLiteral("取 消"));
    m_editScripts =
        MakeCommandButton(this, "Command4", {3000, 3960, 975, 375}, QStringLiteral("编辑脚本"));
    m_help = MakeCommandButton(this, "Command3", {4320, 3960, 975, 375}, QStringLiteral("帮 助"));

    m_terroristModel->setEnabled(false);
    m_counterTerroristModel->setEnabled(false);

    // What a screen reader says for each control that has no caption of its own; the boxes and
    // buttons are known by their captions.
    m_sensitivity->setAccessibleName(SpokenCaption(m_sensitivityFrame->title()));
    m_sensitivityHint->setBuddy(m_sensitivity);
    m_name->setAccessibleName(SpokenCaption(m_nameFrame->title()));
    const QString model = QStringLiteral(" 模型");
    m_terroristModel->setAccessibleName(SpokenCaption(m_swapTerrorists->text()) + model);
    m_counterTerroristModel->setAccessibleName(SpokenCaption(m_swapCounterTerrorists->text()) +
                                               model);
    TieLabel(*m_networkLabel, *m_network);
    TieLabel(*m_frameCapLabel, *m_frameCap);
    TieLabel(*m_crosshairColorLabel, *m_crosshairColor);
    TieLabel(*m_crosshairSizeLabel, *m_crosshairSize);

    // The lists of "网络与画面:" follow the sensitivity they sit under.
    QWidget* tabOrder[] = {m_fastSwitch,
                           m_centerId,
                           m_leftHand,
                           m_name,
                           m_swapTerrorists,
                           m_apply,
                           m_cancel,
                           m_help,
                           m_sensitivity,
                           m_network,
                           m_frameCap,
                           m_crosshairColor,
                           m_crosshairSize,
                           m_editScripts,
                           m_stopScripts,
                           m_terroristModel,
                           m_swapCounterTerrorists,
                           m_counterTerroristModel,
                           m_restoreModels};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_fastSwitch->setFocus();

    // The change events fire on program-set values as well as on clicks.
    connect(m_swapTerrorists, &QCheckBox::stateChanged, this, &Form1::onSwapTerroristsChanged);
    connect(m_swapCounterTerrorists, &QCheckBox::stateChanged, this,
            &Form1::onSwapCounterTerroristsChanged);
    connect(m_restoreModels, &QCheckBox::stateChanged, this, &Form1::onRestoreModelsChanged);
    connect(m_apply, &QPushButton::clicked, this, &Form1::onApplyClicked);
    connect(m_cancel, &QPushButton::clicked, this, &Form1::close);
    connect(m_help, &QPushButton::clicked, this, &Form1::onHelpClicked);
    connect(m_editScripts, &QPushButton::clicked, this, &Form1::onEditScriptsClicked);
}

bool Form1::Load(FolderGiven given) {
    const std::u16string configFile = FilePath(m_gameFolder, kConfigFile);
    // A config.cfg that is there but cannot be opened (held locked by another program, not
    // readable by this user) is no missing file: the read below names it and the reason.
    if (!FileExists(configFile) && !FileExistsReadableOrNot(configFile)) {
        m_messages.ShowError(nullptr, given == FolderGiven::OnCommandLine
                                          ? NoConfigInFolderText(m_gameFolder)
                                          : MessageText(Message::NoConfig));
        return false;
    }
    // The game first: its build reads numbers and a lone CR its own way, 1.6 the hand.
    m_game = IdentifyGame(m_gameFolder);
    const ConfigGame game{m_game.build, m_game.version == GameVersion::Cs16};
    if (!RunReportingFailure(m_messages, nullptr,
                             [&] { m_config = ReadConfig(m_gameFolder, game); }))
        return false;
    m_rateCapped = m_game.build == GameBuild::OldNonSteam;
    const CommonSettings& settings = m_config.settings;
    if (settings.fastSwitch == 1)
        m_fastSwitch->setChecked(true);
    if (settings.centerId == 1)
        m_centerId->setChecked(true);
    if (settings.leftHand == 1)
        m_leftHand->setChecked(true);
    m_sensitivity->setText(ToQString(settings.sensitivity));
    m_name->setText(ToQString(settings.name));

    for (int place = 0; place < ModelTeam::kSize; ++place) {
        m_terroristModel->addItem(ToQString(PlayerModels[kTerrorists.Model(place)]));
        m_counterTerroristModel->addItem(ToQString(PlayerModels[kCounterTerrorists.Model(place)]));
    }
    m_terroristModel->setCurrentIndex(0);
    m_counterTerroristModel->setCurrentIndex(0);

    FillViewList(*m_network, ViewList::Network);
    FillViewList(*m_frameCap, ViewList::FrameCap);
    FillViewList(*m_crosshairColor, ViewList::CrosshairColor);
    FillViewList(*m_crosshairSize, ViewList::CrosshairSize);
    return true;
}

// The first item shows what the game ends with now and changes nothing; the list opens on the
// preset that matches it, if one does.
void Form1::FillViewList(QComboBox& combo, ViewList list) {
    const ViewListChoices choices = ChoicesOf(list, m_rateCapped);
    const ViewCvarValues& now = m_config.viewCvars;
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
        {m_network, ViewList::Network},
        {m_frameCap, ViewList::FrameCap},
        {m_crosshairColor, ViewList::CrosshairColor},
        {m_crosshairSize, ViewList::CrosshairSize}};
    for (const auto& [combo, list] : lists) {
        const int index = combo->currentIndex();
        const std::optional<size_t> preset =
            index > 0 ? std::optional<size_t>(static_cast<size_t>(index - 1)) : std::nullopt;
        AddChoice(ChoicesOf(list, m_rateCapped), preset, m_config.viewCvars, changes);
    }
    return changes;
}

void Form1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void Form1::onSwapTerroristsChanged() {
    m_terroristModel->setEnabled(m_swapTerrorists->checkState() == Qt::Checked);
}

void Form1::onSwapCounterTerroristsChanged() {
    m_counterTerroristModel->setEnabled(m_swapCounterTerrorists->checkState() == Qt::Checked);
}

void Form1::onRestoreModelsChanged() {
    if (m_restoreModels->checkState() == Qt::Checked) {
        // The restore and the swaps are never chosen together.
        m_swapTerrorists->setChecked(false);
        m_swapTerrorists->setEnabled(false);
        m_terroristModel->setEnabled(false);
        m_swapCounterTerrorists->setChecked(false);
        m_swapCounterTerrorists->setEnabled(false);
        m_counterTerroristModel->setEnabled(false);
    } else {
        m_swapTerrorists->setEnabled(true);
        m_swapCounterTerrorists->setEnabled(true);
    }
}

void Form1::onApplyClicked() {
    switch (CheckSensitivity(FromQString(m_sensitivity->text()), m_config.settings.sensitivity)) {
        case SensitivityCheck::NotNumeric:
            m_messages.ShowError(this, MessageText(Message::SensitivityNotNumeric));
            return;
        case SensitivityCheck::OutOfRange:
            m_messages.ShowError(this, MessageText(Message::SensitivityOutOfRange));
            return;
        case SensitivityCheck::Accepted:
            break;
    }
    if (!GameClosed())
        return;
    // Each step stops the apply when it fails; what the earlier steps wrote stays.
    if (!RewriteSettings() || !SwapModels() || !StopScripts())
        return;
    if (m_messages.AskYesNo(this, MessageText(Message::AskStartGame)))
        StartGame(m_gameFolder, m_messages, this);
    close();
}

bool Form1::GameClosed() {
    return ui::GameClosed(m_gameFolder, m_messages, this);
}

bool Form1::RewriteSettings() {
    CommonSettings chosen;
    chosen.fastSwitch = m_fastSwitch->checkState() == Qt::Checked ? 1 : 0;
    chosen.centerId = m_centerId->checkState() == Qt::Checked ? 1 : 0;
    chosen.leftHand = m_leftHand->checkState() == Qt::Checked ? 1 : 0;
    chosen.sensitivity = FromQString(m_sensitivity->text());
    chosen.name = FromQString(m_name->text());
    const ViewCvarValues changes = ChangedViewCvars();
    return RunReportingFailure(m_messages, this, [&] {
        RewriteConfig(m_gameFolder, m_config, chosen, changes, NameEncoding(m_game.build));
    });
}

bool Form1::SwapModels() {
    std::vector<FileError> failures;
    auto change = [&](std::int16_t index) {
        auto more = ChangeSkin(m_gameFolder, index);
        failures.insert(failures.end(), more.begin(), more.end());
    };
    if (m_swapTerrorists->checkState() == Qt::Checked)
        change(kTerrorists.Model(m_terroristModel->currentIndex()));
    if (failures.empty() && m_swapCounterTerrorists->checkState() == Qt::Checked)
        change(kCounterTerrorists.Model(m_counterTerroristModel->currentIndex()));
    if (failures.empty() && m_restoreModels->checkState() == Qt::Checked)
        change(kRestoreModels);
    if (failures.empty())
        return true;
    m_messages.ShowError(this, FailuresText(failures));
    return false;
}

bool Form1::StopScripts() {
    if (m_stopScripts->checkState() != Qt::Checked)
        return true;
    return RunReportingFailure(m_messages, this, [&] { UnhookScriptFile(m_gameFolder); });
}

void Form1::onHelpClicked() {
    Form2 help(this);
    help.exec();
}

void Form1::onEditScriptsClicked() {
    Form3 editor(m_gameFolder, m_game, m_messages, this);
    editor.exec();
}

}  // namespace tavrik::ui
