#pragma once
// Controls as the windows create them: named with their designer name, so tests and the
// geometry tables find them, and command buttons that never answer Enter.

#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <type_traits>

namespace tavrik::ui {

// A control of the given kind with its designer name and, for the kinds that have one, its
// caption.
template <typename Widget>
Widget* MakeControl(QWidget* parent, const char* name, const QString& caption = {}) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_same_v<Widget, QGroupBox>)
        widget->setTitle(caption);
    else if constexpr (requires { widget->setText(caption); })
        widget->setText(caption);
    return widget;
}

// A command button: neither the default button nor made one by the focus, so Enter presses
// nothing anywhere in the program.
inline QPushButton* MakeCommandButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = MakeControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace tavrik::ui
