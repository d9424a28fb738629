/*
 * Stores call history entries as rows and reads them back for one call. On the way in,
 * appendHistory() packs the changed columns into a single text with encodeChanges(); on the way
 * out, callHistory() unpacks it with decodeChanges(), so the two must keep matching.
 */
#include "CallHistory.h"

#include "HistoryRules.h"
#include "data/Database.h"

namespace hv {

namespace {

QString tableName() {
    return QString::fromLatin1(table::CallHistory);
}

}  // namespace

QString historyActionWord(HistoryAction action) {
    // Indexed by the enum's value, so the order must follow HistoryAction: Escalated is 3 and
    // gives "escalated".
    static const char* const words[] = {"opened", "modified", "updated", "escalated",
                                        "closed", "reopened", "deleted"};
    return QString::fromLatin1(words[int(action)]);
}

void appendHistory(Database& calls, const HistoryEntry& e) {
    ensureCallHistoryTable(calls);
    // The entry's id is not written.
    calls.insert(tableName(), {{QStringLiteral("RecordID"), e.callNumber},
                               {QStringLiteral("ChangedAt"), e.when},
                               {QStringLiteral("ChangedBy"), e.who},
                               {QStringLiteral("Action"), e.action},
                               {QStringLiteral("Changes"), encodeChanges(e.changes)}});
}

QList<HistoryEntry> callHistory(const Database& calls, qint64 callNumber) {
    QList<HistoryEntry> out;
    if (!calls.hasTable(tableName()))
        return out;
    Select q;
    q.table = tableName();
    q.where = {QStringLiteral("RecordID = ?"), {callNumber}};
    // withOpeningValues() undoes changes from the newest back, so it relies on this order.
    q.orderBy = QStringLiteral("\"HistoryID\" DESC");
    for (const Record& r : calls.select(q)) {
        HistoryEntry e;
        e.id = r.value(QStringLiteral("HistoryID")).toLongLong();
        e.callNumber = callNumber;
        e.when = Database::toDateTime(r.value(QStringLiteral("ChangedAt")));
        e.who = r.text(QStringLiteral("ChangedBy"));
        e.action = r.text(QStringLiteral("Action"));
        e.changes = decodeChanges(r.text(QStringLiteral("Changes")));
        out << e;
    }
    return out;
}

}  // namespace hv
