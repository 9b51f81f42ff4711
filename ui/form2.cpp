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
    m_text = MakeControl<QPlainTextEdit>(this, "Text1", {0, 0, 5415, 5055});
    // Locked: the reader may select and copy, not change.
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setTabChangesFocus(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Chinese text has no spaces to break at.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette colours = m_text->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor(0, 128, 128));
        colours.setColor(group, QPalette::Text, QColor(255, 255, 255));
    }
    m_text->setPalette(colours);
    m_text->setPlainText(ToQString(std::u16string(kHelpText)));
    m_text->setAccessibleName(SpokenCaption(windowTitle()));

    m_close = MakeCommandButton(this, "Command1", {2040, 5160, 1215, 375}, QStringLiteral("关 闭"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(m_text, m_close);
    m_text->setFocus();
}

}  // namespace tavrik::ui
