#pragma once
// The window tests measure Chinese text. Without a font that holds its glyphs they still pass,
// measuring boxes of nothing: Qt's offscreen platform on Windows, for one, reads its fonts from
// a single folder and runs with no font at all when that folder has none.

#include <QFont>
#include <QString>

namespace tavrik::ui::test {

// Empty when the font resolves to one with Chinese glyphs; otherwise what is wrong, in words.
QString ChineseFontProblem(const QFont& font);

}  // namespace tavrik::ui::test
