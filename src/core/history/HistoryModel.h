#pragma once

#include <QAbstractTableModel>

#include "CallHistory.h"

namespace hv {

class Database;

// The history window's list: one call's entries, newest first, in four
// columns (when, who, what, the changed values one per line).
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { When, Who, What, Changes, ColumnCount };

    explicit HistoryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Reads the call's history again.
    void load(const Database& calls, qint64 callNumber);
    const QList<HistoryEntry>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<HistoryEntry> entries_;
};

}  // namespace hv
