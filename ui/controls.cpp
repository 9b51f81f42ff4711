#include "controls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

namespace tavrik::ui {
namespace {

// Enter on the button that receives it, which is the one with the focus: a click. A button that
// is not the default one would let Enter pass on to its window, where nothing answers it.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton& button) : QObject(&button), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Held down, Enter presses once: what the press opened (a message, a window) takes
        // the next one.
        if (!key->isAutoRepeat() && button_.isEnabled())
            button_.click();
        return true;
    }

private:
    QPushButton& button_;
};

}  // namespace

QPushButton* MakeCommandButton(QWidget* parent, const QString& name, TwipsRect place,
                               const QString& caption) {
    auto* button = MakeControl<QPushButton>(parent, name, place, caption);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(*button));
    return button;
}

QString SpokenCaption(const QString& caption) {
    QString spoken = caption;
    spoken.remove(u' ');
    while (spoken.endsWith(u':') || spoken.endsWith(u'：') || spoken.endsWith(u'.'))
        spoken.chop(1);
    return spoken;
}

void TieLabel(QLabel& label, QWidget& control) {
    label.setBuddy(&control);
    control.setAccessibleName(SpokenCaption(label.text()));
}

}  // namespace tavrik::ui
