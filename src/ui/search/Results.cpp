/*
 * Lists the calls selected by the shared call query and opens the chosen one by the shared mode
 * word. The query must be in the context before showQuery, which copies it; a refresh fills the
 * list again from that copy. The base class supplies the list and buttons, and takes the call
 * number before openChosen runs.
 */
#include "Results.h"

#include <QPointer>

#include "base/ProgramSettings.h"
#include "calls/ServiceLevels.h"
#include "data/Schema.h"
#include "search/ResultsModel.h"

namespace hv {

namespace {

constexpr ResultsListForm kForm{"Results", "Results", "btnCancel", true, "call", "calls"};

}  // namespace

Results::Results(AppContext& ctx, QWidget* parent) : ResultsList(ctx, kForm, parent) {
    setWindowTitle(QStringLiteral("Search Results"));
}

void Results::showQuery() {
    query_ = ctx_.callQuery;
    setWindowTitle(query_.caption.isEmpty() ? QStringLiteral("Search Results") : query_.caption);
    fill("Form_Load");
}

// Marks are set before the rows are read, and anew on each refresh, so both levels and time are
// fresh.
void Results::fill(const char* handler) {
    // Overdue open calls are marked by the desk's current service levels.
    guarded(ctx_.errors, locator(handler).constData(),
            [&] { model()->markOverdue(sla::readServiceLevels(ctx_.db.calls), ctx_.clock.now()); });
    fillRows(ctx_.db.calls, QString::fromLatin1(table::Helvara), {query_.condition, query_.params},
             handler);
}

void Results::refresh() {
    fill("btnResults_Click");
}

void Results::openChosen() {
    const QString mode = ctx_.callFormMode;
    static const QStringList kModes{QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                    QStringLiteral("VIEW"), QStringLiteral("MODIFY")};
    if (!kModes.contains(mode))
        return;  // no search mode: nothing to open
    if (mode == QLatin1String("VIEW"))
        ctx_.viewSource = ViewSource::CallTable;
    // openCall may lead to this window being deleted; the pointer then turns null and no member is
    // touched.
    QPointer<Results> self(this);
    openCall(mode);
    // "After Results": "1" keeps the list open, anything else closes it.
    if (self && ctx_.settings[cell::AfterResults] != QLatin1String("1"))
        closeScreen();
}

}  // namespace hv
