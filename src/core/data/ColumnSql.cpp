#include "ColumnSql.h"

#include <QRegularExpression>
#include <QStringList>

#include "EngineErrors.h"
#include "SqliteExtensions.h"

namespace hv::detail {

namespace {

// The constraint name carries column and rule together, quoted as one name, so the text of a
// table's DDL shows which rule applies to which column.
QString ruleName(const QString& column, const char* rule) {
    return quoted(column + QString::fromLatin1(rule));
}

QString check(const QString& column, const char* rule, const QString& condition) {
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)").arg(ruleName(column, rule), condition);
}

// Two constraints keep the failures apart: a text value breaks only the type rule, since the range
// rule lets anything but an integer through. Null passes both; NOT NULL is what refuses it.
QString wholeNumber(const QString& col, qint64 low, qint64 high) {
    return check(col, rule::Type,
                 QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(quoted(col))) +
           check(col, rule::Range,
                 QStringLiteral("typeof(%1) <> 'integer' OR %1 BETWEEN %2 AND %3")
                     .arg(quoted(col))
                     .arg(low)
                     .arg(high));
}

// Integers must be allowed too: a CURRENCY column has numeric affinity, so SQLite stores 5.0 as
// the integer 5.
QString number(const QString& col) {
    return check(col, rule::Type,
                 QStringLiteral("typeof(%1) IN ('integer', 'real', 'null')").arg(quoted(col)));
}

QString columnSql(const ColumnDef& c) {
    const QString q = quoted(c.name);
    const QString notNull = c.required ? QStringLiteral(" NOT NULL") : QString();
    switch (c.type) {
        case ColumnType::Long:
            if (c.counter)
                return q + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT") +
                       wholeNumber(c.name, -2147483648LL, 2147483647LL);
            return q + QStringLiteral(" INT32") + notNull +
                   wholeNumber(c.name, -2147483648LL, 2147483647LL);
        case ColumnType::Integer:
            return q + QStringLiteral(" INT16") + notNull + wholeNumber(c.name, -32768, 32767);
        case ColumnType::Byte:
            return q + QStringLiteral(" UINT8") + notNull + wholeNumber(c.name, 0, 255);
        case ColumnType::Single:
            return q + QStringLiteral(" FLOAT") + notNull + number(c.name);
        case ColumnType::Double:
            return q + QStringLiteral(" DOUBLE") + notNull + number(c.name);
        case ColumnType::Currency:
            return q + QStringLiteral(" CURRENCY") + notNull + number(c.name);
        case ColumnType::Binary:
            // Bytes only: a text slipped in would be read back converted.
            return q + QStringLiteral(" LONGBINARY") + notNull +
                   check(c.name, rule::Type,
                         QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(q));
        case ColumnType::Boolean:
            return q + QStringLiteral(" BOOLEAN NOT NULL DEFAULT 0") +
                   check(c.name, rule::Type, QStringLiteral("%1 IN (0, 1)").arg(q));
        case ColumnType::Date:
            return q + QStringLiteral(" DATETIME") + notNull +
                   check(c.name, rule::Date,
                         QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND "
                                        "%1 IS strftime('%Y-%m-%d %H:%M:%S', %1))")
                             .arg(q));
        case ColumnType::Text:
        case ColumnType::Memo: {
            QString sql = q;
            if (c.type == ColumnType::Memo)
                sql += QStringLiteral(" TEXT");
            else
                sql += (c.fixedWidth ? QStringLiteral(" CHAR(%1)") : QStringLiteral(" VARCHAR(%1)"))
                           .arg(c.size);
            sql += QStringLiteral(" COLLATE ") + QString::fromLatin1(kNoCaseCollation) + notNull;
            if (c.type == ColumnType::Text)
                sql += check(c.name, rule::TooLong,
                             QStringLiteral("length(%1) <= %2").arg(q).arg(c.size));
            if (!c.allowZeroLength)
                sql += check(c.name, rule::Empty, QStringLiteral("length(%1) > 0").arg(q));
            return sql;
        }
    }
    return q;
}

}  // namespace

QString quoted(const QString& name) {
    QString n = name;
    // An inner quote would otherwise end the name early: a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

QString createTableSql(const TableDef& table) {
    QStringList cols;
    for (const ColumnDef& c : table.columns)
        cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), cols.join(u", "));
}

QString storedIndexName(const QString& table, const QString& index) {
    return table + '.' + index;
}

// A primary index becomes a separate UNIQUE index, not a PRIMARY KEY clause in the table.
QString createIndexSql(const QString& table, const IndexDef& index) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.primary ? QStringLiteral("UNIQUE ") : QString(),
             quoted(storedIndexName(table, index.name)), quoted(table), quoted(index.column));
}

ColumnDef columnFromFile(const QString& name, const QString& declaredType, bool notNull,
                         bool primaryKey, const QString& tableSql) {
    ColumnDef c;
    c.name = name;
    c.required = notNull;
    const QString t = declaredType.trimmed().toUpper();
    static const QRegularExpression sized(QStringLiteral("^(N?VAR)?CHAR(ACTER)?\\s*\\((\\d+)\\)"));
    const auto m = sized.match(t);
    if (primaryKey && t.contains(u"INT")) {
        c.type = ColumnType::Long;
        c.counter = true;
        c.required = true;
    } else if (m.hasMatch()) {
        c.type = ColumnType::Text;
        c.size = m.captured(3).toInt();
        c.fixedWidth = m.captured(1).isEmpty();
    } else if (t == u"INT16" || t == u"SMALLINT" || t == u"SHORT") {
        c.type = ColumnType::Integer;
    } else if (t == u"UINT8" || t == u"TINYINT" || t == u"BYTE") {
        c.type = ColumnType::Byte;
    } else if (t.contains(u"INT") || t == u"LONG") {
        c.type = ColumnType::Long;
    } else if (t.startsWith(u"BOOL") || t == u"BIT" || t == u"YESNO") {
        c.type = ColumnType::Boolean;
    } else if (t.startsWith(u"DATE") || t.startsWith(u"TIME")) {
        c.type = ColumnType::Date;
    } else if (t == u"FLOAT" || t == u"REAL" || t == u"SINGLE") {
        c.type = ColumnType::Single;
    } else if (t.startsWith(u"DOUBLE")) {
        c.type = ColumnType::Double;
    } else if (t == u"LONGBINARY" || t == u"BLOB") {
        c.type = ColumnType::Binary;
    } else if (t == u"CURRENCY" || t == u"MONEY" || t.startsWith(u"DECIMAL") ||
               t.startsWith(u"NUMERIC")) {
        c.type = ColumnType::Currency;
    } else {
        c.type = ColumnType::Memo;
    }
    if (c.type == ColumnType::Text || c.type == ColumnType::Memo)
        c.allowZeroLength =
            !tableSql.contains(QStringLiteral("CONSTRAINT ") + ruleName(name, rule::Empty));
    return c;
}

int attributesOf(const ColumnDef& c) {
    int bits = attr::Updatable;
    switch (c.type) {
        case ColumnType::Text:
            if (c.fixedWidth)
                bits |= attr::FixedWidth;
            break;
        case ColumnType::Memo:
            break;
        default:
            // Every type other than Text and Memo counts as fixed width; a Text does so only when
            // declared as CHAR.
            bits |= attr::FixedWidth;
            break;
    }
    if (c.counter)
        bits |= attr::Counter;
    return bits;
}

}  // namespace hv::detail
