/*
 * Tries a font on eight Chinese characters and returns a message about the first it cannot draw,
 * or an empty string.
 */
#include "chinese_font_check.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <string_view>

namespace tavrik::ui::test {

QString ChineseFontProblem(const QFont& font) {
    QFontInfo resolved(font);
    QFontMetrics metrics(font);
    // Characters of the windows' own captions.
    for (char32_t character : std::u32string_view(U"确定取消编辑脚本")) {
        // All eight lie below U+10000, so one QChar holds each.
        if (!metrics.inFontUcs4(character) || metrics.horizontalAdvance(QChar(character)) <= 0)
            return QStringLiteral(
                       "the window font (%1) resolves to \"%2\", which has no glyph for %3")
                .arg(font.families().join(QStringLiteral(", ")), resolved.family(),
                     QString(QChar(character)));
    }
    return {};
}

}  // namespace tavrik::ui::test
