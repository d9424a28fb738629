/*
 * Builds the new-call screen: it creates the widgets, lays them out in two columns, chains them
 * for Tab and connects their signals to the handlers of AddRec. The widgets must exist first,
 * since layouts, Tab order and connections all use the member pointers, which are null until then.
 * Starting values are set before the signals are connected, so building the screen does not run
 * the handlers. Captions go through captions_, which later lets setEnabledWithCaption switch a
 * control together with its caption.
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
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "AddRec.h"
#include "CallControls.h"

// The new-call screen's controls, their captions, tab order and wiring.
namespace hv {

using namespace callui;

// Runs once for each screen, as it fills the widget pointers and installs the screen's only
// top-level layout. The widgets created here with new have no parent at first; the layouts give
// them one, and Qt then deletes them with the screen.
void AddRec::buildControls() {
    // Registers the caption with its control and returns the label for the layout. A caption made
    // without this helper would stay enabled when its control is disabled.
    auto caption = [this](const QString& text, QWidget* control) {
        return captions_.add(text, control);
    };

    // Initial call information.
    txtOpenDate_ = lineEdit("txtOpenDate");
    txtOpenTime_ = lineEdit("txtOpenTime");
    btnDateStamp_ = button("btnDateStamp", QStringLiteral("STAMP"));
    // Three buttons on this screen read STAMP, so the accessible name tells a screen reader what
    // this one fills in.
    btnDateStamp_->setAccessibleName(QStringLiteral("Stamp date and time opened"));
    cboOpenBy_ = chooseOnly("cboOpenBy");
    txtCaller_ = lineEdit("txtCaller");
    btnCaller_ = ellipsis("btnCaller");
    lblContactID_ = named(new QLabel(QStringLiteral("-1")), "lblContactID");
    // Hidden explicitly, so it stays hidden when the screen is shown. The label only carries the
    // contact number as text, with -1 while no contact is attached to the caller.
    lblContactID_->setVisible(false);
    cboNatureofCall_ = chooseOnly("cboNatureofCall");
    btnNatureofCall_ = ellipsis("btnNatureofCall");
    cboSubNatureofCall_ = chooseOnly("cboSubNatureofCall");
    btnSubNatureofCall_ = ellipsis("btnSubNatureofCall");
    cboPrimary_ = chooseOnly("cboPrimary");
    btnPrimaryLocation_ = ellipsis("btnPrimaryLocation");
    cboSecondary_ = chooseOnly("cboSecondary");
    btnSecondaryLocation_ = ellipsis("btnSecondaryLocation");
    // The array index is the priority number: 0 is High, 1 is Medium and 2 is Low. Names, texts
    // and optPriority_ must keep the same order.
    const char* const optNames[3] = {"optPriority(0)", "optPriority(1)", "optPriority(2)"};
    const QString optTexts[3] = {QStringLiteral("High"), QStringLiteral("Medium"),
                                 QStringLiteral("Low")};
    for (int i = 0; i < 3; ++i)
        optPriority_[i] = named(new QRadioButton(optTexts[i]), optNames[i]);
    // A new call starts at Low. This comes before the toggled signals are connected, so
    // showDueTime does not run while txtDueTime_ is still null.
    optPriority_[2]->setChecked(true);

    auto* initial = named(new QGroupBox(QStringLiteral("Initial Call Information")), "fraInitial");
    auto* g = new QGridLayout(initial);
    int row = 0;
    // Adds one captioned line to the five-column grid and moves row on. With a button the control
    // spans columns 1 to 3 and the button takes column 4, as for the caller; without one the
    // control spans columns 1 to 4, as for Opened By.
    auto addRow = [&](const QString& text, QWidget* control, QWidget* extra = nullptr) {
        g->addWidget(caption(text, control), row, 0);
        g->addWidget(control, row, 1, 1, extra ? 3 : 4);
        if (extra)
            g->addWidget(extra, row, 4);
        ++row;
    };
    // The first line is placed by hand because it holds two captioned fields and a button, one in
    // each of the five columns.
    g->addWidget(caption(QStringLiteral("Date:"), txtOpenDate_), row, 0);
    g->addWidget(txtOpenDate_, row, 1);
    g->addWidget(caption(QStringLiteral("Time:"), txtOpenTime_), row, 2);
    g->addWidget(txtOpenTime_, row, 3);
    g->addWidget(btnDateStamp_, row, 4);
    ++row;
    addRow(QStringLiteral("Opened By:"), cboOpenBy_);
    addRow(QStringLiteral("Caller/Resource:"), txtCaller_, btnCaller_);
    addRow(QStringLiteral("Nature of Call:"), cboNatureofCall_, btnNatureofCall_);
    addRow(QStringLiteral("Sub-Nature of Call:"), cboSubNatureofCall_, btnSubNatureofCall_);
    addRow(QStringLiteral("Primary Location:"), cboPrimary_, btnPrimaryLocation_);
    addRow(QStringLiteral("Secondary Location:"), cboSecondary_, btnSecondaryLocation_);
    // Through this nested layout the three radio buttons become children of the same group box.
    // That shared parent is what makes them exclude each other, so moving one to another parent
    // would allow two checked priorities.
    auto* priorities = new QHBoxLayout;
    // Shown from Low to High, the reverse of the index order; the Tab order below follows the same
    // sequence.
    for (int i : {2, 1, 0})
        priorities->addWidget(optPriority_[i]);
    priorities->addStretch();
    // A plain label outside captions_, since it belongs to three buttons and not to a single
    // control.
    auto* priorityCaption = new QLabel(QStringLiteral("Call Priority:"));
    g->addWidget(priorityCaption, row, 0);
    g->addLayout(priorities, row, 1, 1, 4);
    g->addWidget(lblContactID_, row + 1, 0);
    // Read-only and outside the Tab order: it follows the date, time and
    // priority typed above.
    txtDueTime_ = lineEdit("txtDueTime");
    txtDueTime_->setReadOnly(true);
    // A click can still put the cursor in the field, so its text can be selected and copied.
    txtDueTime_->setFocusPolicy(Qt::ClickFocus);
    g->addWidget(caption(QStringLiteral("Due:"), txtDueTime_), row + 2, 0);
    g->addWidget(txtDueTime_, row + 2, 1, 1, 4);

    // Call logs.
    txtProblem_ = memo("txtProblem");
    txtSolution_ = memo("txtSolution");
    txtComments_ = memo("txtComments");
    auto* logs = named(new QGroupBox(QStringLiteral("Call Logs")), "fraCallLogs");
    auto* lg = new QVBoxLayout(logs);
    lg->addWidget(caption(QStringLiteral("Problem:"), txtProblem_));
    lg->addWidget(txtProblem_);
    lg->addWidget(caption(QStringLiteral("Solution:"), txtSolution_));
    lg->addWidget(txtSolution_);
    // Created here with its field but placed later in the left column, below the Call Logs box and
    // not inside it.
    auto* commentsCaption = caption(QStringLiteral("Comments:"), txtComments_);
    txtComments_->setFixedHeight(60);

    // Close call.
    chkClosed_ = named(new QCheckBox(QStringLiteral("Call Closed")), "chkClosed");
    cboClosedBy_ = chooseOnly("cboClosedBy");
    txtClosedDate_ = lineEdit("txtClosedDate");
    btnCloseStamp_ = button("btnCloseStamp", QStringLiteral("STAMP"));
    auto* closeBox = named(new QGroupBox(QStringLiteral("Close Call")), "fraCloseCall");
    auto* cg = new QGridLayout(closeBox);
    cg->addWidget(chkClosed_, 0, 0, 1, 3);
    cg->addWidget(caption(QStringLiteral("By:"), cboClosedBy_), 1, 0);
    cg->addWidget(cboClosedBy_, 1, 1, 1, 2);
    cg->addWidget(caption(QStringLiteral("Date:"), txtClosedDate_), 2, 0);
    cg->addWidget(txtClosedDate_, 2, 1);
    cg->addWidget(btnCloseStamp_, 2, 2);

    // Resolution stats.
    txtDays_ = lineEdit("txtDays");
    txtHours_ = lineEdit("txtHours");
    txtMinutes_ = lineEdit("txtMinutes");
    auto* stats = named(new QGroupBox(QStringLiteral("Resolution Stats")), "fraResolutionStats");
    auto* sg = new QGridLayout(stats);
    int srow = 0;
    // The pairs copy the field pointers, so the three fields must have been created above. Each
    // pass puts one caption and its field on a line of their own.
    for (auto [text, field] : {std::pair{QStringLiteral("Days:"), txtDays_},
                               std::pair{QStringLiteral("Hours:"), txtHours_},
                               std::pair{QStringLiteral("Minutes:"), txtMinutes_}}) {
        sg->addWidget(caption(text, field), srow, 0);
        sg->addWidget(field, srow, 1);
        ++srow;
    }

    // Follow-up information.
    chkFollowup_ = named(new QCheckBox(QStringLiteral("Follow-up Performed")), "chkFollowup");
    cboFollowupBy_ = chooseOnly("cboFollowupBy");
    txtFollowupDate_ = lineEdit("txtFollowupDate");
    btnFollowStamp_ = button("btnFollowStamp", QStringLiteral("STAMP"));
    auto* follow = named(new QGroupBox(QStringLiteral("Follow-up Information")), "fraFollowup");
    auto* fg = new QGridLayout(follow);
    fg->addWidget(chkFollowup_, 0, 0, 1, 3);
    fg->addWidget(caption(QStringLiteral("By:"), cboFollowupBy_), 1, 0);
    fg->addWidget(cboFollowupBy_, 1, 1, 1, 2);
    fg->addWidget(caption(QStringLiteral("Date:"), txtFollowupDate_), 2, 0);
    fg->addWidget(txtFollowupDate_, 2, 1);
    fg->addWidget(btnFollowStamp_, 2, 2);

    btnSave_ = button("btnSave", QStringLiteral("&Save"));
    btnEscalate_ = button("btnEscalate", QStringLiteral("&Escalate"));
    btnCancel_ = button("btnCancel", QStringLiteral("&Cancel"));
    auto* picture = named(new QLabel, "Picture1");
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    // Left: the call; right: closing, time spent, follow-up and the buttons.
    auto* left = new QVBoxLayout;
    left->addWidget(initial);
    left->addWidget(logs);
    left->addWidget(commentsCaption);
    left->addWidget(txtComments_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picture);
    buttons->addStretch();
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(btnSave_);
    buttonColumn->addWidget(btnEscalate_);
    buttonColumn->addWidget(btnCancel_);
    buttons->addLayout(buttonColumn);
    auto* right = new QVBoxLayout;
    right->addWidget(closeBox);
    right->addWidget(stats);
    right->addWidget(follow);
    right->addStretch();
    right->addLayout(buttons);
    // Installing this layout on the screen makes the screen the parent of the group boxes and
    // loose widgets in the nested layouts.
    auto* top = new QHBoxLayout(this);
    // The stretch factors share the width 3 to 2 between the call and the closing side.
    top->addLayout(left, 3);
    top->addLayout(right, 2);

    // The order in which Tab walks the screen.
    const QList<QWidget*> order = {txtOpenDate_,
                                   txtOpenTime_,
                                   btnDateStamp_,
                                   cboOpenBy_,
                                   txtCaller_,
                                   btnCaller_,
                                   cboNatureofCall_,
                                   btnNatureofCall_,
                                   cboSubNatureofCall_,
                                   btnSubNatureofCall_,
                                   cboPrimary_,
                                   btnPrimaryLocation_,
                                   cboSecondary_,
                                   btnSecondaryLocation_,
                                   optPriority_[2],
                                   optPriority_[1],
                                   optPriority_[0],
                                   txtProblem_,
                                   txtSolution_,
                                   txtComments_,
                                   chkClosed_,
                                   cboClosedBy_,
                                   txtClosedDate_,
                                   btnCloseStamp_,
                                   txtDays_,
                                   txtHours_,
                                   txtMinutes_,
                                   chkFollowup_,
                                   cboFollowupBy_,
                                   txtFollowupDate_,
                                   btnFollowStamp_,
                                   btnSave_,
                                   btnEscalate_,
                                   btnCancel_};
    // Links each control to the one before it, so 34 entries make 33 links. Qt needs both widgets
    // of a link in the same window, which holds only once the layouts above have adopted them. A
    // new control must be put into the list at its place.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every text field selects its whole text when entered; the date fields
    // are checked when left.
    watchTextFields({txtOpenDate_, txtOpenTime_, txtCaller_, txtProblem_, txtSolution_,
                     txtComments_, txtClosedDate_, txtDays_, txtHours_, txtMinutes_,
                     txtFollowupDate_});
    // The opening time is checked along with the dates. The due time is in neither list, as the
    // user cannot type in it.
    watchDateFields({txtOpenDate_, txtOpenTime_, txtClosedDate_, txtFollowupDate_});

    connect(btnDateStamp_, &QPushButton::clicked, this, &AddRec::dateStampClicked);
    connect(btnCloseStamp_, &QPushButton::clicked, this, &AddRec::closeStampClicked);
    connect(btnFollowStamp_, &QPushButton::clicked, this, &AddRec::followStampClicked);
    // textChanged also fires when code sets the text, unlike textEdited. A contact number written
    // before a new name would therefore be overwritten with -1 at once.
    connect(txtCaller_, &QLineEdit::textChanged, this,
            [this] { lblContactID_->setText(QStringLiteral("-1")); });
    connect(btnCaller_, &QPushButton::clicked, this, &AddRec::callerClicked);
    // Choosing the same entry again refills the next list too.
    cascadeOnChoice(
        this, cboNatureofCall_, [this] { natureChosen(); }, Rechoice::Cascades);
    // The primary location refills the secondary list in the same way as the nature refills the
    // sub-nature.
    cascadeOnChoice(
        this, cboPrimary_, [this] { primaryChosen(); }, Rechoice::Cascades);
    // The four list buttons share one handler, which tells them apart by pointer. b is captured by
    // value because the loop variable is gone when a click arrives.
    for (QPushButton* b :
         {btnNatureofCall_, btnSubNatureofCall_, btnPrimaryLocation_, btnSecondaryLocation_})
        connect(b, &QPushButton::clicked, this, [this, b] { listButtonClicked(b); });
    // toggled also fires when code changes the check mark, so the dependent controls follow in
    // that case too. Qt calls slots in the order of connection, so closedClicked runs before the
    // showDueTime connected to the same box below.
    connect(chkClosed_, &QCheckBox::toggled, this, &AddRec::closedClicked);
    for (QLineEdit* e : {txtOpenDate_, txtOpenTime_})
        connect(e, &QLineEdit::textChanged, this, [this] { showDueTime(); });
    // Going from Low to High sends toggled from both buttons, so showDueTime runs twice for one
    // choice. It must therefore be harmless to repeat.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(chkClosed_), static_cast<QAbstractButton*>(optPriority_[0]),
          static_cast<QAbstractButton*>(optPriority_[1]),
          static_cast<QAbstractButton*>(optPriority_[2])})
        connect(b, &QAbstractButton::toggled, this, [this] { showDueTime(); });
    connect(chkFollowup_, &QCheckBox::toggled, this, &AddRec::followupClicked);
    connect(btnSave_, &QPushButton::clicked, this, &AddRec::saveClicked);
    connect(btnEscalate_, &QPushButton::clicked, this, &AddRec::escalateClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &AddRec::closeScreen);

    // Closing, follow-up and their captions start disabled.
    for (QWidget* w :
         {static_cast<QWidget*>(cboClosedBy_), static_cast<QWidget*>(txtClosedDate_),
          static_cast<QWidget*>(btnCloseStamp_), static_cast<QWidget*>(chkFollowup_),
          static_cast<QWidget*>(cboFollowupBy_), static_cast<QWidget*>(txtFollowupDate_),
          static_cast<QWidget*>(btnFollowStamp_)})
        setEnabledWithCaption(w, false);

    // Must stay last: the size hint is only right once every widget is in its layout. The size is
    // then fixed, so a control added after this line would be squeezed into the old size.
    setFixedSize(sizeHint());
}

// Also called for controls that have no caption registered, such as the stamp buttons and the
// follow-up check box; those are simply passed on to captions_ as well.
void AddRec::setEnabledWithCaption(QWidget* control, bool on) {
    captions_.setEnabled(control, on);
}

}  // namespace hv
