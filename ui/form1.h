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

class Form1 : public QWidget {
    Q_OBJECT
public:
    // owner, when given, keeps the window out of the task bar (an owned window has no button).
    Form1(std::u16string gameFolder, MessageBoxes& messages, QWidget* owner = nullptr);

    // Form_Load: false when this is no game folder or its config.cfg cannot be read (the
    // message has been shown and the window must never appear); otherwise the settings and
    // model lists are filled.
    bool Load();

Q_SIGNALS:
    // The window has accepted its close, by "取 消", the close box or the end of the apply.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void Check4_Click();
    void Check6_Click();
    void Check7_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    // Steps of the apply after validation; false when one failed and was reported.
    void FillViewList(QComboBox& combo, ViewList list);
    ViewCvarValues ChangedViewCvars() const;
    bool RewriteSettings();
    bool SwapModels();
    bool StopScripts();

    QGroupBox* Frame1;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QGroupBox* Frame2;
    QLineEdit* Text1;
    QLabel* Label1;
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QGroupBox* Frame5;
    QCheckBox* Check4;
    QComboBox* Combo1;
    QCheckBox* Check6;
    QComboBox* Combo2;
    QCheckBox* Check7;
    QGroupBox* Frame6;
    QCheckBox* Check5;
    QGroupBox* Frame7;
    QLabel* Label2;
    QComboBox* Combo3;
    QLabel* Label3;
    QComboBox* Combo4;
    QLabel* Label4;
    QComboBox* Combo5;
    QLabel* Label5;
    QComboBox* Combo6;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command3;

    std::u16string gameFolder_;
    MessageBoxes& messages_;
    // config.cfg as Load read it: a text the player leaves alone is written back as it was.
    ConfigRead config_;
    // Which game this is, read once by Load: the buy commands, the hand line and the encoding of
    // a changed name.
    GameIdentity game_;
    // An old non-Steam build, whose servers allow a rate of 20000 at most: the network presets
    // ask no more of it. Set by Load from the game build.
    bool rateCapped_ = false;
};

}  // namespace tavrik::ui
