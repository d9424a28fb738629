/*
 * Creates the widgets of the modify screen, places them on four tabs of fields and a fifth for
 * attachments, and connects them to the ModRec methods that react to them. Everything happens in
 * one pass: widgets first, then the tab pages, then the signals, and last the starting enabled
 * states. Captions are made through captions_, which ties each text to its control so that later
 * setEnabled calls can name the control alone. Default values are set before any signal is
 * connected, so building the screen does not run the handlers.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AttachmentPanel.h"
#include "ModRec.h"
#include "app/AppContext.h"
#include "calls/CallStamps.h"

// The modify screen's controls on their four tabs, and their wiring.
namespace hv {

using namespace callui;

// Runs once, from the constructor, and assigns each control pointer the other methods use. A new
// control has to be created before it is placed in a grid, and placed before the connections at
// the end refer to it.
void ModRec::buildControls() {
    // Registers the caption with captions_ as it is made. A label created directly would not be
    // known there as belonging to its control.
    auto caption = [this](const char* text, QWidget* control) {
        return captions_.add(QString::fromLatin1(text), control);
    };
    // Puts one line into a three-column grid: caption in 0, control in 1 and, if given, a stamp or
    // ellipsis button in 2. Without the extra widget column 2 stays empty.
    auto row = [&](QGridLayout* g, int r, const char* text, QWidget* control,
                   QWidget* extra = nullptr) {
        g->addWidget(caption(text, control), r, 0);
        g->addWidget(control, r, 1);
        if (extra)
            g->addWidget(extra, r, 2);
    };

    // Call.
    txtOpenDate_ = lineEdit("txtOpenDate");
    btnDateStamp_ = button("btnDateStamp", QStringLiteral("STAMP"));
    txtOpenTime_ = lineEdit("txtOpenTime");
    btnTimeStamp_ = button("btnTimeStamp", QStringLiteral("STAMP"));
    cboOpenBy_ = chooseOnly("cboOpenBy");
    txtCaller_ = lineEdit("txtCaller");
    btnCaller_ = ellipsis("btnCaller");
    lblContactID_ = contactIdLabel();
    cboPrimary_ = chooseOnly("cboPrimary");
    btnPrimaryLocation_ = ellipsis("btnPrimaryLocation");
    cboSecondary_ = chooseOnly("cboSecondary");
    btnSecondaryLocation_ = ellipsis("btnSecondaryLocation");
    // The position in these arrays is the stored priority code, 0 for High to 2 for Low. load,
    // showDueTime and form all rely on it, so names and texts must not be reordered.
    const char* const optNames[3] = {"optPriority(0)", "optPriority(1)", "optPriority(2)"};
    const QString optTexts[3] = {QStringLiteral("High"), QStringLiteral("Medium"),
                                 QStringLiteral("Low")};
    for (int i = 0; i < 3; ++i)
        optPriority_[i] = named(new QRadioButton(optTexts[i]), optNames[i]);
    // Low is the starting choice and remains when the loaded call has no priority from 0 to 2. It
    // is set before the toggled signals are connected, so no due time is worked out yet.
    optPriority_[2]->setChecked(true);
    txtComments_ = memo("txtComments");

    auto* callTab = new QWidget;
    auto* cg = new QGridLayout(callTab);
    row(cg, 0, "Opened Date:", txtOpenDate_, btnDateStamp_);
    row(cg, 1, "Opened Time:", txtOpenTime_, btnTimeStamp_);
    row(cg, 2, "Opened By:", cboOpenBy_);
    row(cg, 3, "Caller/Resource:", txtCaller_, btnCaller_);
    row(cg, 4, "Primary Location:", cboPrimary_, btnPrimaryLocation_);
    row(cg, 5, "Secondary Location:", cboSecondary_, btnSecondaryLocation_);
    auto* priorities = new QHBoxLayout;
    // Placed in reverse, so the screen reads Low, Medium, High from left to right while the array
    // index still equals the code.
    for (int i : {2, 1, 0})
        priorities->addWidget(optPriority_[i]);
    priorities->addStretch();
    // A plain label, because the three buttons share it and captions_ ties a caption to one
    // control.
    cg->addWidget(new QLabel(QStringLiteral("Call Priority:")), 6, 0);
    // Spans columns 1 and 2, as this row has no button of its own at the end.
    cg->addLayout(priorities, 6, 1, 1, 2);
    cg->addWidget(caption("Comments:", txtComments_), 7, 0, Qt::AlignTop);
    cg->addWidget(txtComments_, 7, 1, 1, 2);
    // Holds the contact number as text: load and setContact write it, form and callerClicked read
    // it.
    cg->addWidget(lblContactID_, 8, 0);
    txtDueTime_ = lineEdit("txtDueTime");
    // showDueTime alone fills this field; it is worked out from other fields and is not read back
    // by form.
    txtDueTime_->setReadOnly(true);
    row(cg, 9, "Due:", txtDueTime_);
    // Gives spare width to the column of controls, so captions and buttons keep their natural
    // size. The other grids do the same.
    cg->setColumnStretch(1, 1);

    // Escalation.
    lblEscalationDate_ = valueLabel("lblEscalationDate", QString());
    lblEscalationBy_ = valueLabel("lblEscalationBy", QString());
    lblEscalatedTo_ = valueLabel("lblEscalatedTo", QString());
    lblEscalationType_ = valueLabel("lblEscalationType", QString());
    txtNotes_ = memo("txtNotes");
    auto* escalationTab = new QWidget;
    auto* eg = new QGridLayout(escalationTab);
    row(eg, 0, "Date/Time:", lblEscalationDate_);
    row(eg, 1, "Escalated By:", lblEscalationBy_);
    row(eg, 2, "Escalated To:", lblEscalatedTo_);
    row(eg, 3, "Escalated Type:", lblEscalationType_);
    eg->addWidget(caption("Notes:", txtNotes_), 4, 0, Qt::AlignTop);
    eg->addWidget(txtNotes_, 4, 1, 1, 2);
    eg->setColumnStretch(1, 1);

    // Problem.
    cboNatureofCall_ = chooseOnly("cboNatureofCall");
    btnNatureofCall_ = ellipsis("btnNatureofCall");
    cboSubNatureofCall_ = chooseOnly("cboSubNatureofCall");
    btnSubNatureofCall_ = ellipsis("btnSubNatureofCall");
    txtProblem_ = memo("txtProblem");
    auto* problemTab = new QWidget;
    auto* pg = new QGridLayout(problemTab);
    row(pg, 0, "Nature of Call:", cboNatureofCall_, btnNatureofCall_);
    row(pg, 1, "Sub-Nature of Call:", cboSubNatureofCall_, btnSubNatureofCall_);
    pg->addWidget(caption("Problem:", txtProblem_), 2, 0, Qt::AlignTop);
    pg->addWidget(txtProblem_, 2, 1, 1, 2);
    pg->setColumnStretch(1, 1);

    // Resolution.
    txtSolution_ = memo("txtSolution");
    txtDays_ = lineEdit("txtDays");
    txtHours_ = lineEdit("txtHours");
    txtMinutes_ = lineEdit("txtMinutes");
    chkClosed_ = named(new QCheckBox(QStringLiteral("Call Closed")), "chkClosed");
    cboClosedBy_ = chooseOnly("cboClosedBy");
    txtClosedDate_ = lineEdit("txtClosedDate");
    btnCloseStamp_ = button("btnCloseStamp", QStringLiteral("STAMP"));
    chkFollowup_ = named(new QCheckBox(QStringLiteral("Follow-up")), "chkFollowup");
    cboFollowupBy_ = chooseOnly("cboFollowupBy");
    txtFollowupDate_ = lineEdit("txtFollowupDate");
    btnFollowStamp_ = button("btnFollowStamp", QStringLiteral("STAMP"));

    auto* time = new QHBoxLayout;
    // The pairs keep each caption next to its field, so the three end up side by side in one line.
    for (auto [text, field] : {std::pair{"Days:", txtDays_}, std::pair{"Hours:", txtHours_},
                               std::pair{"Minutes:", txtMinutes_}}) {
        time->addWidget(caption(text, field));
        time->addWidget(field);
    }
    // Builds the frame shared by closing and follow-up: the check box across all three columns,
    // then the user, then the date with its stamp button.
    auto stateGroup = [&](const char* title, const char* name, QCheckBox* box, QComboBox* by,
                          QLineEdit* date, QPushButton* stamp) {
        auto* group = named(new QGroupBox(QString::fromLatin1(title)), name);
        auto* g = new QGridLayout(group);
        g->addWidget(box, 0, 0, 1, 3);
        row(g, 1, "By:", by);
        // Keeps the date at least 170 pixels wide although the two groups share the width of the
        // tab.
        date->setMinimumWidth(170);
        row(g, 2, "Date:", date, stamp);
        g->setColumnStretch(1, 1);
        return group;
    };
    auto* resolutionTab = new QWidget;
    auto* rg = new QVBoxLayout(resolutionTab);
    rg->addWidget(caption("Solution:", txtSolution_));
    rg->addWidget(txtSolution_);
    rg->addLayout(time);
    auto* groups = new QHBoxLayout;
    groups->addWidget(stateGroup("Completed Information", "fraCompleted", chkClosed_, cboClosedBy_,
                                 txtClosedDate_, btnCloseStamp_));
    groups->addWidget(stateGroup("Follow-Up Information", "fraFollowup", chkFollowup_,
                                 cboFollowupBy_, txtFollowupDate_, btnFollowStamp_));
    rg->addLayout(groups);

    // The pages are created without a parent; addTab makes them children of the tab widget, which
    // then deletes them. Tab 0 is the Call page that opening selects.
    ModTab_ = named(new QTabWidget, "ModTab");
    ModTab_->addTab(callTab, QStringLiteral("Call"));
    ModTab_->addTab(escalationTab, QStringLiteral("Escalation"));
    ModTab_->addTab(problemTab, QStringLiteral("Problem"));
    ModTab_->addTab(resolutionTab, QStringLiteral("Resolution"));
    attachments_ = new AttachmentPanel(ctx_, "ModRec", true);
    attachments_->setTitle(QString());  // the tab names it
    ModTab_->addTab(attachments_, QStringLiteral("Attachments"));

    btnSave_ = button("btnSave", QStringLiteral("&Save"));
    btnCancel_ = button("btnCancel", QStringLiteral("&Cancel"));
    cmdHistory_ = button("cmdHistory", QStringLiteral("&History"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHistory_);
    buttons->addStretch();
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnCancel_);
    // Installing the layout on this screen makes the tab widget and the buttons its children, so
    // they need no deletion by hand.
    auto* top = new QVBoxLayout(this);
    top->addWidget(ModTab_);
    top->addLayout(buttons);

    watchTextFields({txtOpenDate_, txtOpenTime_, txtCaller_, txtComments_, txtNotes_, txtProblem_,
                     txtSolution_, txtDays_, txtHours_, txtMinutes_, txtClosedDate_,
                     txtFollowupDate_});
    // The closed and follow-up dates are not checked when left on this screen.
    watchDateFields({txtOpenDate_, txtOpenTime_});

    // Setting the text sends textChanged, so stamping the opened date also brings the due time up
    // to date. The opened time stamp below works the same way.
    connect(btnDateStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ModRec.btnDateStamp_Click",
                [&] { txtOpenDate_->setText(nowText(Stamp::OpenDate)); });
    });
    connect(btnTimeStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ModRec.btnTimeStamp_Click",
                [&] { txtOpenTime_->setText(nowText(Stamp::OpenTime)); });
    });
    // The closed date plays no part in the due time, so this stamp changes its own field only.
    connect(btnCloseStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ModRec.btnCloseStamp_Click",
                [&] { txtClosedDate_->setText(nowText(Stamp::ClosedDate)); });
    });
    // Uses the long form of the follow-up stamp, unlike the update screen, which stamps with
    // Stamp::FollowupDate.
    connect(btnFollowStamp_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ModRec.btnFollowStamp_Click",
                [&] { txtFollowupDate_->setText(nowText(Stamp::FollowupDateLong)); });
    });
    connect(btnCaller_, &QPushButton::clicked, this, &ModRec::callerClicked);
    // Choosing a nature refills the sub-nature list, and choosing a primary location refills the
    // secondary list. These are the same methods load calls directly.
    cascadeOnChoice(
        this, cboNatureofCall_, [this] { natureChosen(); }, Rechoice::Ignored);
    cascadeOnChoice(
        this, cboPrimary_, [this] { primaryChosen(); }, Rechoice::Ignored);
    // One handler serves the four list buttons. The lambda copies b, because the loop variable is
    // gone by the time a button is clicked.
    for (QPushButton* b :
         {btnNatureofCall_, btnSubNatureofCall_, btnPrimaryLocation_, btnSecondaryLocation_})
        connect(b, &QPushButton::clicked, this, [this, b] { listButtonClicked(b); });
    // Connected ahead of the due time handler below; Qt calls slots in the order of connection, so
    // the closing fields are settled first.
    connect(chkClosed_, &QCheckBox::toggled, this, &ModRec::closedClicked);
    // The due time follows what the screen shows.
    for (QLineEdit* e : {txtOpenDate_, txtOpenTime_})
        connect(e, &QLineEdit::textChanged, this, [this] { showDueTime(); });
    // The casts give the list one common element type. Changing the priority toggles two buttons,
    // one off and one on, so the due time is worked out twice and ends with the new choice.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(chkClosed_), static_cast<QAbstractButton*>(optPriority_[0]),
          static_cast<QAbstractButton*>(optPriority_[1]),
          static_cast<QAbstractButton*>(optPriority_[2])})
        connect(b, &QAbstractButton::toggled, this, [this] { showDueTime(); });
    connect(chkFollowup_, &QCheckBox::toggled, this, &ModRec::followupClicked);
    connect(btnSave_, &QPushButton::clicked, this, &ModRec::saveClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &ModRec::cancelClicked);
    // Reads callNumber_ at the time of the click, since it is still 0 while the controls are being
    // built.
    connect(cmdHistory_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "ModRec.cmdHistory_Click", [&] { showHistory(callNumber_); });
    });

    // Time spent, closing and follow-up start disabled; the two boxes do not.
    captions_.setEnabled({txtDays_, txtHours_, txtMinutes_, cboClosedBy_, txtClosedDate_,
                          btnCloseStamp_, cboFollowupBy_, txtFollowupDate_, btnFollowStamp_},
                         false);
    // The window cannot be resized, so any control added to a tab has to fit into this area.
    setFixedSize(QSize(660, 470));
}

}  // namespace hv
