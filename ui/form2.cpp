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
    text_ = MakeControl<QPlainTextEdit>(this, "Text1", {0, 0, 5415, 5055});
    // Locked: the reader may select and copy, not change.
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setTabChangesFocus(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Chinese text has no spaces to break at.
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette colours = text_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor(0, 128, 128));
        colours.setColor(group, QPalette::Text, QColor(255, 255, 255));
    }
    text_->setPalette(colours);
    text_->setPlainText(ToQString(std::u16string(kHelpText)));
    text_->setAccessibleName(SpokenCaption(windowTitle()));

    close_ = MakeCommandButton(this, "Command1", {2040, 5160, 1215, 375}, QStringLiteral("关 闭"));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(text_, close_);
    text_->setFocus();
}

}  // namespace tavrik::ui
