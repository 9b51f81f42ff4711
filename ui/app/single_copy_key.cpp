/*
 * Turns a game folder's path into a short name of fixed length: the cleaned path is hashed with
 * SHA-256 and cut to 32 hex digits.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QString>

#include "qt_text.h"
#include "single_copy.h"

namespace tavrik::ui {

QString SingleCopyKey(const std::u16string& gameFolder) {
    QString folder = QDir::cleanPath(ToQString(gameFolder));
#ifdef Q_OS_WIN
    folder = folder.toLower();  // Windows' file names ignore case
#endif
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("Tavrik-") + QString::fromLatin1(hash);
}

}  // namespace tavrik::ui
