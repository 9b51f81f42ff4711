#pragma once
// Ends the process right after the first paint of a window, so that the parent times start-up
// to a painted window and reads the peak memory of the ended process (wait4). Optionally opens
// a second window first, by a click on a button of the first.

#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tavrik::bench {

class ExitAfterPaint : public QObject {
public:
    // Watches every widget: the windows are found by their object names when they paint.
    // With a button name, the first window's button is clicked after its paint and the process
    // ends after the paint of the window called second.
    ExitAfterPaint(QString first, QString button = {}, QString second = {})
        : first_(std::move(first)), button_(std::move(button)), second_(std::move(second)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!clicked_ && window->objectName() == first_) {
            if (button_.isEmpty()) {
                QTimer::singleShot(0, [] { End(); });
            } else {
                clicked_ = true;
                auto* button = window->findChild<QPushButton*>(button_);
                QTimer::singleShot(0, button, [button] { button->click(); });
            }
        } else if (clicked_ && window->objectName() == second_) {
            QTimer::singleShot(0, [] { End(); });
        }
        return false;
    }

private:
    static void End() {
        std::fflush(nullptr);
        ::_exit(0);
    }

    QString first_;
    QString button_;
    QString second_;
    bool clicked_ = false;
};

}  // namespace tavrik::bench
