#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace hv {

// What the check at the end of a copy found for one table: the rows and the
// checksum of the source as they were read for the copy, and of the target
// read back the same way, in the same order.
struct TableCheck {
    QString table;
    qint64 sourceRows = 0, targetRows = 0;
    QByteArray sourceSum, targetSum;              // SHA-256 in hex
    qint64 sourceCounter = 0, targetCounter = 0;  // last number the counter gave
    bool same() const {
        return sourceRows == targetRows && sourceSum == targetSum && sourceCounter == targetCounter;
    }
};

// Called after every row copied (tests make a copy fail midway through it).
using CopyProgress = std::function<void(const QString& table, qint64 rowsDone)>;

// Copies a call database or a knowledge base (either may be a file or a
// server database) to a new target: every table of the layout in creation
// order, its rows in table order, its counter moved past the source's. The
// source is held under its write lock for the copy, so it is read as one.
// All or nothing: a file target is built beside its path and moved there only
// when it checked out; a server target is dropped again on any failure. An
// existing target is refused (3204) and never touched. Throws hv::Error;
// answers the check of every table, all the same.
QList<TableCheck> copyDatabase(const QString& source, const QString& target,
                               const CopyProgress& progress = {});

}  // namespace hv
