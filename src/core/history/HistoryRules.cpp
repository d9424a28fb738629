/*
 * Decides what a write to a call leaves in its history, and how that history is rebuilt and worded
 * for display. recordedCallWrite() reads the row before and after a write, compares the two with
 * changedColumns() and appends an entry if something worth telling differs. recordOpened() stores
 * no values; readCallHistory() works them out by undoing the later changes from the present row.
 * Values are compared and saved in the form storedForm() gives them, and shownChanges() turns them
 * into readable lines.
 */
#include "HistoryRules.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/DateText.h"
#include "data/Database.h"
#include "data/Priority.h"
#include "data/Schema.h"
#include "data/StoredValues.h"

namespace hv {

namespace {

const QString kCalls = QString::fromLatin1(table::Helvara);

}  // namespace

// Two readings compare equal exactly when the file holds the same value.
QVariant storedForm(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    // A date becomes its stored text and a flag 1 or 0, so a flag read as true and one read as the
    // number 1 compare equal.
    switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return detail::dateText(v.toDateTime());
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            return v;
    }
}

namespace {

QVariant asStored(const QVariant& v) {
    return storedForm(v);
}

// Null and empty text count as no value, but 0 does count: a flag that is off still appears among
// the values of an opened or deleted call.
bool holdsValue(const QVariant& stored) {
    return !stored.isNull() &&
           !(stored.typeId() == QMetaType::QString && stored.toString().isEmpty());
}

std::optional<ColumnType> typeOf(const QString& column) {
    // Asked for every value a history shows or a save compares: the layout
    // is built once, not at each question.
    static const QHash<QString, ColumnType> types = [] {
        QHash<QString, ColumnType> out;
        for (const ColumnDef& c : callTableDef(false).columns)
            out.insert(c.name.toLower(), c.type);
        return out;
    }();
    // Keys are lower case, so the spelling of the column name in the history does not matter. A
    // column outside the layout has no type, and shownHistoryValue() then shows it without date or
    // flag formatting.
    const auto it = types.constFind(column.toLower());
    if (it == types.cend())
        return std::nullopt;
    return *it;
}

std::optional<Record> callRow(const Database& calls, qint64 callNumber) {
    return calls.findFirst({kCalls, {QStringLiteral("RecordID = ?"), {callNumber}}});
}

// Null is written as JSON null, which keeps it apart from an empty text when it is read back.
QJsonValue jsonOf(const QVariant& v) {
    return v.isNull() ? QJsonValue() : QJsonValue::fromVariant(v);
}

}  // namespace

QList<HistoryChange> changedColumns(const Record& before, const Record& after) {
    QList<HistoryChange> out;
    // An empty record stands for a call that does not exist on that side: before is empty for an
    // opening, after for a deletion. The columns come from after unless it is empty.
    const Record& shape = after.isEmpty() ? before : after;
    for (const QString& column : shape.columns()) {
        if (column.compare(QLatin1String("RecordID"), Qt::CaseInsensitive) == 0)
            continue;  // the entry names its call already
        const QVariant old = asStored(before.value(column));
        const QVariant now = asStored(after.value(column));
        if (before.isEmpty() && !holdsValue(now))
            continue;
        if (after.isEmpty() && !holdsValue(old))
            continue;
        // The null test is needed beside the text test, since Null and "" both give an empty
        // string yet are different values. The number 5 and the text "5" count as the same.
        if (old.isNull() == now.isNull() && old.toString() == now.toString())
            continue;
        out << HistoryChange{column, old, now};
    }
    return out;
}

