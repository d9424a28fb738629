/*
 * Table model over the records of one list, read into rows_ at construction and again after each
 * successful change. An edit goes from setData() straight to the database; if it is refused, the
 * typed text waits in pending_ and data() shows it in place of the stored value until reload() or
 * cancelPendingEdit() drops it. A bound scope adds one blank row behind the records, and editing
 * that row inserts a record. Row numbers are positions in rows_, while writes and deletes address
 * a record by its key.
 */
#include "ListGridModel.h"

#include "app/AppContext.h"

namespace hv {

// textColumn_ is -1 when the text column is not among the grid's columns, and then no cell is
// editable. The read is not guarded here, so its error reaches whoever creates the model.
ListGridModel::ListGridModel(AppContext& ctx, ListKind kind, ListScope scope, QObject* parent)
    : QAbstractTableModel(parent),
      ctx_(ctx),
      kind_(kind),
      scope_(std::move(scope)),
      textColumn_(int(listDef(kind).gridColumns.indexOf(listDef(kind).text))) {
    rows_ = listRows(ctx_.db.calls, kind_, scope_);
}

// Builds names such as the form's name followed by ".NatureGrid_BeforeUpdate"; every kind except
// Secondaries uses NatureGrid. The array is returned by value, so constData() on it is good only
// within the calling expression.
QByteArray ListGridModel::locator(const char* event) const {
    const ListDef& def = listDef(kind_);
    const QString grid = kind_ == ListKind::Secondaries ? QStringLiteral("SecondaryGrid")
                                                        : QStringLiteral("NatureGrid");
    return (def.form + QLatin1Char('.') + grid + QLatin1Char('_') + QLatin1String(event))
        .toLatin1();
}

// Gives 0 for the blank row and for rows out of range, so 0 stands for no record.
qint64 ListGridModel::keyAt(int row) const {
    if (row < 0 || row >= int(rows_.size()))
        return 0;
    return rows_[row].value(listDef(kind_).key).toLongLong();
}

namespace {

// Where `longer` holds one row more than `shorter`, same keys otherwise; -1 when
// the two differ in any other way.
qsizetype extraRow(const QList<Record>& longer, const QList<Record>& shorter, const QString& key) {
    if (longer.size() != shorter.size() + 1)
        return -1;
    // With keys 1, 2, 3, 4 against 1, 2, 4 the walk stops at 2; the rest matches shifted by one,
    // so the answer is 2. When the extra row is the last one, the walk ends at shorter.size().
    qsizetype at = 0;
    while (at < shorter.size() && longer[at].value(key) == shorter[at].value(key))
        ++at;
    for (qsizetype i = at; i < shorter.size(); ++i)
        if (longer[i + 1].value(key) != shorter[i].value(key))
            return -1;
    return at;
}

// Order counts as well: the same keys in another order are a difference and lead to a full reset.
bool sameKeys(const QList<Record>& a, const QList<Record>& b, const QString& key) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].value(key) != b[i].value(key))
            return false;
    return true;
}

}  // namespace

