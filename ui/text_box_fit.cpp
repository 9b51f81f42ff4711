#include "text_box_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace tavrik::ui {
namespace {

// The highest and the lowest ink a name holds: a Chinese character, capitals, descenders and
// the underscore.
QRect InkOf(const QFont& font) {
    return QFontMetrics(font).tightBoundingRect(QStringLiteral("玩HÁgjy_|"));
}

}  // namespace

void FitTextToBox(QLineEdit& box) {
    const int frame =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    const int room = box.height() - 2 * frame;
    // QLineEdit leaves a pixel above and below the line it centres.
    if (QFontMetrics(box.font()).height() <= room - 2)
        return;
    QFont font = box.font();
    while (InkOf(font).height() > room && font.pointSize() > 6) {
        font.setPointSize(font.pointSize() - 1);
        box.setFont(font);
    }
    const QRect ink = InkOf(font);  // relative to the baseline: top is above it, negative
    const int baseline = frame + (room - ink.height()) / 2 - ink.top();
    // Aligned to the top, QLineEdit puts the line a pixel below the top margin, so a margin that
    // reaches into the frame (nothing is drawn there) puts the baseline where the ink is centred.
    box.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box.setTextMargins(0, baseline - QFontMetrics(font).ascent() - 1 - frame, 0, 0);
}

}  // namespace tavrik::ui
