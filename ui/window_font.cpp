#include "window_font.h"

#include <QFontDatabase>
#include <QString>

namespace tavrik::ui {

QStringList LinkedFontFamilies() {
#ifdef TAVRIK_EMBEDDED_FONT
    // A subset of Noto Sans Mono CJK SC under a family name of its own, so that it never mixes
    // with the whole font where the system has that (ui/CMakeLists.txt makes it).
    static const QStringList families = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/tavrik/fonts/window-font.otf"));
        return id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    }();
    return families;
#else
    return {};
#endif
}

}  // namespace tavrik::ui
