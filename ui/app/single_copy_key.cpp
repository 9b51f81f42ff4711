#include <QCryptographicHash>
#include <QDir>
#include <QString>

#include "files/file_identity.h"
#include "qt_text.h"
#include "single_copy.h"

namespace tavrik::ui {

QString SingleCopyKey(const std::u16string& gameFolder) {
    // The folder itself, by its identity on its volume: a second drive letter for it, a link to
    // it or another case of its name lead to the same folder, and so to the same key.
    if (std::optional<FileIdentity> identity = IdentityOf(gameFolder))
        return QStringLiteral("Tavrik-%1-%2")
            .arg(identity->volume, 16, 16, QLatin1Char('0'))
            .arg(identity->index, 16, 16, QLatin1Char('0'));
    // A folder the system tells nothing of: its name.
    QString folder = QDir::cleanPath(ToQString(gameFolder));
#ifdef Q_OS_WIN
    folder = folder.toLower();  // Windows' file names ignore case
#endif
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("Tavrik-") + QString::fromLatin1(hash);
}

}  // namespace tavrik::ui
