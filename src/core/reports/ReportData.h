#pragma once

#include "Formula.h"
#include "ReportFile.h"
#include "ReportProgress.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace hv {
class Database;
}

namespace hv::reports {

// One group of a report: the text its header shows and how many calls it holds.
struct ReportGroup {
    QString text;
    qint64 count = 0;
};

// One call of a detailed report: its cells and notes as printed, and its group.
struct ReportRow {
    QStringList cells;
    QStringList notes;
    int group = -1;
};

// What a run selected, sorted and grouped. A summary keeps only its groups
// and counts, so its size does not grow with the number of calls.
struct ReportData {
    ReportDefinition definition;
    QDateTime printed;                // when the report ran
    std::vector<ReportGroup> groups;  // in report order (one, untitled, without grouping)
    std::vector<ReportRow> rows;      // detail rows in report order (detail layouts only)
    qint64 total = 0;                 // calls selected
    // The receipt dates the selection formula keeps to (null: open end).
    QDate rangeStart, rangeEnd;
};

// Reads every call of the database's call table in chunks (no query stays
// open between two chunks), keeps those the formula selects, then sorts and
// groups them. Throws hv::Error: a field of the file or of the formula that
// the table lacks, an unreadable database, a formula that fails on a call.
// progress (optional) counts the calls read; a cancel stops the reading with
// Cancelled.
ReportData collectReport(const ReportDefinition& definition, const Database& db,
                         const Formula& formula, const FormulaContext& context,
                         Progress* progress = nullptr);

// A stored value as the report writes it in the given format.
QString formatField(const QVariant& value, FieldFormat format, const QString& trueText = {},
                    const QString& falseText = {});

}  // namespace hv::reports
