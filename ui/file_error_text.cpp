#include "file_error_text.h"

#include "platform/platform.h"

namespace tavrik::ui {

QString FromText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToText(const QString& text) {
    return text.toStdU16String();
}

QString FileErrorText(const FileError& error) {
    QString prefix;
    switch (error.action()) {
        case FileAction::Read:
            prefix = QStringLiteral("无法读取文件：");
            break;
        case FileAction::Write:
            prefix = QStringLiteral("无法写入文件：");
            break;
        case FileAction::Delete:
            prefix = QStringLiteral("无法删除文件：");
            break;
    }
    return prefix + FromText(error.path()) + QLatin1Char('\n') +
           FromText(platform::ErrorText(error.code()));
}

}  // namespace tavrik::ui
