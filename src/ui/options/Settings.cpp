/*
 * Builds the options dialog, loads it and writes it back on OK. The radio groups and the mail time
 * live in form_: a click or an edit goes there at once, and the buttons are redrawn from it. The
 * other values, such as service levels, mail intake and the attachment limit, stay in their
 * controls until btnSave_Click reads them. A successful save closes the frame, and OK, Cancel and
 * Escape all end in closeEvent, where form_ has the last word on closing.
 */
#include "Settings.h"
#include "widgets/ChildFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <vector>

#include "MailIntakePage.h"
#include "app/AppContext.h"
#include "app/SettingsProcedures.h"
#include "attachments/AttachmentRules.h"
#include "mail/Escalation.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

using options::Group;
using options::GroupDef;
using options::Tab;

namespace {

QFrame* panel(QWidget* parent) {
    auto* p = new QFrame(parent);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: blue"));
    l->setWordWrap(true);
    return l;
}

}  // namespace

Settings::Settings(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx), form_(ctx.ws) {
    setObjectName(QStringLiteral("Settings"));
    // An accepted close deletes the screen, so code that keeps a pointer to it needs one that
    // notices, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Helvara 9.0 Options"));
    // The controls must exist before formLoad, which writes into them without checking for null.
    buildControls();
    formLoad();
}

Settings::~Settings() = default;

// The first four tabs are generated from the table of option groups, with a few hand-made panels
// placed among them; the service level and mail intake tabs are built separately.
void Settings::buildControls() {
    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    const Tab tabs[] = {Tab::General, Tab::ScreenBehaviour, Tab::SearchAndResult,
                        Tab::Miscellaneous};
    for (Tab tab : tabs) {
        auto* page = new QWidget(SSTab1_);
        auto* grid = new QGridLayout(page);
        int n = 0;
        // With n counting the panels of this tab, n = 0 goes to row 0, column 0, n = 1 to row 0,
        // column 1, and n = 2 to row 1, column 0.
        auto place = [&](QWidget* w) {
            // Two columns of panels, filled row by row.
            grid->addWidget(w, n / 2, n % 2);
            ++n;
        };
        for (const GroupDef& def : options::groups()) {
            if (def.tab != tab)
                continue;
            place(groupPanel(def, page));
            // These two panels have no entry in the table, so they are placed right behind the
            // group they belong with.
            if (def.group == Group::NewMailNotification) {
                place(mailTimePanel(page));
                place(clearTextMailPanel(page));
            }
        }
        if (tab == Tab::Miscellaneous)
            place(attachmentLimitPanel(page));
        // rowCount is the first row below the panels; giving that empty row the stretch keeps the
        // panels at the top instead of spreading them over the page.
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        SSTab1_->addTab(page, options::tabCaption(tab));
    }
    SSTab1_->addTab(serviceLevelsPage(), QStringLiteral("Service Levels"));
    intakePage_ = new MailIntakePage(ctx_, SSTab1_);
    SSTab1_->addTab(intakePage_, QStringLiteral("Mail Intake"));
    // Every tab's caption shows: the dialog grows to them rather than scroll.
    SSTab1_->setUsesScrollButtons(false);

    btnSave_ = new QPushButton(QStringLiteral("OK"), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnSave_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);
    connect(btnSave_, &QPushButton::clicked, this, &Settings::btnSave_Click);
    // Closes the frame rather than this widget, so the child window goes too. The frame passes the
    // close on to this screen, and closeEvent can still refuse it.
    connect(btnCancel_, &QPushButton::clicked, this, [this] { frame()->close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnCancel_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTab1_);
    outer->addLayout(buttons);

    // Comes after all pages and buttons have been created, so that the fields exist when it is
    // called.
    installSelectAllOnFocus(this);
    SSTab1_->setCurrentIndex(0);
    // The hint is only right once the layout holds every tab and button.
    setFixedSize(sizeHint());
}

// Builds one panel of radio buttons from its table entry and records the button group in groups_,
// where showChoices finds it by the group's number.
QWidget* Settings::groupPanel(const GroupDef& def, QWidget* page) {
    QFrame* p = panel(page);
    // Swaps the control name's three-letter prefix for pnl: a control abcView would give pnlView.
    p->setObjectName(QStringLiteral("pnl") + def.control.mid(3));
    auto* column = new QVBoxLayout(p);
    column->addWidget(heading(def.heading, p));
    auto* buttons = new QButtonGroup(this);
    buttons->setObjectName(def.control);
    for (int i = 0; i < def.captions.size(); ++i) {
        auto* b = new QRadioButton(def.captions[i], p);
        b->setObjectName(QStringLiteral("%1_%2").arg(def.control).arg(i));
        // The button's id is its index among the captions. The same number reaches optionClicked
        // and comes back from form_.selected, so the order of the captions must match the stored
        // values.
        buttons->addButton(b, i);
        column->addWidget(b);
    }
    column->addStretch();
    groups_[size_t(def.group)] = buttons;
    const Group group = def.group;
    onOptionChosen(buttons, this, [this, group](int index) { optionClicked(group, index); });
    return p;
}

QWidget* Settings::mailTimePanel(QWidget* page) {
    QFrame* p = panel(page);
    p->setObjectName(QStringLiteral("pnlMailTime"));
    txtMailTime_ = new QLineEdit(p);
    txtMailTime_->setObjectName(QString::fromLatin1(options::MailTimeControl));
    // Room for about five digits plus a small margin; this limits the width on screen, not the
    // length of the text.
    txtMailTime_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // Any change after the load (typing, pasting, the edit commands) counts;
    // a box the load never filled and nobody touched is never written.
    connect(txtMailTime_, &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.setMailTime(text); });
    auto* row = new QHBoxLayout(p);
    row->addWidget(heading(QStringLiteral("Check Mail every"), p));
    row->addWidget(txtMailTime_);
    row->addWidget(heading(QStringLiteral("minute(s)."), p));
    row->addStretch();
    return p;
}