void ListGridModel::reload() {
    // Read before anything is changed, so a failed read leaves the rows and the pending edit as
    // they were.
    QList<Record> fresh = listRows(ctx_.db.calls, kind_, scope_);
    const bool hadPending = pending_.has_value();
    pending_.reset();
    const QString& key = listDef(kind_).key;
    // Row-wise changes where they suffice, so an editor that is committing
    // keeps its place; a whole reset otherwise.
    if (sameKeys(rows_, fresh, key)) {
        // Equal keys do not mean equal texts, so all cells are announced as changed.
        rows_ = std::move(fresh);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (hadPending && rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    } else if (const qsizetype added = extraRow(fresh, rows_, key); added >= 0) {
        // Views expect the row count to change between the begin and end calls, so rows_ is
        // replaced exactly there.
        beginInsertRows({}, int(added), int(added));
        rows_ = std::move(fresh);
        endInsertRows();
    } else if (const qsizetype gone = extraRow(rows_, fresh, key); gone >= 0) {
        // The same search with the lists swapped: the old rows hold one more than the new ones.
        beginRemoveRows({}, int(gone), int(gone));
        rows_ = std::move(fresh);
        endRemoveRows();
    } else {
        beginResetModel();
        rows_ = std::move(fresh);
        endResetModel();
    }
}

std::optional<int> ListGridModel::pendingRow() const {
    if (!pending_)
        return std::nullopt;
    return pending_->row;
}

void ListGridModel::cancelPendingEdit() {
    if (!pending_)
        return;
    // Copied out first, because reset() destroys the Pending that holds it.
    const int row = pending_->row;
    pending_.reset();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The blank row has the index rows_.size(), one past the last record, so code that reads rows_
    // must check for it.
    return int(rows_.size()) + (scope_.bound ? 1 : 0);
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(listDef(kind_).gridColumns.size());
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    // Asked before the bounds check, since the pending row may be the blank one, which has no
    // record in rows_.
    if (index.column() == textColumn_ && pending_ && pending_->row == row)
        return pending_->text;
    if (row >= int(rows_.size()))
        return {};
    return rows_[row].value(listDef(kind_).gridColumns[index.column()]);
}

QString ListGridModel::columnHeading(int section) const {
    // Read out by screen readers, so words rather than column names.
    const ListDef& def = listDef(kind_);
    // value() gives an empty name for a section out of range, where at() would assert.
    const QString column = def.gridColumns.value(section);
    if (column == def.text) {
        switch (kind_) {
            case ListKind::Natures:
                return QStringLiteral("Nature of Call");
            case ListKind::SubNatures:
                return QStringLiteral("Sub-Nature of Call");
            case ListKind::Primaries:
                return QStringLiteral("Primary Location");
            case ListKind::Secondaries:
                return QStringLiteral("Secondary Location");
        }
    }
    if (column == def.key)
        return QStringLiteral("Number");
    if (column == def.link)
        return QStringLiteral("Parent Number");
    return column;
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnHeading(section);
    // Record selector: marks the row for a new entry and a row kept in edit.
    if (isNewRow(section) && !(pending_ && pending_->row == section))
        return QStringLiteral("*");
    if (pending_ && pending_->row == section)
        return QStringLiteral("\u270e");
    return QString();
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == textColumn_)
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns true when the text was written or was unchanged. A refused text gives false and stays in
// the grid as the pending edit.
bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() != textColumn_)
        return false;
    const int row = index.row();
    const QString text = value.toString();
    const bool isNew = isNewRow(row);
    // A row already pending is always submitted again, even with the same text: data() returns the
    // pending text for it, so comparing would wrongly show nothing to do.
    const bool wasPending = pending_ && pending_->row == row;
    // Leaving the blank row untouched adds nothing.
    if (isNew && text.isEmpty() && !wasPending)
        return false;
    if (!isNew && !wasPending && text == data(index, Qt::EditRole).toString())
        return true;

    // Errors handled inside the lambda let it end normally, so the guarded() result alone does not
    // tell whether the write took place.
    bool written = false;
    bool gone = false;
    const bool ok = guarded(ctx_.errors, locator("BeforeUpdate").constData(), [&] {
        try {
            if (isNew)
                insertListRow(ctx_.db.calls, kind_, scope_, text);
            else
                updateListRow(ctx_.db.calls, kind_, scope_, keyAt(row), text);
            written = true;
        } catch (const Error& e) {
            // The row was deleted on another workstation: reported, and the
            // grid reads its rows again instead of keeping an edit of nothing.
            if (e.number() == err::NoCurrentRecord) {
                // Only noted here; the reload waits until the guarded call has ended.
                gone = true;
                throw;
            }
            // Keeps the typed text for correction. There is room for one pending edit, so this
            // replaces one held for another row.
            pending_ = Pending{row, text};
            emit dataChanged(index, index);
            emit headerDataChanged(Qt::Vertical, row, row);
            emit gridError(row, e.message());
        }
    });
    if (gone)
        guarded(ctx_.errors, locator("AfterUpdate").constData(), [&] { reload(); });
    if (!ok || !written)
        return false;
    // Guarded separately from the write: the record is already stored, so a failure to read the
    // list again still returns true.
    guarded(ctx_.errors, locator("AfterUpdate").constData(), [&] { reload(); });
    return true;
}

// Takes one record at a time, as each deletion is confirmed by its key and text. The blank row
// lies past the end of rows_ and is refused.
bool ListGridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count != 1 || row < 0 || row >= int(rows_.size()))
        return false;
    // Key and text are copied before the question is put, so the deletion keeps to the same record
    // whatever happens to the row numbers meanwhile.
    const qint64 key = keyAt(row);
    const QString text = rows_[row].text(listDef(kind_).text);
    bool go = false;
    guarded(ctx_.errors, locator("BeforeDelete").constData(),
            [&] { go = confirmListDelete(ctx_.ws, ctx_.db.calls, kind_, key, text); });
    if (!go)
        return false;
    bool removed = false;
    guarded(ctx_.errors, locator("AfterDelete").constData(), [&] {
        try {
            removed = removeListRow(ctx_.ws, ctx_.db.calls, kind_, key);
        } catch (const Error& e) {
            // Row -1 because the message belongs to no row in edit. removed stays false, so the
            // list is not read again.
            emit gridError(-1, e.message());
        }
    });
    // The views learn of the removal from reload(), which finds the missing row and sends the
    // begin and end calls; sending them here too would announce it twice.
    if (removed)
        guarded(ctx_.errors, locator("AfterDelete").constData(), [&] { reload(); });
    return removed;
}

}  // namespace hv
