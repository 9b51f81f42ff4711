#pragma once
// Tests reach a window's controls as a user's tools do: by the designer name each one carries.

#include <QString>
#include <QStringList>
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

// The designer names of the controls Tab reaches, in order, from first round to first again
// (a chain that never comes back stops one past limit names).
inline QStringList TabOrder(QWidget* first, qsizetype limit) {
    QStringList order;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() <= limit);
    return order;
}

}  // namespace tavrik::test
