#include "ViewRec.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "AttachmentPanel.h"
#include "CallControls.h"
#include "CallDisplay.h"
#include "app/AppContext.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"

namespace hv {

namespace {

// Matched by position, so the order must follow CallSheet::Names. The first four are also the
// object names that eventFilter compares, and a renamed label would no longer expand. The last
// entry is a display text.
const CallSheet::Names kNames = {"lblProblem",      "lblSolution", "lblComments",   "lblNotes",
                                 "lblClosed",       "lblClosedBy", "lblClosedDate", "lblDays",
                                 "lblHours",        "lblMinutes",  "lblFollowup",   "lblFollowupBy",
                                 "lblFollowupDate", "Follow-up?"};

}  // namespace

ViewRec::ViewRec(AppContext& ctx, ScreenHooks* hooks, QWidget* parent)
    : CallSheet(ctx, hooks, "ViewRec", kNames, QString(), QString(), parent) {
    btnCancel_ = callui::button("btnCancel", QStringLiteral("O&K"));
    btnCancel_->setDefault(true);
    cmdHistory_ = callui::button("cmdHistory", QStringLiteral("&History"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHistory_);
    buttons->addStretch();
    buttons->addWidget(btnCancel_);
    attachments_ = new AttachmentPanel(ctx_, "ViewRec", false);
    layOut(buttons, attachments_);
    connect(btnCancel_, &QPushButton::clicked, this, &ViewRec::okClicked);
    connect(cmdHistory_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ViewRec.cmdHistory_Click",
                [&] { showHistory(display()->callId()->text().toLongLong()); });
    });
    // A double click shows a long text whole.
    for (QLabel* l : {problem_, solution_, comments_, notes_})
        l->installEventFilter(this);
    opening();
}

void ViewRec::opening() {
    guarded(ctx_.errors, "ViewRec.Form_Load", [&] {
        knowledgeBase_ = ctx_.viewSource == ViewSource::KnowledgeBase;
        setWindowTitle(knowledgeBase_ ? QStringLiteral("View Knowledge Base Entry")
                                      : QStringLiteral("View Helvara Call"));
        const auto call =
            loadCall(knowledgeBase_ ? ctx_.db.knowledgeBase : ctx_.db.calls,
                     knowledgeBase_ ? kKnowledgeBaseTable : kCallTable, ctx_.selectedCallNumber);
        // Not found: the screen keeps its first texts.
        if (call)
            showCall(*call, !knowledgeBase_, false, true);
        // An entry of the knowledge base has its own copy of the files.
        attachments_->load(knowledgeBase_ ? ctx_.db.knowledgeBase : ctx_.db.calls,
                           call ? ctx_.selectedCallNumber : 0);
    });
}

// Only a call from the call table goes through afterWork with the view setting. The screen closes
// in both cases, outside the guarded block.
void ViewRec::okClicked() {
    guarded(ctx_.errors, "ViewRec.btnCancel_Click", [&] {
        // An entry of the knowledge base goes back to nothing.
        if (!knowledgeBase_)
            afterWork(ctx_.settings[cell::ViewCloseCall], QStringLiteral("VIEW"));
    });
    closeScreen();
}

// Compares the object name with the four titles and returns true on a match, which stops the
// double click there. Other events go on to CallSheet.
bool ViewRec::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        static const QPair<const char*, const char*> titles[] = {
            {"lblProblem", "Problem Expansion"},
            {"lblSolution", "Solution Expansion"},
            {"lblComments", "Comments Expansion"},
            {"lblNotes", "Notes Expansion"}};
        for (const auto& [name, title] : titles)
            if (watched->objectName() == QLatin1String(name)) {
                // The cast is unchecked and relies on these four names belonging to QLabels only.
                const QString text = static_cast<QLabel*>(watched)->text();
                guarded(ctx_.errors, "ViewRec.Expansion_DblClick", [&] {
                    ctx_.ws.messageBox(text, BoxKind::Plain, QString::fromLatin1(title));
                });
                return true;
            }
    }
    return CallSheet::eventFilter(watched, event);
}

// Nothing can be lost on a read-only screen, so the close is accepted without a question once the
// position is saved.
void ViewRec::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "ViewRec.Form_Unload", [&] { savePosition(); });
    event->accept();
}

}  // namespace hv
