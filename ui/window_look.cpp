#include "window_look.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>

#include "list_accessibility.h"
#include "window_font.h"
#include "window_setup.h"

namespace tavrik::ui {
namespace {

// The windows keep their controls at their places and sizes in twips, and some check boxes are
// 180 twips (12 pixels) high: less than the style's box of 13 pixels, which grows with the scale
// as the control does. At 150 % the box would then stand out of its control by two pixels and
// lose its bottom edge. Here a check box's (and a radio button's) box is made no taller than
// its control, at every scale.
//
// A closed drop-down list draws its chosen item clipped to the room beside its arrow, so a long
// item loses its end mid-glyph and reads as another value ("不变 (1000000)" as "不变 (100000").
// Here an item too long for that room ends in an ellipsis instead; its whole text stays the
// list's value for screen readers, and the main window's lists show it in their tips.
class FittingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (element != CE_ComboBoxLabel || !list || list->editable) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The styles draw the item one pixel inside the edit field on each side.
        const QRect field = subControlRect(CC_ComboBox, list, SC_ComboBoxEditField, widget);
        int room = field.width() - 2;
        if (!list->currentIcon.isNull())
            room -= list->iconSize.width() + 4;
        QStyleOptionComboBox shortened(*list);
        shortened.currentText =
            list->fontMetrics.elidedText(list->currentText, Qt::ElideRight, room);
        QProxyStyle::drawControl(element, &shortened, painter, widget);
    }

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
    NameListsByTheirNames();
}

}  // namespace tavrik::ui
