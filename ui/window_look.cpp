#include "window_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "window_setup.h"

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
    app.setWindowIcon(ProgramIcon());
}

}  // namespace tavrik::ui
