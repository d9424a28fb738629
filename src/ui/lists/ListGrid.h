#pragma once

#include <QPointer>
#include <QTableView>

namespace hv {

class ListGridModel;
class WindowSystem;

// The bound grid of a list editor: no column headings, a record selector, one
// shown column (the view's model holds only that column of gridModel()), a blank row at the end for
// a new entry, in-place editing and the Delete key for the selected row. A write the database
// refuses is shown as a message and its row stays in edit.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    ListGrid(WindowSystem& ws, QWidget* parent = nullptr);

    void setGridModel(ListGridModel* model);
    ListGridModel* gridModel() const { return model_; }
    // The view's index of a row's text.
    QModelIndex textIndex(int row) const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Writes the cell being edited, as leaving the row would. False when a
    // refused row is still in edit.
    bool commitOpenEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void showError(int row, const QString& message);
    void deleteCurrentRow();

    WindowSystem& ws_;
    ListGridModel* model_ = nullptr;
    QPointer<QWidget> editor_;
};

}  // namespace hv
