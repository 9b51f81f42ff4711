#pragma once
// Controls as the windows create them: each with its designer name, its place and size in twips
// (within its frame for a control inside one) and, for the kinds that have one, its caption, all
// given together where the window creates it. Command buttons never answer Enter.

#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <type_traits>

#include "twips.h"

namespace tavrik::ui {

template <typename Widget>
Widget* MakeControl(QWidget* parent, const QString& name, TwipsRect place,
                    const QString& caption = {}) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place.pixels());
    if constexpr (std::is_same_v<Widget, QGroupBox>)
        widget->setTitle(caption);
    else if constexpr (requires { widget->setText(caption); })
        widget->setText(caption);
    return widget;
}

// A command button: neither the default button nor made one by the focus, so Enter presses
// nothing anywhere in the program.
inline QPushButton* MakeCommandButton(QWidget* parent, const QString& name, TwipsRect place,
                                      const QString& caption) {
    auto* button = MakeControl<QPushButton>(parent, name, place, caption);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace tavrik::ui
