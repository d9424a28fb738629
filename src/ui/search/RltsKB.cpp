/*
 * Lists the matches of the current knowledge-base query and opens the chosen one for viewing,
 * leaving selection and reporting to ResultsList. The constructor loads nothing: showQuery must be
 * called to fill the list.
 */
#include "RltsKB.h"

#include <QPointer>

#include "app/AppContext.h"
#include "data/Schema.h"

namespace hv {

namespace {

constexpr ResultsListForm kForm{"RltsKB", "RltKB", "btnCancel_Click", false, "entry", "entries"};

}  // namespace

RltsKB::RltsKB(AppContext& ctx, QWidget* parent) : ResultsList(ctx, kForm, parent) {
    setWindowTitle(QStringLiteral("Knowledge Base Search Results"));
}

void RltsKB::showQuery() {
    fillRows(ctx_.db.knowledgeBase, QString::fromLatin1(table::KnowledgeBase), ctx_.kbQuery.where(),
             "Form_Load");
}

void RltsKB::openChosen() {
    ctx_.viewSource = ViewSource::KnowledgeBase;
    // The callback behind openCall may close and delete this window; the pointer then turns null
    // and closeScreen is skipped.
    QPointer<RltsKB> self(this);
    openCall(QStringLiteral("VIEW"));
    if (self)
        closeScreen();
}

}  // namespace hv
