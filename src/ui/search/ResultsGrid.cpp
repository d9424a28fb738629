/*
 * Shows the result rows as a read-only table and turns mouse and keyboard input into the signals
 * headingClicked and rowChosen. It does not sort or open anything itself: whoever receives the
 * signals changes the model and then calls showSortArrow to bring the headings in line. A delegate
 * handles how cells look, putting texts on one line and marking overdue calls.
 */
#include "ResultsGrid.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "search/ResultsModel.h"

namespace hv {

namespace {

// Multi-line texts (problem, solution, comments) show on their one line.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString text = QStyledItemDelegate::displayText(value, locale);
        // The pair goes first so that a Windows line end becomes one space: "a\r\nb" gives "a b",
        // while replacing the single characters first would give two spaces.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return text;
    }

protected:
    // An overdue call shows a warning sign and bold type beside its number,
    // not a colour alone; its accessible text says "overdue".
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the call number cell carries the mark, so the other cells of an overdue row keep
        // the plain look.
        if (index.column() != resultcol::CallNumber ||
            !index.data(ResultsModel::OverdueRole).toBool())
            return;
        const QWidget* view = option->widget;
        // A style option may come without a widget; the application's style then supplies the
        // icon.
        const QStyle* style = view ? view->style() : QApplication::style();
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, view);
        // The sign is a square as high as the text, so it fits the fixed row height.
        const int side = option->fontMetrics.height();
        option->decorationSize = QSize(side, side);
        option->font.setBold(true);
    }
};

// Widths in pixels, in the order of the resultcol columns. A new column needs its width here at
// the same position: a missing last value would silently become 0 and hide the column.
constexpr int kColumnWidths[resultcol::Count] = {85,  95,  130, 120, 120, 120, 220,
                                                 220, 180, 60,  95,  95,  120};

}  // namespace

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), model_(new ResultsModel(this)) {
    setObjectName(QStringLiteral("ResultsGrid"));
    setAccessibleName(QStringLiteral("Calls found"));
    // Must come before the column widths below, since the header has no sections to size until a
    // model gives it columns.
    setModel(model_);
    setItemDelegate(new OneLineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    // Tab moves on to the next control instead of from cell to cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* headings = horizontalHeader();
    headings->setSectionsClickable(true);
    headings->setHighlightSections(false);
    headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < resultcol::Count; ++c)
        setColumnWidth(c, kColumnWidths[c]);
    connect(headings, &QHeaderView::sectionClicked, this, &ResultsGrid::headingClicked);
    // The header flips its own arrow on a click; the model's state rules.
    connect(headings, &QHeaderView::sortIndicatorChanged, this, [this] { showSortArrow(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowChosen();
    });
}

// Whole rows are selected one at a time, so the list has at most one entry.
int ResultsGrid::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A negative sort column means unsorted and hides the arrow. setSortIndicator makes the header
// emit sortIndicatorChanged, which calls this method again; the comparison ends that round,
// because header and model then agree.
void ResultsGrid::showSortArrow() {
    QHeaderView* headings = horizontalHeader();
    const int column = model_->sortColumn();
    headings->setSortIndicatorShown(column >= 0);
    if (column >= 0 && (headings->sortIndicatorSection() != column ||
                        headings->sortIndicatorOrder() != model_->sortOrder()))
        headings->setSortIndicator(column, model_->sortOrder());
}

void ResultsGrid::selectFirstRow() {
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
}

void ResultsGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        emit rowChosen();
        event->accept();
        return;
    }
    // Home and End go to the first and the last call, as in any list (the
    // table would move along the row); the last call is only known once the
    // whole list is read.
    const bool home = event->key() == Qt::Key_Home, end = event->key() == Qt::Key_End;
    // Home and End on the number pad carry the keypad modifier, which is dropped here so that they
    // count as plain keys.
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if ((home || end) && (plain == Qt::NoModifier || plain == Qt::ControlModifier)) {
        // Has to precede rowCount(), or End would stop at the last row read so far.
        if (end)
            model_->waitForFill();
        const int rows = model_->rowCount();
        if (rows > 0) {
            // Keeps the current column; with no current cell the column is -1 and becomes 0. In a
            // list of 40 rows End goes to row 39.
            const int column = std::max(currentIndex().column(), 0);
            setCurrentIndex(model_->index(home ? 0 : rows - 1, column));
            scrollTo(currentIndex());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace hv
