/*
 * Lets the user narrow a call list to one user or one priority and turns that choice into the call
 * query the results window reads. Construction builds the controls and then fills the two lists;
 * setList may change the captions and the list kind later. OK builds a condition from the chosen
 * option and the texts, writes the mode word and the query into the shared context, and only then
 * calls showResults, which reads them from there.
 */
#include "OpenOpt.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "app/AppContext.h"
#include "calls/CallLists.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

// A list that also takes typed text, compared as typed (letter case too).
QComboBox* typedList(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Without this, Enter in an editable combo box would add the typed text to the entries.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once setEditable(true) has made it, so this comes after. By
    // default it ignores letter case and would complete "smith" to an entry "Smith".
    c->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return c;
}

// Leaves no entry current and no typed text, so currentText() gives an empty string for a list
// that is not in use.
void empty(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

}  // namespace

OpenOpt::OpenOpt(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("OpenOpt"));
    // The window frees itself once it is closed, so the handlers that close it do so as their last
    // step.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    opening();
}

void OpenOpt::buildControls() {
    lblCaption_ = new QLabel(this);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    // The third caption is blank because it depends on the list kind; setList fills it in.
    const char* captions[] = {"By User", "By Prority", ""};
    for (int i = 0; i < 3; ++i) {
        optOption_[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        optOption_[i]->setObjectName(QStringLiteral("optOption(%1)").arg(i));
    }
    // Checked before the handlers are connected, so the starting choice cannot call optionClicked,
    // which uses combo boxes that are not made yet.
    optOption_[2]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        onOptionChosen(optOption_[i], this, [this, i] { optionClicked(i); });
    cboNames_ = typedList("cboNames", this);
    cboPriority_ = typedList("cboPriority", this);
    // Their option buttons stand beside them, not captions.
    cboNames_->setAccessibleName(QStringLiteral("User"));
    cboPriority_->setAccessibleName(QStringLiteral("Priority"));
    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblCaption_, 0, 0, 1, 3);
    // Index 2, the whole list, stands above the two narrowing options although it is last in the
    // array.
    grid->addWidget(optOption_[2], 1, 0, 1, 2);
    grid->addWidget(optOption_[0], 2, 0);
    grid->addWidget(cboNames_, 2, 1);
    grid->addWidget(optOption_[1], 3, 0);
    grid->addWidget(cboPriority_, 3, 1);
    grid->addWidget(btnOK_, 1, 2);
    grid->addWidget(btnCancel_, 2, 2);
    grid->setColumnMinimumWidth(1, 200);

    connect(btnOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(btnCancel_, &QPushButton::clicked, this,
            [this] { guarded(ctx_.errors, "OpenOpt.btnCancel_Click", [&] { frame()->close(); }); });
}

// The captions are set outside the guarded step, from list_, which starts as the open calls.
void OpenOpt::opening() {
    guarded(ctx_.errors, "OpenOpt.Form_Load", [&] {
        cboNames_->clear();
        cboNames_->addItems(userList(ctx_.db.calls));
        cboPriority_->clear();
        cboPriority_->addItems(priorityEntries());
        // Adding entries to an empty combo box makes the first one current, so both are emptied
        // after filling; otherwise the window would open with a user already picked.
        empty(cboNames_);
        empty(cboPriority_);
        enableLists();
    });
    setList(list_);
}

// The kind kept here also decides in okClicked which query is built and whether service levels are
// read.
void OpenOpt::setList(CallList list) {
    list_ = list;
    const CallListText& t = callListText(list);
    setWindowTitle(QString::fromLatin1(t.caption));
    lblCaption_->setText(QString::fromLatin1(t.prompt));
    optOption_[2]->setText(QString::fromLatin1(t.allOption));
}

// The option buttons share one parent and so exclude each other: at most one list is on, and with
// option 2 both are off.
void OpenOpt::enableLists() {
    cboNames_->setEnabled(optOption_[0]->isChecked());
    cboPriority_->setEnabled(optOption_[1]->isChecked());
}

void OpenOpt::optionClicked(int index) {
    guarded(ctx_.errors, "OpenOpt.optOption_Click", [&] {
        // The list of an option not chosen is switched off and emptied.
        if (index != 0)
            empty(cboNames_);
        // Index 0 clears only the priority, index 1 only the user, and index 2 runs both branches.
        if (index != 1)
            empty(cboPriority_);
        enableLists();
    });
}

void OpenOpt::okClicked() {
    guarded(ctx_.errors, "OpenOpt.btnOK_Click", [&] {
        ListNarrowing narrowing = ListNarrowing::All;
        if (optOption_[0]->isChecked())
            narrowing = ListNarrowing::ByUser;
        else if (optOption_[1]->isChecked())
            narrowing = ListNarrowing::ByPriority;
        // The desk's service levels as stored now: another workstation may
        // have changed them since this one started.
        const sla::ServiceLevels levels = list_ == CallList::OverdueCalls
                                              ? sla::readServiceLevels(ctx_.db.calls)
                                              : sla::ServiceLevels{};
        // Both texts are passed whatever the option; the one not chosen is empty because
        // optionClicked cleared it.
        const CallListResult r =
            callListQuery(list_, narrowing, cboNames_->currentText(), cboPriority_->currentText(),
                          ctx_.clock.now(), levels);
        // A message ends the attempt with the window still open and the shared query untouched, so
        // the user can correct the choice.
        if (r.message) {
            ctx_.ws.messageBox(r.message->text, r.message->kind, r.message->title);
            return;
        }
        if (!showResults) {
            ctx_.ws.messageBox(QStringLiteral("The results list is not available yet."),
                               BoxKind::Information);
            return;
        }
        // Calls opened from a list are always opened for viewing.
        ctx_.callFormMode = QStringLiteral("VIEW");
        // The condition is read without a check, so callListQuery has to supply one whenever it
        // gives no message.
        ctx_.callQuery = makeCallQuery(*r.condition, kViewResultsCaption);
        showResults();
        frame()->close();
    });
}

// The window to close and to position: the MDI subwindow when the form stands in one, else the
// form itself. The static_cast gives both branches of the conditional the same type.
QWidget* OpenOpt::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

// Restores the position on the first show only, so a later hide and show leaves the window where
// the user moved it. The flag is set first, so a failed restore is not tried again.
void OpenOpt::showEvent(QShowEvent* event) {
    if (!positioned_) {
        positioned_ = true;
        guarded(ctx_.errors, "OpenOpt.Form_Load",
                [&] { COTWRestoreWindowsPos(ctx_, objectName(), frame()); });
    }
    QWidget::showEvent(event);
}

void OpenOpt::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "OpenOpt.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    event->accept();
}

}  // namespace hv
