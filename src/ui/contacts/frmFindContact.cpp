#include "frmFindContact.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContactGuard.h"
#include "app/AppContext.h"
#include "app/ContactState.h"
#include "contacts/ContactDatabase.h"
#include "widgets/ChildFrame.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {
constexpr const char* kForm = "frmFindContact";
}

frmFindContact::frmFindContact(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QLatin1String(kForm));
    setWindowTitle(QStringLiteral("Find Contact"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtContactName_ = new QLineEdit;
    txtContactName_->setObjectName(QStringLiteral("txtContactName"));
    // The filter sees Backspace before the box acts on it; textChanged would come too late, with
    // the selected completion already gone.
    txtContactName_->installEventFilter(this);
    lstContacts_ = new QListWidget;
    lstContacts_->setObjectName(QStringLiteral("lstContacts"));
    lstContacts_->setAccessibleName(QStringLiteral("Contacts"));
    lstContacts_->setMinimumSize(340, 260);
    command1_[0] = new QPushButton(QStringLiteral("OK"));
    command1_[1] = new QPushButton(QStringLiteral("Cancel"));
    for (int i = 0; i < 2; ++i) {
        command1_[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Index 0 is OK and calls leave(true); index 1 is Cancel and calls leave(false).
        connect(command1_[i], &QPushButton::clicked, this, [this, i] {
            contactGuarded(ctx_, kForm, "Command1_Click", [&] { leave(i == 0); });
        });
    }
    command1_[0]->setDefault(true);

    auto* caption = new QLabel(QStringLiteral("&Name:"));
    caption->setBuddy(txtContactName_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_[0]);
    buttons->addWidget(command1_[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(txtContactName_);
    layout->addWidget(lstContacts_, 1);
    layout->addLayout(buttons);

    // textChanged also fires for setText(), so text set by entryChosen() or the Backspace filter
    // is completed like typed text.
    connect(txtContactName_, &QLineEdit::textChanged, this, [this] {
        if (!completing_)
            contactGuarded(ctx_, kForm, "txtContactName_Change", [&] { nameChanged(); });
    });
    // A click or an arrow key chooses; the focus alone does not.
    connect(lstContacts_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!completing_ && !lstContacts_->selectedItems().isEmpty())
            contactGuarded(ctx_, kForm, "lstContacts_Click",
                           [&] { entryChosen(lstContacts_->currentRow()); });
    });
    // A click on the row that is already selected changes no selection, so it is caught here. A
    // click on another row can run entryChosen() twice, with the same row.
    connect(lstContacts_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        contactGuarded(ctx_, kForm, "lstContacts_Click",
                       [&] { entryChosen(lstContacts_->row(item)); });
    });

    contactGuarded(ctx_, kForm, "Form_Load", [&] { load(); });
}

void frmFindContact::load() {
    if (!openContactDatabase(ctx_)) {
        ctx_.ws.messageBox(QStringLiteral("Unable to open the Contacts database."), BoxKind::Plain);
        return;
    }
    entries_ = readContactEntries(ctx_.db.contacts);
    for (const ContactEntry& e : entries_) {
        auto* item = new QListWidgetItem(e.text, lstContacts_);
        // The id travels with the item, so entryChosen() can read it without going back to
        // entries_.
        item->setData(Qt::UserRole, e.id);
    }
}

// Matches the box text against entries_ and writes both the id and the name to the contact state,
// whether or not an entry matches.
void frmFindContact::nameChanged() {
    ContactState& s = ctx_.contact;
    const Completion c =
        completeContact(entries_, txtContactName_->text(), txtContactName_->cursorPosition());
    // Raised before the list and box are touched: both signal at once, and without the flag
    // setText() would start this method again inside itself.
    completing_ = true;
    if (c.index < 0) {
        lstContacts_->setCurrentRow(-1);
        lstContacts_->clearSelection();
    } else {
        lstContacts_->setCurrentRow(c.index);
        lstContacts_->scrollToItem(lstContacts_->item(c.index));
        // setText() puts the caret at the end, so the selection runs backwards from there. With 10
        // characters and selectionStart 3 the call is setSelection(10, -7), which leaves the caret
        // at 3, right behind the typed part.
        txtContactName_->setText(c.boxText);
        // The typed part stays; the completed rest is selected for the next key.
        txtContactName_->setSelection(int(c.boxText.size()),
                                      c.selectionStart - int(c.boxText.size()));
        command1_[0]->setEnabled(!lstContacts_->item(c.index)->text().isEmpty());
    }
    completing_ = false;
    s.foundContactId = c.foundId;
    s.foundContactName = txtContactName_->text();
}

// Puts the chosen entry's text in the box and takes the id from whatever row is selected
// afterwards. A negative row or an entry without text disables OK and leaves the box as it is.
void frmFindContact::entryChosen(int row) {
    ContactState& s = ctx_.contact;
    QListWidgetItem* item = row < 0 ? nullptr : lstContacts_->item(row);
    const QString text = item ? item->text() : QString();
    if (text.isEmpty()) {
        command1_[0]->setEnabled(false);
    } else {
        command1_[0]->setEnabled(true);
        txtContactName_->setText(text);  // completes again, without the company part
        s.foundContactName = txtContactName_->text();
    }
    // The entry selected after the box text was set: with equal names, the first.
    QListWidgetItem* chosen = lstContacts_->currentItem();
    // This overwrites the id that the nested nameChanged() stored. With no selected row it becomes
    // 0.
    s.foundContactId = chosen && chosen->isSelected() ? chosen->data(Qt::UserRole).toLongLong() : 0;
}

// OK with an empty found name counts as not found, the same as Cancel.
void frmFindContact::leave(bool ok) {
    ContactState& s = ctx_.contact;
    if (ok && !s.foundContactName.isEmpty()) {
        s.foundContactName = withoutCompany(s.foundContactName);
        s.contactFound = true;
    } else {
        s.contactFound = false;
    }
    // Set before the frame closes, so closeEvent() does not reset contactFound or call
    // showInterface a second time.
    left_ = true;
    windowFrame(this)->hide();
    if (showInterface)
        showInterface();
    closeHandle();
    windowFrame(this)->close();
}

frmFindContact::~frmFindContact() {
    closeHandle();
}

// Reached from leave() and again from the destructor; the flag lets the second call do nothing.
void frmFindContact::closeHandle() {
    if (handleClosed_)
        return;
    handleClosed_ = true;
    ctx_.db.contacts.close();
}

void frmFindContact::showEvent(QShowEvent* event) {
    // The saved position is applied at the first show only, so hiding and showing again keeps the
    // place the user gave the window.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), windowFrame(this));
    }
    QWidget::showEvent(event);
}

void frmFindContact::closeEvent(QCloseEvent* event) {
    contactGuarded(ctx_, kForm, "Form_Unload", [&] {
        // The close box leaves as Cancel does.
        if (!left_) {
            left_ = true;
            ctx_.contact.contactFound = false;
            if (showInterface)
                showInterface();
        }
        COTWSaveWindowPos(ctx_, objectName(), windowFrame(this));
    });
    // Accepted even when the handler above failed, so an error while saving the position cannot
    // keep the window open.
    event->accept();
}

bool frmFindContact::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtContactName_) {
        // With "Smith" in the box and "ith" selected, caret is 2, the end of the typed part.
        // Returning true keeps the box from handling the key as well. Without a selection
        // Backspace works as usual.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace &&
            txtContactName_->hasSelectedText()) {
            // The completion and the last typed character go together.
            const int caret =
                qMin(txtContactName_->selectionStart(), int(txtContactName_->cursorPosition()));
            txtContactName_->setText(backspaceText(txtContactName_->text(), caret));
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            ctx_.contact.foundContactName = txtContactName_->text();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace hv
