#pragma once

#include <QtCore/qnamespace.h>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv::reports {

// Number of a report file that cannot be read or holds a mistake.
constexpr int BadReportFile = 20500;

// How a field's value is written on the page and in the CSV export.
enum class FieldFormat {
    Text,        // as stored
    Date,        // "mmm d, yyyy"
    Time,        // "h:nn AM/PM"
    DateTime,    // "mmm d, yyyy h:nn AM/PM"
    CallNumber,  // "00042"
    Number,      // plain decimal
    YesNo,       // TrueText / FalseText ("Yes" / "No" unless given)
    Priority,    // 0 "High", 1 "Medium", 2 "Low"
};

// One column of the detail rows, or one note printed below each row across
// the page. Its value is a column of the data table or, when formula is
// given, a formula of the selection language over the row.
struct ReportColumn {
    QString field;    // column of the data table
    QString formula;  // a computed value instead of the field
    QString heading;  // above the column
    double widthMm = 25;
    FieldFormat format = FieldFormat::Text;
    Qt::Alignment align = Qt::AlignLeft;
    QString trueText = QStringLiteral("Yes"), falseText = QStringLiteral("No");
    int line = 0;  // where the file names it, for messages
};

struct SortKey {
    QString field;
    bool descending = false;
    int line = 0;
};

// A report layout as a report file describes it (docs/reports.md).
struct ReportDefinition {
    QString fileName;  // for messages
    QString title;
    QString subtitle;  // line template below the title on the first page
    QString table = QStringLiteral("Helvara");
    bool landscape = false;
    bool letter = false;  // paper: Letter, otherwise A4
    double marginMm = 15;
    double fontSize = 9;  // points
    bool detail = true;   // false: groups and counts only
    // "Kind = Service Levels": one row per user and month of the selected
    // closed calls, counted in time and late (ServiceLevelReport.h), in
    // place of a row per call; its columns are fixed when the file gives none.
    bool serviceLevels = false;
    QList<SortKey> sort;
    QList<ReportColumn> columns;
    QList<ReportColumn> notes;  // "Heading: text" lines below each row, wrapped

    // Grouping (none when groupField is empty).
    QString groupField;
    FieldFormat groupFormat = FieldFormat::Text;
    QString groupName;    // the group's column heading in the CSV of a summary
    QString groupHeader;  // "left|center|right" templates
    QString groupFooter;
    QString groupHeading;  // summary: heading line at the top of each page's body
    QString trueText = QStringLiteral("Yes"), falseText = QStringLiteral("No");
    int groupLine = 0;

    QString grandTotal;  // line after the last row
    QString pageHeader = QStringLiteral("{Title}||Page {Page} of {Pages}");
    QString pageFooter = QStringLiteral("Printed {PrintDate} {PrintTime}||Page {Page} of {Pages}");
};

// Reads a report file; throws hv::Error (BadReportFile) naming the file and
// the line, or 53 when the file does not exist.
ReportDefinition readReportFile(const QString& path);
// The same over a file's text; fileName only names it in messages.
ReportDefinition parseReportDefinition(const QString& text, const QString& fileName);

// The parts of a "left|center|right" line template.
QStringList templateParts(const QString& line);

}  // namespace hv::reports
