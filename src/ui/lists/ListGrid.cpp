/*
 * Shows the text column of a ListGridModel as an editable table and leaves storing, refusing and
 * re-reading rows to that model. A proxy hides the other columns, so view indexes come from
 * textIndex(), while row numbers are the same on both sides. An edit travels from the delegate's
 * editor to the model; a refusal comes back as gridError, and showError() reopens the row if it is
 * still pending. Until setGridModel() has run there is no model, and deleting or committing does
 * nothing.
 */
#include "ListGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include "base/WindowSystem.h"
#include "lists/ListGridModel.h"

namespace hv {

namespace {

// Tells the grid which editor is open, so closing the window can write it.
class TrackingDelegate : public QStyledItemDelegate {
public:
    TrackingDelegate(QPointer<QWidget>& editor, QObject* parent)
        : QStyledItemDelegate(parent), editor_(editor) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }

private:
    // Refers to the grid's own pointer, so createEditor() can set it although it is const. The
    // QPointer turns null by itself when the view deletes the editor.
    QPointer<QWidget>& editor_;
};

// The text column alone: the key and parent columns stay out of the view, and
// so out of what a screen reader is told.
class ShownColumn : public QSortFilterProxyModel {
public:
    ShownColumn(int column, QObject* parent) : QSortFilterProxyModel(parent), column_(column) {}

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex&) const override {
        return sourceColumn == column_;
    }

private:
    int column_;
};

}  // namespace

ListGrid::ListGrid(WindowSystem& ws, QWidget* parent) : QTableView(parent), ws_(ws) {
    setItemDelegate(new TrackingDelegate(editor_, this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumWidth(18);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void ListGrid::setGridModel(ListGridModel* model) {
    model_ = model;
    QAbstractItemModel* previous = QTableView::model();
    setModel(new ShownColumn(model->textColumn(), this));
    static_cast<QSortFilterProxyModel*>(QTableView::model())->setSourceModel(model);
    // setModel() does not delete the model it replaces, so an earlier proxy made here would
    // otherwise live as long as the grid.
    if (previous && previous->parent() == this)
        previous->deleteLater();
    if (accessibleName().isEmpty())
        setAccessibleName(model->columnHeading(model->textColumn()));
    // Queued: the message must not open while the editor is still committing.
    connect(model, &ListGridModel::gridError, this, &ListGrid::showError, Qt::QueuedConnection);
    // Keep the cursor on its row across the re-read that follows each write.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { setProperty("hvRow", currentIndex().isValid() ? currentIndex().row() : -1); });
    // Connected after setSourceModel(), so the proxy has handled the reset before this asks it for
    // an index. The row is capped at the last one: with row 5 remembered and 4 rows left, row 3
    // becomes current.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        const int row = property("hvRow").toInt();
        if (row < 0 || !model_ || model_->rowCount() == 0)
            return;
        setCurrentIndex(textIndex(qMin(row, model_->rowCount() - 1)));
    });
}

QModelIndex ListGrid::textIndex(int row) const {
    // The proxy has a single column, hence column 0 whatever the number of the text column in the
    // source.
    return QTableView::model() ? QTableView::model()->index(row, 0) : QModelIndex();
}

bool ListGrid::commitOpenEdit() {
    if (state() == QAbstractItemView::EditingState && editor_) {
        QWidget* editor = editor_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return !(model_ && model_->pendingRow());
}

void ListGrid::showError(int row, const QString& message) {
    ws_.messageBox(message, BoxKind::Warning);
    // Checked only after the message box has closed, because the rows may have changed since the
    // signal was queued.
    if (!model_ || row < 0 || row >= model_->rowCount() || model_->pendingRow() != row)
        return;
    const QModelIndex index = textIndex(row);
    setCurrentIndex(index);
    edit(index);
}

void ListGrid::deleteCurrentRow() {
    const QModelIndex current = currentIndex();
    if (!model_ || !current.isValid() || model_->isNewRow(current.row()))
        return;
    model_->removeRow(current.row());
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited, Delete must not remove the whole row.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        deleteCurrentRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Other hints leave the pending row alone, so the NoHint close in commitOpenEdit() still lets it
// report a refusal.
void ListGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Escape on a row kept in edit gives up the refused text.
    if (hint == QAbstractItemDelegate::RevertModelCache && model_)
        model_->cancelPendingEdit();
    QTableView::closeEditor(editor, hint);
}

}  // namespace hv
