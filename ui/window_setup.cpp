#include "window_setup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include "twips.h"

namespace tavrik::ui {
namespace {

// Watches one window: centres it on its first show when asked to, and swallows Esc, which a
// dialog would otherwise take as a press of its cancel button.
class WindowRules : public QObject {
public:
    WindowRules(QWidget& window, bool centreOnScreen)
        : QObject(&window), window_(window), centre_(centreOnScreen) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Cancel))
                return true;
        }
        if (event->type() == QEvent::Show && centre_) {
            centre_ = false;
            if (QScreen* screen = window_.screen()) {
                QRect frame = window_.frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                window_.move(frame.topLeft());
            }
        }
        return false;
    }

private:
    QWidget& window_;
    bool centre_;
};

}  // namespace

QIcon ProgramIcon() {
    // The sizes of tavrik.ico in the program file, so that the title bar, the task bar and
    // Explorer show one picture, each size drawn for itself.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/tavrik/tavrik-%1.png").arg(size), QSize(size, size));
    return icon;
}

void SetUpWindow(QWidget& window, const WindowSetup& setup) {
    window.setObjectName(QString::fromLatin1(setup.name));
    window.setWindowTitle(setup.title);
    const QSize size = TwipsSize(setup.widthTwips, setup.heightTwips);
    switch (setup.frame) {
        case WindowFrame::FixedDialog:
            window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                  Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint);
            window.setFixedSize(size);
            break;
        case WindowFrame::Resizable:
            window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
            window.resize(size);
            break;
    }
    window.setWindowIcon(ProgramIcon());
    window.installEventFilter(new WindowRules(window, setup.place == FirstPlace::ScreenCentre));
}

}  // namespace tavrik::ui
