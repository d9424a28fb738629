/*
 * Lays out and fills a read-only sheet of one call in three columns. CallDisplay supplies the
 * number, the initial facts and the escalation labels, and this class adds the logs, closing, time
 * spent and follow-up. The constructor makes the labels, layOut() places them, and showCall()
 * fills both sets from one CallForm. A derived screen passes in the control names, its buttons and
 * an optional files widget.
 */
#include "CallSheet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CallControls.h"
#include "CallDisplay.h"
#include "base/DateText.h"
#include "calls/CallForm.h"

namespace hv {

using namespace callui;

namespace {

QLabel* caption(const char* text) {
    return new QLabel(QString::fromLatin1(text));
}

// A long text: wrapped, in a box of fixed height that scrolls when needed.
QWidget* longText(QLabel* label, int height) {
    // The scroll area takes ownership of the label. Being resizable, it fits the label to the
    // visible width, so the text wraps there and scrolls vertically.
    auto* area = new QScrollArea;
    area->setWidget(label);
    area->setWidgetResizable(true);
    area->setFixedHeight(height);
    area->setFrameShape(QFrame::StyledPanel);
    return area;
}

// Rows follow the order of the list, and the value column takes the spare width.
QGroupBox* group(const char* title, const char* name,
                 const QList<QPair<const char*, QLabel*>>& rows) {
    auto* box = named(new QGroupBox(QString::fromLatin1(title)), name);
    auto* g = new QGridLayout(box);
    int row = 0;
    for (const auto& [text, value] : rows) {
        g->addWidget(caption(text), row, 0);
        g->addWidget(value, row, 1);
        ++row;
    }
    g->setColumnStretch(1, 1);
    return box;
}

}  // namespace

// The names are also kept in names_, because layOut() still needs followUpCaption. Only the four
// long texts are made with wrapping on.
CallSheet::CallSheet(AppContext& ctx, ScreenHooks* hooks, const char* formName, const Names& n,
                     const QString& initial, const QString& contactOpener, QWidget* parent)
    : CallScreen(ctx, hooks, formName, parent), names_(n) {
    display_ = new CallDisplay(ctx, this, initial, contactOpener);
    problem_ = valueLabel(n.problem, QString(), true);
    solution_ = valueLabel(n.solution, QString(), true);
    comments_ = valueLabel(n.comments, QString(), true);
    notes_ = valueLabel(n.notes, QString(), true);
    closed_ = valueLabel(n.closed, QString());
    closedBy_ = valueLabel(n.closedBy, QString());
    closedDate_ = valueLabel(n.closedDate, QString());
    days_ = valueLabel(n.days, QString());
    hours_ = valueLabel(n.hours, QString());
    minutes_ = valueLabel(n.minutes, QString());
    followUp_ = valueLabel(n.followUp, QString());
    followUpBy_ = valueLabel(n.followUpBy, QString());
    followUpDate_ = valueLabel(n.followUpDate, QString());
}

// Call this once, after construction: it sets the screen's top layout and hands the labels to
// their boxes. `files` may be null, and `buttons` becomes part of the right column.
void CallSheet::layOut(QHBoxLayout* buttons, QWidget* files) {
    auto* logs = named(new QGroupBox(QStringLiteral("Call Logs")), "fraCallLogs");
    auto* lg = new QVBoxLayout(logs);
    for (auto [text, label, height] :
         {std::tuple{"Problem:", problem_, 130}, std::tuple{"Solution:", solution_, 130},
          std::tuple{"Comments:", comments_, 80}}) {
        lg->addWidget(caption(text));
        lg->addWidget(longText(label, height));
    }

    auto* close = group("Close Call", "fraCloseCall",
                        {{"Closed?", closed_}, {"By:", closedBy_}, {"Date:", closedDate_}});
    auto* stats = group("Resolution Stats", "fraResolutionStats",
                        {{"Days:", days_}, {"Hours:", hours_}, {"Minutes:", minutes_}});
    auto* follow = group(
        "Follow-up Information", "fraFollowup",
        {{names_.followUpCaption, followUp_}, {"By:", followUpBy_}, {"Date:", followUpDate_}});

    // As the update screen: the call, its logs, then closing and follow-up.
    auto* left = new QVBoxLayout;
    left->addWidget(display_->numberBox());
    left->addWidget(display_->initialGroup());
    left->addWidget(display_->escalationGroup(longText(notes_, 70)));
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(logs);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(close);
    right->addWidget(stats);
    right->addWidget(follow);
    // Either the files widget or an empty stretch takes the spare height, so the buttons stay at
    // the bottom in both cases.
    if (files)
        right->addWidget(files, 1);
    else
        right->addStretch();
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    // Stretch factors 3, 3 and 2 share the width: of 1060 pixels, roughly 397, 397 and 265 before
    // margins and spacing.
    top->addLayout(left, 3);
    top->addLayout(middle, 3);
    top->addLayout(right, 2);
    // Must stay last, since sizeHint() gives the needed height only once everything is in the
    // layout. The user cannot resize the screen afterwards.
    setFixedSize(QSize(1060, sizeHint().height()));
}

void CallSheet::showCall(const CallForm& f, bool withContact, bool withType,
                         bool shortFollowUpDate) {
    display_->show(f, withContact, withType);
    closed_->setText(f.closed ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The name and date of closing are written only for a closed call.
    if (f.closed) {
        showLoaded(closedBy_, f.closedBy);
        closedDate_->setText(f.closedDate);
    }
    followUp_->setText(f.followUp ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (f.followUp) {
        // An empty date leaves the label as it was. With shortFollowUpDate the date goes through
        // reformatOrKeep; otherwise it is shown as loaded.
        if (!f.followUpDate.isEmpty())
            followUpDate_->setText(shortFollowUpDate
                                       ? reformatOrKeep(f.followUpDate, DateFormat::Date)
                                       : f.followUpDate);
        showLoaded(followUpBy_, f.followUpBy);
    }
    // As in CallDisplay::show, a Null text leaves its label alone, while an empty one clears it.
    showLoaded(notes_, f.notes);
    showLoaded(problem_, f.problem);
    showLoaded(solution_, f.solution);
    showLoaded(comments_, f.comments);
    showLoaded(minutes_, f.minutes);
    showLoaded(hours_, f.hours);
    showLoaded(days_, f.days);
}

}  // namespace hv
