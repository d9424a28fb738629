/*
 * Edits the mail intake options as one value: show puts an IntakeOptions into the controls and
 * keeps a copy in loaded_, and shown builds a new one from that copy and the controls. Nothing is
 * stored here; the owner compares loaded with shown and does the writing. The lists come from the
 * call database when it is open, and the nature and primary location boxes refill the list that
 * depends on them. Without a database the boxes still take typed text.
 */
#include "MailIntakePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "app/AppContext.h"
#include "base/ErrorReporter.h"
#include "calls/CallLists.h"

namespace hv {

namespace {

QFrame* panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// An editable box, so a value missing from its list can still be shown and typed. NoInsert keeps
// typed text from becoming an entry when Enter is pressed.
QComboBox* list(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(14);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Replaces the entries and sets the text without the box emitting signals. Unblocked, clear and
// addItems would change the current text on the way and set off the refill of the dependent list
// for values nobody chose. The chosen text is set last, since clear empties the edit field, and it
// stays even when the entries don't contain it.
void fill(QComboBox* box, const QStringList& entries, const QString& chosen) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentText(chosen);
}

}  // namespace

MailIntakePage::MailIntakePage(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("pageMailIntake"));
    auto* outer = new QHBoxLayout(this);

    QFrame* box = panel(this, "pnlIntakeMailbox");
    auto* form = new QFormLayout(box);
    chkMailIntake_ = new QCheckBox(QStringLiteral("Open calls from the help desk's &mailbox"), box);
    chkMailIntake_->setObjectName(QStringLiteral("chkMailIntake"));
    form->addRow(chkMailIntake_);
    txtIntakeServer_ = lineEdit(box, "txtIntakeServer");
    form->addRow(QStringLiteral("IMAP &server:"), txtIntakeServer_);
    txtIntakePort_ = new QSpinBox(box);
    txtIntakePort_->setObjectName(QStringLiteral("txtIntakePort"));
    txtIntakePort_->setRange(1, 65535);
    form->addRow(QStringLiteral("&Port:"), txtIntakePort_);
    txtIntakeUser_ = lineEdit(box, "txtIntakeUser");
    form->addRow(QStringLiteral("&User:"), txtIntakeUser_);
    txtIntakePassword_ = lineEdit(box, "txtIntakePassword");
    txtIntakePassword_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Pass&word:"), txtIntakePassword_);
    txtIntakeFolder_ = lineEdit(box, "txtIntakeFolder");
    form->addRow(QStringLiteral("&Folder:"), txtIntakeFolder_);
    txtIntakeMoveTo_ = lineEdit(box, "txtIntakeMoveTo");
    txtIntakeMoveTo_->setPlaceholderText(QStringLiteral("(flag as read)"));
    form->addRow(QStringLiteral("Move taken mail &to:"), txtIntakeMoveTo_);
    chkIntakeTls_ = new QCheckBox(QStringLiteral("Require an &encrypted connection (TLS)"), box);
    chkIntakeTls_->setObjectName(QStringLiteral("chkIntakeTls"));
    form->addRow(chkIntakeTls_);
    txtIntakePoll_ = new QSpinBox(box);
    txtIntakePoll_->setObjectName(QStringLiteral("txtIntakePoll"));
    txtIntakePoll_->setRange(1, 1440);
    txtIntakePoll_->setSuffix(QStringLiteral(" min"));
    form->addRow(QStringLiteral("Check e&very:"), txtIntakePoll_);
    outer->addWidget(box, 1);

    QFrame* calls = panel(this, "pnlIntakeCalls");
    auto* callForm = new QFormLayout(calls);
    auto* note = new QLabel(QStringLiteral("New calls from mail are opened with:"), calls);
    note->setStyleSheet(QStringLiteral("color: blue"));
    note->setWordWrap(true);
    callForm->addRow(note);
    cboIntakeOpenedBy_ = list(calls, "cboIntakeOpenedBy");
    callForm->addRow(QStringLiteral("&Opened by:"), cboIntakeOpenedBy_);
    cboIntakeNature_ = list(calls, "cboIntakeNature");
    callForm->addRow(QStringLiteral("&Nature:"), cboIntakeNature_);
    cboIntakeSubNature_ = list(calls, "cboIntakeSubNature");
    callForm->addRow(QStringLiteral("Su&b-nature:"), cboIntakeSubNature_);
    cboIntakePrimary_ = list(calls, "cboIntakePrimary");
    callForm->addRow(QStringLiteral("Primary &location:"), cboIntakePrimary_);
    cboIntakeSecondary_ = list(calls, "cboIntakeSecondary");
    callForm->addRow(QStringLiteral("Secon&dary location:"), cboIntakeSecondary_);
    outer->addWidget(calls, 1);

