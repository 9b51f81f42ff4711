#pragma once
// The one place where a failed file operation becomes the text of a message box.

#include <QString>
#include <string_view>

#include <vector>

#include "files/file_error.h"
#include "models/player_models.h"

namespace tavrik::ui {

// "无法读取文件：", "无法写入文件：" or "无法删除文件：", the path, and on a new line the
// operating system's reason.
QString FileErrorText(const FileError& error);

// Two lines per model copy that failed, for one message box: "无法复制文件：" + source + " -> " +
// target, then the operating system's reason.
QString CopyFailuresText(const std::vector<CopyFailure>& failures);

QString FromText(std::u16string_view text);
std::u16string ToText(const QString& text);

}  // namespace tavrik::ui