// True for a closing or follow-up stamp whose flag is off both before and after. If Resolved goes
// from 0 to 1, the result is false and the completed date stays in the entry.
bool isPlaceholderStamp(const QString& column, const Record& before, const Record& after) {
    const auto is = [&](const char* name) {
        return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const auto stays = [&](const char* flag) {
        return !before.value(QLatin1String(flag)).toBool() &&
               !after.value(QLatin1String(flag)).toBool();
    };
    if (is("CompletedDate") || is("CompletedTime"))
        return stays("Resolved");
    if (is("FollowUpDate"))
        return stays("FollowUp");
    return false;
}

// A flip of Resolved outranks what the screen asked for: off to on is a closing, on to off a
// reopening. Without a flip the screen's action stands.
HistoryAction saveAction(HistoryAction screenAction, const Record& before, const Record& after) {
    const bool was = before.value(QStringLiteral("Resolved")).toBool();
    const bool is = after.value(QStringLiteral("Resolved")).toBool();
    if (!was && is)
        return HistoryAction::Closed;
    if (was && !is)
        return HistoryAction::Reopened;
    return screenAction;
}

// write must return the number of rows it wrote. That count is handed back even when no history
// entry results.
int recordedCallWrite(Database& calls, qint64 callNumber, const ChangeStamp& stamp,
                      HistoryAction action, const std::function<int()>& write) {
    int written = 0;
    calls.transaction([&] {
        ensureCallHistoryTable(calls);
        // Has to be read ahead of write(), which replaces the values the entry reports as old.
        const std::optional<Record> before = callRow(calls, callNumber);
        written = write();
        // Nothing was written, or the call did not exist beforehand; recordOpened() is the one
        // that records a new call.
        if (written == 0 || !before)
            return;
        const std::optional<Record> after = callRow(calls, callNumber);
        const Record now = after.value_or(Record{});
        QList<HistoryChange> changes = changedColumns(*before, now);
        // Skipped for a deletion, so that entry keeps such stamps along with the other values the
        // row held. withOpeningValues() starts from them when the row is gone.
        if (after)
            changes.removeIf(
                [&](const HistoryChange& c) { return isPlaceholderStamp(c.column, *before, now); });
        if (changes.isEmpty())
            return;  // written again as it was: nothing to tell
        // A vanished row is recorded as deleted whatever action was passed. Only Modified and
        // Updated can turn into closed or reopened; another action, such as Escalated, is kept
        // even if Resolved flips.
        HistoryAction recorded = action;
        if (!after)
            recorded = HistoryAction::Deleted;
        else if (action == HistoryAction::Modified || action == HistoryAction::Updated)
            recorded = saveAction(action, *before, now);
        appendHistory(calls,
                      {0, callNumber, stamp.when, stamp.who, historyActionWord(recorded), changes});
    });
    return written;
}

// The change list is left empty on purpose: withOpeningValues() fills it at each reading.
void recordOpened(Database& calls, qint64 callNumber, const ChangeStamp& stamp) {
    appendHistory(
        calls,
        {0, callNumber, stamp.when, stamp.who, historyActionWord(HistoryAction::Opened), {}});
}

// Expects the entries newest first. state begins as the present row and is taken back one entry at
// a time. If Priority is 3 now and the entries say 2 to 3, then 1 to 2, state goes 3, 2, 1, and
// the opening entry shows 1. For a deleted call there is no row, and the deletion entry's old
// values fill state instead.
QList<HistoryEntry> withOpeningValues(QList<HistoryEntry> entries,
                                      const std::optional<Record>& row) {
    QStringList columns;
    QHash<QString, QVariant> state;
    if (row)
        for (const QString& c : row->columns()) {
            columns << c;
            state.insert(c, asStored(row->value(c)));
        }
    for (HistoryEntry& e : entries) {
        if (e.action == historyActionWord(HistoryAction::Opened)) {
            Record opening;
            for (const QString& c : columns)
                opening.set(c, state.value(c));
            // With nothing before, changedColumns() lists only the columns that held a value at
            // the opening.
            e.changes = changedColumns({}, opening);
            // An open call's completed date is the save's own moment, no value
            // the call was opened with.
            e.changes.removeIf([&](const HistoryChange& c) {
                // The opening values serve as both sides, so a call that was already closed when
                // opened keeps its completed date.
                return isPlaceholderStamp(c.column, opening, opening);
            });
            continue;
        }
        for (const HistoryChange& change : e.changes) {
            // A column absent from the present row, as each one is after a deletion, still has to
            // reach the opening entry.
            if (!columns.contains(change.column))
                columns << change.column;
            state.insert(change.column, change.before);
        }
    }
    return entries;
}

QList<HistoryEntry> readCallHistory(const Database& calls, qint64 callNumber) {
    return withOpeningValues(callHistory(calls, callNumber), callRow(calls, callNumber));
}

// Gives one compact JSON array. Priority going from the number 2 to 3 becomes
// [{"column":"Priority","new":3,"old":2}]. Values already in stored form pass through asStored()
// unchanged.
QString encodeChanges(const QList<HistoryChange>& changes) {
    QJsonArray list;
    for (const HistoryChange& c : changes)
        list.append(QJsonObject{{QStringLiteral("column"), c.column},
                                {QStringLiteral("old"), jsonOf(asStored(c.before))},
                                {QStringLiteral("new"), jsonOf(asStored(c.after))}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<HistoryChange> decodeChanges(const QString& stored) {
    QList<HistoryChange> out;
    // A text no tool should have written shows as no changes rather than
    // failing the window.
    const QJsonArray list = QJsonDocument::fromJson(stored.toUtf8()).array();
    // Text that does not parse yields an empty array, so the loop does not run. An item lacking
    // "old" or "new" gets an invalid value there, shown as "(none)".
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        out << HistoryChange{o.value(QStringLiteral("column")).toString(),
                             o.value(QStringLiteral("old")).toVariant(),
                             o.value(QStringLiteral("new")).toVariant()};
    }
    return out;
}

QString shownHistoryValue(const QString& column, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QStringLiteral("(none)");
    const std::optional<ColumnType> type = typeOf(column);
    // An unknown type equals no ColumnType, so such a column falls through to the plain text at
    // the end.
    if (type == ColumnType::Date) {
        const QDateTime when = detail::parseStoredDate(value.toString());
        if (!when.isValid())
            return value.toString();
        // Must come before the midnight test: a time of 00:00 alone sits on the zero date and
        // would otherwise be shown as a date.
        if (when.date() == Database::zeroDate())
            return formatDateTime(when, DateFormat::Time);
        // Midnight on a real date is taken as a date without a time.
        if (when.time() == QTime(0, 0))
            return formatDateTime(when, DateFormat::Date);
        return formatDateTime(when, DateFormat::Date) + QLatin1Char(' ') +
               formatDateTime(when, DateFormat::Time);
    }
    if (type == ColumnType::Boolean)
        return value.toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (column.compare(QLatin1String("Priority"), Qt::CaseInsensitive) == 0) {
        // A number without a priority name is shown as the number itself.
        const QString name = priorityName(value.toInt());
        return name.isEmpty() ? value.toString() : name;
    }
    const QString text = value.toString();
    // Kept distinct from "(none)", because a change from Null to empty text is recorded and would
    // otherwise show the same words on both sides.
    return text.isEmpty() ? QStringLiteral("(empty)") : text;
}

QString historyColumnCaption(const QString& column) {
    static const QHash<QString, QString> captions = [] {
        const std::pair<const char*, const char*> table[] = {
            {"ContactID", "Contact"},
            {"ReceivedDate", "Opened Date"},
            {"ReceivedTime", "Opened Time"},
            {"ReceivedBy", "Opened By"},
            {"Caller", "Caller/Resource"},
            {"NatureCall", "Nature of Call"},
            {"NatureSubCall", "Sub-Nature of Call"},
            {"TopLevel", "Primary Location"},
            {"MiddleLevel", "Secondary Location"},
            {"Priority", "Call Priority"},
            {"EscalationNote", "Notes"},
            {"EscalationBy", "Escalated By"},
            {"EscalationTo", "Escalated To"},
            {"EscalationType", "Escalated Type"},
            {"EscalationDate", "Escalation Date"},
            {"EscalationTime", "Escalation Time"},
            {"Resolved", "Call Closed"},
            {"CompletedBy", "Closed By"},
            {"CompletedDate", "Closed Date"},
            {"CompletedTime", "Closed Time"},
            {"FollowUp", "Follow-up"},
            {"FollowUpBy", "Follow-up By"},
            {"FollowUpDate", "Follow-up Date"},
        };
        QHash<QString, QString> h;
        for (const auto& [column, caption] : table)
            h.insert(QString::fromLatin1(column).toLower(), QString::fromLatin1(caption));
        return h;
    }();
    // A column without a caption is shown under its own name, so the table above needs only those
    // whose wording differs.
    return captions.value(column.toLower(), column);
}

// Resolved going from 0 to 1 reads "Call Closed: No → Yes". The three texts go into one arg()
// call, which fills the places in a single pass, so a "%1" inside a value is not replaced in turn.
QString shownChanges(const QList<HistoryChange>& changes) {
    QStringList lines;
    for (const HistoryChange& c : changes)
        lines << QStringLiteral("%1: %2 \u2192 %3")
                     .arg(historyColumnCaption(c.column), shownHistoryValue(c.column, c.before),
                          shownHistoryValue(c.column, c.after));
    return lines.join(u'\n');
}

}  // namespace hv
