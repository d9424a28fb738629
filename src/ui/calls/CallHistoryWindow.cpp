/*
 * Shows a call's recorded changes in a table that HistoryModel fills from the call database. The
 * constructor builds the table and buttons and then calls refresh(), which is also what the
 * Refresh button runs, so first load and reload take the same path.
 */
#include "CallHistoryWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "base/DateText.h"
#include "history/HistoryModel.h"
#include "widgets/AppIcons.h"

namespace hv {

CallHistoryWindow::CallHistoryWindow(AppContext& ctx, qint64 callNumber, QWidget* owner)
    : QDialog(owner, Qt::Window), ctx_(ctx), callNumber_(callNumber) {
    setObjectName(QStringLiteral("CallHistory"));
    // The window deletes itself when closed, so whoever keeps a pointer to it needs one that
    // notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    setWindowTitle(QStringLiteral("History of Call %1").arg(formatCallNumber(callNumber)));

    model_ = new HistoryModel(this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("lstHistory"));
    list_->setAccessibleName(QStringLiteral("Changes of the call, newest first"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(true);
    list_->setAlternatingRowColors(true);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(HistoryModel::Changes, QHeaderView::Stretch);

    auto* again = new QPushButton(QStringLiteral("&Refresh"), this);
    again->setObjectName(QStringLiteral("cmdRefresh"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Enter closes the window unless another button has the focus.
    close->setDefault(true);
    connect(again, &QPushButton::clicked, this, &CallHistoryWindow::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    // Fits a 1366x768 screen with room for the task bar and the frame.
    resize(900, 520);

    // Comes last because refresh() uses both the model and the table's columns.
    refresh();
    list_->setFocus();
}

void CallHistoryWindow::refresh() {
    guarded(ctx_.errors, "CallHistory.cmdRefresh_Click", [&] {
        model_->load(ctx_.db.calls, callNumber_);
        // The order matters: columns are fitted to the new contents, Changes then takes the
        // remaining width, and only after that are the rows fitted, because the height of wrapped
        // text depends on its column's width.
        list_->resizeColumnsToContents();
        list_->horizontalHeader()->setSectionResizeMode(HistoryModel::Changes,
                                                        QHeaderView::Stretch);
        list_->resizeRowsToContents();
        // Selects the newest change; an empty history has no row to select.
        if (model_->rowCount() > 0)
            list_->selectRow(0);
    });
}

}  // namespace hv
