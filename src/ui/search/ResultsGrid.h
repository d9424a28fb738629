#pragma once

#include <QTableView>

namespace hv {

class ResultsModel;

// The list of a results window: a report-style list of the thirteen result
// columns, one row selected at a time, read-only. A heading click and a chosen
// row (double click, Enter) are handed to the window; the sort arrow follows
// the model's sort column and direction.
class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);

    ResultsModel* resultsModel() const { return model_; }
    // The selected row, -1 when none is selected.
    int selectedRow() const;
    // Shows the model's sort column and direction in the headings.
    void showSortArrow();
    // Selects the first row, if any (as a freshly filled list does).
    void selectFirstRow();

signals:
    void headingClicked(int column);
    void rowChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ResultsModel* model_;
};

}  // namespace hv
