#include "form2.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

#include "controls.h"
#include "qt_text.h"
#include "window_setup.h"

namespace tavrik::ui {

Form2::Form2(QWidget* parent) : QDialog(parent) {
    SetUpWindow(*this, {"Form2", QStringLiteral(" 帮助......"), WindowFrame::FixedDialog, 5385,
                        5625, FirstPlace::OwnerCentre});

    // 30 twips wider than the window: the text box reaches past the right edge.
    Text1 = MakeControl<QPlainTextEdit>(this, "Text1", {0, 0, 5415, 5055});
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

    Command1 =
        MakeCommandButton(this, "Command1", {2040, 5160, 1215, 375}, QStringLiteral("关 闭"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(Text1, Command1);
    Text1->setFocus();
}

}  // namespace tavrik::ui
