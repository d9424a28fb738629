#include "SpeedIndexes.h"

#include <sqlite3.h>
#include <QRegularExpression>
#include <QSqlRecord>

#include "ColumnSql.h"
#include "SqliteConnection.h"
#include "SqliteExtensions.h"

namespace hv::detail {

namespace {

struct PlainIndex {
    const char* name;
    const char* table;
    const char* columns;          // quoted list
    const char* where = nullptr;  // a partial index: only the rows of this condition
};

// What the searches, the call lists, the mail poll and the knowledge-base
// results list seek on. Only selective columns lead: an index led by a flag
// or the priority would tempt the engine (which keeps no statistics) to walk
// a third of the table through it instead of seeking the day or the user.
constexpr PlainIndex kPlainIndexes[] = {
    {"hvx_Helvara_Caller", "Helvara", "\"Caller\""},
    {"hvx_Helvara_ReceivedDate", "Helvara", "\"ReceivedDate\""},
    {"hvx_Helvara_ReceivedBy", "Helvara", "\"ReceivedBy\", \"Resolved\""},
    {"hvx_Helvara_EscalationTo", "Helvara", "\"EscalationTo\", \"Resolved\""},
    {"hvx_Mail_ToName", "Mail", "\"ToName\", \"NewMail\""},
    {"hvx_KnowledgeBase_RecordID", "KnowledgeBase", "\"RecordID\""},
    // One call's history, however long the table grows.
    {"hvx_CallHistory_RecordID", "CallHistory", "\"RecordID\", \"ChangedAt\""},
    // The open calls only (a small part of a long-used file), by priority and
    // opening: the overdue list seeks a range of opening days per priority.
    // Only a condition that says "Resolved" = 0 in its text can use it, so
    // the other lists' plans stay as they were.
    {"hvx_Helvara_Open", "Helvara", "\"Priority\", \"ReceivedDate\", \"ReceivedTime\"",
     "\"Resolved\" = 0"},
    // The same per user, for the list narrowed to a user: the calls the user
    // took (with the escalation, so the test of "nobody escalated it" needs
    // no row) and those escalated to the user. Led by the user, so each
    // branch seeks one user's open calls of one priority up to a day.
    {"hvx_Helvara_OpenReceivedBy", "Helvara",
     "\"ReceivedBy\", \"Priority\", \"ReceivedDate\", \"ReceivedTime\", \"EscalationTo\"",
     "\"Resolved\" = 0"},
    {"hvx_Helvara_OpenEscalationTo", "Helvara",
     "\"EscalationTo\", \"Priority\", \"ReceivedDate\", \"ReceivedTime\"", "\"Resolved\" = 0"},
};

bool isPlainIndex(const QString& name) {
    for (const PlainIndex& i : kPlainIndexes)
        if (name.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct TextIndex {
    const char* name;
    const char* table;
};

// The long text columns that "contains" searches look into.
const QStringList kTextColumns{QStringLiteral("Problem"), QStringLiteral("Solution"),
                               QStringLiteral("Comments")};
constexpr TextIndex kTextIndexes[] = {{"hvx_Helvara_text", "Helvara"},
                                      {"hvx_KnowledgeBase_text", "KnowledgeBase"}};

const char* const kTriggerSuffixes[] = {"_ai", "_ad", "_au"};

// The form of the text indexes; one built otherwise (an earlier release kept
// positions) is built again at the next open.
constexpr const char* kTextIndexDetail = "detail=none";

QStringList names(SqliteConnection& c, const char* type) {
    QStringList out;
    c.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"),
          {QString::fromLatin1(type)}, [&](const QSqlRecord& r) { out << r.value(0).toString(); });
    return out;
}

bool contains(const QStringList& list, const QString& name) {
    return list.contains(name, Qt::CaseInsensitive);
}

// An index belongs only on a table that has its columns: a table of that name
// with other columns (a file of another kind, a test's bare table) is left
// alone rather than failing the open.
bool applies(SqliteConnection& c, const QStringList& tables, const char* table,
             const QStringList& columns) {
    if (!contains(tables, QString::fromLatin1(table)))
        return false;
    QStringList have;
    c.run(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QString::fromLatin1(table)},
          [&](const QSqlRecord& r) { have << r.value(0).toString(); });
    for (const QString& col : columns)
        if (!contains(have, col))
            return false;
    return true;
}

QStringList columnsOf(const PlainIndex& i) {
    QString list = QString::fromLatin1(i.columns);
    list.remove(u'"');
    return list.split(QStringLiteral(", "));
}

// The folded values of the text columns, as the trigram index holds them.
QString foldedValues(const char* row) {
    QStringList out;
    for (const QString& col : kTextColumns)
        out << QStringLiteral("hvfold(%1.%2)").arg(QLatin1String(row), quoted(col));
    return out.join(u", ");
}

QString columnList() {
    QStringList out;
    for (const QString& col : kTextColumns)
        out << quoted(col);
    return out.join(u", ");
}

void buildTextIndex(SqliteConnection& c, const TextIndex& t) {
    const QString fts = quoted(QString::fromLatin1(t.name));
    const QString table = quoted(QString::fromLatin1(t.table));
    const QString cols = columnList();
    c.run(QStringLiteral("DROP TABLE IF EXISTS ") + fts);
    for (const char* suffix : kTriggerSuffixes)
        c.run(QStringLiteral("DROP TRIGGER IF EXISTS ") +
              quoted(QString::fromLatin1(t.name) + QLatin1String(suffix)));
    // Contentless: the index holds the folded texts' trigrams, the rows stay
    // in their table. The triggers give it the exact values it was given, as
    // a contentless index needs to forget a row. Without positions
    // (detail=none): the LIKE beside it decides the rows, so the index only
    // has to say which rows hold every trigram, at a fraction of the size.
    c.run(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='', columnsize=0, "
                         "%3, tokenize='trigram case_sensitive 1')")
              .arg(fts, cols, QLatin1String(kTextIndexDetail)));
    c.run(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
              .arg(fts, cols, foldedValues(t.table), table));
    const QString insertNew = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                                  .arg(fts, cols, foldedValues("new"));
    const QString deleteOld =
        QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
            .arg(fts, cols, foldedValues("old"));
    QStringList changed{QStringLiteral("old.rowid IS NOT new.rowid")};
    for (const QString& col : kTextColumns)
        changed << QStringLiteral("old.%1 IS NOT new.%1 COLLATE BINARY").arg(quoted(col));
    const QString name = QString::fromLatin1(t.name);
    c.run(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
              .arg(quoted(name + QStringLiteral("_ai")), table, insertNew));
    c.run(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
              .arg(quoted(name + QStringLiteral("_ad")), table, deleteOld));
    c.run(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4 %5 END")
              .arg(quoted(name + QStringLiteral("_au")), table, changed.join(u" OR "), deleteOld,
                   insertNew));
}

bool currentForm(SqliteConnection& c, const TextIndex& t) {
    QString sql;
    c.run(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
          {QString::fromLatin1(t.name)}, [&](const QSqlRecord& r) { sql = r.value(0).toString(); });
    return sql.contains(QLatin1String(kTextIndexDetail), Qt::CaseInsensitive);
}

bool textIndexWhole(SqliteConnection& c, const QStringList& tables, const QStringList& triggers,
                    const TextIndex& t) {
    if (!contains(tables, QString::fromLatin1(t.name)) || !currentForm(c, t))
        return false;
    for (const char* suffix : kTriggerSuffixes)
        if (!contains(triggers, QString::fromLatin1(t.name) + QLatin1String(suffix)))
            return false;
    return true;
}

bool complete(SqliteConnection& c) {
    const QStringList tables = names(c, "table");
    const QStringList indexes = names(c, "index");
    const QStringList triggers = names(c, "trigger");
    for (const PlainIndex& i : kPlainIndexes)
        if (applies(c, tables, i.table, columnsOf(i)) &&
            !contains(indexes, QString::fromLatin1(i.name)))
            return false;
    for (const QString& name : indexes)
        if (isSpeedObject(name) && !isPlainIndex(name))
            return false;  // one an earlier release had
    for (const TextIndex& t : kTextIndexes)
        if (applies(c, tables, t.table, kTextColumns) && !textIndexWhole(c, tables, triggers, t))
            return false;
    return true;
}

}  // namespace