// Off unless the user says so: a server that offers no encryption then gets
// escalation mail in clear text.
QWidget* Settings::clearTextMailPanel(QWidget* page) {
    QFrame* p = panel(page);
    p->setObjectName(QStringLiteral("pnlClearTextMail"));
    chkClearTextMail_ = new QCheckBox(QStringLiteral("Send Internet mail unencrypted"), p);
    chkClearTextMail_->setObjectName(QStringLiteral("chkClearTextMail"));
    chkClearTextMail_->setAccessibleName(
        QStringLiteral("Send Internet mail unencrypted when the mail server offers no encryption"));
    auto* column = new QVBoxLayout(p);
    column->addWidget(heading(QStringLiteral("When a mail server offers no encryption:"), p));
    column->addWidget(chkClearTextMail_);
    column->addStretch();
    return p;
}

QWidget* Settings::serviceLevelsPage() {
    auto* page = new QWidget(SSTab1_);
    page->setObjectName(QStringLiteral("pageServiceLevels"));
    auto* outer = new QVBoxLayout(page);

    QFrame* days = panel(page);
    days->setObjectName(QStringLiteral("pnlWorkingTime"));
    auto* daysGrid = new QGridLayout(days);
    daysGrid->addWidget(heading(QStringLiteral("Working days and hours of the help desk:"), days),
                        0, 0, 1, 7);
    // Index 0 is Monday, since QLocale counts the days from 1 for Monday to 7 for Sunday.
    // showServiceLevels and shownServiceLevels use the same index.
    for (int d = 0; d < 7; ++d) {
        chkWorkingDay_[d] = new QCheckBox(QLocale().dayName(d + 1, QLocale::ShortFormat), days);
        chkWorkingDay_[d]->setObjectName(QStringLiteral("chkWorkingDay_%1").arg(d));
        chkWorkingDay_[d]->setAccessibleName(QLocale().dayName(d + 1) +
                                             QStringLiteral(" is a working day"));
        daysGrid->addWidget(chkWorkingDay_[d], 1, d);
    }
    auto* hours = new QHBoxLayout;
    txtWorkStart_ = new QTimeEdit(days);
    txtWorkStart_->setObjectName(QStringLiteral("txtWorkStart"));
    txtWorkEnd_ = new QTimeEdit(days);
    txtWorkEnd_->setObjectName(QStringLiteral("txtWorkEnd"));
    for (QTimeEdit* t : {txtWorkStart_, txtWorkEnd_})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* from = new QLabel(QStringLiteral("&From"), days);
    auto* to = new QLabel(QStringLiteral("&to"), days);
    hours->addWidget(from);
    hours->addWidget(txtWorkStart_);
    hours->addWidget(to);
    hours->addWidget(txtWorkEnd_);
    hours->addStretch();
    daysGrid->addLayout(hours, 2, 0, 1, 7);
    auto* note = new QLabel(QStringLiteral("An end at or before the start ends on the next day; "
                                           "the same time is round the clock."),
                            days);
    note->setWordWrap(true);
    daysGrid->addWidget(note, 3, 0, 1, 7);
    outer->addWidget(days);

    QFrame* limits = panel(page);
    limits->setObjectName(QStringLiteral("pnlServiceLevels"));
    auto* grid = new QGridLayout(limits);
    grid->addWidget(
        heading(QStringLiteral("A call must be closed within (working time only):"), limits), 0, 0,
        1, 4);
    // Row 0 holds the heading, so priority p sits in row p + 1. The index p also selects the entry
    // in levels.limits and must follow the order of kPriorityNames.
    for (int p = 0; p < 3; ++p) {
        const QString name = QString::fromLatin1(sla::kPriorityNames[p]);
        auto* caption = new QLabel(name + u':', limits);
        txtServiceLevel_[p] = new QSpinBox(limits);
        txtServiceLevel_[p]->setObjectName(QStringLiteral("txtServiceLevel_%1").arg(p));
        txtServiceLevel_[p]->setRange(0, 9999);
        txtServiceLevel_[p]->setAccessibleName(name + QStringLiteral(" priority: time allowed"));
        cboServiceUnit_[p] = new QComboBox(limits);
        cboServiceUnit_[p]->setObjectName(QStringLiteral("cboServiceUnit_%1").arg(p));
        // The order matters: index 0 is read and set as hours and index 1 as days in the two
        // functions below.
        cboServiceUnit_[p]->addItems(
            {QStringLiteral("working hours"), QStringLiteral("working days")});
        cboServiceUnit_[p]->setAccessibleName(name + QStringLiteral(" priority: unit"));
        grid->addWidget(caption, p + 1, 0);
        grid->addWidget(txtServiceLevel_[p], p + 1, 1);
        grid->addWidget(cboServiceUnit_[p], p + 1, 2);
    }
    grid->setColumnStretch(3, 1);
    outer->addWidget(limits);
    outer->addStretch();
    return page;
}

