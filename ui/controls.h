#pragma once
// Controls as the windows create them: each with its designer name, its place and size in twips
// (within its frame for a control inside one) and, for the kinds that have one, its caption, all
// given together where the window creates it.

#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <type_traits>

#include "twips.h"

class QLabel;

namespace tavrik::ui {

template <typename Widget>
Widget* MakeControl(QWidget* parent, const QString& name, TwipsRect place,
                    const QString& caption = {}) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place.Pixels());
    if constexpr (std::is_same_v<Widget, QGroupBox>)
        widget->setTitle(caption);
    else if constexpr (requires { widget->setText(caption); })
        widget->setText(caption);
    return widget;
}

// A command button: Enter presses it while it has the focus, as Space does and as a Windows
// dialog's buttons take Enter; it is never the default button, nor made one by the focus, so
// that Enter in a box or a list presses nothing.
QPushButton* MakeCommandButton(QWidget* parent, const QString& name, TwipsRect place,
                               const QString& caption);

// A caption as a screen reader should say it, for the name of a control: without the blanks
// that space its characters out ("盔  甲") and the colon or dots that end it ("网络:",
// " 帮助......").
QString SpokenCaption(const QString& caption);

// A label that names the control beside it: the label is the control's buddy, which screen
// readers read as the control's label, and its caption, spoken, the control's name.
void TieLabel(QLabel& label, QWidget& control);

}  // namespace tavrik::ui
