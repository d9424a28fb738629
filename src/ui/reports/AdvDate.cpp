/*
 * Takes a start and an end date as typed text and passes them, with a report number, to
 * runCatalogueReport. Leaving a box queues a check that either rewrites the date in one format or
 * shows a message and brings the focus back; Preview runs the same check on both boxes before it
 * uses them. The refocusing_ flag keeps that return of focus from starting another check. A caller
 * sets the report number before Preview is pressed, and the report starts only after the window
 * has been told to close.
 */
#include "AdvDate.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "base/DateText.h"
#include "widgets/ChildFrame.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

AdvDate::AdvDate(AppContext& ctx, ReportHandOver display, QWidget* parent)
    : QWidget(parent), ctx_(ctx), display_(std::move(display)) {
    setObjectName(QStringLiteral("AdvDate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Advanced Dates"));

    auto* prompt = new QLabel(QStringLiteral("Select a date range to report on."), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    txtStartDate_ = new QLineEdit(this);
    txtStartDate_->setObjectName(QStringLiteral("txtStartDate"));
    txtEndDate_ = new QLineEdit(this);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    auto* startCaption = new QLabel(QStringLiteral("Start Date:"), this);
    startCaption->setBuddy(txtStartDate_);
    auto* endCaption = new QLabel(QStringLiteral("Ending Date:"), this);
    endCaption->setBuddy(txtEndDate_);
    // Room for the longest rewritten date, "Sept. 30, 2026" and the like.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("WWWW. 00, 0000WW"));
    txtStartDate_->setMinimumWidth(boxWidth);
    txtEndDate_->setMinimumWidth(boxWidth);
    // The hidden label is the only place the report number is kept, as text. It reads -1 until
    // setReportNumber replaces it.
    lblRptNum_ = new QLabel(QStringLiteral("-1"), this);
    lblRptNum_->setObjectName(QStringLiteral("lblRptNum"));
    lblRptNum_->hide();
    btnPreview_ = new QPushButton(QStringLiteral("&Preview"), this);
    btnPreview_->setObjectName(QStringLiteral("btnPreview"));
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnPreview_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);
    // Enter runs the report from either box (installScreenKeys).
    btnPreview_->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(startCaption, 0, 0);
    grid->addWidget(txtStartDate_, 0, 1);
    grid->addWidget(endCaption, 1, 0);
    grid->addWidget(txtEndDate_, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnPreview_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addSpacing(12);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(body);

    guarded(ctx_.errors, "AdvDate.Form_Load", [&] {
        installSelectAllOnFocus(this);
        for (QLineEdit* box : {txtStartDate_, txtEndDate_})
            box->installEventFilter(this);
    });
    connect(btnPreview_, &QPushButton::clicked, this, &AdvDate::btnPreview_Click);
    connect(btnCancel_, &QPushButton::clicked, this,
            [this] { guarded(ctx_.errors, "AdvDate.btnCancel_Click", [&] { frame()->close(); }); });
    // The size is fixed last, once the layout and the box widths are in place, because sizeHint
    // depends on both.
    setFixedSize(sizeHint());
    txtStartDate_->setFocus();
}

void AdvDate::setReportNumber(int number) {
    lblRptNum_->setText(QString::number(number));
}

int AdvDate::reportNumber() const {
    bool ok = false;
    // Text that is no number gives -1, the same answer as a number that was never set.
    const int number = lblRptNum_->text().toInt(&ok);
    return ok ? number : -1;
}

// The window that moves and closes is the QMdiSubWindow when this widget sits in one, otherwise
// the widget itself. Position and closing both go through here, so they act on the same window.
QWidget* AdvDate::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void AdvDate::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        // The flag is set before the restore, so a show event raised by the restore does not start
        // a second one. Hiding and showing the window later leaves it where the user moved it.
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void AdvDate::closeEvent(QCloseEvent* event) {
    // The guard takes up a failure to save the position, so the close still goes ahead.
    guarded(ctx_.errors, "AdvDate.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    QWidget::closeEvent(event);
}

void AdvDate::keyPressEvent(QKeyEvent* event) {
    // Cancel is the cancel button wherever the focus is.
    if (event->key() == Qt::Key_Escape) {
        btnCancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The filter only watches and passes each event on, so the line edits still handle their own focus
// change.
bool AdvDate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !refocusing_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The check runs later from the event loop. If the box is gone by then the QPointer is
        // null, and if the window is gone the timer, which has it as context, does not fire.
        QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
        // Checked once the focus has moved on, as a box that is left; a box
        // shown over the window does not leave it.
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this, box] {
                if (box)
                    dateBoxLeft(box);
            });
    }
    return QWidget::eventFilter(watched, event);
}

