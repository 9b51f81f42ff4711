#include "window_look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>

#include "window_font.h"
#include "window_setup.h"

namespace tavrik::ui {
namespace {

// The windows keep their controls at their places and sizes in twips, and some check boxes are
// 180 twips (12 pixels) high: less than the style's box of 13 pixels, which grows with the scale
// as the control does. At 150 % the box would then stand out of its control by two pixels and
// lose its bottom edge. Here a check box's (and a radio button's) box is made no taller than
// its control, at every scale.
class FittingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                if (widget && widget->height() > 0)
                    return std::min(value, widget->height());
                return value;
            default:
                return value;
        }
    }
};

}  // namespace

void ApplyWindowLook(QApplication& app) {
#ifdef Q_OS_WIN
    const QString base = app.style()->name();
#else
    const QString base = QStringLiteral("Windows");
#endif
    app.setStyle(new FittingStyle(QStyleFactory::create(base)));
    // The windows were laid out for "宋体" 9 point, whose Latin letters are half as wide as its
    // Chinese ones. The font linked into the program (on Linux) and, where SimSun is missing,
    // the system's fonts of the same widths keep the longest texts ("Auto Shotgun",
    // "Magnum(AWP)") inside their controls.
    QFont font;
    font.setFamilies(LinkedFontFamilies() +
                     QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体"),
                                 QStringLiteral("NSimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                                 QStringLiteral("Noto Sans CJK SC"),
                                 QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(9);
    app.setFont(font);
    app.setWindowIcon(ProgramIcon());
}

}  // namespace tavrik::ui
