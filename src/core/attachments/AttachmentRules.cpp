/*
 * Decides how files from outside are named, limited in size, typed and opened. sanitisedFileName()
 * cleans a name in a fixed order: last path part, unwanted characters, ends, then length. The size
 * limit lives in the settings as text, and both reading and writing clamp it to the same range, so
 * a value edited elsewhere still comes out within bounds. mayOpenWithDesktop() refuses on the
 * first sign of something runnable, in the media type or in the name.
 */
#include "AttachmentRules.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include "base/ProgramSettings.h"
#include "base/SettingsStore.h"

namespace hv::attachments {

namespace {

const QString kLimitKey = QStringLiteral("Attachment Limit MB");

// Control characters, and the invisible format characters (bidirectional
// overrides among them) that make "exe.txt" look like "txt.exe".
bool unwanted(QChar c) {
    const QChar::Category cat = c.category();
    return cat == QChar::Other_Control || cat == QChar::Other_Format || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool edge(QChar c) {
    return c == u'.' || c.isSpace();
}

}  // namespace

QString sanitisedFileName(const QString& outside) {
    // Both separators: a name from another system may use either.
    QString name = outside.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // This must come before the ends are trimmed: an invisible character in front of a leading dot
    // would otherwise stop the trimming and leave the dot in place.
    name.removeIf(unwanted);
    qsizetype from = 0;
    while (from < name.size() && edge(name[from]))
        ++from;
    qsizetype to = name.size();
    while (to > from && edge(name[to - 1]))
        --to;
    name = name.mid(from, to - from);
    // A name of 130 characters ending in ".pdf" keeps its first 116 and the 4 of the extension,
    // 120 in all. An extension longer than 16 characters, dot included, counts as part of the stem
    // and is cut with it.
    if (name.size() > kMaxNameLength) {
        // Cut the stem, keep a short extension: the type the desktop goes by.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        name = name.left(kMaxNameLength - ext.size()) + ext;
        // Never split a surrogate pair.
        if (!ext.isEmpty() && name.size() > ext.size()) {
            // The last stem character sits just before the extension, at index 115 in a cut name
            // ending in ".pdf". If it is the first half of a pair, its second half was cut away,
            // so it goes too and the name ends up one shorter.
            const qsizetype last = name.size() - ext.size() - 1;
            if (name[last].isHighSurrogate())
                name.remove(last, 1);
        } else if (!name.isEmpty() && name.back().isHighSurrogate()) {
            name.chop(1);
        }
    }
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

int limitFromText(const QString& text) {
    // At most nine digits are taken, so the number fits an int. "25 MB" gives 25, "0" is raised to
    // 1, "5000" is lowered to 1024, and "-5" or "none" has no leading digits and gives the
    // default.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d{1,9})"));
    const auto m = leading.match(text);
    if (!m.hasMatch())
        return kDefaultLimitMegabytes;
    return std::clamp(m.captured(1).toInt(), 1, kMaxLimitMegabytes);
}

int limitMegabytes(const SettingsStore& store) {
    return limitFromText(store.read(QString::fromLatin1(setting::App),
                                    QString::fromLatin1(setting::Section), kLimitKey,
                                    QString::number(kDefaultLimitMegabytes)));
}

void setLimitMegabytes(SettingsStore& store, int megabytes) {
    store.write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section), kLimitKey,
                QString::number(std::clamp(megabytes, 1, kMaxLimitMegabytes)));
}

std::optional<QString> sizeRefusal(const QString& fileName, qint64 size, int limitMegabytes) {
    // A file of exactly the limit is accepted: with 10 MB, 10485760 bytes pass and one more is
    // refused.
    if (size <= bytesOf(limitMegabytes))
        return std::nullopt;
    return QStringLiteral("The file '%1' is %2; a file kept with a call may be at most %3 MB.")
        .arg(fileName, sizeText(size))
        .arg(limitMegabytes);
}

QString mediaTypeOf(const QString& fileName, const QByteArray& contents) {
    return QMimeDatabase().mimeTypeForFileNameAndData(fileName, contents).name();
}

bool mayOpenWithDesktop(const QString& fileName, const QString& mediaType) {
    static const char* const runnable[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-elf",
        "application/x-desktop",
        "application/x-shellscript",
        "application/x-msdownload",
        "application/x-ms-dos-executable",
        "application/x-msi",
        "application/java-archive",
        "application/x-java-archive",
        "application/x-perl",
        "application/x-python",
        "text/x-python",
        "application/x-ruby",
        "application/vnd.appimage",
        "application/x-appimage",
        "application/x-bat",
        "application/x-sh",
        "text/x-sh",
    };
    // Inheritance is tested as well as equality, so a type derived from a listed one is refused
    // too. A name can match several types, and one runnable match is enough.
    QMimeDatabase types;
    // The type the name says and the type the bytes say must both be harmless.
    QList<QMimeType> seen{types.mimeTypeForName(mediaType)};
    seen << types.mimeTypesForFileName(fileName);
    for (const QMimeType& t : seen) {
        for (const char* r : runnable)
            if (t.isValid() && t.inherits(QString::fromLatin1(r)))
                return false;
    }
    // The type database may not know the given type, in which case the loop above skips it as
    // invalid. Comparing the plain text still catches a listed name.
    for (const char* r : runnable)
        if (mediaType == QLatin1String(r))
            return false;
    // A last check on the suffix alone, regardless of case, which does not depend on the types
    // installed on the workstation.
    static const QRegularExpression launcher(
        QStringLiteral("\\.(desktop|sh|bash|run|bin|appimage|exe|com|bat|cmd|jar|py|pl|rb)$"),
        QRegularExpression::CaseInsensitiveOption);
    return !launcher.match(fileName).hasMatch();
}

QString sizeText(qint64 bytes) {
    const QLocale locale;
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Kilobytes are rounded up, so 1025 bytes show as 2 KB and never as less than the file holds.
    // Megabytes are rounded to one decimal: 1572864 bytes show as 1.5 MB.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(locale.toString((bytes + 1023) / 1024));
    return QStringLiteral("%1 MB").arg(locale.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

}  // namespace hv::attachments
