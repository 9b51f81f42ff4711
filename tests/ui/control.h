#pragma once
// Tests reach a window's controls as a user's tools do: by the designer name each one carries.

#include <QString>
#include <QWidget>
#include <stdexcept>

namespace tavrik::test {

// The control of that kind and name inside the window. A wrong name or kind throws, which fails
// the test at once with the name in the message.
template <typename Widget>
Widget* Control(const QWidget& window, const QString& name) {
    if (auto* widget = window.findChild<Widget*>(name))
        return widget;
    throw std::logic_error("no control " + name.toStdString() + " of that kind in " +
                           window.objectName().toStdString());
}

}  // namespace tavrik::test
