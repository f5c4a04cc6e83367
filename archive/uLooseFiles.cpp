/*
 * Finds a loose file named by data. The name as written is tried first. Otherwise the path is
 * walked one part at a time from the root or the current folder, and each part is matched exactly
 * or else ignoring case among that folder's entries.
 */
#include "archive/uLooseFiles.h"

#include "archive/uUtils.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFileInfo>

QString FindLooseFile(const QString& name) {
    if (name.isEmpty()) return {};
    const QString path = NativePath(name);
    if (QFileInfo(path).isFile()) return path;

    QDir dir = IsAbsoluteName(path) ? QDir::root() : QDir::current();
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i + 1 == parts.size();
        // A "." or ".." part moves the walk but can never be the file itself.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            if (last || !dir.cd(part)) return {};
            continue;
        }
        QString found;
        if (dir.exists(part)) {
            found = part;
        } else {
            // Inner parts match only folders and the last part only files; hidden entries count
            // too.
            const auto filter =
                (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot;
            for (const QString& entry : dir.entryList(filter))
                if (AnsiSameText(entry, part)) {
                    found = entry;
                    break;
                }
        }
        if (found.isEmpty()) return {};
        if (last) {
            const QString file = dir.filePath(found);
            return QFileInfo(file).isFile() ? file : QString();
        }
        if (!dir.cd(found)) return {};
    }
    return {};
}
