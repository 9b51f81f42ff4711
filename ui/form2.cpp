#include "form2.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

#include "controls.h"
#include "file_error_text.h"
#include "twips.h"
#include "window_look.h"

namespace tavrik::ui {
namespace {

constexpr int kClientWidth = 5385;
constexpr int kClientHeight = 5625;
// 30 twips wider than the window: the text box reaches past the right edge.
constexpr TwipsRect kText1{0, 0, 5415, 5055};
constexpr TwipsRect kCommand1{2040, 5160, 1215, 375};

}  // namespace

Form2::Form2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    MakeFixedDialog(*this, kClientWidth, kClientHeight);
    setWindowTitle(QStringLiteral(" 帮助......"));
    SetProgramIcon(*this);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(kText1.pixels());
    // Locked: the reader may select and copy, not change.
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setTabChangesFocus(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Chinese text has no spaces to break at.
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette colours = Text1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor(0, 128, 128));
        colours.setColor(group, QPalette::Text, QColor(255, 255, 255));
    }
    Text1->setPalette(colours);
    Text1->setPlainText(FromText(std::u16string(kHelpText)));

    Command1 = MakeCommandButton(this, "Command1", QStringLiteral("关 闭"));
    Command1->setGeometry(kCommand1.pixels());
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(Text1, Command1);
    Text1->setFocus();
}

void Form2::keyPressEvent(QKeyEvent* event) {
    // A dialog closes on Esc by default; this window closes only by its button or close box.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tavrik::ui
