#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "ListRules.h"

namespace hv {

class AppContext;

// The rows of a list editor's grid, bound to its table: the rows of the scope in
// table order, then a blank row for a new entry (while the scope is bound).
// Every write goes straight to the database and the rows are read again after
// it; a write the database refuses keeps its text as a pending edit of the row.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListGridModel(AppContext& ctx, ListKind kind, ListScope scope, QObject* parent = nullptr);

    ListKind kind() const { return kind_; }
    const ListScope& scope() const { return scope_; }
    int textColumn() const { return textColumn_; }
    // The heading of a column: the list's name over its text column.
    QString columnHeading(int section) const;
    bool isNewRow(int row) const { return scope_.bound && row == int(rows_.size()); }
    qint64 keyAt(int row) const;

    // Reads the rows again; a pending edit is dropped.
    void reload();

    // The text of a refused write, shown in its row until written or cancelled.
    std::optional<int> pendingRow() const;
    void cancelPendingEdit();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the row (a new row only once something is typed).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Deletes one row after the delete guard.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // The database refused a write or delete; row is the row kept in edit
    // (-1 when none). Shown by the grid as its own message.
    void gridError(int row, const QString& message);

private:
    QByteArray locator(const char* event) const;

    AppContext& ctx_;
    ListKind kind_;
    ListScope scope_;
    int textColumn_;
    QList<Record> rows_;
    struct Pending {
        int row;
        QString text;
    };
    std::optional<Pending> pending_;
};

}  // namespace hv
