#include "Admin.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "EnterKey.h"
#include "app/AppContext.h"
#include "users/AdminAccount.h"
#include "widgets/FormHelpers.h"

namespace hv {

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* textBox(const char* name, QWidget* parent) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

QLineEdit* passwordBox(const char* name, QWidget* parent) {
    QLineEdit* t = textBox(name, parent);
    t->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk.
    t->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return t;
}

QFrame* panel(const char* name, QWidget* parent) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    // Children take over the window's black palette, so a panel needs its own light one and must
    // fill its background to cover the black.
    p->setAutoFillBackground(true);
    p->setPalette(QPalette(QColor(Qt::lightGray)));
    return p;
}

}  // namespace

Admin::Admin(AppContext& ctx, Navigator nav, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      nav_(std::move(nav)) {
    setObjectName(QStringLiteral("Admin"));
    setWindowTitle(QStringLiteral("Administration Module"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    auto* toolbar = panel("pnltoolbar", this);
    auto* btnUsers = button(QStringLiteral("USERS"), "btnUsers", toolbar);
    auto* btnPassword = button(QStringLiteral("PASSWORD"), "btnPassword", toolbar);
    auto* btnExit = button(QStringLiteral("EXIT"), "btnExit", toolbar);
    auto* toolbarLayout = new QVBoxLayout(toolbar);
    toolbarLayout->addWidget(btnUsers);
    toolbarLayout->addWidget(btnPassword);
    toolbarLayout->addStretch();
    toolbarLayout->addWidget(btnExit);

    usersPanel_ = panel("UsersPanel", this);
    // One empty row stands in until accounts are read. The seven columns must agree with the
    // shares in fitColumns, which sets columns 0 to 6 by number.
    userGrid_ = new QTableWidget(1, 7, usersPanel_);
    userGrid_->setObjectName(QStringLiteral("UserGrid"));
    userGrid_->setAccessibleName(QStringLiteral("User accounts"));
    userGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    userGrid_->setSelectionMode(QAbstractItemView::NoSelection);
    userGrid_->verticalHeader()->hide();
    // The columns share the grid's width, so no sideways scroll bar is needed.
    userGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    userGrid_->horizontalHeader()->setStretchLastSection(false);
    userGrid_->installEventFilter(this);
    auto* cmdDel = button(QStringLiteral("&Delete User"), "cmdDel", usersPanel_);
    auto* btnRecover = button(QStringLiteral("&Recover Password"), "btnRecover", usersPanel_);

    auto* frame = new QGroupBox(QStringLiteral("Add User"), usersPanel_);
    frame->setObjectName(QStringLiteral("Frame1"));
    txtName_ = textBox("txtName", frame);
    txtPassword_ = passwordBox("txtPassword", frame);
    txtFullName_ = textBox("txtFullName", frame);
    txtEmailAddress_ = textBox("txtEmailAddress", frame);
    txtSmtpAddress_ = textBox("txtSmtpAddress", frame);
    txtSmtpPort_ = textBox("txtSmtpPort", frame);
    auto* btnAddUser = button(QStringLiteral("Add User"), "btnAddUser", frame);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("User Name:"), txtName_);
    form->addRow(QStringLiteral("Password:"), txtPassword_);
    form->addRow(QStringLiteral("Full Name:"), txtFullName_);
    form->addRow(QStringLiteral("E-mail Address:"), txtEmailAddress_);
    form->addRow(QStringLiteral("SMTP Server:"), txtSmtpAddress_);
    form->addRow(QStringLiteral("SMTP Port #:"), txtSmtpPort_);
    form->addRow(btnAddUser);

    auto* actions = new QHBoxLayout;
    actions->addWidget(cmdDel);
    actions->addWidget(btnRecover);
    actions->addStretch();
    auto* panelLayout = new QVBoxLayout(usersPanel_);
    panelLayout->addWidget(userGrid_, 1);
    panelLayout->addLayout(actions);
    panelLayout->addWidget(frame);

    // The administration password, kept in the call database for every
    // workstation of it.
    passwordPanel_ = panel("AdminPasswordPanel", this);
    auto* passwordFrame = new QGroupBox(QStringLiteral("Administration Password"), passwordPanel_);
    passwordFrame->setObjectName(QStringLiteral("FrameAdminPassword"));
    txtOldAdminPassword_ = passwordBox("txtOldAdminPassword", passwordFrame);
    txtNewAdminPassword_ = passwordBox("txtNewAdminPassword", passwordFrame);
    txtConfirmAdminPassword_ = passwordBox("txtConfirmAdminPassword", passwordFrame);
    auto* btnChange =
        button(QStringLiteral("&Change Password"), "btnChangeAdminPassword", passwordFrame);
    auto* passwordForm = new QFormLayout(passwordFrame);
    passwordForm->addRow(QStringLiteral("Old Password:"), txtOldAdminPassword_);
    passwordForm->addRow(QStringLiteral("New Password:"), txtNewAdminPassword_);
    passwordForm->addRow(QStringLiteral("Confirm New Password:"), txtConfirmAdminPassword_);
    passwordForm->addRow(btnChange);
    auto* passwordLayout = new QVBoxLayout(passwordPanel_);
    passwordLayout->addWidget(passwordFrame);
    passwordLayout->addStretch();

    // A narrow strip down the left edge. The rest is black until USERS or
    // PASSWORD shows its panel: framed, with the screen's caption and what
    // to press, so it never looks like a window that failed to draw (on a
    // dark desktop, or with no title bar, it would be all black).
    toolbar->setFixedWidth(110);
    // The hint and both panels share this one layout; a hidden widget takes no room in it, so the
    // visible one fills the area.
    auto* rest = new QWidget(this);
    hint_ = new QLabel(QStringLiteral("<p style=\"font-size:16pt\">Administration Module</p>"
                                      "<p>USERS: add, delete and recover user accounts.<br>"
                                      "PASSWORD: change the administration password.</p>"),
                       rest);
    hint_->setObjectName(QStringLiteral("lblAdminHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setFrameShape(QFrame::Box);
    QPalette light = hint_->palette();
    light.setColor(QPalette::WindowText, Qt::lightGray);
    light.setColor(QPalette::Light, Qt::darkGray);
    light.setColor(QPalette::Dark, Qt::darkGray);
    hint_->setPalette(light);
    auto* restLayout = new QVBoxLayout(rest);
    restLayout->setContentsMargins(0, 0, 0, 0);
    restLayout->addWidget(hint_);
    restLayout->addWidget(usersPanel_);
    restLayout->addWidget(passwordPanel_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(rest, 1);
    usersPanel_->hide();
    passwordPanel_->hide();

    // Enter is swallowed in these boxes. The confirm box gets a second filter further down, and
    // since Qt asks the filter installed last first, that one clicks the button and this one no
    // longer sees the key.
    for (QLineEdit* t : {txtName_, txtPassword_, txtFullName_, txtOldAdminPassword_,
                         txtNewAdminPassword_, txtConfirmAdminPassword_})
        consumeEnter(t);
    installSelectAllOnFocus(this);
    showAccount(NewAccount{});

    connect(btnUsers, &QPushButton::clicked, this, &Admin::btnUsers_Click);
    connect(btnPassword, &QPushButton::clicked, this, &Admin::btnPassword_Click);
    connect(btnChange, &QPushButton::clicked, this, &Admin::btnChangeAdminPassword_Click);
    // The panel has no default button (the window has none); Enter in the
    // last box finishes the entry.
    consumeEnter(txtConfirmAdminPassword_, [btnChange] { btnChange->click(); });
    connect(btnAddUser, &QPushButton::clicked, this, &Admin::btnAddUser_Click);
    connect(cmdDel, &QPushButton::clicked, this, &Admin::cmdDel_Click);
    connect(btnRecover, &QPushButton::clicked, this, &Admin::btnRecover_Click);
    connect(btnExit, &QPushButton::clicked, this, &Admin::btnExit_Click);

    setFixedSize(900, 560);
    Form_Load();
}

void Admin::Form_Load() {
    guarded(ctx_.errors, "Admin.Form_Load", [&] {
        CenterForm(this);
        userGrid_->setHorizontalHeaderLabels(admin::gridHeadings());
        // The return leaves just the lambda. Without a ready table the grid keeps its headings and
        // single empty row, and the screen still opens.
        if (!admin::usersTableReady(ctx_))
            return;
        RefreshList();
    });
}

// Rebuilds the grid from the stored accounts. It first shrinks to one row of blank items, then
// grows by a row per account: three accounts give rows 0 to 2, with the blanks of row 0 replaced,
// and no accounts leave the one blank row. Call it after anything that changes an account, as the
// grid does not follow the database by itself.
void Admin::RefreshList() {
    guarded(ctx_.errors, "Admin.RefreshList", [&] {
        userGrid_->setRowCount(1);
        for (int c = 0; c < userGrid_->columnCount(); ++c)
            userGrid_->setItem(0, c, new QTableWidgetItem);
        const QList<QStringList> rows = admin::accountRows(ctx_);
        for (int i = 0; i < rows.size(); ++i) {
            userGrid_->setRowCount(i + 1);
            for (int c = 0; c < rows[i].size(); ++c)
                userGrid_->setItem(i, c, new QTableWidgetItem(rows[i][c]));
        }
    });
}

// The zero timer lets pending events run first, so the viewport has its new width when the columns
// are fitted. With this as its context, the call is dropped if the screen is gone by then. The
// event is not consumed, so the grid still handles it.
bool Admin::eventFilter(QObject* watched, QEvent* event) {
    // Once the grid has its final size, scroll bar or not.
    if (watched == userGrid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { fitColumns(); });
    return QWidget::eventFilter(watched, event);
}

void Admin::fitColumns() {
    // ID and Port narrow, the e-mail and server columns widest.
    static constexpr int shares[] = {4, 11, 8, 15, 19, 19, 5};
    int total = 0;
    for (int share : shares)
        total += share;
    // The shares add up to 81. For a viewport of 800 pixels the first six columns get 39, 108, 79,
    // 148, 187 and 187, together 748, since integer division rounds down. The seventh then gets 52
    // instead of 49, which takes up the lost pixels.
    const int width = userGrid_->viewport()->width();
    int used = 0;
    for (int c = 0; c < 6; ++c) {
        const int w = width * shares[c] / total;
        userGrid_->setColumnWidth(c, w);
        used += w;
    }
    // The last column takes what is left.
    userGrid_->setColumnWidth(6, width - used);
}

// USERS works as a toggle: a second press hides the panel and brings the hint back. The password
// panel is hidden first, so the two never show side by side.
void Admin::btnUsers_Click() {
    passwordPanel_->hide();
    usersPanel_->setVisible(!usersPanel_->isVisible());
    hint_->setVisible(usersPanel_->isHidden());
}

void Admin::btnPassword_Click() {
    usersPanel_->hide();
    passwordPanel_->setVisible(!passwordPanel_->isVisible());
    hint_->setVisible(passwordPanel_->isHidden());
    // Only on opening; a press that closes the panel must not put the focus into a hidden box.
    if (passwordPanel_->isVisible())
        txtOldAdminPassword_->setFocus();
}

// changeAdminPassword judges the entries, and its result decides what the screen does. On success
// the boxes are emptied before the panel hides, because a hidden panel keeps its text and would
// show it at the next PASSWORD. On a refusal the entries stay, with the focus on the box to
// correct; differing and empty new passwords both lead to the first new-password box.
void Admin::btnChangeAdminPassword_Click() {
    guarded(ctx_.errors, "Admin.btnChangeAdminPassword_Click", [&] {
        const AdminPasswordChange r =
            changeAdminPassword(ctx_, txtOldAdminPassword_->text(), txtNewAdminPassword_->text(),
                                txtConfirmAdminPassword_->text());
        switch (r) {
            case AdminPasswordChange::Changed:
                for (QLineEdit* t :
                     {txtOldAdminPassword_, txtNewAdminPassword_, txtConfirmAdminPassword_})
                    t->clear();
                passwordPanel_->hide();
                hint_->show();
                break;
            case AdminPasswordChange::OldPasswordWrong:
                focusAndSelect(txtOldAdminPassword_);
                break;
            case AdminPasswordChange::NewPasswordsDiffer:
            case AdminPasswordChange::NewPasswordEmpty:
                focusAndSelect(txtNewAdminPassword_);
                break;
        }
    });
}

// Takes the texts as typed, without trimming or checks; the SMTP port stays a string.
NewAccount Admin::typedAccount() const {
    NewAccount a;
    a.name = txtName_->text();
    a.password = txtPassword_->text();
    a.fullName = txtFullName_->text();
    a.emailAddress = txtEmailAddress_->text();
    a.smtpAddress = txtSmtpAddress_->text();
    a.smtpPort = txtSmtpPort_->text();
    return a;
}

void Admin::showAccount(const NewAccount& a) {
    txtName_->setText(a.name);
    txtPassword_->setText(a.password);
    txtFullName_->setText(a.fullName);
    txtEmailAddress_->setText(a.emailAddress);
    txtSmtpAddress_->setText(a.smtpAddress);
    txtSmtpPort_->setText(a.smtpPort);
}

// Maps the field named by addUser to its box. None, or a value without a case here, gives nullptr,
// which btnAddUser_Click takes as leaving the focus alone. There is no case for the password box.
QLineEdit* Admin::box(AccountField field) const {
    switch (field) {
        case AccountField::Name:
            return txtName_;
        case AccountField::FullName:
            return txtFullName_;
        case AccountField::EmailAddress:
            return txtEmailAddress_;
        case AccountField::SmtpAddress:
            return txtSmtpAddress_;
        case AccountField::SmtpPort:
            return txtSmtpPort_;
        case AccountField::None:
            break;
    }
    return nullptr;
}

void Admin::btnAddUser_Click() {
    guarded(ctx_.errors, "Admin.btnAddUser_Click", [&] {
        // The account is shown again whether it was added or not, so the boxes match the state it
        // has after addUser. This comes before the focus step, because setText drops a selection.
        NewAccount account = typedAccount();
        const AddUserResult r = admin::addUser(ctx_, account);
        showAccount(account);
        if (r.added)
            RefreshList();
        if (QLineEdit* target = box(r.focus))
            focusAndSelect(target);
    });
}

// Nothing is passed from the grid, which allows no selection; which account goes is settled inside
// deleteUser. The grid is read again only when that returns true.
void Admin::cmdDel_Click() {
    guarded(ctx_.errors, "Admin.cmdDel_Click", [&] {
        if (admin::deleteUser(ctx_))
            RefreshList();
    });
}

void Admin::btnRecover_Click() {
    guarded(ctx_.errors, "Admin.btnRecover_Click", [&] {
        if (admin::recoverPassword(ctx_))
            RefreshList();
    });
}

void Admin::btnExit_Click() {
    close();
}

// An empty showLogin is allowed: the screen then just closes. EXIT also comes through here, as its
// handler only calls close().
void Admin::closeEvent(QCloseEvent* event) {
    // However the screen is closed, the login follows, unless the program ends.
    if (!ctx_.ended && nav_.showLogin)
        nav_.showLogin();
    QWidget::closeEvent(event);
}

}  // namespace hv
