/*
 * Turns a workstation's settings into a small text file and back. Writer and reader walk the same
 * cell table, so a line's position alone ties it to its cell. Quoting on the way out is undone on
 * the way in, one line at a time.
 */
#include "GlobalProfile.h"

#include <QFile>
#include <QSaveFile>

#include "base/Error.h"
#include "base/ProgramSettings.h"

namespace hv {

namespace {

// The order here is the file format: moving or inserting a cell makes existing profiles load into
// the wrong cells. The count also sets the shortest file accepted.
constexpr int kProfileCells[] = {
    cell::HelvaraDatabase, cell::CheckMailTime, cell::KnowledgeBaseDatabase,
    cell::FirstTime,       cell::Autoload,      cell::HelpLocation};

}  // namespace

QString profileHeader() {
    return QStringLiteral("Helvara 9.x Global Profile");
}

QString profileValue(const QString& value) {
    // For example, a,b is written as "a,b" and a"b as "a""b".
    const bool plain = !value.contains(u',') && !value.contains(u'"') && value == value.trimmed();
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString profileField(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'"'))
        return t.section(u',', 0, 0).trimmed();
    QString out;
    // Starts after the opening quote. A doubled quote gives one quote, a single one ends the field
    // and drops what follows, and an unclosed field runs to the end of the line.
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i] == u'"') {
            if (i + 1 < t.size() && t[i + 1] == u'"') {
                out += u'"';
                ++i;
                continue;
            }
            break;
        }
        out += t[i];
    }
    return out;
}

QByteArray profileText(const ProgramSettings& settings) {
    QString text = profileHeader() + QStringLiteral("\r\n");
    for (int c : kProfileCells)
        text += profileValue(settings[c]) + QStringLiteral("\r\n");
    return text.toUtf8();
}

void writeProfile(const QString& path, const ProgramSettings& settings) {
    // Written whole or not at all.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(profileText(settings)) < 0 || !file.commit())
        throw Error(err::PathFileAccess, QStringLiteral("Path/File access error: %1").arg(path));
}

void readProfile(const QString& path, ProgramSettings& settings) {
    QFile file(path);
    if (!file.exists())
        throw Error(err::FileNotFoundOs, QStringLiteral("File not found: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(err::PathFileAccess, QStringLiteral("Path/File access error: %1").arg(path));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"));
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    constexpr int kLines = 1 + int(std::size(kProfileCells));
    // A final line end leaves one empty element after the split, so a full file gives 8 elements.
    // Seven with an empty last one means a line is lacking.
    if (lines.size() < kLines || (lines.size() == kLines && lines.last().isEmpty()))
        throw Error(62, QStringLiteral("Input past end of file: %1").arg(path));
    // Index 0 is the header. The checks are over by now, so a throw above has changed no cell.
    int i = 1;
    for (int c : kProfileCells)
        settings[c] = profileField(lines[i++]);
}

}  // namespace hv
