#pragma once
// The one place where a failed file operation becomes the text of a message box.

#include <QString>
#include <string_view>

#include "files/file_error.h"

namespace tavrik::ui {

// "无法读取文件：", "无法写入文件：" or "无法删除文件：", the path, and on a new line the
// operating system's reason.
QString FileErrorText(const FileError& error);

QString FromText(std::u16string_view text);
std::u16string ToText(const QString& text);

}  // namespace tavrik::ui
