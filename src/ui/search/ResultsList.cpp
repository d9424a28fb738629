/*
 * Runs a results window around a ResultsGrid: it fills the model, keeps the count label up to
 * date, sorts on a heading click and takes the chosen row's call number. OK and a chosen row both
 * go through chooseRow, which stores the number in the shared context before the derived class's
 * openChosen runs. Rows can still arrive after fillRows has returned, so the label follows the
 * model's signals and late read errors are reported under the handler remembered from the last
 * fill.
 */
#include "ResultsList.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "ResultsGrid.h"
#include "app/AppContext.h"
#include "search/ResultsModel.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

// While the model is filling, its row count is not final, so no number is shown. Afterwards 0, 1
// and more rows each have their own wording, and larger numbers are grouped as the user's locale
// does.
QString foundText(const ResultsModel& model, const ResultsListForm& form) {
    const QString many = QLatin1String(form.many);
    if (model.isFilling())
        return QStringLiteral("Counting the %1 found...").arg(many);
    const int n = model.rowCount();
    if (n == 0)
        return QStringLiteral("No %1 match.").arg(many);
    return n == 1 ? QStringLiteral("1 %1 found").arg(QLatin1String(form.one))
                  : QStringLiteral("%1 %2 found").arg(QLocale().toString(n), many);
}

}  // namespace

void callScreenNotAvailable(AppContext& ctx) {
    ctx.ws.messageBox(QStringLiteral("This command is not available yet."), BoxKind::Information);
}

// The grid and the buttons are made without a parent; the layout set on this window takes them
// over.
ResultsList::ResultsList(AppContext& ctx, const ResultsListForm& form, QWidget* parent)
    : QWidget(parent), ctx_(ctx), form_(form), grid_(new ResultsGrid) {
    setObjectName(QLatin1String(form.formName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The list keeps a usable size however small the window is dragged.
    setMinimumSize(320, 160);

    btnOpen_ = new QPushButton(QStringLiteral("OK"));
    btnOpen_->setObjectName(QStringLiteral("btnOpen"));
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"));
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpen_);
    buttons->addWidget(btnCancel_);
    if (form.refresh) {
        btnResults_ = new QPushButton(QStringLiteral("Refresh"));
        btnResults_->setObjectName(QStringLiteral("btnResults"));
        buttons->addWidget(btnResults_);
    }
    buttons->addStretch();
    lblFound_ = new QLabel;
    lblFound_->setObjectName(QStringLiteral("lblFound"));
    buttons->addWidget(lblFound_);
    // btnResults_ stays null in a window without Refresh, hence the check.
    for (QPushButton* b : {btnOpen_, btnCancel_, btnResults_})
        if (b)
            b->setMinimumWidth(90);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(btnOpen_, &QPushButton::clicked, this, [this] { chooseRow("btnOpen_Click"); });
    connect(grid_, &ResultsGrid::rowChosen, this, [this] { chooseRow("ResultsGrid_DblClick"); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, locator(form_.cancelHandler).constData(), [&] { closeScreen(); });
    });
    if (btnResults_)
        connect(btnResults_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(grid_, &ResultsGrid::headingClicked, this, &ResultsList::headingClicked);
    ResultsModel* rows = grid_->resultsModel();
    // A reset, newly read rows and the end of filling can each change the text, so all three lead
    // to showCount.
    connect(rows, &QAbstractItemModel::modelReset, this, &ResultsList::showCount);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &ResultsList::showCount);
    connect(rows, &ResultsModel::filled, this, &ResultsList::showCount);
    showCount();
    // A page that cannot be read is reported under the handler that filled the list.
    connect(grid_->resultsModel(), &ResultsModel::readFailed, this,
            [this](int number, const QString& message) {
                // fillHandler_ is read when the error arrives, not when this is connected, so the
                // error goes under the latest fill.
                ctx_.errors.setLocator(QString::fromLatin1(locator(fillHandler_.constData())));
                ctx_.errors.report(number, message);
            });
}