bool isSpeedObject(const QString& name) {
    return name.startsWith(QLatin1String(kSpeedPrefix), Qt::CaseInsensitive);
}

bool hasSpeedIndexes(SqliteConnection& c) {
    return complete(c);
}

void addSpeedIndexes(SqliteConnection& c) {
    if (!c.inTransaction() && complete(c))
        return;  // the usual open: one look at the layout, no lock taken
    c.write([&] {
        // Again under the lock: another workstation may have added them.
        const QStringList tables = names(c, "table");
        const QStringList triggers = names(c, "trigger");
        for (const QString& name : names(c, "index"))
            if (isSpeedObject(name) && !isPlainIndex(name))
                c.run(QStringLiteral("DROP INDEX ") + quoted(name));
        for (const PlainIndex& i : kPlainIndexes)
            if (applies(c, tables, i.table, columnsOf(i)))
                c.run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)%4")
                          .arg(quoted(QString::fromLatin1(i.name)),
                               quoted(QString::fromLatin1(i.table)), QLatin1String(i.columns),
                               i.where ? QStringLiteral(" WHERE ") + QLatin1String(i.where)
                                       : QString()));
        for (const TextIndex& t : kTextIndexes)
            if (applies(c, tables, t.table, kTextColumns) &&
                !textIndexWhole(c, tables, triggers, t))
                buildTextIndex(c, t);
    });
}

