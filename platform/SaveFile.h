#pragma once
// Writing a file the user chose: asked before an existing one is replaced,
// written whole or not at all, and a failed write said, never passed over.

#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace SaveFileText {
inline const QString ReplaceFile = QStringLiteral("Файл %1 уже существует. Заменить его?");
inline const QString CannotWrite = QStringLiteral("Не удалось записать файл ");
} // namespace SaveFileText

// True when the file does not exist yet or the user agrees to replace it.
bool AskReplace(QWidget* parent, const QString& file);
// Writes through a temporary file that replaces the old one only when write
// returned true and everything reached the disk.
bool WriteFileSafely(const QString& file, const std::function<bool(QIODevice&)>& write);
void ReportCannotWrite(QWidget* parent, const QString& file);
