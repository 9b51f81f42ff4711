#include "form4.h"

#include <QLabel>
#include <QPushButton>

#include "controls.h"
#include "launch/launcher.h"
#include "start_game.h"
#include "window_setup.h"

namespace tavrik::ui {
namespace {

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
    : gameFolder_(gameFolder), messages_(messages) {
    SetUpWindow(*this, {"Form4", QStringLiteral("选择进入的游戏"), WindowFrame::Resizable, 3150,
                        1425, FirstPlace::System});
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = MakeControl<QLabel>(
        this, "Label1", {360, 120, 2340, 780},
        QStringLiteral("在您的CS目录中居然同时存在HL.exe 和 cstrike.exe两个文件,"
                       "请您选择有进入的游戏类型！"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitTextIntoBox(*Label1);

    Command1 = MakeCommandButton(this, "Command1", {240, 960, 1215, 375}, QStringLiteral("HL.EXE"));
    Command2 =
        MakeCommandButton(this, "Command2", {1680, 960, 1215, 375}, QStringLiteral("CSTRIKE.EXE"));
    setTabOrder(Command1, Command2);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { Start(WindowsGame::Hl); });
    connect(Command2, &QPushButton::clicked, this, [this] { Start(WindowsGame::Cstrike); });
}

void Form4::Start(WindowsGame game) {
    // The chooser only opens for a game folder with a game root; the buttons do not look again
    // whether the file is there.
    if (std::optional<GameStart> start = WindowsGameStart(gameFolder_, game))
        StartOneGame(*start, messages_, this);
    close();
}

}  // namespace tavrik::ui
