#include "window_look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>
#include <QWidget>

#include "twips.h"

namespace tavrik::ui {

void ApplyWindowLook(QApplication& app) {
#ifndef Q_OS_WIN
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        app.setStyle(style);
#endif
    // The windows were laid out for "宋体" 9 point, whose Latin letters are half as wide as its
    // Chinese ones. Where it is missing, a font with the same widths keeps the longest texts
    // ("Auto Shotgun", "Magnum(AWP)") inside their controls.
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(9);
    app.setFont(font);
    app.setWindowIcon(QIcon(QStringLiteral(":/tavrik/tavrik.png")));
}

void MakeFixedDialog(QWidget& window, int widthTwips, int heightTwips) {
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(TwipsSize(widthTwips, heightTwips));
}

void SetProgramIcon(QWidget& window) {
    window.setWindowIcon(QIcon(QStringLiteral(":/tavrik/tavrik.png")));
}

}  // namespace tavrik::ui