    // Covers clicks and setChecked alike, but only when the state changes; show therefore also
    // calls enableControls itself.
    connect(chkMailIntake_, &QCheckBox::toggled, this, &MailIntakePage::enableControls);
    // A choice refills the list below it, as on the new-call screen.
    connect(cboIntakeNature_, &QComboBox::currentTextChanged, this, [this](const QString& n) {
        // In an editable box this signal comes with each typed change too, so the list below is
        // read again as the user types. With the database closed there is nothing to read and the
        // lower box is left alone.
        if (ctx_.db.calls.isOpen())
            guarded(ctx_.errors, "Settings.cboIntakeNature_Click", [&] {
                // The current sub-nature is copied before fill clears the box, so it survives a
                // change of nature even if the new list lacks it.
                fill(cboIntakeSubNature_, subNatureList(ctx_.db.calls, n),
                     cboIntakeSubNature_->currentText());
            });
    });
    connect(cboIntakePrimary_, &QComboBox::currentTextChanged, this, [this](const QString& p) {
        if (ctx_.db.calls.isOpen())
            guarded(ctx_.errors, "Settings.cboIntakePrimary_Click", [&] {
                // Works as for the nature: the secondary location already entered stays, and only
                // the entries offered change.
                fill(cboIntakeSecondary_, secondaryLocationList(ctx_.db.calls, p),
                     cboIntakeSecondary_->currentText());
            });
    });
}

// Reads the defaults from loaded_, not from the boxes, so loaded_ must be set before this runs.
void MailIntakePage::fillLists() {
    const mail::IntakeDefaults& d = loaded_.defaults;
    if (!ctx_.db.calls.isOpen()) {
        // Setting these texts does emit change signals, but the handlers return at once while the
        // database is closed.
        cboIntakeOpenedBy_->setCurrentText(d.openedBy);
        cboIntakeNature_->setCurrentText(d.nature);
        cboIntakeSubNature_->setCurrentText(d.subNature);
        cboIntakePrimary_->setCurrentText(d.primary);
        cboIntakeSecondary_->setCurrentText(d.secondary);
        return;
    }
    const Database& calls = ctx_.db.calls;
    // A list that cannot be read leaves its entry to be typed.
    const auto entries = [](const std::function<QStringList()>& read) {
        try {
            return read();
        } catch (const Error&) {
            return QStringList();
        }
    };
    fill(cboIntakeOpenedBy_, entries([&] { return userList(calls); }), d.openedBy);
    fill(cboIntakeNature_, entries([&] { return natureList(calls); }), d.nature);
    // Filling the nature box emits nothing, so its handler does not fill this one. The entries are
    // read for the stored nature directly, and the same holds for the secondary location below.
    fill(cboIntakeSubNature_, entries([&] { return subNatureList(calls, d.nature); }), d.subNature);
    fill(cboIntakePrimary_, entries([&] { return primaryLocationList(calls); }), d.primary);
    fill(cboIntakeSecondary_, entries([&] { return secondaryLocationList(calls, d.primary); }),
         d.secondary);
}

void MailIntakePage::show(const mail::IntakeOptions& o) {
    // Comes first: fillLists works from this copy, and shown starts from it.
    loaded_ = o;
    chkMailIntake_->setChecked(o.enabled);
    txtIntakeServer_->setText(o.account.server);
    // The spin box clamps to its range of 1 to 65535: a stored port of 0 appears as 1, and shown
    // then returns 1 while loaded_ still holds 0. The poll minutes are clamped to 1 to 1440 in the
    // same way.
    txtIntakePort_->setValue(o.account.port);
    txtIntakeUser_->setText(o.account.user);
    txtIntakePassword_->setText(o.account.password);
    txtIntakeFolder_->setText(o.account.folder);
    txtIntakeMoveTo_->setText(o.account.moveTo);
    chkIntakeTls_->setChecked(o.account.tlsRequired);
    txtIntakePoll_->setValue(o.pollMinutes);
    fillLists();
    // Needed even though the check box is connected: a new box is unchecked, so loading disabled
    // options changes nothing, emits no toggled signal and would leave the controls enabled.
    enableControls();
}

mail::IntakeOptions MailIntakePage::shown() const {
    // Starting from the loaded options carries over whatever has no control on this page.
    mail::IntakeOptions o = loaded_;
    o.enabled = chkMailIntake_->isChecked();
    o.account.server = txtIntakeServer_->text().trimmed();
    o.account.port = txtIntakePort_->value();
    // User and password are taken exactly as typed, while server and folder names lose spaces at
    // their ends.
    o.account.user = txtIntakeUser_->text();
    o.account.password = txtIntakePassword_->text();
    o.account.folder = txtIntakeFolder_->text().trimmed();
    // Tested after trimming, so a folder of blanks also becomes INBOX. An empty folder to move to
    // stays empty, the case its placeholder describes.
    if (o.account.folder.isEmpty())
        o.account.folder = QStringLiteral("INBOX");
    o.account.moveTo = txtIntakeMoveTo_->text().trimmed();
    o.account.tlsRequired = chkIntakeTls_->isChecked();
    o.pollMinutes = txtIntakePoll_->value();
    o.defaults.openedBy = cboIntakeOpenedBy_->currentText();
    o.defaults.nature = cboIntakeNature_->currentText();
    o.defaults.subNature = cboIntakeSubNature_->currentText();
    o.defaults.primary = cboIntakePrimary_->currentText();
    o.defaults.secondary = cboIntakeSecondary_->currentText();
    return o;
}

void MailIntakePage::enableControls() {
    const bool on = chkMailIntake_->isChecked();
    // The search goes through all levels, so it meets the panels too. They are skipped because
    // disabling a panel would disable the check box inside it, and the page could not be switched
    // on again. QLabel derives from QFrame, so the captions are skipped as well and keep their
    // normal look.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != chkMailIntake_ && !qobject_cast<QFrame*>(w))
            w->setEnabled(on);
}

}  // namespace hv
