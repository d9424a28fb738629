/*
 * Keeps the registered report styles in one text file and finds free file names for report files
 * copied in. Reading goes through parseReportStyle and writing through lineOf, so a change to one
 * side must be matched on the other. The list is not cached: read, find, hasName and remove parse
 * the file afresh, so another workstation's change shows at the next call. append extends the file
 * in place, while remove writes what is left to a second file and renames it over the list.
 */
#include "ReportList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "base/Error.h"

namespace hv::reports {

namespace {

const QString kListFile = QStringLiteral("RptType.Txt");
const QString kTempFile = QStringLiteral("rpttemp.txt");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The next field from pos, which ends up past the comma that closes it.
QString nextField(const QString& line, qsizetype& pos) {
    while (pos < line.size() && line[pos] == u' ')
        ++pos;
    QString field;
    // Quoted text is taken as it stands, untrimmed and with its commas: from "Calls, open",Open
    // the field is Calls, open and pos lands on the O. Without a closing quote the field runs to
    // the end of the line.
    if (pos < line.size() && line[pos] == u'"') {
        const qsizetype close = line.indexOf(u'"', pos + 1);
        const qsizetype end = close < 0 ? line.size() : close;
        field = line.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        // Anything between the closing quote and the comma is dropped.
        const qsizetype comma = line.indexOf(u',', pos);
        pos = comma < 0 ? line.size() : comma + 1;
        return field;
    }
    const qsizetype comma = line.indexOf(u',', pos);
    const qsizetype end = comma < 0 ? line.size() : comma;
    field = line.mid(pos, end - pos).trimmed();
    pos = comma < 0 ? line.size() : comma + 1;
    return field;
}

// A field as a line holds it; one that would not read back whole (a comma
// from a hand-edited, quoted record) keeps its quotes.
QString lineField(const QString& field) {
    const bool needsQuotes = field.contains(u',') || field != field.trimmed();
    return needsQuotes && !field.contains(u'"') ? u'"' + field + u'"' : field;
}

QByteArray lineOf(const ReportStyle& style) {
    return (lineField(style.file) + u',' + lineField(style.name)).toUtf8() + kLineEnd;
}

[[noreturn]] void fileFailure(const QFile& file) {
    if (!file.exists())
        throw Error(
            err::FileNotFoundOs,
            QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(file.fileName())));
    throw Error(err::PathFileAccess,
                QStringLiteral("Path/File access error: %1 (%2)")
                    .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

}  // namespace

std::optional<ReportStyle> parseReportStyle(const QString& line) {
    if (line.trimmed().isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    ReportStyle style;
    style.file = nextField(line, pos);
    // A line without a comma gives a style with an empty name; fields after the second are
    // ignored.
    style.name = pos < line.size() ? nextField(line, pos) : QString();
    return style;
}

ReportList::ReportList(const QString& programFolder) : folder_(folderOf(programFolder)) {}

QString ReportList::folderOf(const QString& programFolder) {
    const QDir dir(programFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("reports"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(QStringLiteral("reports"));
}

QString ReportList::fileInFolder(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The exact spelling wins where two files differ only in letter case, and the folder need not
    // be listed then.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

QString ReportList::path() const {
    return fileInFolder(folder_, kListFile);
}

QList<ReportStyle> ReportList::read() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        fileFailure(file);
    QList<ReportStyle> styles;
    // Lines may end in LF or CR LF. The empty piece after the last line end is dropped as a blank
    // line.
    for (const QByteArray& raw : file.readAll().split('\n'))
        if (auto style = parseReportStyle(QString::fromUtf8(raw).remove(u'\r')))
            styles.append(*style);
    return styles;
}

std::optional<ReportStyle> ReportList::find(const QString& name) const {
    for (const ReportStyle& style : read())
        if (style.name == name)
            return style;
    return std::nullopt;
}

bool ReportList::hasName(const QString& name) const {
    for (const ReportStyle& style : read())
        if (style.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ReportList::append(const ReportStyle& style) const {
    QFile file(path());
    // Opening for ReadWrite would create a missing list, so its existence is checked first. Read
    // access is needed to look at the last byte.
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        fileFailure(file);
    // A last line without its line end (a hand edit) must not take the new one.
    QByteArray line = lineOf(style);
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
        line.prepend(kLineEnd);
    // flush brings a failed write to light here, where it can still be reported.
    if (!file.seek(file.size()) || file.write(line) != line.size() || !file.flush())
        fileFailure(file);
}

void ReportList::remove(const QString& name) const {
    const QString listPath = path();
    QByteArray kept;
    // Kept records are formed anew by lineOf, so blank lines and extra fields from a hand edit
    // disappear.
    for (const ReportStyle& style : read())
        if (style.name.compare(name, Qt::CaseInsensitive) != 0)
            kept += lineOf(style);
    // The temporary file lies in the list's own folder, so the rename does not have to cross file
    // systems.
    QFile temp(QDir(folder_).filePath(kTempFile));
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate) || temp.write(kept) != kept.size() ||
        !temp.flush())
        fileFailure(temp);
    temp.close();
    // A rename replaces the list in one step: a failure at any moment leaves
    // either the old list or the new one, never none.
    std::error_code ec;
    std::filesystem::rename(temp.fileName().toStdString(), listPath.toStdString(), ec);
    // The old list is still in place here; only the temporary file has to go.
    if (ec) {
        QFile::remove(temp.fileName());
        throw Error(err::PathFileAccess, QStringLiteral("Path/File access error: %1 (%2)")
                                             .arg(QDir::toNativeSeparators(listPath),
                                                  QString::fromStdString(ec.message())));
    }
}

QString styleNameProblem(const QString& name) {
    if (name.contains(u',') || name.contains(u'"'))
        return QStringLiteral("A report name can not contain a comma or a double quote.");
    return {};
}

// "Open,late.RPT" becomes "Open_late.rpt", or "Open_late_2.rpt" when that is taken. A name with
// nothing left after trimming becomes "Report.rpt".
QString reportCopyName(const QString& folder, const QString& chosenFileName,
                       const QList<ReportStyle>& styles) {
    QString base = chosenFileName;
    if (base.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        base.chop(4);
    base.replace(u',', u'_').replace(u'"', u'_');
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Report");
    // name ends in ".rpt" here, and chopping those four characters gives the form that records
    // hold. A record blocks its name even when its file is gone from the folder.
    auto taken = [&](const QString& name) {
        for (const ReportStyle& style : styles)
            if (style.file.compare(name.chopped(4), Qt::CaseInsensitive) == 0)
                return true;
        return QFileInfo::exists(ReportList::fileInFolder(folder, name));
    };
    QString name = base + QStringLiteral(".rpt");
    for (int n = 2; taken(name); ++n)
        name = QStringLiteral("%1_%2.rpt").arg(base).arg(n);
    return name;
}

}  // namespace hv::reports