void refillTextIndexes(SqliteConnection& c) {
    c.write([&] {
        const QStringList tables = names(c, "table");
        for (const TextIndex& t : kTextIndexes)
            if (applies(c, tables, t.table, kTextColumns))
                buildTextIndex(c, t);
    });
}

void mergeTextIndexes(SqliteConnection& c) {
    c.write([&] {
        const QStringList tables = names(c, "table");
        for (const TextIndex& t : kTextIndexes)
            if (contains(tables, QString::fromLatin1(t.name)))
                c.run(QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')")
                          .arg(quoted(QString::fromLatin1(t.name))));
    });
}

void dropTextIndexes(SqliteConnection& c) {
    c.write([&] {
        for (const TextIndex& t : kTextIndexes) {
            for (const char* suffix : kTriggerSuffixes)
                c.run(QStringLiteral("DROP TRIGGER IF EXISTS ") +
                      quoted(QString::fromLatin1(t.name) + QLatin1String(suffix)));
            c.run(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(QString::fromLatin1(t.name)));
        }
    });
}

void dropSpeedIndexes(SqliteConnection& c) {
    c.write([&] {
        for (const PlainIndex& i : kPlainIndexes)
            c.run(QStringLiteral("DROP INDEX IF EXISTS ") + quoted(QString::fromLatin1(i.name)));
        for (const TextIndex& t : kTextIndexes) {
            for (const char* suffix : kTriggerSuffixes)
                c.run(QStringLiteral("DROP TRIGGER IF EXISTS ") +
                      quoted(QString::fromLatin1(t.name) + QLatin1String(suffix)));
            c.run(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(QString::fromLatin1(t.name)));
        }
    });
}

QString textIndexOf(const QString& table, const QString& column) {
    if (!kTextColumns.contains(column, Qt::CaseInsensitive))
        return {};
    for (const TextIndex& t : kTextIndexes)
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.name);
    return {};
}

