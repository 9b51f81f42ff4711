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
    void OnSwapTerroristsChanged();
    void OnSwapCounterTerroristsChanged();
    void OnRestoreModelsChanged();
    void OnApplyClicked();
    void OnHelpClicked();
    void OnEditScriptsClicked();
    // False when the game of this root runs and the player chose not to wait for it.
    bool GameClosed();
    // Steps of the apply after validation; false when one failed and was reported.
    void FillViewList(QComboBox& combo, ViewList list);
    ViewCvarValues ChangedViewCvars() const;
    bool RewriteSettings();
    bool SwapModels();
    bool StopScripts();

    QGroupBox* commonFrame_;
    QCheckBox* fastSwitch_;
    QCheckBox* centerId_;
    QCheckBox* leftHand_;
    QGroupBox* sensitivityFrame_;
    QLineEdit* sensitivity_;
    QLabel* sensitivityHint_;
    QGroupBox* nameFrame_;
    QLineEdit* name_;
    QGroupBox* modelsFrame_;
    QCheckBox* swapTerrorists_;
    QComboBox* terroristModel_;
    QCheckBox* swapCounterTerrorists_;
    QComboBox* counterTerroristModel_;
    QCheckBox* restoreModels_;
    QGroupBox* otherFrame_;
    QCheckBox* stopScripts_;
    QGroupBox* viewFrame_;
    QLabel* networkLabel_;
    QComboBox* network_;
    QLabel* frameCapLabel_;
    QComboBox* frameCap_;
    QLabel* crosshairColorLabel_;
    QComboBox* crosshairColor_;
    QLabel* crosshairSizeLabel_;
    QComboBox* crosshairSize_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QPushButton* editScripts_;
    QPushButton* help_;

    std::u16string gameFolder_;
    MessageBoxes& messages_;
    // config.cfg as Load read it: a text the player leaves alone is written back as it was.
    ConfigRead config_;
    // Which game this is, read once by Load and handed to the core, which reads and writes the
    // files and fills the lists for it, and to the editor.
    GameIdentity game_;
};

}  // namespace tavrik::ui