// Puts the levels into the controls; shownServiceLevels is its inverse. A limit of 2 working days
// sets the amount to 2 and the unit to index 1, and reading it back gives 2 and WorkingDays. Both
// must change together, because btnSave_Click compares the result with what was stored to see
// whether anything changed.
void Settings::showServiceLevels(const sla::ServiceLevels& levels) {
    for (int d = 0; d < 7; ++d)
        chkWorkingDay_[d]->setChecked(levels.hours.days[size_t(d)]);
    txtWorkStart_->setTime(levels.hours.start);
    txtWorkEnd_->setTime(levels.hours.end);
    for (int p = 0; p < 3; ++p) {
        txtServiceLevel_[p]->setValue(levels.limits[size_t(p)].amount);
        cboServiceUnit_[p]->setCurrentIndex(levels.limits[size_t(p)].unit == sla::Unit::Hours ? 0
                                                                                              : 1);
    }
}

// Builds the value from the controls alone, so a field of ServiceLevels without a control here
// would come back with its default.
sla::ServiceLevels Settings::shownServiceLevels() const {
    sla::ServiceLevels l;
    for (int d = 0; d < 7; ++d)
        l.hours.days[size_t(d)] = chkWorkingDay_[d]->isChecked();
    l.hours.start = txtWorkStart_->time();
    l.hours.end = txtWorkEnd_->time();
    for (int p = 0; p < 3; ++p)
        l.limits[size_t(p)] = {txtServiceLevel_[p]->value(), cboServiceUnit_[p]->currentIndex() == 0
                                                                 ? sla::Unit::Hours
                                                                 : sla::Unit::WorkingDays};
    return l;
}

// The largest file a call keeps; read by every call screen's Add.
QWidget* Settings::attachmentLimitPanel(QWidget* page) {
    QFrame* p = panel(page);
    p->setObjectName(QStringLiteral("pnlAttachmentLimit"));
    txtAttachmentLimit_ = new QSpinBox(p);
    txtAttachmentLimit_->setObjectName(QStringLiteral("txtAttachmentLimit"));
    // The spin box clamps a stored limit outside this range when it is shown, and the clamped
    // value is what OK writes.
    txtAttachmentLimit_->setRange(1, attachments::kMaxLimitMegabytes);
    txtAttachmentLimit_->setSuffix(QStringLiteral(" MB"));
    txtAttachmentLimit_->setAccessibleName(QStringLiteral("Largest file kept with a call, in MB"));
    auto* column = new QVBoxLayout(p);
    column->addWidget(heading(QStringLiteral("Largest file kept with a call:"), p));
    column->addWidget(txtAttachmentLimit_);
    column->addStretch();
    return p;
}