std::optional<QString> textIndexQuery(const QString& likePattern, QChar escape) {
    // Literal runs between the wildcards, in code points as the index counts.
    QList<std::u32string> runs{{}};
    const QList<uint> p = likePattern.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const uint ch = p[i];
        if (ch == escape.unicode() && i + 1 < p.size()) {
            runs.last().push_back(char32_t(p[++i]));
        } else if (ch == '%' || ch == '_') {
            runs.append(std::u32string());
        } else {
            runs.last().push_back(char32_t(ch));
        }
    }
    // Every distinct trigram of every run: an index without positions knows
    // no phrases or columns, only which rows hold a trigram somewhere in their
    // texts.
    QStringList phrases;
    for (const std::u32string& run : runs) {
        if (run.size() < 3)
            continue;
        const QString text = foldCase(QString::fromUcs4(run.data(), qsizetype(run.size())));
        const QList<uint> folded = text.toUcs4();
        for (qsizetype i = 0; i + 3 <= folded.size(); ++i) {
            QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t*>(&folded[i]), 3);
            trigram.replace(u'"', QStringLiteral("\"\""));
            const QString phrase = u'"' + trigram + u'"';
            if (!phrases.contains(phrase))
                phrases << phrase;
        }
    }
    if (phrases.isEmpty())
        return std::nullopt;
    return phrases.join(QStringLiteral(" AND "));
}

namespace {

// One whole number from a statement's first row, nothing when it gives none
// or fails (a file without the index: the narrowing then stays as it is).
std::optional<qint64> firstInteger(sqlite3* handle, const QByteArray& sql,
                                   const QByteArray& text = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    if (!text.isNull())
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    std::optional<qint64> out;
    if (sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return out;
}

// The index's own count of the rows it holds: the first number of its
// averages record, in the engine's variable-length form.
std::optional<qint64> indexedRows(sqlite3* handle, const QString& index) {
    const QByteArray sql = QStringLiteral("SELECT block FROM %1 WHERE id = 1")
                               .arg(quoted(index + QStringLiteral("_data")))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    std::optional<qint64> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
        const int n = sqlite3_column_bytes(st, 0);
        quint64 v = 0;
        for (int i = 0; i < n && i < 9; ++i) {
            if (i == 8) {
                v = (v << 8) | p[i];
                break;
            }
            v = (v << 7) | (p[i] & 0x7f);
            if (!(p[i] & 0x80))
                break;
        }
        if (n > 0)
            out = qint64(v);
    }
    sqlite3_finalize(st);
    return out;
}

// The rows that hold the pattern's rarest trigram, by the index's own term
// counts; stops at the first trigram that is rare enough to narrow by.
bool narrowingPays(sqlite3* handle, const QString& index, const QString& match, qint64 rows) {
    const QString vocab = quoted(index + QStringLiteral("_vocab"));
    const QByteArray ensure =
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.%1 USING fts5vocab(main, %2, row)")
            .arg(vocab, quoted(index))
            .toUtf8();
    if (sqlite3_exec(handle, ensure.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return true;
    const QByteArray count =
        QStringLiteral("SELECT doc FROM temp.%1 WHERE term = ?").arg(vocab).toUtf8();
    static const QRegularExpression phrase(QStringLiteral("\"((?:[^\"]|\"\")*)\""));
    for (auto it = phrase.globalMatch(match); it.hasNext();) {
        const QString term =
            it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const qint64 docs = firstInteger(handle, count, term.toUtf8()).value_or(0);
        if (docs * 2 <= rows)
            return true;
    }
    return false;
}

}  // namespace

void preferScanForCommonTrigrams(sqlite3* handle, QString& sql, QVariantList& params) {
    if (!sql.contains(QLatin1String(" MATCH ?")))
        return;
    static const QRegularExpression narrowing(
        QStringLiteral("rowid IN \\(SELECT rowid FROM \"(hvx_\\w+_text)\" WHERE \"hvx_\\w+_text\" "
                       "MATCH \\?\\)"));
    qsizetype from = 0;
    for (auto m = narrowing.match(sql, from); m.hasMatch(); m = narrowing.match(sql, from)) {
        from = m.capturedEnd();
        const qsizetype at = sql.left(m.capturedStart()).count(u'?');
        if (at >= params.size())
            return;
        const QString index = m.captured(1);
        const std::optional<qint64> rows = indexedRows(handle, index);
        if (!rows || narrowingPays(handle, index, params[at].toString(), *rows))
            continue;
        // The LIKE beside it decides the rows either way.
        sql.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("1"));
        params.removeAt(at);
        from = m.capturedStart() + 1;
    }
}

}  // namespace hv::detail
