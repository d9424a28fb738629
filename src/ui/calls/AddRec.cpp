#include "AddRec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "calls/CallChecks.h"
#include "calls/CallForm.h"
#include "calls/CallLists.h"
#include "calls/CallWrite.h"
#include "calls/DateText.h"
#include "calls/KnowledgeBase.h"
#include "contacts/ContactFeature.h"
#include "lists/ListEditor.h"

namespace hv {

namespace {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* lineEdit(const char* name) {
    return named(new QLineEdit, name);
}

QComboBox* chooseOnly(const char* name) {
    auto* c = named(new QComboBox, name);
    c->setEditable(false);
    return c;
}

QPushButton* button(const char* name, const QString& text) {
    return named(new QPushButton(text), name);
}

QPushButton* ellipsis(const char* name) {
    auto* b = button(name, QStringLiteral("..."));
    b->setFixedWidth(28);
    return b;
}

QPlainTextEdit* memo(const char* name) {
    auto* m = named(new QPlainTextEdit, name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setTabChangesFocus(true);
    return m;
}

}  // namespace

AddRec::AddRec(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("AddRec"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("New Helvara Call"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    opening();
}

void AddRec::buildControls() {
    auto caption = [this](const QString& text, QWidget* control) {
        auto* l = new QLabel(text);
        l->setBuddy(control);
        captions_.insert(control, l);
        return l;
    };

    // Initial call information.
    txtOpenDate_ = lineEdit("txtOpenDate");
    txtOpenTime_ = lineEdit("txtOpenTime");
    btnDateStamp_ = button("btnDateStamp", QStringLiteral("STAMP"));
    cboOpenBy_ = chooseOnly("cboOpenBy");
    txtCaller_ = lineEdit("txtCaller");
    btnCaller_ = ellipsis("btnCaller");
    lblContactID_ = named(new QLabel(QStringLiteral("-1")), "lblContactID");
    lblContactID_->setVisible(false);
    cboNatureofCall_ = chooseOnly("cboNatureofCall");
    btnNatureofCall_ = ellipsis("btnNatureofCall");
    cboSubNatureofCall_ = chooseOnly("cboSubNatureofCall");
    btnSubNatureofCall_ = ellipsis("btnSubNatureofCall");
    cboPrimary_ = chooseOnly("cboPrimary");
    btnPrimaryLocation_ = ellipsis("btnPrimaryLocation");
    cboSecondary_ = chooseOnly("cboSecondary");
    btnSecondaryLocation_ = ellipsis("btnSecondaryLocation");
    const char* const optNames[3] = {"optPriority(0)", "optPriority(1)", "optPriority(2)"};
    const QString optTexts[3] = {QStringLiteral("High"), QStringLiteral("Medium"),
                                 QStringLiteral("Low")};
    for (int i = 0; i < 3; ++i)
        optPriority_[i] = named(new QRadioButton(optTexts[i]), optNames[i]);
    optPriority_[2]->setChecked(true);

    auto* initial = named(new QGroupBox(QStringLiteral("Initial Call Information")), "fraInitial");
    auto* g = new QGridLayout(initial);
    int row = 0;
    auto addRow = [&](const QString& text, QWidget* control, QWidget* extra = nullptr) {
        g->addWidget(caption(text, control), row, 0);
        g->addWidget(control, row, 1, 1, extra ? 3 : 4);
        if (extra)
            g->addWidget(extra, row, 4);
        ++row;
    };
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
    auto* priorities = new QHBoxLayout;
    for (int i : {2, 1, 0})
        priorities->addWidget(optPriority_[i]);
    priorities->addStretch();
    auto* priorityCaption = new QLabel(QStringLiteral("Call Priority:"));
    g->addWidget(priorityCaption, row, 0);
    g->addLayout(priorities, row, 1, 1, 4);
    g->addWidget(lblContactID_, row + 1, 0);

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
    auto* top = new QHBoxLayout(this);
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
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every text field selects its whole text when entered; the date fields
    // are checked when left.
    for (QWidget* w : {static_cast<QWidget*>(txtOpenDate_), static_cast<QWidget*>(txtOpenTime_),
                       static_cast<QWidget*>(txtCaller_), static_cast<QWidget*>(txtProblem_),
                       static_cast<QWidget*>(txtSolution_), static_cast<QWidget*>(txtComments_),
                       static_cast<QWidget*>(txtClosedDate_), static_cast<QWidget*>(txtDays_),
                       static_cast<QWidget*>(txtHours_), static_cast<QWidget*>(txtMinutes_),
                       static_cast<QWidget*>(txtFollowupDate_)})
        w->installEventFilter(this);

    connect(btnDateStamp_, &QPushButton::clicked, this, &AddRec::dateStampClicked);
    connect(btnCloseStamp_, &QPushButton::clicked, this, &AddRec::closeStampClicked);
    connect(btnFollowStamp_, &QPushButton::clicked, this, &AddRec::followStampClicked);
    connect(txtCaller_, &QLineEdit::textChanged, this,
            [this] { lblContactID_->setText(QStringLiteral("-1")); });
    connect(btnCaller_, &QPushButton::clicked, this, &AddRec::callerClicked);
    connect(cboNatureofCall_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            natureChosen();
    });
    connect(cboPrimary_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            primaryChosen();
    });
    for (QPushButton* b :
         {btnNatureofCall_, btnSubNatureofCall_, btnPrimaryLocation_, btnSecondaryLocation_})
        connect(b, &QPushButton::clicked, this, [this, b] { listButtonClicked(b); });
    connect(chkClosed_, &QCheckBox::toggled, this, &AddRec::closedClicked);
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

    setFixedSize(sizeHint());
}

void AddRec::setEnabledWithCaption(QWidget* control, bool on) {
    control->setEnabled(on);
    if (QLabel* l = captions_.value(control))
        l->setEnabled(on);
}

}  // namespace hv

namespace hv {

namespace {

const QString& settingText(const AppContext& ctx, int cellNo) {
    return ctx.settings[cellNo];
}

QString listChoice(const QComboBox* c) {
    return c->currentIndex() < 0 ? QString() : c->currentText();
}

void fillList(QComboBox* c, const QStringList& entries) {
    const QSignalBlocker quiet(c);
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
}

QString plain(const QPlainTextEdit* e) {
    return e->toPlainText();
}

}  // namespace

void AddRec::opening() {
    guarded(ctx_.errors, "AddRec.Form_Load", [&] {
        // TODO restore position
        leaveQuietly_ = false;
        fillStartLists();
        if (stampSetting(settingText(ctx_, cell::NewOpenAutoDateTime)))
            stampOpened();
        if (!statsAlwaysEnabled(settingText(ctx_, cell::StatsAdd)))
            for (QWidget* w : {txtDays_, txtHours_, txtMinutes_})
                setEnabledWithCaption(w, false);
    });
}

void AddRec::fillStartLists() {
    fillUsers(cboOpenBy_);
    refillNatures();
    refillPrimaries();
}

void AddRec::fillUsers(QComboBox* list) {
    fillList(list, userList(ctx_.db.calls));
}

void AddRec::refillNatures() {
    fillList(cboNatureofCall_, natureList(ctx_.db.calls));
    cboSubNatureofCall_->clear();
}

void AddRec::refillPrimaries() {
    fillList(cboPrimary_, primaryLocationList(ctx_.db.calls));
    cboSecondary_->clear();
}

void AddRec::natureChosen() {
    guarded(ctx_.errors, "AddRec.cboNatureofCall_Click", [&] {
        fillList(cboSubNatureofCall_, subNatureList(ctx_.db.calls, listChoice(cboNatureofCall_)));
    });
}

void AddRec::primaryChosen() {
    guarded(ctx_.errors, "AddRec.cboPrimary_Click", [&] {
        fillList(cboSecondary_, secondaryLocationList(ctx_.db.calls, listChoice(cboPrimary_)));
    });
}

QString AddRec::nowText(DateFormat format) const {
    return formatDateTime(ctx_.clock.now(), format);
}

void AddRec::stampOpened() {
    txtOpenDate_->setText(nowText(DateFormat::Date));
    txtOpenTime_->setText(nowText(DateFormat::AutoTime));
}

void AddRec::dateStampClicked() {
    guarded(ctx_.errors, "AddRec.btnDateStamp_Click", [&] {
        txtOpenDate_->setText(nowText(DateFormat::DotDate));
        txtOpenTime_->setText(nowText(DateFormat::Time));
    });
}

void AddRec::closeStampClicked() {
    guarded(ctx_.errors, "AddRec.btnCloseStamp_Click",
            [&] { txtClosedDate_->setText(nowText(DateFormat::DotDateTime)); });
}

void AddRec::followStampClicked() {
    guarded(ctx_.errors, "AddRec.btnFollowStamp_Click",
            [&] { txtFollowupDate_->setText(nowText(DateFormat::DotDateTime)); });
}

void AddRec::closedClicked(bool checked) {
    guarded(ctx_.errors, "AddRec.chkClosed_Click", [&] {
        if (checked) {
            setEnabledWithCaption(chkFollowup_, true);
            fillUsers(cboClosedBy_);
            for (QWidget* w :
                 {static_cast<QWidget*>(cboClosedBy_), static_cast<QWidget*>(txtClosedDate_),
                  static_cast<QWidget*>(btnCloseStamp_), static_cast<QWidget*>(txtDays_),
                  static_cast<QWidget*>(txtHours_), static_cast<QWidget*>(txtMinutes_)})
                setEnabledWithCaption(w, true);
            if (stampSetting(settingText(ctx_, cell::NewCloseCallCheck)))
                txtClosedDate_->setText(nowText(DateFormat::DotDateTime));
            return;
        }
        cboClosedBy_->clear();
        txtClosedDate_->clear();
        for (QWidget* w :
             {static_cast<QWidget*>(cboClosedBy_), static_cast<QWidget*>(txtClosedDate_),
              static_cast<QWidget*>(btnCloseStamp_)})
            setEnabledWithCaption(w, false);
        chkFollowup_->setChecked(false);
        txtFollowupDate_->clear();
        if (statsClearedOnUncheck(settingText(ctx_, cell::StatsAdd))) {
            setEnabledWithCaption(chkFollowup_, false);
            for (QLineEdit* w : {txtDays_, txtHours_, txtMinutes_}) {
                setEnabledWithCaption(w, false);
                w->clear();
            }
        }
    });
}

void AddRec::followupClicked(bool checked) {
    guarded(ctx_.errors, "AddRec.chkFollowup_Click", [&] {
        if (checked) {
            fillUsers(cboFollowupBy_);
        } else {
            cboFollowupBy_->clear();
            txtFollowupDate_->clear();
        }
        for (QWidget* w :
             {static_cast<QWidget*>(cboFollowupBy_), static_cast<QWidget*>(txtFollowupDate_),
              static_cast<QWidget*>(btnFollowStamp_)})
            setEnabledWithCaption(w, checked);
        if (checked && stampSetting(settingText(ctx_, cell::NewFollowupCallCheck)))
            txtFollowupDate_->setText(nowText(DateFormat::DotDateTime));
    });
}

void AddRec::callerClicked() {
    guarded(ctx_.errors, "AddRec.btnCaller_Click", [&] {
        if (!contactFeatureOn(ctx_.settings) || !showContactLookup) {
            ctx_.ws.messageBox(rolvexNoticeText(), BoxKind::Information, rolvexNoticeTitle());
            return;
        }
        showContactLookup();
    });
}

void AddRec::setContact(const QString& name, qint32 contactId) {
    txtCaller_->setText(name);
    lblContactID_->setText(QString::number(contactId));
}

void AddRec::listButtonClicked(QPushButton* b) {
    const char* locator = b == btnNatureofCall_      ? "AddRec.btnNatureofCall_Click"
                          : b == btnSubNatureofCall_ ? "AddRec.btnSubNatureofCall_Click"
                          : b == btnPrimaryLocation_ ? "AddRec.btnPrimaryLocation_Click"
                                                     : "AddRec.btnSecondaryLocation_Click";
    guarded(ctx_.errors, locator, [&] {
        if (b == btnSubNatureofCall_ && cboNatureofCall_->currentIndex() < 0) {
            ctx_.ws.messageBox(
                QStringLiteral("You must select a Nature of Call before the Sub Nature of Call."),
                BoxKind::QuestionIcon, QStringLiteral("Sub Nature of Call"));
            return;
        }
        if (b == btnSecondaryLocation_ && cboPrimary_->currentIndex() < 0) {
            ctx_.ws.messageBox(
                QStringLiteral("You must select a Primary Location before the Secondary Location."),
                BoxKind::QuestionIcon, QStringLiteral("Secondary Location"));
            return;
        }
        const ListKind kind = b == btnNatureofCall_      ? ListKind::Natures
                              : b == btnSubNatureofCall_ ? ListKind::SubNatures
                              : b == btnPrimaryLocation_ ? ListKind::Primaries
                                                         : ListKind::Secondaries;
        openListEditor(ctx_, kind, this, this);
    });
}

QString AddRec::listOpenerWord() const {
    return opener::AddRec;
}

QComboBox* AddRec::listOf(ListField field) const {
    switch (field) {
        case ListField::Nature:
            return cboNatureofCall_;
        case ListField::SubNature:
            return cboSubNatureofCall_;
        case ListField::Primary:
            return cboPrimary_;
        case ListField::Secondary:
            break;
    }
    return cboSecondary_;
}

QString AddRec::listText(ListField field) const {
    return listChoice(listOf(field));
}

void AddRec::clearList(ListField field) {
    listOf(field)->clear();
}

void AddRec::addListItem(ListField field, const QString& item) {
    // Refilling is no choice: the cascades stay quiet and the list unchosen.
    QComboBox* list = listOf(field);
    const QString chosen = listChoice(list);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    entries << item;
    sortListEntries(entries);
    fillList(list, entries);
    if (!chosen.isEmpty()) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(list->findText(chosen));
    }
}

CallForm AddRec::form() const {
    CallForm f;
    f.callNumber = callNumber_;
    f.contactId = lblContactID_->text().toLongLong();
    f.openDate = txtOpenDate_->text();
    f.openTime = txtOpenTime_->text();
    f.openedBy = listChoice(cboOpenBy_);
    f.caller = txtCaller_->text();
    f.nature = listChoice(cboNatureofCall_);
    f.subNature = listChoice(cboSubNatureofCall_);
    f.primary = listChoice(cboPrimary_);
    f.secondary = listChoice(cboSecondary_);
    f.priority.reset();
    for (int i = 0; i < 3; ++i)
        if (optPriority_[i]->isChecked())
            f.priority = i;
    f.problem = plain(txtProblem_);
    f.solution = plain(txtSolution_);
    f.comments = plain(txtComments_);
    f.closed = chkClosed_->isChecked();
    f.closedBy = listChoice(cboClosedBy_);
    f.closedDate = txtClosedDate_->text();
    f.followUp = chkFollowup_->isChecked();
    f.followUpBy = listChoice(cboFollowupBy_);
    f.followUpDate = txtFollowupDate_->text();
    f.days = txtDays_->text();
    f.hours = txtHours_->text();
    f.minutes = txtMinutes_->text();
    return f;
}

bool AddRec::checkScreenData(CallForm& f) {
    const auto failure = hv::checkScreenData(f, settingText(ctx_, cell::ResolutionStats));
    // The check prepares and carries the time spent; the fields show it.
    txtDays_->setText(f.days);
    txtHours_->setText(f.hours);
    txtMinutes_->setText(f.minutes);
    if (!failure)
        return true;
    showMessage(ctx_.ws, *failure);
    if (!failure->focus.isEmpty())
        if (auto* w = findChild<QWidget*>(failure->focus))
            w->setFocus();
    return false;
}

bool AddRec::saveHelvaraRecord(const CallForm& f) {
    return guarded(ctx_.errors, "AddRec.SaveHelvaraRecord", [&] {
        callNumber_ = qint32(hv::saveHelvaraRecord(ctx_.db.calls, f, ctx_.clock.now()));
    });
}

void AddRec::saveClicked() {
    guarded(ctx_.errors, "AddRec.btnSave_Click", [&] {
        leaveQuietly_ = true;
        CallForm f = form();
        if (!checkScreenData(f))
            return;
        if (!saveHelvaraRecord(f))
            return;
        f.callNumber = callNumber_;
        if (f.closed)
            copyToKnowledgeBase(ctx_, f, KbCopy::NewCall, callNumber_);

        const QString& after = settingText(ctx_, cell::NewCallSaved);
        if (after == QLatin1String("0")) {
            closeScreen();
        } else if (after == QLatin1String("1")) {
            clearNewCall();
        } else if (after == QLatin1String("2")) {
            if (isYes(ctx_.ws.messageBox(QStringLiteral("Would you like to open another new call?"),
                                         BoxKind::YesNo, QStringLiteral("New Call"))))
                clearNewCall();
            else
                closeScreen();
        }
    });
}

void AddRec::escalateClicked() {
    guarded(ctx_.errors, "AddRec.btnEscalate_Click", [&] {
        leaveQuietly_ = true;
        const auto refuse = [&](const QString& text) {
            ctx_.ws.messageBox(text, BoxKind::QuestionIcon, QStringLiteral("Escalation"));
        };
        if (chkClosed_->isChecked()) {
            refuse(QStringLiteral("This call is already closed so this call can not escalated."));
            return;
        }
        if (chkFollowup_->isChecked()) {
            refuse(
                QStringLiteral("This call has already had a follow-up performed so this call "
                               "can not escalated."));
            return;
        }
        if (!isYes(ctx_.ws.messageBox(QStringLiteral("Before you can escalate this call the call "
                                                     "must be saved. Do you wish to save this "
                                                     "call?"),
                                      BoxKind::YesNo, QStringLiteral("Save Record"))))
            return;
        CallForm f = form();
        if (!checkScreenData(f))
            return;
        if (!saveHelvaraRecord(f))
            return;
        ctx_.escalation = newCallEscalationRequest(f, callNumber_);
        if (showEscalation)
            showEscalation();
        else
            ctx_.ws.messageBox(
                QStringLiteral("The call is saved. Escalation is not available yet."),
                BoxKind::Information, QStringLiteral("Escalation"));
        closeScreen();
    });
}

void AddRec::clearNewCall() {
    guarded(ctx_.errors, "AddRec.ClearNewCall", [&] {
        leaveQuietly_ = false;
        fillStartLists();
        txtOpenDate_->clear();
        txtOpenTime_->clear();
        txtCaller_->clear();
        cboClosedBy_->clear();
        txtClosedDate_->clear();
        txtDays_->clear();
        txtMinutes_->clear();
        txtHours_->clear();
        chkClosed_->setChecked(false);
        txtProblem_->clear();
        txtSolution_->clear();
        txtComments_->clear();
        chkFollowup_->setChecked(false);
        cboFollowupBy_->clear();
        txtFollowupDate_->clear();
        if (stampSetting(settingText(ctx_, cell::NewOpenAutoDateTime)))
            stampOpened();
        txtOpenDate_->setFocus();
    });
}

void AddRec::dateFieldLeft(QLineEdit* field) {
    const DateField which = field == txtOpenDate_     ? DateField::OpenDate
                            : field == txtOpenTime_   ? DateField::OpenTime
                            : field == txtClosedDate_ ? DateField::ClosedDate
                                                      : DateField::FollowupDateAddRec;
    const char* locator = field == txtOpenDate_     ? "AddRec.txtOpenDate_LostFocus"
                          : field == txtOpenTime_   ? "AddRec.txtOpenTime_LostFocus"
                          : field == txtClosedDate_ ? "AddRec.txtClosedDate_LostFocus"
                                                    : "AddRec.txtFollowupDate_LostFocus";
    guarded(ctx_.errors, locator, [&] {
        const DateLeave result = checkDateOnLeave(which, field->text());
        if (!result.failure) {
            if (result.text != field->text())
                field->setText(result.text);
            return;
        }
        showMessage(ctx_.ws, *result.failure);
        field->setFocus();
        field->selectAll();
    });
}

bool AddRec::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // After a mouse click has placed the caret, so the selection stays.
        QPointer<QObject> target(watched);
        QTimer::singleShot(0, this, [target] {
            if (auto* e = qobject_cast<QLineEdit*>(target.data()))
                e->selectAll();
            else if (auto* m = qobject_cast<QPlainTextEdit*>(target.data()))
                m->selectAll();
        });
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(watched);
        const bool dateField = field == txtOpenDate_ || field == txtOpenTime_ ||
                               field == txtClosedDate_ || field == txtFollowupDate_;
        // Checked once the focus has moved on, as a field that is left.
        if (field && dateField && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this, field] {
                if (field)
                    dateFieldLeft(field);
            });
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* AddRec::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget*>(sub) : this;
}

void AddRec::closeScreen() {
    frame()->close();
}

void AddRec::closeEvent(QCloseEvent* event) {
    bool close = false;
    guarded(ctx_.errors, "AddRec.Form_QueryUnload", [&] {
        if (leaveQuietly_) {
            close = true;
            return;
        }
        if (!isYes(ctx_.ws.messageBox(QStringLiteral("Are you sure you wish to cancel this entry?"),
                                      BoxKind::YesNo, QStringLiteral("Cancel Call"))))
            return;
        close = true;
        // TODO save position
    });
    if (close)
        event->accept();
    else
        event->ignore();
}

}  // namespace hv
