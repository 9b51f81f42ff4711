#pragma once
// Form1, the main settings window: the common settings of config.cfg, the lists of network and
// crosshair settings, the player model swap or restore, the switch that turns the scripts off,
// and the way to the other windows.

#include <QWidget>
#include <string>

#include "files/game_identity.h"
#include "settings/common_settings.h"
#include "settings/net_view_choices.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrik::ui {

class MessageBoxes;

// How the game folder was chosen: where the program was started, or named by the player.
enum class FolderGiven { ByProgramPlace, OnCommandLine };

class Form1 : public QWidget {
    Q_OBJECT
public:
    // owner, when given, keeps the window out of the task bar (an owned window has no button).
    Form1(std::u16string gameFolder, MessageBoxes& messages, QWidget* owner = nullptr);

    // Reads the game folder: false when this is no game folder or its config.cfg cannot be
    // read (the message has been shown and the window must never appear); otherwise the
    // settings and model lists are filled. A folder the player named is named in the message.
    bool Load(FolderGiven given = FolderGiven::ByProgramPlace);

Q_SIGNALS:
    // The window has accepted its close, by "取 消", the close box or the end of the apply.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void onSwapTerroristsChanged();
    void onSwapCounterTerroristsChanged();
    void onRestoreModelsChanged();
    void onApplyClicked();
    void onHelpClicked();
    void onEditScriptsClicked();
    // False when the game of this root runs and the player chose not to wait for it.
    bool GameClosed();
    // Steps of the apply after validation; false when one failed and was reported.
    void FillViewList(QComboBox& combo, ViewList list);
    ViewCvarValues ChangedViewCvars() const;
    bool RewriteSettings();
    bool SwapModels();
    bool StopScripts();

    QGroupBox* m_commonFrame;
    QCheckBox* m_fastSwitch;
    QCheckBox* m_centerId;
    QCheckBox* m_leftHand;
    QGroupBox* m_sensitivityFrame;
    QLineEdit* m_sensitivity;
    QLabel* m_sensitivityHint;
    QGroupBox* m_nameFrame;
    QLineEdit* m_name;
    QGroupBox* m_modelsFrame;
    QCheckBox* m_swapTerrorists;
    QComboBox* m_terroristModel;
    QCheckBox* m_swapCounterTerrorists;
    QComboBox* m_counterTerroristModel;
    QCheckBox* m_restoreModels;
    QGroupBox* m_otherFrame;
    QCheckBox* m_stopScripts;
    QGroupBox* m_viewFrame;
    QLabel* m_networkLabel;
    QComboBox* m_network;
    QLabel* m_frameCapLabel;
    QComboBox* m_frameCap;
    QLabel* m_crosshairColorLabel;
    QComboBox* m_crosshairColor;
    QLabel* m_crosshairSizeLabel;
    QComboBox* m_crosshairSize;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QPushButton* m_editScripts;
    QPushButton* m_help;

    std::u16string m_gameFolder;
    MessageBoxes& m_messages;
    // config.cfg as Load read it: a text the player leaves alone is written back as it was.
    ConfigRead m_config;
    // Which game this is, read once by Load: the buy commands, the hand line and the encoding of
    // a changed name.
    GameIdentity m_game;
    // An old non-Steam build, whose servers allow a rate of 20000 at most: the network presets
    // ask no more of it. Set by Load from the game build.
    bool m_rateCapped = false;
};

}  // namespace tavrik::ui