// An empty box may be left without a message, so the user can tab through or cancel;
// btnPreview_Click is where an empty box is refused.
void AdvDate::dateBoxLeft(QLineEdit* box) {
    const char* locator =
        box == txtStartDate_ ? "AdvDate.txtStartDate_LostFocus" : "AdvDate.txtEndDate_LostFocus";
    guarded(ctx_.errors, locator, [&] {
        if (!box->text().isEmpty())
            checkedDate(box);
    });
}

std::optional<QDate> AdvDate::checkedDate(QLineEdit* box) {
    const auto parsed = parseDateTime(box->text());
    // Text that parses but holds no date, such as a time alone, is refused like unreadable text.
    if (parsed && parsed->date) {
        // Preview parses this rewritten text again, so the format has to be one that parseDateTime
        // reads back as the same day.
        box->setText(formatDateTime(parsed->value(), DateFormat::DotDate));
        return *parsed->date;
    }
    ctx_.ws.messageBox(QStringLiteral("The date entered is an invalid date."), BoxKind::Stop,
                       QStringLiteral("Date Error"));
    refocus(box);
    return std::nullopt;
}

// Works because setFocus delivers the other box's FocusOut before it returns, while the flag is
// still set. With a bad start date left by Tab, focus goes from the end box back to the start box,
// and the end box is not checked for losing it.
void AdvDate::refocus(QLineEdit* box) {
    // The focus comes back without the box being checked as left again.
    refocusing_ = true;
    // After a box the window may not be active again yet (no window manager
    // gives it back), and a box that is not active is never left.
    if (!box->window()->isActiveWindow())
        box->window()->activateWindow();
    box->setFocus();
    box->selectAll();
    refocusing_ = false;
}

void AdvDate::btnPreview_Click() {
    guarded(ctx_.errors, "AdvDate.btnPreview_Click", [&] {
        if (txtStartDate_->text().isEmpty()) {
            ctx_.ws.messageBox(QStringLiteral("You must enter a starting date."),
                               BoxKind::QuestionIcon, QStringLiteral("Start Date"));
            refocus(txtStartDate_);
            return;
        }
        if (txtEndDate_->text().isEmpty()) {
            ctx_.ws.messageBox(QStringLiteral("You must enter an ending date."),
                               BoxKind::QuestionIcon, QStringLiteral("End Date"));
            refocus(txtEndDate_);
            return;
        }
        // A box still holding a text that is no date (Enter pressed in it).
        const auto start = checkedDate(txtStartDate_);
        // checkedDate has already shown its message and moved the focus. The end date is not
        // looked at until the start date is good, so one press gives one message.
        if (!start)
            return;
        const auto end = checkedDate(txtEndDate_);
        if (!end)
            return;
        // Closing schedules this window for deletion (WA_DeleteOnClose), so what the run needs is
        // copied to locals first and no member is read after close().
        AppContext& ctx = ctx_;
        const ReportHandOver display = display_;
        const int number = reportNumber();
        // The window goes first; a failing report is reported after it.
        frame()->close();
        runCatalogueReport(ctx, display, number, *start, *end);
    });
}

}  // namespace hv
