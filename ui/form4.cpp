#include "form4.h"

#include <QLabel>
#include <QPushButton>

#include "controls.h"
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

Form4::Form4() {
    SetUpWindow(*this, {"Form4", QStringLiteral("选择进入的游戏"), WindowFrame::Resizable, 3150,
                        1425, FirstPlace::System});
    setAttribute(Qt::WA_DeleteOnClose);

    question_ = MakeControl<QLabel>(
        this, "Label1", {360, 120, 2340, 780},
        QStringLiteral("在您的CS目录中居然同时存在HL.exe 和 cstrike.exe两个文件,"
                       "请您选择有进入的游戏类型！"));
    question_->setWordWrap(true);
    question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitTextIntoBox(*question_);

    hl_ = MakeCommandButton(this, "Command1", {240, 960, 1215, 375}, QStringLiteral("HL.EXE"));
    cstrike_ =
        MakeCommandButton(this, "Command2", {1680, 960, 1215, 375}, QStringLiteral("CSTRIKE.EXE"));
    setTabOrder(hl_, cstrike_);
    hl_->setFocus();

    connect(hl_, &QPushButton::clicked, this, [this] { Choose(WindowsGame::Hl); });
    connect(cstrike_, &QPushButton::clicked, this, [this] { Choose(WindowsGame::Cstrike); });
}

void Form4::Choose(WindowsGame game) {
    Q_EMIT GameChosen(game);
    close();
}

}  // namespace tavrik::ui
