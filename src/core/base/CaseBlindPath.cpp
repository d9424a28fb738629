/*
 * Finds an existing file or folder whose path may differ from the given one in upper and lower
 * case. It walks the path part by part, taking an exact name where there is one and otherwise
 * searching the folder found so far. For "/Data/Calls.txt" it can return "/data/calls.txt".
 */
#include "CaseBlindPath.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

QString findIgnoringCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString found = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QString exact = found.isEmpty() || found.endsWith(QLatin1Char('/'))
                                  ? found + part
                                  : found + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QDir folder(found.isEmpty() ? QStringLiteral(".") : found);
        // Names come sorted, so among several that differ only in case the first in that order is
        // taken. A choice is not revisited if a later part is missing.
        const QStringList names = folder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString& name : names)
            if (name.compare(part, Qt::CaseInsensitive) == 0) {
                match = name;
                break;
            }
        // One part without a match gives back the whole path as it was passed in, not the portion
        // resolved so far.
        if (match.isEmpty())
            return path;
        found = found.isEmpty() || found.endsWith(QLatin1Char('/'))
                    ? found + match
                    : found + QLatin1Char('/') + match;
    }
    return found;
}

}  // namespace hv
