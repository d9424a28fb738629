#pragma once

#include <QAbstractTableModel>
#include <optional>

#include "Attachments.h"

namespace hv {

// The files of one call as a call screen lists them: the stored ones, those
// added since the call was loaded (bytes held here) and without those removed.
// Nothing is written until the screen saves the call and writes changes()
// in the call's transaction. Columns: file name, size, added by, added.
class AttachmentListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, AddedByColumn, AddedAtColumn, ColumnCount };

    explicit AttachmentListModel(QObject* parent = nullptr);

    // The stored files of a call; pending changes are dropped.
    void load(const QList<AttachmentInfo>& stored);
    void add(const NewAttachment& file);
    void remove(int row);

    const AttachmentInfo& info(int row) const { return rows_.at(row).info; }
    // The bytes of a row: held here for an added file, read from db otherwise
    // (3021 when another workstation removed it meanwhile).
    QByteArray contents(int row, const Database& db) const;

    AttachmentChanges changes() const;
    bool hasChanges() const { return !changes().isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        AttachmentInfo info;
        std::optional<NewAttachment> added;  // not stored yet
    };
    QList<Row> rows_;
    QList<qint64> removed_;
};

}  // namespace hv
