/*
 * Message texts are put together from a fixed Chinese phrase, the path or paths and the system's
 * wording of the error code; both builders fetch that wording through one helper, so a reason
 * reads the same in either.
 */
#include "file_error_text.h"

#include <QStringList>

#include "platform/platform.h"

namespace tavrik::ui {
namespace {

QString ReasonText(std::error_code code) {
    return FromText(platform::ErrorText(code));
}

}  // namespace

QString FromText(std::u16string_view text) {
    // The length is passed along because a view need not end in a null character.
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
    return prefix + FromText(error.path()) + QLatin1Char('\n') + ReasonText(error.code());
}

QString CopyFailuresText(const std::vector<CopyFailure>& failures) {
    QStringList lines;
    for (const CopyFailure& failure : failures) {
        lines << QStringLiteral("无法复制文件：") + FromText(failure.from) +
                     QStringLiteral(" -> ") + FromText(failure.to);
        lines << ReasonText(failure.code);
    }
    // The separator goes only between lines, so the text has no trailing newline, and an empty
    // list gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tavrik::ui
