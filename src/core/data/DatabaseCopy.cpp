#include "DatabaseCopy.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include "AttachmentTable.h"
#include "Database.h"
#include "EngineErrors.h"
#include "FileMoves.h"
#include "HistoryTable.h"
#include "IntakeTable.h"
#include "SharedSettings.h"

namespace hv {

namespace {

constexpr int kRowsPerTransaction = 1000;

// The tables to copy: the layout of the source's kind in creation order, then
// any other table it holds (SharedSettings) as it is defined there.
QList<LayoutTable> layoutOf(const Database& db, const QString& location) {
    const QStringList have = db.tables();
    const auto holds = [&](const QList<LayoutTable>& layout) {
        for (const LayoutTable& t : layout)
            if (!have.contains(t.table.name, Qt::CaseInsensitive))
                return false;
        return true;
    };
    QList<LayoutTable> layout;
    if (holds(callDatabaseLayout()))
        layout = callDatabaseLayout();
    else if (holds(knowledgeBaseLayout()) &&
             !have.contains(QString::fromLatin1(table::Helvara), Qt::CaseInsensitive))
        layout = knowledgeBaseLayout();
    else
        throw Error(
            err::UnrecognizedFormat,
            QStringLiteral("'%1' is neither a call database nor a knowledge base.").arg(location));
    for (const QString& name : have) {
        bool known = false;
        for (const LayoutTable& t : layout)
            known = known || t.table.name.compare(name, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        if (name.compare(QString::fromLatin1(table::SharedSettings), Qt::CaseInsensitive) == 0)
            layout << sharedSettingsTable();
        else
            layout << LayoutTable{{name, db.columns(name)}, db.indexes(name)};
    }
    return layout;
}

// A running checksum of rows as the layer reads them. Each value goes in a
// form both engines give alike (by the column's kind, not by how the driver
// happened to hand it over), with its length, so no two values run together.
class RowSum {
public:
    explicit RowSum(const TableDef& table) : table_(table) {}

    void add(const Record& row) {
        for (int i = 0; i < table_.columns.size(); ++i)
            addValue(row.values().value(i), table_.columns[i].type);
        hash_.addData(QByteArrayView("\n"));
        ++rows_;
    }
    qint64 rows() const { return rows_; }
    QByteArray hex() const { return hash_.result().toHex(); }

private:
    void addValue(const QVariant& v, ColumnType type) {
        if (!v.isValid() || v.isNull()) {
            hash_.addData(QByteArrayView("N;"));
            return;
        }
        QByteArray bytes;
        switch (type) {
            case ColumnType::Long:
            case ColumnType::Integer:
            case ColumnType::Byte:
                bytes = QByteArray::number(v.toLongLong());
                break;
            case ColumnType::Boolean:
                bytes = v.toBool() ? "1" : "0";
                break;
            case ColumnType::Date:
                bytes = Database::toDateTime(v)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                            .toUtf8();
                break;
            case ColumnType::Single:
            case ColumnType::Double:
            case ColumnType::Currency:
                bytes = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case ColumnType::Text:
            case ColumnType::Memo:
                bytes = v.toString().toUtf8();
                break;
            case ColumnType::Binary:
                bytes = v.toByteArray();
                break;
        }
        hash_.addData(QByteArray::number(bytes.size()) + ':');
        hash_.addData(bytes);
    }

    const TableDef& table_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    qint64 rows_ = 0;
};

Select everyRow(const TableDef& table) {
    Select s;
    s.table = table.name;
    for (const ColumnDef& c : table.columns)
        s.columns << c.name;
    return s;  // table order
}

// Copies one table's rows in table order, in batches of one transaction each,
// and moves the target's counter past the source's.
TableCheck copyTable(const Database& from, Database& to, const TableDef& table,
                     const CopyProgress& progress) {
    RowSum sum(table);
    QList<Record> batch;
    const auto flush = [&] {
        to.transaction([&] {
            for (const Record& row : batch)
                to.insert(table.name, row);
        });
        batch.clear();
    };
    from.forEachRow(everyRow(table), [&](const Record& row) {
        sum.add(row);
        batch << row;
        if (batch.size() >= kRowsPerTransaction)
            flush();
        if (progress)
            progress(table.name, sum.rows());
    });
    flush();
    TableCheck check;
    check.table = table.name;
    check.sourceRows = sum.rows();
    check.sourceSum = sum.hex();
    check.sourceCounter = from.lastCounter(table.name);
    to.moveCounterPast(table.name, check.sourceCounter);
    return check;
}

void readBack(const Database& db, const TableDef& table, TableCheck& check) {
    RowSum sum(table);
    db.forEachRow(everyRow(table), [&](const Record& row) { sum.add(row); });
    check.targetRows = sum.rows();
    check.targetSum = sum.hex();
    check.targetCounter = db.lastCounter(table.name);
}

// The tables a workstation adds to an older file at its first opening. On a
// server the staff roles may not make tables, so a copy there gets them now,
// as a server database made by the program has them from the start.
void addTablesOfLaterReleases(Database& to) {
    const bool callDatabase = to.hasTable(QString::fromLatin1(table::Helvara));
    if (callDatabase && !to.hasTable(QString::fromLatin1(table::SharedSettings))) {
        const LayoutTable shared = sharedSettingsTable();
        to.createTable(shared.table);
        for (const IndexDef& index : shared.indexes)
            to.createIndex(shared.table.name, index);
    }
    ensureCallHistoryTable(to);
    ensureAttachmentTable(to);
    ensureMailIntakeTable(to);
    to.addSpeedIndexes();  // the history's index among them
}

}  // namespace

QList<TableCheck> copyDatabase(const QString& source, const QString& target,
                               const CopyProgress& progress) {
    const bool toServer = Database::isServerLocation(target);
    if (!toServer && QFileInfo::exists(target))
        throw detail::databaseExists(target);
    Database from = Database::open(source);
    const QList<LayoutTable> layout = layoutOf(from, source);
    // A file is built beside its place and appears there only when whole.
    const QString work = toServer ? target : detail::workFileBeside(target);
    bool made = false;
    QList<TableCheck> checks;
    try {
        {
            Database to = Database::create(work);  // 3204 when it exists: never ours to drop
            made = true;
            // Under the source's write lock: no workstation changes it meanwhile,
            // so the copy is of one moment and its check compares like with like.
            from.transaction([&] {
                for (const LayoutTable& t : layout) {
                    to.createTable(t.table);
                    for (const IndexDef& index : t.indexes)
                        to.createIndex(t.table.name, index);
                }
                for (const LayoutTable& t : layout)
                    checks << copyTable(from, to, t.table, progress);
            });
            if (toServer)
                addTablesOfLaterReleases(to);
        }
        {
            // Read back through a connection of its own, as a workstation would.
            const Database back = Database::open(work);
            for (int i = 0; i < layout.size(); ++i)
                readBack(back, layout[i].table, checks[i]);
        }
        for (const TableCheck& c : checks)
            if (!c.same())
                throw Error(err::EngineFailure,
                            QStringLiteral("The copy of table '%1' does not match its source "
                                           "(%2 rows and %3 read, %4 rows and %5 written).")
                                .arg(c.table)
                                .arg(c.sourceRows)
                                .arg(QString::fromLatin1(c.sourceSum.left(16)))
                                .arg(c.targetRows)
                                .arg(QString::fromLatin1(c.targetSum.left(16))));
        if (!toServer)
            detail::moveIntoPlace(work, target);
    } catch (...) {
        if (made) {
            if (toServer) {
                try {
                    Database::dropServerDatabase(work);
                } catch (const Error&) {
                    // The server is gone; the failure that matters is the first.
                }
            } else {
                detail::removeWorkFile(work);
            }
        }
        throw;
    }
    return checks;
}

}  // namespace hv
