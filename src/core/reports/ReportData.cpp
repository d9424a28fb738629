// Reading, selecting, sorting and grouping the calls of a report.
#include "ReportData.h"

#include "InParallel.h"
#include "ServiceLevelReport.h"
#include "base/DateText.h"
#include "base/Error.h"
#include "calls/ServiceLevels.h"
#include "data/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>

namespace hv::reports {

namespace {

// Calls read per query; each query ends before the next starts.
constexpr int chunkSize = 2000;
// Distinct date texts of a column kept as dates (days and times of day recur;
// stamps with a time mostly do not).
constexpr qsizetype kDatesKept = 20000;

// An order of values: Null first, then numbers, then texts (letter case
// ignored). Stored dates are texts "yyyy-MM-dd HH:mm:ss", whose order is the
// order of time.
struct Key {
    // kind decides which of the other members counts. A default Key is the Null key.
    int kind = 0;  // 0 Null, 1 number, 2 text
    double n = 0;
    QString s;
};

int compareKeys(const Key& a, const Key& b) {
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.n < b.n ? -1 : (b.n < a.n ? 1 : 0);
    // Two Null keys also arrive here; both texts are empty, so they compare equal.
    return a.s.compare(b.s);
}

// Judged by the stored type, not by the content: a text "10" is no number and sorts before "9".
// Booleans count as 0 and 1.
bool isNumeric(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// What QVariant::toString writes for a date ("yyyy-MM-ddTHH:mm:ss.zzz"),
// case folded, as sortKey keeps a text; written by hand, since a sort by
// date makes one for every call it keeps.
QString foldedIsoText(const QDateTime& t) {
    const QDate d = t.date();
    const QTime tm = t.time();
    if (t.timeSpec() != Qt::LocalTime || d.year() < 1 || d.year() > 9999)
        return t.toString(Qt::ISODateWithMs).toCaseFolded();
    char16_t out[23];
    auto put = [&](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    out[4] = u'-';
    put(5, d.month(), 2);
    out[7] = u'-';
    put(8, d.day(), 2);
    out[10] = u't';
    put(11, tm.hour(), 2);
    out[13] = u':';
    put(14, tm.minute(), 2);
    out[16] = u':';
    put(17, tm.second(), 2);
    out[19] = u'.';
    put(20, tm.msec(), 3);
    return QString(reinterpret_cast<const QChar*>(out), 23);
}

Key sortKey(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (isNumeric(v))
        return {1, v.toDouble(), {}};
    if (v.typeId() == QMetaType::QDateTime)
        return {2, 0, foldedIsoText(v.toDateTime())};
    return {2, 0, v.toString().toCaseFolded()};
}

const QRegularExpression& storedDate() {
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
    return re;
}

// Calls fall into one group when their values print the same: a date
// grouped by day, a time by its minute.
Key groupKey(const QVariant& v, FieldFormat format) {
    // With the time format the day is dropped, so calls received at 09:15 on different days share
    // one group.
    if (v.metaType().id() == QMetaType::QDateTime &&
        (format == FieldFormat::Date || format == FieldFormat::Time)) {
        const QDateTime t = v.toDateTime();
        return {2, 0,
                format == FieldFormat::Date ? t.date().toString(Qt::ISODate)
                                            : t.time().toString(QStringLiteral("HH:mm"))};
    }
    Key k = sortKey(v);
    // An empty text and an empty field both print as "(none)": one group.
    if (k.kind == 2 && k.s.isEmpty())
        return {};
    // "2024-03-05 14:07:33" becomes "2024-03-05" for a date and "14:07" for a time. Both cut forms
    // still sort in the order of time.
    if (k.kind == 2 && storedDate().match(k.s).hasMatch()) {
        if (format == FieldFormat::Date)
            k.s = k.s.left(10);
        else if (format == FieldFormat::Time)
            k.s = k.s.mid(11, 5);
    }
    return k;
}

// The first character keeps the kinds apart: the number 1 gives "11" and the text "1" gives "21".
// Seventeen digits are enough to tell any two different doubles apart.
QString identity(const Key& k) {
    return k.kind == 0 ? QStringLiteral("0")
                       : (k.kind == 1 ? QStringLiteral("1") + QString::number(k.n, 'g', 17)
                                      : QStringLiteral("2") + k.s);
}

// One selected call of a detail report, held until all are read and can be sorted. The cells are
// already printable text, so the sort keys are kept beside them: printed dates and numbers would
// not sort correctly.
struct Pending {
    Key group;
    std::vector<Key> sort;
    qint64 id = 0;
    QString groupText;
    QStringList cells, notes;
};

// Lets formatField() print computed values too. Null becomes an invalid QVariant, which prints as
// an empty text.
QVariant toVariant(const FormulaValue& v) {
    if (v.isNumber())
        return v.asNumber();
    if (v.isText())
        return v.asText();
    if (v.isBoolean())
        return v.asBoolean();
    if (v.isDate())
        return v.hasTime() ? QVariant(v.asDateTime()) : QVariant(v.asDate());
    return {};
}

// Where a value of a column or note comes from: a column of the rows read, or
// a formula over some of them.
struct CellSource {
    const ReportColumn* column = nullptr;
    int at = -1;  // the field's place in the row read
    std::optional<Formula> formula;
    std::vector<std::pair<QString, int>> fields;  // the formula's fields and places
    // A date or time column prints the same few thousand days or times on
    // every call: each is written once.
    mutable QHash<qint64, QString> printed;
};

// The columns of the call table by their name, letter case ignored.
class Columns {
public:
    Columns(const Database& db, const QString& table) {
        for (const ColumnDef& c : db.columns(table))
            names_.insert(c.name.toCaseFolded(), c.name);
    }
    // Returns the database's own spelling, so two spellings of one column end up as a single
    // column in the query.
    std::optional<QString> find(const QString& name) const {
        const auto it = names_.constFind(name.toCaseFolded());
        if (it == names_.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    QHash<QString, QString> names_;
};

}  // namespace

QString formatField(const QVariant& value, FieldFormat format, const QString& trueText,
                    const QString& falseText) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (format) {
        case FieldFormat::Date:
        case FieldFormat::Time:
        case FieldFormat::DateTime: {
            const QDateTime t = Database::toDateTime(value);
            if (!t.isValid())
                return value.toString();  // a text column that holds no date
            if (format == FieldFormat::Date)
                return formatDateTime(t, DateFormat::Date);
            if (format == FieldFormat::Time)
                return formatDateTime(t, DateFormat::Time);
            return formatDateTime(t, DateFormat::Date) + QLatin1Char(' ') +
                   formatDateTime(t, DateFormat::Time);
        }
        case FieldFormat::CallNumber:
            return formatCallNumber(value.toLongLong());
        case FieldFormat::Number:
            return isNumeric(value) ? QString::number(value.toDouble(), 'g', 15) : value.toString();
        case FieldFormat::YesNo: {
            const bool yes = isNumeric(value) ? value.toDouble() != 0 : value.toBool();
            return yes ? trueText : falseText;
        }
        case FieldFormat::Priority: {
            static const char* names[] = {"High", "Medium", "Low"};
            const int p = value.toInt();
            return p >= 0 && p <= 2 ? QString::fromLatin1(names[p]) : value.toString();
        }
        case FieldFormat::Text:
            break;
    }
    // One line per cell: line breaks of notes become blanks.
    QString s = value.toString();
    const auto breaks = [](QChar ch) { return ch == u'\r' || ch == u'\n' || ch == u'\t'; };
    if (std::none_of(s.cbegin(), s.cend(), breaks))
        return s;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s;
}

ReportData collectReport(const ReportDefinition& def, const Database& db, const Formula& formula,
                         const FormulaContext& context, Progress* progress) {
    const Columns columns(db, def.table);
    QStringList read{QStringLiteral("RecordID")};
    auto need = [&](const QString& field, int line) {
        const auto name = columns.find(field);
        if (!name)
            throw Error(BadReportFile,
                        QStringLiteral("Report file \"%1\", line %2: the call table has no "
                                       "column \"%3\".")
                            .arg(def.fileName)
                            .arg(line)
                            .arg(field));
        if (!read.contains(*name))
            read.append(*name);
        return int(read.indexOf(*name));
    };

    // Formula fields: of the report's table, and columns of it.
    std::vector<std::pair<QString, int>> formulaFields;
    for (const auto& f : formula.fieldReferences()) {
        const auto name = columns.find(f.field);
        if (f.table.compare(def.table, Qt::CaseInsensitive) != 0 || !name)
            throw Error(err::ItemNotFound,
                        QStringLiteral("Error in the selection formula at position %1: the field "
                                       "{%2.%3} is not in the report's data.")
                            .arg(f.position)
                            .arg(f.table, f.field));
        formulaFields.emplace_back(*name, need(*name, 0));
    }
    // A failure of a column's formula names the file and the line.
    auto inColumn = [&](const ReportColumn& c, const auto& run) {
        try {
            return run();
        } catch (const Error& e) {
            QString what = e.message();
            what.replace(QLatin1String("the selection formula"), QLatin1String("the formula"));
            throw Error(BadReportFile, QStringLiteral("Report file \"%1\", line %2: %3")
                                           .arg(def.fileName)
                                           .arg(c.line)
                                           .arg(what));
        }
    };
    auto sourceOf = [&](const ReportColumn& c) {
        CellSource s;
        s.column = &c;
        if (c.formula.isEmpty()) {
            s.at = need(c.field, c.line);
            return s;
        }
        s.formula = inColumn(c, [&] { return Formula::parse(c.formula, context.functions); });
        for (const auto& f : s.formula->fieldReferences()) {
            if (f.table.compare(def.table, Qt::CaseInsensitive) != 0)
                throw Error(BadReportFile,
                            QStringLiteral("Report file \"%1\", line %2: the field {%3.%4} is "
                                           "not in the report's data.")
                                .arg(def.fileName)
                                .arg(c.line)
                                .arg(f.table, f.field));
            const int at = need(f.field, c.line);
            s.fields.emplace_back(read[at], at);
        }
        return s;
    };
    std::vector<CellSource> cellSources, noteSources;
    if (def.detail && !def.serviceLevels) {
        for (const ReportColumn& c : def.columns)
            cellSources.push_back(sourceOf(c));
        for (const ReportColumn& c : def.notes)
            noteSources.push_back(sourceOf(c));
    }
    auto cellText = [&](const CellSource& s, const QVector<QVariant>& v) {
        const ReportColumn& c = *s.column;
        if (!s.formula) {
            const QVariant& value = v[s.at];
            if (value.typeId() == QMetaType::QDateTime &&
                (c.format == FieldFormat::Date || c.format == FieldFormat::Time)) {
                const QDateTime t = value.toDateTime();
                const qint64 key = c.format == FieldFormat::Date
                                       ? t.date().toJulianDay()
                                       : qint64(t.time().msecsSinceStartOfDay());
                auto it = s.printed.constFind(key);
                if (it == s.printed.cend())
                    it = s.printed.insert(key, formatField(value, c.format));
                return *it;
            }
            return formatField(value, c.format, c.trueText, c.falseText);
        }
        FormulaRecord record;
        for (const auto& [name, at] : s.fields)
            record.set(def.table, name, v[at]);
        const FormulaValue value =
            inColumn(c, [&] { return s.formula->evaluate(record, context); });
        // A computed date or yes/no prints as one unless the file says otherwise.
        FieldFormat format = c.format;
        if (format == FieldFormat::Text && value.isDate())
            format = value.hasTime() ? FieldFormat::DateTime : FieldFormat::Date;
        else if (format == FieldFormat::Text && value.isBoolean())
            format = FieldFormat::YesNo;
        else if (format == FieldFormat::Text && value.isNumber())
            format = FieldFormat::Number;
        return formatField(toVariant(value), format, c.trueText, c.falseText);
    };
    const bool grouped = !def.groupField.isEmpty();
    const int groupAt = grouped ? need(def.groupField, def.groupLine) : -1;
    std::vector<int> sortAt;
    for (const SortKey& k : def.sort)
        sortAt.push_back(need(k.field, k.line));
    // The service-level report's facts of a call.
    struct {
        int priority = -1, openDay = -1, openTime = -1, closedDay = -1, closedTime = -1,
            closer = -1, taker = -1;
    } sl;
    ServiceLevelTally tally;
    sla::ServiceLevels levels;
    if (def.serviceLevels) {
        sl = {need(QStringLiteral("Priority"), 0),      need(QStringLiteral("ReceivedDate"), 0),
              need(QStringLiteral("ReceivedTime"), 0),  need(QStringLiteral("CompletedDate"), 0),
              need(QStringLiteral("CompletedTime"), 0), need(QStringLiteral("CompletedBy"), 0),
              need(QStringLiteral("ReceivedBy"), 0)};
        // The levels as the desk has them now, for every call alike.
        levels = sla::readServiceLevels(db);
    }
    // Day of one column and time of day of another, as one moment.
    const auto moment = [](const QVariant& day, const QVariant& time) {
        const QDateTime d = Database::toDateTime(day), t = Database::toDateTime(time);
        if (!d.isValid())
            return QDateTime();
        return QDateTime(d.date(), t.isValid() ? t.time() : d.time());
    };

    ReportData data;
    data.definition = def;
    data.printed = context.clock.now();
    const Formula::DateBounds range = formula.dateBounds(def.table, QStringLiteral("ReceivedDate"));
    data.rangeStart = range.first;
    data.rangeEnd = range.last;

    // What a reader of a range of calls keeps. Merged in the order of the
    // ranges, the parts are what one reader of every call would have kept.
    struct Part {
        qint64 total = 0;
        std::vector<Pending> pending;
        std::vector<ReportGroup> groups;  // a summary's, in the order first seen
        std::vector<Key> summaryKeys;
        QHash<QString, int> summaryIndex, groupOfText;
    };

    // The calls to read, for the progress shown; read only when someone looks.
    const qint64 toRead = progress ? db.count(def.table) : 0;
    std::atomic<qint64> done{0};
    step(progress, 0, toRead);

    // The report's order of calls; every two differ (the call number last).
    auto before = [&](const Pending& a, const Pending& b) {
        if (const int c = compareKeys(a.group, b.group))
            return c < 0;
        for (size_t i = 0; i < a.sort.size(); ++i)
            if (const int c = compareKeys(a.sort[i], b.sort[i]))
                return def.sort[int(i)].descending ? c > 0 : c < 0;
        return a.id < b.id;
    };

    // Which of the columns read hold dates.
    std::vector<bool> isDate;
    {
        QHash<QString, ColumnType> types;
        for (const ColumnDef& c : db.columns(def.table))
            types.insert(c.name, c.type);
        for (const QString& name : read)
            isDate.push_back(types.value(name) == ColumnType::Date);
    }

    // Reads the calls after `after` up to `upTo` (-1: to the end) into part.
    // Only the calling thread reports progress (reports): the others stop at
    // a cancel.
    auto readRange = [&](const Database& from, qint64 after, qint64 upTo, Part& part,
                         std::vector<CellSource> cells, std::vector<CellSource> notes,
                         bool reports) {
        // A call's values as the engine gives them, dates as dates. The
        // same few thousand days and times recur on every call and making a
        // date is dear (the local time zone, behind a lock): each distinct
        // text of a column is made a date once, up to a bound per column.
        QVector<QVariant> v(read.size());
        std::vector<QHash<QString, QVariant>> dates(size_t(read.size()));
        // As the engine makes a stored date a date (Null, a date, or the
        // value as stored when it is none).
        auto asDate = [&](qsizetype i, const QVariant& value) -> QVariant {
            if (!value.isValid() || value.isNull())
                return {};
            if (value.typeId() == QMetaType::QDateTime)
                return value;  // a server's
            const QString text = value.toString();
            if (value.typeId() == QMetaType::QString && text.isNull())
                return {};
            QHash<QString, QVariant>& seen = dates[size_t(i)];
            if (const auto it = seen.constFind(text); it != seen.cend())
                return *it;
            const QDateTime date = Database::toDateTime(text);
            const QVariant made = date.isValid() ? QVariant(date) : value;
            if (seen.size() < kDatesKept)
                seen.insert(text, made);
            return made;
        };
        // One record for every call: the same fields, filled again.
        FormulaRecord record;
        std::vector<QVariant*> formulaSlots;
        for (const auto& [name, at] : formulaFields)
            formulaSlots.push_back(&record.at(def.table, name));
        qint64 last = after;
        for (;;) {
            Select q;
            q.table = def.table;
            q.columns = read;
            q.where = upTo < 0
                          ? Where{QStringLiteral("RecordID > ?"), {last}}
                          : Where{QStringLiteral("RecordID > ? AND RecordID <= ?"), {last, upTo}};
            q.orderBy = QStringLiteral("RecordID");
            q.limit = chunkSize;
            q.storedDates = true;
            qsizetype got = 0;
            from.forEachRow(q, [&](const Record& row) {
                ++got;
                const QVector<QVariant>& stored = row.values();
                for (qsizetype i = 0; i < stored.size(); ++i)
                    v[i] = isDate[size_t(i)] ? asDate(i, stored[i]) : stored[i];
                last = v[0].toLongLong();
                for (size_t k = 0; k < formulaFields.size(); ++k)
                    *formulaSlots[k] = v[formulaFields[k].second];
                if (!formula.selects(record, context))
                    return;
                if (def.serviceLevels) {
                    // A call with no closing date cannot be judged and is left out.
                    const QDateTime closed = moment(v[sl.closedDay], v[sl.closedTime]);
                    const QDateTime opened = moment(v[sl.openDay], v[sl.openTime]);
                    if (!closed.isValid() || !opened.isValid())
                        return;
                    ++part.total;
                    const QString closer = v[sl.closer].toString();
                    const QDateTime due = sla::dueTime(levels, v[sl.priority].toInt(), opened);
                    tally.add(closer.isEmpty() ? v[sl.taker].toString() : closer, closed,
                              due.isValid() ? QDateTime(due.date(), due.time()) : QDateTime());
                    return;
                }
                ++part.total;
                const QVariant groupValue = grouped ? v[groupAt] : QVariant();
                if (!def.detail) {
                    // A stored text seen before is the same group: its key is
                    // made once, not for every call.
                    const bool text = groupValue.typeId() == QMetaType::QString;
                    if (text)
                        if (const auto seen = part.groupOfText.constFind(groupValue.toString());
                            seen != part.groupOfText.cend()) {
                            ++part.groups[*seen].count;
                            return;
                        }
                    const Key gk = grouped ? groupKey(groupValue, def.groupFormat) : Key{};
                    const QString id = identity(gk);
                    auto it = part.summaryIndex.constFind(id);
                    if (it == part.summaryIndex.constEnd()) {
                        it = part.summaryIndex.insert(id, int(part.groups.size()));
                        part.groups.push_back({grouped ? formatField(groupValue, def.groupFormat,
                                                                     def.trueText, def.falseText)
                                                       : QString(),
                                               0});
                        part.summaryKeys.push_back(gk);
                    }
                    if (text)
                        part.groupOfText.insert(groupValue.toString(), *it);
                    ++part.groups[*it].count;
                    return;
                }
                Pending p;
                p.group = grouped ? groupKey(groupValue, def.groupFormat) : Key{};
                p.id = last;
                for (int at : sortAt)
                    p.sort.push_back(sortKey(v[at]));
                if (grouped)
                    p.groupText =
                        formatField(groupValue, def.groupFormat, def.trueText, def.falseText);
                for (const CellSource& s : cells)
                    p.cells.append(cellText(s, v));
                for (const CellSource& s : notes)
                    p.notes.append(cellText(s, v));
                part.pending.push_back(std::move(p));
            });
            const qint64 now = done += got;
            if (reports)
                step(progress, std::min(now, toRead), toRead);
            else if (progress && progress->isCancelled())
                throw Cancelled();
            if (got < chunkSize)
                break;
        }
        std::sort(part.pending.begin(), part.pending.end(), before);
    };

    // A big file is read in a few ranges of call numbers at once, each on a
    // connection of its own, when nothing of the run calls out of it (user
    // functions, the clock, computed columns) or keeps a tally of its own.
    // A server is read in one.
    bool callsOut =
        formula.callsOut() || def.serviceLevels || Database::isServerLocation(db.path());
    for (const auto* sources : {&cellSources, &noteSources})
        for (const CellSource& s : *sources)
            callsOut = callsOut || s.formula.has_value();
    const qint64 lastNumber = callsOut ? 0 : db.lastCounter(def.table);
    const size_t parts = callsOut ? 1 : reportThreads(lastNumber);
    std::vector<Part> partsRead(parts);
    if (parts == 1) {
        readRange(db, -1, -1, partsRead[0], cellSources, noteSources, true);
    } else {
        inParallel(parts, [&](size_t k) {
            const qint64 after = k == 0 ? -1 : lastNumber * qint64(k) / qint64(parts);
            const qint64 upTo = k + 1 == parts ? -1 : lastNumber * qint64(k + 1) / qint64(parts);
            if (k == 0)
                return readRange(db, after, upTo, partsRead[k], cellSources, noteSources, true);
            const Database own = Database::open(db.path());
            readRange(own, after, upTo, partsRead[k], cellSources, noteSources, false);
        });
        step(progress, std::min<qint64>(done, toRead), toRead);  // the others' last calls
    }
    std::vector<Pending> pending;
    std::vector<size_t> runEnds;  // where each part's sorted calls end
    QHash<QString, int> summaryIndex;
    std::vector<Key> summaryKeys;
    if (parts > 1) {
        size_t calls = 0;
        for (const Part& part : partsRead)
            calls += part.pending.size();
        pending.reserve(calls);
    }
    for (Part& part : partsRead) {
        data.total += part.total;
        if (parts == 1)
            pending = std::move(part.pending);
        else
            std::move(part.pending.begin(), part.pending.end(), std::back_inserter(pending));
        part.pending = {};
        runEnds.push_back(pending.size());
        for (size_t g = 0; g < part.groups.size(); ++g) {
            const QString id = identity(part.summaryKeys[g]);
            auto it = summaryIndex.constFind(id);
            if (it == summaryIndex.constEnd()) {
                it = summaryIndex.insert(id, int(data.groups.size()));
                data.groups.push_back({part.groups[g].text, 0});
                summaryKeys.push_back(part.summaryKeys[g]);
            }
            data.groups[size_t(*it)].count += part.groups[g].count;
        }
    }
    partsRead.clear();

    if (def.serviceLevels) {
        data.groups.push_back({QString(), data.total});
        for (const ServiceLevelLine& line : tally.lines())
            data.rows.push_back({serviceLevelCells(line), {}, 0});
        return data;
    }

    if (!def.detail) {
        std::vector<size_t> order(data.groups.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return compareKeys(summaryKeys[a], summaryKeys[b]) < 0;
        });
        std::vector<ReportGroup> sorted;
        for (size_t i : order)
            sorted.push_back(data.groups[i]);
        data.groups = std::move(sorted);
        if (data.groups.empty() && !grouped)
            data.groups.push_back({});
        return data;
    }

    // Each part came sorted: merged, they are in report order.
    for (size_t k = 1; k < runEnds.size(); ++k)
        std::inplace_merge(pending.begin(), pending.begin() + qsizetype(runEnds[k - 1]),
                           pending.begin() + qsizetype(runEnds[k]), before);
    data.rows.reserve(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        if (data.groups.empty() || compareKeys(p.group, pending[i - 1].group) != 0)
            data.groups.push_back({p.groupText, 0});
        ++data.groups.back().count;
        data.rows.push_back({std::move(p.cells), std::move(p.notes), int(data.groups.size()) - 1});
    }
    // What is left of them (their keys) goes in ranges at once, as it came.
    if (parts > 1)
        inParallel(parts, [&](size_t k) {
            const size_t n = pending.size();
            for (size_t i = n * k / parts; i < n * (k + 1) / parts; ++i)
                pending[i] = Pending();
        });
    if (data.groups.empty() && !grouped)
        data.groups.push_back({});
    return data;
}

}  // namespace hv::reports
