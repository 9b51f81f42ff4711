// Every check box and caption of the main window and the editor is drawn inside its control, at
// the scale the test runs at (QT_SCALE_FACTOR; CTest runs it at 100, 125, 150 and 200 %). A
// control clips what it draws to itself, so what the style would draw outside is what the
// player does not see: a check box without its bottom edge, a caption without its feet.
//
// Each control is drawn by the style as it draws it on screen, onto an image with a margin all
// round and of the window's pixel ratio; every pixel in the margin must stay untouched.
//
// A closed drop-down list clips its item to the room beside its arrow: there the item must be
// drawn whole, or shortened to a start of it that ends in an ellipsis, never cut mid-glyph, which
// reads as another value ("不变 (1000000)" as "不变 (100000").

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <vector>

#include "form1.h"
#include "form3.h"
#include "key_window.h"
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

// What a widget draws as text, each run of glyphs with where it begins and ends and the room the
// painter was clipped to, in the widget's logical pixels. Everything else it draws is dropped.
class TextRecorder : public QPaintEngine {
public:
    struct Run {
        QString text;
        qreal left, right;
        QRectF room;
    };
    std::vector<Run> runs;

    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // With every feature its own, the engine is given what the painter was given: the
        // painter's coordinates, in which its clip is read too.
        runs.push_back({item.text(), at.x(), at.x() + item.width(),
                        painter()->hasClipping() ? painter()->clipBoundingRect() : QRectF()});
    }
};

// A device that measures as the widget does (its size, its DPI, its pixel ratio), so that the
// widget lays out its text for it as for the screen.
class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QWidget& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &recorder_; }
    const std::vector<TextRecorder::Run>& Runs() const { return recorder_.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return like_.width();
            case PdmHeight:
                return like_.height();
            case PdmWidthMM:
                return like_.widthMM();
            case PdmHeightMM:
                return like_.heightMM();
            case PdmDpiX:
                return like_.logicalDpiX();
            case PdmDpiY:
                return like_.logicalDpiY();
            case PdmPhysicalDpiX:
                return like_.physicalDpiX();
            case PdmPhysicalDpiY:
                return like_.physicalDpiY();
            case PdmDevicePixelRatio:
                return static_cast<int>(like_.devicePixelRatio());
            case PdmDevicePixelRatioScaled:
                return qRound(like_.devicePixelRatioF() * devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(metric);
        }
    }

private:
    const QWidget& like_;
    mutable TextRecorder recorder_;
};

// The texts a widget drew, each joined from its runs. A disabled control's text comes twice, an
// etched copy one pixel down and right first, then the text itself over it.
struct DrawnText {
    QString text;
    qreal left, right;
    QRectF room;
};
std::vector<DrawnText> DrawnTexts(const std::vector<TextRecorder::Run>& runs) {
    std::vector<DrawnText> texts;
    for (const TextRecorder::Run& run : runs) {
        if (!texts.empty() && run.left >= texts.back().right - 0.01) {
            texts.back().text += run.text;
            texts.back().right = run.right;
        } else {
            texts.push_back({run.text, run.left, run.right, run.room});
        }
    }
    return texts;
}

// The chosen item of the closed list as it draws it: whole, or a start of it ending in "…",
// and inside the room it is clipped to. Every item of the list is chosen in turn.
void ExpectItemsShownWholeOrShortened(QComboBox& list) {
    const int chosen = list.currentIndex();
    const QString ellipsis(QChar(0x2026));
    for (int index = 0; index < list.count(); ++index) {
        list.setCurrentIndex(index);
        const QString item = list.currentText();
        SCOPED_TRACE(list.objectName().toStdString() + " \"" + item.toStdString() + "\"");
        TextDevice device(list);
        list.render(&device);
        const std::vector<DrawnText> texts = DrawnTexts(device.Runs());
        ASSERT_FALSE(texts.empty()) << "nothing drawn";
        for (const DrawnText& drawn : texts) {
            if (drawn.text != item) {
                EXPECT_TRUE(drawn.text.endsWith(ellipsis) && item.startsWith(drawn.text.chopped(1)))
                    << "drawn as \"" << drawn.text.toStdString() << "\"";
                // Shortened only where the whole item does not fit.
                EXPECT_GT(list.fontMetrics().horizontalAdvance(item), drawn.room.width() - 2);
            }
        }
        const DrawnText& shown = texts.back();
        ASSERT_FALSE(shown.room.isEmpty()) << "drawn unclipped";
        EXPECT_GE(shown.left, shown.room.left() - 0.01);
        EXPECT_LE(shown.right, shown.room.right() + 0.01)
            << "\"" << shown.text.toStdString() << "\" is cut at " << shown.room.right() << " of "
            << shown.right << " pixels";
    }
    list.setCurrentIndex(chosen);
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
    Form1 window(folder.Path(), messages);
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RecordProperty("scale", QString::number(window.devicePixelRatioF()).toStdString());
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    ExpectEveryControlWhole(window);
    window.close();
}

// The first item of the main window's lists shows what the game ends with now, however long.
TEST_F(ControlsDrawnWhole, ListsShowLongValuesWholeOrShortened) {
    folder.Write(u"/config.cfg",
                 "rate \"1000000\"\r\nfps_max \"999.000000\"\r\n"
                 "cl_crosshair_color \"255 255 255\"\r\ncl_crosshair_size \"medium\"\r\n");
    Form1 window(folder.Path(), messages);
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    const char* const firstItems[][2] = {{"Combo3", "不变 (1000000)"},
                                         {"Combo4", "不变 (999.000000)"},
                                         {"Combo5", "不变 (255 255 255)"}};
    for (const auto& [name, first] : firstItems) {
        auto* list = window.findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->itemText(0), QString::fromUtf8(first));
        // The tip keeps the item whole.
        EXPECT_TRUE(list->toolTip().startsWith(QString::fromUtf8(first))) << name;
    }
    for (QComboBox* list : window.findChildren<QComboBox*>())
        ExpectItemsShownWholeOrShortened(*list);
    window.close();
}

TEST_F(ControlsDrawnWhole, EditorListsShowTheirItemsWholeOrShortened) {
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    // One row holds every column; the other rows hold the same items in the same places.
    for (int column = 1; column <= 5; ++column) {
        auto* list = window.findChild<QComboBox*>(QStringLiteral("Combo%1(0)").arg(column));
        ASSERT_NE(list, nullptr) << column;
        ExpectItemsShownWholeOrShortened(*list);
    }
    window.close();
}

TEST_F(ControlsDrawnWhole, Editor) {
    Form3 window(folder.Path(), messages, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RecordProperty("scale", QString::number(window.devicePixelRatioF()).toStdString());
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    ExpectEveryControlWhole(window);
    window.close();
}

TEST_F(ControlsDrawnWhole, KeyWindow) {
    // The longest captions and first item of the window.
    const std::vector<KeyRow> rows = {{QStringLiteral("设置7 Defender(Galil)"), "+kb7"},
                                      {QStringLiteral("走/跑"), "walk_t"}};
    KeyBinds binds;
    binds.keys.push_back({"MWHEELDOWN", "+kb7"});
    KeyWindow window(rows, binds, {}, messages, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SCOPED_TRACE(QStringLiteral("scale %1").arg(window.devicePixelRatioF()).toStdString());
    for (const QLabel* label : window.findChildren<QLabel*>())
        ExpectLabelWhole(*label);
    for (QComboBox* list : window.findChildren<QComboBox*>())
        ExpectItemsShownWholeOrShortened(*list);
    window.close();
}

}  // namespace
}  // namespace tavrik::ui
