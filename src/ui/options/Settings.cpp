#include "Settings.h"
#include "app/ChildFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QVBoxLayout>
#include <vector>

#include "app/AppContext.h"
#include "app/FormHelpers.h"
#include "app/SettingsProcedures.h"
#include "app/WindowPos.h"
#include "attachments/AttachmentRules.h"
#include "mail/Escalation.h"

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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Helvara 9.0 Options"));
    buildControls();
    formLoad();
}

Settings::~Settings() = default;

void Settings::buildControls() {
    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    const Tab tabs[] = {Tab::General, Tab::ScreenBehaviour, Tab::SearchAndResult,
                        Tab::Miscellaneous};
    for (Tab tab : tabs) {
        auto* page = new QWidget(SSTab1_);
        auto* grid = new QGridLayout(page);
        int n = 0;
        auto place = [&](QWidget* w) {
            // Two columns of panels, filled row by row.
            grid->addWidget(w, n / 2, n % 2);
            ++n;
        };
        for (const GroupDef& def : options::groups()) {
            if (def.tab != tab)
                continue;
            place(groupPanel(def, page));
            if (def.group == Group::NewMailNotification) {
                place(mailTimePanel(page));
                place(clearTextMailPanel(page));
            }
        }
        if (tab == Tab::Miscellaneous)
            place(attachmentLimitPanel(page));
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        SSTab1_->addTab(page, options::tabCaption(tab));
    }

    btnSave_ = new QPushButton(QStringLiteral("OK"), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnSave_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);
    connect(btnSave_, &QPushButton::clicked, this, &Settings::btnSave_Click);
    connect(btnCancel_, &QPushButton::clicked, this, [this] { frame()->close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave_);
    buttons->addWidget(btnCancel_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTab1_);
    outer->addLayout(buttons);

    installSelectAllOnFocus(this);
    SSTab1_->setCurrentIndex(0);
    setFixedSize(sizeHint());
}

QWidget* Settings::groupPanel(const GroupDef& def, QWidget* page) {
    QFrame* p = panel(page);
    p->setObjectName(QStringLiteral("pnl") + def.control.mid(3));
    auto* column = new QVBoxLayout(p);
    column->addWidget(heading(def.heading, p));
    auto* buttons = new QButtonGroup(this);
    buttons->setObjectName(def.control);
    for (int i = 0; i < def.captions.size(); ++i) {
        auto* b = new QRadioButton(def.captions[i], p);
        b->setObjectName(QStringLiteral("%1_%2").arg(def.control).arg(i));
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

// The largest file a call keeps; read by every call screen's Add.
QWidget* Settings::attachmentLimitPanel(QWidget* page) {
    QFrame* p = panel(page);
    p->setObjectName(QStringLiteral("pnlAttachmentLimit"));
    txtAttachmentLimit_ = new QSpinBox(p);
    txtAttachmentLimit_->setObjectName(QStringLiteral("txtAttachmentLimit"));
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
    guarded(ctx_.errors, "Settings.Form_Load", [&] { form_.load(ctx_.settings); });
    // What was loaded before a failure is shown all the same.
    showChoices();
    if (form_.mailTime())
        txtMailTime_->setText(*form_.mailTime());
    chkClearTextMail_->setChecked(mail::clearTextMailAllowed(ctx_.store));
    txtAttachmentLimit_->setValue(attachments::limitMegabytes(ctx_.store));
}

void Settings::showChoices() {
    for (const GroupDef& def : options::groups()) {
        QButtonGroup* buttons = groups_[size_t(def.group)];
        // What was loaded is shown, not chosen again.
        std::vector<QSignalBlocker> quiet;
        for (QAbstractButton* b : buttons->buttons())
            quiet.emplace_back(b);
        const std::optional<int> chosen = form_.selected(def.group);
        if (chosen) {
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
    const QByteArray locator =
        (QStringLiteral("Settings.") + options::groupDef(group).control + QStringLiteral("_Click"))
            .toLatin1();
    guarded(ctx_.errors, locator.constData(), [&] { form_.select(group, index); });
    showChoices();
}

void Settings::btnSave_Click() {
    bool written = false;
    guarded(ctx_.errors, "Settings.btnSave_Click", [&] {
        form_.save(ctx_.settings);
        mail::setClearTextMailAllowed(ctx_.store, chkClearTextMail_->isChecked());
        attachments::setLimitMegabytes(ctx_.store, txtAttachmentLimit_->value());
        written = true;
    });
    if (!written)
        return;
    SaveProgramSettings(ctx_);
    frame()->close();
}

QWidget* Settings::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void Settings::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void Settings::closeEvent(QCloseEvent* event) {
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
        btnCancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace hv