void Settings::formLoad() {
    // Each guarded call stands alone, so an error in loading the choices does not keep the service
    // levels from being read.
    guarded(ctx_.errors, "Settings.Form_Load", [&] { form_.load(ctx_.settings); });
    // What was loaded before a failure is shown all the same.
    showChoices();
    // Without a loaded mail time the box stays empty and its change signal is not set off. With
    // one, the signal hands the same text back to form_.
    if (form_.mailTime())
        txtMailTime_->setText(*form_.mailTime());
    chkClearTextMail_->setChecked(mail::clearTextMailAllowed(ctx_.store));
    // Without a call database (never in the running program) the tab shows
    // the defaults and stays off.
    if (ctx_.db.calls.isOpen())
        guarded(ctx_.errors, "Settings.Form_Load",
                [&] { storedLevels_ = sla::readServiceLevels(ctx_.db.calls); });
    // storedLevels_ stays empty when the database is closed or the read fails. The page then shows
    // defaults but is disabled, and btnSave_Click writes no levels, so these defaults never
    // replace the shared ones.
    showServiceLevels(storedLevels_.value_or(sla::ServiceLevels{}));
    SSTab1_->findChild<QWidget*>(QStringLiteral("pageServiceLevels"))
        ->setEnabled(storedLevels_.has_value());
    intakePage_->show(mail::readIntakeOptions(ctx_.store, ctx_.keyring));
    txtAttachmentLimit_->setValue(attachments::limitMegabytes(ctx_.store));
}

// Makes the radio buttons match form_. It runs after the load and after every click, so form_
// decides what is checked, not the button that was pressed.
void Settings::showChoices() {
    for (const GroupDef& def : options::groups()) {
        QButtonGroup* buttons = groups_[size_t(def.group)];
        // What was loaded is shown, not chosen again.
        std::vector<QSignalBlocker> quiet;
        // The blockers last until the end of this pass through the loop, so they cover both the
        // checked and the unchecked case below.
        for (QAbstractButton* b : buttons->buttons())
            quiet.emplace_back(b);
        const std::optional<int> chosen = form_.selected(def.group);
        if (chosen) {
            // Looks the button up by id, so the selected number must be one of the caption indexes
            // given in groupPanel.
            buttons->button(*chosen)->setChecked(true);
            continue;
        }
        // A group without a stored choice shows none.
        buttons->setExclusive(false);
        for (QAbstractButton* b : buttons->buttons())
            b->setChecked(false);
        buttons->setExclusive(true);
    }
}

void Settings::optionClicked(Group group, int index) {
    // Kept in a local variable because guarded gets a bare pointer into it. A control named
    // abcView gives Settings.abcView_Click.
    const QByteArray locator =
        (QStringLiteral("Settings.") + options::groupDef(group).control + QStringLiteral("_Click"))
            .toLatin1();
    guarded(ctx_.errors, locator.constData(), [&] { form_.select(group, index); });
    // Outside the guarded call, so it runs after an error too: the clicked button then falls back
    // to the choice form_ still holds.
    showChoices();
}

void Settings::btnSave_Click() {
    bool written = false;
    // The steps run in order, and an error skips those after it while those before it have already
    // been carried out. The dialog then stays open with its entries, and OK can be pressed again.
    guarded(ctx_.errors, "Settings.btnSave_Click", [&] {
        form_.save(ctx_.settings);
        mail::setClearTextMailAllowed(ctx_.store, chkClearTextMail_->isChecked());
        // Shared by every workstation: written only when changed here, so an
        // OK elsewhere does not undo another workstation's change.
        if (storedLevels_ && shownServiceLevels() != *storedLevels_)
            sla::writeServiceLevels(ctx_.db.calls, shownServiceLevels());
        attachments::setLimitMegabytes(ctx_.store, txtAttachmentLimit_->value());
        // Gets both the options as loaded and as shown now, so that the two can be compared.
        mail::writeChangedIntakeOptions(ctx_.store, intakePage_->loaded(), intakePage_->shown(),
                                        ctx_.keyring);
        // The last statement, so it is reached only when none of the steps above threw.
        written = true;
    });
    if (!written)
        return;
    SaveProgramSettings(ctx_);
    frame()->close();
}

// The child window around this screen, or the screen itself when it stands in none, so callers
// never get null. The cast gives both branches of the conditional a common type.
QWidget* Settings::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void Settings::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        // Set before the restore, so a show event caused by moving the frame does not start it
        // again. Later shows leave the window where the user put it.
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void Settings::closeEvent(QCloseEvent* event) {
    // Starts as false, so an error while saving the position or asking form_ keeps the dialog
    // open.
    bool close = false;
    guarded(ctx_.errors, "Settings.Form_QueryUnload", [&] {
        COTWSaveWindowPos(ctx_, objectName(), frame());
        close = form_.confirmClose();
    });
    if (close)
        event->accept();
    else
        event->ignore();
}

void Settings::keyPressEvent(QKeyEvent* event) {
    // Cancel is the cancel button wherever the focus is.
    if (event->key() == Qt::Key_Escape) {
        // Goes through the button, so Escape takes the same way out as a click on Cancel,
        // including the question in closeEvent.
        btnCancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace hv
