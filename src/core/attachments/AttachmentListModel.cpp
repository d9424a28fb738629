/*
 * Holds a call's file list in memory for a table view and collects the edits until they are saved.
 * load() fills the rows from stored entries, add() appends rows that carry their own bytes, and
 * remove() takes a row out and remembers its id if it was stored. changes() then derives the
 * pending work from the rows still present and the remembered ids. Whether a row's optional
 * "added" part is set tells new files from stored ones throughout.
 */
#include "AttachmentListModel.h"

#include "AttachmentRules.h"
#include "base/DateText.h"

namespace hv {

namespace {
// In the date and time forms of the call screens, as the history shows them.
QString addedText(const QDateTime& at) {
    return formatDateTime(at, DateFormat::Date) + QLatin1Char(' ') +
           formatDateTime(at, DateFormat::Time);
}
}  // namespace

AttachmentListModel::AttachmentListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Clearing the removed ids matters as much as clearing the rows: they belong to the previous list
// and would otherwise turn up in the next changes().
void AttachmentListModel::load(const QList<AttachmentInfo>& stored) {
    beginResetModel();
    rows_.clear();
    removed_.clear();
    for (const AttachmentInfo& a : stored)
        rows_.append({a, std::nullopt});
    endResetModel();
}

void AttachmentListModel::add(const NewAttachment& file) {
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    // The id is 0 because no stored row exists yet. The info part feeds the display, while the
    // full copy beside it supplies the bytes and goes into changes().
    rows_.append({{0, file.fileName, file.mediaType, qint64(file.contents.size()), file.addedBy,
                   file.addedAt},
                  file});
    endInsertRows();
}

void AttachmentListModel::remove(int row) {
    // A row out of range is ignored, whereas contents() and info() require a valid one.
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows({}, row, row);
    // A file added since the load was never stored: it simply goes.
    if (!rows_[row].added)
        removed_.append(rows_[row].info.id);
    rows_.removeAt(row);
    endRemoveRows();
}

QByteArray AttachmentListModel::contents(int row, const Database& db) const {
    const Row& r = rows_.at(row);
    return r.added ? r.added->contents : attachmentContents(db, r.info.id);
}

// Builds a fresh copy on each call. A file added and then removed appears in neither list, since
// its row is gone and its id was never recorded.
AttachmentChanges AttachmentListModel::changes() const {
    AttachmentChanges c;
    c.removed = removed_;
    for (const Row& r : rows_)
        if (r.added)
            c.added << *r.added;
    return c;
}

// Only the invisible root has rows; a valid parent is a cell, and cells of a table have no
// children.
int AttachmentListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int AttachmentListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttachmentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const AttachmentInfo& a = rows_[index.row()].info;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case NameColumn:
                return a.fileName;
            case SizeColumn:
                return attachments::sizeText(a.size);
            case AddedByColumn:
                return a.addedBy;
            case AddedAtColumn:
                return addedText(a.addedAt);
            default:
                return {};
        }
    }
    // A screen reader hears the whole row at the name, which is where the
    // focus sits when the list is walked with the arrow keys.
    if (role == Qt::AccessibleTextRole && index.column() == NameColumn)
        return QStringLiteral("%1, %2, %3, %4, %5")
            .arg(a.fileName, attachments::sizeText(a.size), a.mediaType, a.addedBy,
                 addedText(a.addedAt));
    // The media type has no column of its own, so the tooltip shows it on every cell of the row.
    if (role == Qt::ToolTipRole)
        return a.mediaType;
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant AttachmentListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case NameColumn:
            return QStringLiteral("File name");
        case SizeColumn:
            return QStringLiteral("Size");
        case AddedByColumn:
            return QStringLiteral("Added by");
        case AddedAtColumn:
            return QStringLiteral("Added");
        default:
            return {};
    }
}

}  // namespace hv
