#pragma once
// The core holds text as UTF-16 strings, Qt as QString: the same characters, converted here.

#include <QString>
#include <string>
#include <string_view>

namespace tavrik::ui {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) {
    return text.toStdU16String();
}

}  // namespace tavrik::ui
