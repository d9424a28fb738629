/*
 * Shows one call read-only and deletes it once the user confirms. The constructor builds the two
 * buttons, lays out the sheet and loads the call that ctx_.selectedCallNumber names at that
 * moment. When Delete is clicked, the number comes back from the sheet's call id label, not from
 * the context, so what is deleted is the call on view.
 */
#include "DelRec.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "CallControls.h"
#include "CallDisplay.h"
#include "app/AppContext.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"

namespace hv {

namespace {

// Fills CallSheet::Names by position. All fourteen members are plain text pointers, so the
// compiler accepts two swapped entries; keep the order of the struct.
const CallSheet::Names kNames = {"txtproblem",    "txtsolution", "txtcomments", "lNotes",
                                 "lClosed",       "lClosedBy",   "lClosedDate", "lDays",
                                 "lHours",        "lMinutes",    "lFollowedUp", "lFollowedUpBy",
                                 "lFollowedDate", "Followed Up?"};

}  // namespace

DelRec::DelRec(AppContext& ctx, ScreenHooks* hooks, QWidget* parent)
    : CallSheet(ctx, hooks, "DelRec", kNames, QStringLiteral("---"), QStringLiteral("Delrec"),
                parent) {
    setWindowTitle(QStringLiteral("Delete Helvara Call?"));
    btnDelete_ = callui::button("btnDelete", QStringLiteral("&Delete"));
    btnCancel_ = callui::button("btnCancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDelete_);
    buttons->addWidget(btnCancel_);
    layOut(buttons);
    connect(btnDelete_, &QPushButton::clicked, this, &DelRec::deleteClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &DelRec::closeScreen);
    opening();
}

void DelRec::opening() {
    guarded(ctx_.errors, "DelRec.Form_Load", [&] {
        // Not found: the screen keeps its first texts.
        if (const auto call = loadCall(ctx_.db.calls, kCallTable, ctx_.selectedCallNumber))
            showCall(*call, true, true, false);
    });
}

void DelRec::deleteClicked() {
    bool close = false;
    guarded(ctx_.errors, "DelRec.btnDelete_Click", [&] {
        // Text that is not a number converts to 0, and the count below then looks for RecordID 0.
        const qint64 number = display()->callId()->text().toLongLong();
        const Where row{QStringLiteral("RecordID = ?"), {number}};
        // A call deleted meanwhile, or none loaded: nothing to delete, nothing said.
        if (ctx_.db.calls.count(kCallTable, row) > 0) {
            if (!isYes(ctx_.ws.messageBox(QStringLiteral("Confirm Delete.."), BoxKind::YesNo,
                                          QStringLiteral("Delete"), DefaultButton::Second))) {
                ctx_.ws.messageBox(QStringLiteral("Delete Aborted"), BoxKind::QuestionIcon,
                                   QStringLiteral("Delete"));
                // Leaves only the lambda; close is still false, so the screen stays open.
                return;
            }
            deleteCall(ctx_.db.calls, number);
        }
        // Runs for a row that was already gone as well, so both cases end alike and close the
        // screen.
        afterWork(ctx_.settings[cell::DeleteCloseCall], QStringLiteral("DELETE"));
        close = true;
    });
    if (close)
        closeScreen();
}

void DelRec::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "DelRec.Form_Unload", [&] { savePosition(); });
    event->accept();
}

}  // namespace hv
