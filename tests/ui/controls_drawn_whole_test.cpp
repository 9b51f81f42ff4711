// Every check box and caption of the main window and the editor is drawn inside its control, at
// the scale the test runs at (QT_SCALE_FACTOR; CTest runs it at 100, 125, 150 and 200 %). A
// control clips what it draws to itself, so what the style would draw outside is what the
// player does not see: a check box without its bottom edge, a caption without its feet.
//
// Each control is drawn by the style as it draws it on screen, onto an image with a margin all
// round and of the window's pixel ratio; every pixel in the margin must stay untouched.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>

#include "form1.h"
#include "form3.h"
#include "recording_message_boxes.h"
#include "temp_folder.h"

namespace tavrik::ui {
namespace {

constexpr int kMargin = 8;  // logical pixels round the control

// The device pixels drawn outside the control's rectangle, as "x,y" texts (at most a few).
QStringList PixelsOutside(const QImage& image, qreal ratio, QSize size) {
    const QRect inside(qRound(kMargin * ratio), qRound(kMargin * ratio),
                       qRound(size.width() * ratio), qRound(size.height() * ratio));
    QStringList outside;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0 && outside.size() < 5)
                outside << QStringLiteral("%1,%2").arg(x).arg(y);
    return outside;
}

// Draws with painter translated to the control's place on an image with a margin round it.
template <typename Draw>
QStringList DrawnOutside(const QWidget& control, Draw draw) {
    const qreal ratio = control.devicePixelRatioF();
    const QSize size = control.size();
    QImage image((QSizeF(size + QSize(2 * kMargin, 2 * kMargin)) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(kMargin, kMargin);
        draw(painter, QRect(QPoint(0, 0), size));
    }
    return PixelsOutside(image, ratio, size);
}

// The box and its caption as QCheckBox has the style draw them, ticked (the tick is drawn
// whole too) and not.
void ExpectCheckBoxWhole(const QCheckBox& box) {
    for (bool ticked : {false, true}) {
        QStringList outside = DrawnOutside(box, [&](QPainter& painter, QRect rect) {
            QStyleOptionButton option;
            option.initFrom(&box);
            option.rect = rect;
            option.text = box.text();
            option.state &= ~QStyle::State_HasFocus;
            option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
            box.style()->drawControl(QStyle::CE_CheckBox, &option, &painter, &box);
        });
        EXPECT_TRUE(outside.isEmpty())
            << box.objectName().toStdString() << (ticked ? " ticked" : "")
            << " draws outside its control at device pixels "
            << outside.join(QLatin1Char(' ')).toStdString();
    }
}

// A label's caption as QLabel has the style draw a plain text.
void ExpectLabelWhole(const QLabel& label) {
    QStringList outside = DrawnOutside(label, [&](QPainter& painter, QRect rect) {
        const QRect contents = rect.marginsRemoved(label.contentsMargins());
        label.style()->drawItemText(
            &painter, contents, QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
            label.palette(), label.isEnabled(), label.text(), label.foregroundRole());
    });
    EXPECT_TRUE(outside.isEmpty())
        << label.objectName().toStdString() << " \"" << label.text().toStdString()
        << "\" draws outside its control at device pixels "
        << outside.join(QLatin1Char(' ')).toStdString();
}

void ExpectEveryControlWhole(const QWidget& window) {
    const QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (const QCheckBox* box : boxes)
        ExpectCheckBoxWhole(*box);
    for (const QLabel* label : labels)
        ExpectLabelWhole(*label);
}

class ControlsDrawnWhole : public ::testing::Test {
protected:
    void SetUp() override { folder.Write(u"/config.cfg", "sensitivity \"3\"\r\nname \"Bob\"\r\n"); }

    tavrik::test::TempFolder folder;
    test::RecordingMessageBoxes messages;
};

TEST_F(ControlsDrawnWhole, MainWindow) {
    Form1 window(folder.path(), messages);
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RecordProperty("scale", QString::number(window.devicePixelRatioF()).toStdString());
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    ExpectEveryControlWhole(window);
    window.close();
}

TEST_F(ControlsDrawnWhole, Editor) {
    Form3 window(folder.path(), messages, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RecordProperty("scale", QString::number(window.devicePixelRatioF()).toStdString());
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    ExpectEveryControlWhole(window);
    window.close();
}

}  // namespace
}  // namespace tavrik::ui
