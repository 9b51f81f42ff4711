#include "form4.h"

#include <QLabel>
#include <QPushButton>

#include "controls.h"
#include "files/game_folder.h"
#include "launch/launcher.h"
#include "start_game.h"
#include "twips.h"
#include "window_look.h"

namespace tavrik::ui {
namespace {

constexpr int kClientWidth = 3150;
constexpr int kClientHeight = 1425;
constexpr TwipsRect kLabel1{360, 120, 2340, 780};
constexpr TwipsRect kCommand1{240, 960, 1215, 375};
constexpr TwipsRect kCommand2{1680, 960, 1215, 375};

// The label's box was drawn for SimSun, whose lines are short; a CJK font with taller lines
// would cut off the end of the question, so such a font steps down until the text fits.
void FitTextIntoBox(QLabel& label) {
    QFont font = label.font();
    while (label.heightForWidth(label.width()) > label.height() && font.pointSize() > 7) {
        font.setPointSize(font.pointSize() - 1);
        label.setFont(font);
    }
}

}  // namespace

Form4::Form4(const std::u16string& gameFolder, MessageBoxes& messages)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      gameFolder_(gameFolder),
      messages_(messages) {
    setObjectName(QStringLiteral("Form4"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("选择进入的游戏"));
    SetProgramIcon(*this);
    resize(TwipsSize(kClientWidth, kClientHeight));

    Label1 = new QLabel(QStringLiteral("在您的CS目录中居然同时存在HL.exe 和 cstrike.exe两个文件,"
                                       "请您选择有进入的游戏类型！"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(kLabel1.pixels());
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitTextIntoBox(*Label1);

    Command1 = MakeCommandButton(this, "Command1", QStringLiteral("HL.EXE"));
    Command1->setGeometry(kCommand1.pixels());
    Command2 = MakeCommandButton(this, "Command2", QStringLiteral("CSTRIKE.EXE"));
    Command2->setGeometry(kCommand2.pixels());
    setTabOrder(Command1, Command2);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { Start(kHlExe); });
    connect(Command2, &QPushButton::clicked, this, [this] { Start(kCstrikeExe); });
}

void Form4::Start(std::u16string_view executable) {
    // The chooser only opens for a game folder with a game root; the buttons do not look again
    // whether the file is there.
    if (std::optional<std::u16string> path = GameExecutable(gameFolder_, executable))
        StartGameExecutable(*path, messages_, this);
    close();
}

}  // namespace tavrik::ui