ResultsModel* ResultsList::model() const {
    return grid_->resultsModel();
}

// Joins the two names with a dot: "Results" and "Form_Load" give "Results.Form_Load". The array is
// returned by value, so a caller may use constData() only within the same full expression or must
// keep the array.
QByteArray ResultsList::locator(const char* handler) const {
    return QByteArray(form_.locatorName) + '.' + handler;
}

// The MDI subwindow when the list stands in one, else the list itself. Closing and positioning
// have to act on the frame, not on the widget inside it.
QWidget* ResultsList::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void ResultsList::closeScreen() {
    frame()->close();
}

void ResultsList::fillRows(const Database& db, const QString& table, const Where& where,
                           const char* handler) {
    // Remembered before the fill starts, because readFailed may come while it runs as well as
    // later.
    fillHandler_ = handler;
    ctx_.ws.setBusy(true);
    guarded(ctx_.errors, locator(handler).constData(), [&] { model()->fill(db, table, where); });
    ctx_.ws.setBusy(false);
    // Called directly too, so that the label is right even if the fill failed without a signal
    // from the model.
    showCount();
    grid_->showSortArrow();
    grid_->selectFirstRow();
}

// With no row selected the shared call number keeps its old value. A row whose number is 0 counts
// as no call: the 0 is stored, but the result is false and openChosen does not run.
bool ResultsList::takeChosenCall() {
    const int row = grid_->selectedRow();
    if (row < 0) {
        ctx_.ws.messageBox(QStringLiteral("No records available."), BoxKind::Information,
                           QStringLiteral("No Records"));
        return false;
    }
    const qint32 number = model()->callNumberAt(row);
    ctx_.selectedCallNumber = number;
    if (number == 0) {
        ctx_.ws.messageBox(QStringLiteral("You must select a record."), BoxKind::QuestionIcon,
                           QStringLiteral("Record Not Found"));
        return false;
    }
    return true;
}

void ResultsList::openCall(const QString& mode) {
    if (openCallScreen)
        openCallScreen(mode);
    else
        callScreenNotAvailable(ctx_);
}

// Taking the number and opening the call share one guarded step, so both report under the handler
// of the button or row that started them.
void ResultsList::chooseRow(const char* handler) {
    guarded(ctx_.errors, locator(handler).constData(), [&] {
        if (takeChosenCall())
            openChosen();
    });
}

void ResultsList::showCount() {
    lblFound_->setText(foundText(*model(), form_));
}

void ResultsList::headingClicked(int column) {
    // The call is remembered by its number, since its row changes with the sort. Here 0 stands for
    // nothing selected; value() also gives 0 for a row beyond the list.
    const int row = grid_->selectedRow();
    const qint32 selected = row < 0 ? 0 : model()->callNumbers().value(row);
    // A long list takes a moment to sort: say so at once, before the work.
    lblFound_->setText(QStringLiteral("Sorting the calls..."));
    // setText only schedules a repaint, which would wait until the sort is over; repaint() draws
    // the label now.
    lblFound_->repaint();
    ctx_.ws.setBusy(true);
    guarded(ctx_.errors, locator("ResultsGrid_ColumnClick").constData(),
            [&] { model()->sortByHeading(column); });
    ctx_.ws.setBusy(false);
    showCount();
    grid_->showSortArrow();
    // The selected call stays selected when it is among the rows shown.
    const int moved = selected ? int(model()->callNumbers().indexOf(selected)) : -1;
    // callNumbers() can hold more calls than the rows shown so far. If the call moves to index 250
    // while 200 rows are shown, the first row is selected instead.
    if (moved >= 0 && moved < model()->rowCount())
        grid_->setCurrentIndex(model()->index(moved, 0));
    else
        grid_->selectFirstRow();
}

// The flag limits this to the first show, so showing the window again does not undo a move by the
// user.
void ResultsList::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

// Saved under the object name, the same key that showEvent restores from. The close is then
// accepted.
void ResultsList::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, locator("Form_Unload").constData(),
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    event->accept();
}

}  // namespace hv
