/*
 * Reads the choices for the call screens' lists and resolves the two cascades, nature to
 * sub-nature and primary to secondary location. A cascade takes two queries: the chosen text is
 * turned into its row's key, then the dependent table is filtered by that key. Nothing is cached,
 * so each call sees the database as it is at that moment.
 */
#include "CallLists.h"

#include <QCollator>
#include <algorithm>

namespace hv {

namespace {

// Returns one entry per row in the order the query gives, duplicates included; without a condition
// it reads the whole table.
QStringList column(const Database& db, const QString& table, const QString& name,
                   const Where& where = {}) {
    Select q;
    q.table = table;
    q.where = where;
    q.columns = {name};
    QStringList out;
    for (const Record& r : db.select(q))
        out.append(r.text(name));
    return out;
}

QStringList sorted(QStringList entries) {
    sortListEntries(entries);
    return entries;
}

// The column name becomes part of the SQL and must come from the code, while the user's text is
// bound as a value, so quotes in it do no harm.
qint64 keyOf(const Database& db, const QString& table, const QString& nameColumn,
             const QString& keyColumn, const QString& text) {
    if (text.size() <= 1)
        return 0;
    Select q;
    q.table = table;
    q.where = {QStringLiteral("\"%1\" = ?").arg(nameColumn), {text}};
    q.columns = {keyColumn};
    q.limit = 1;
    const auto row = db.findFirst(q);
    return row ? row->value(keyColumn).toLongLong() : 0;
}

}  // namespace

void sortListEntries(QStringList& entries) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

// Left in table order, unlike the other lists here.
QStringList userList(const Database& calls) {
    return column(calls, QStringLiteral("Users"), QStringLiteral("Full Name"));
}

QStringList natureList(const Database& calls) {
    return sorted(column(calls, QStringLiteral("NatureLevel1"), QStringLiteral("Nature")));
}

QStringList primaryLocationList(const Database& calls) {
    return sorted(column(calls, QStringLiteral("TopLevel"), QStringLiteral("Name")));
}

qint64 natureKey(const Database& calls, const QString& nature) {
    return keyOf(calls, QStringLiteral("NatureLevel1"), QStringLiteral("Nature"),
                 QStringLiteral("RecordID"), nature);
}

qint64 primaryLocationKey(const Database& calls, const QString& primary) {
    return keyOf(calls, QStringLiteral("TopLevel"), QStringLiteral("Name"), QStringLiteral("P-Num"),
                 primary);
}

// RecordID in NatureLevel2 holds the key of the parent nature. An unknown nature has key 0, so the
// list then shows just the rows filed under 0, not all of them.
QStringList subNatureList(const Database& calls, const QString& nature) {
    return sorted(column(calls, QStringLiteral("NatureLevel2"), QStringLiteral("Nature2"),
                         {QStringLiteral("RecordID = ?"), {natureKey(calls, nature)}}));
}

QStringList secondaryLocationList(const Database& calls, const QString& primary) {
    // The quotes around P-Num are required: without them SQL would read the hyphen as a minus
    // sign.
    return sorted(column(calls, QStringLiteral("MiddleLevel"), QStringLiteral("Name"),
                         {QStringLiteral("\"P-Num\" = ?"), {primaryLocationKey(calls, primary)}}));
}

}  // namespace hv
