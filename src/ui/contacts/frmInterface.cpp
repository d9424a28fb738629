/*
 * Shows the current contact from the shared ContactState and leads on to finding, adding, editing
 * or viewing one. The window hides while it sends the user to another screen, and refreshes its
 * name and buttons each time it is shown. Closing runs the work of unload() once: it passes the
 * contact to the call screen through handBack unless Cancel was clicked, then clears the shared
 * state. The callbacks should be set before the buttons are used, as an unset one is skipped.
 */
#include "frmInterface.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ContactGuard.h"
#include "app/AppContext.h"
#include "app/ContactState.h"
#include "widgets/ChildFrame.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {
constexpr const char* kForm = "frmInterface";
}

frmInterface::frmInterface(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QLatin1String(kForm));
    setWindowTitle(QStringLiteral("Contact Interface"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtContactName_ = new QLineEdit;
    txtContactName_->setObjectName(QStringLiteral("txtContactName"));
    txtContactName_->setEnabled(false);
    txtContactName_->setAccessibleName(QStringLiteral("Contact name"));
    txtContactName_->setMinimumWidth(260);
    // The position is the button's meaning in contactClicked(): 0 finds, 1 to 3 choose an edit
    // mode and 4 cancels. Reordering the captions means changing that switch.
    const char* captions[] = {"...", "&Add", "&Edit", "&View", "&Cancel"};
    for (int i = 0; i < 5; ++i) {
        cmdContact_[i] = new QPushButton(QString::fromLatin1(captions[i]));
        cmdContact_[i]->setObjectName(QStringLiteral("cmdContact(%1)").arg(i));
        // i is captured by value, since the loop variable is gone by the time a click arrives.
        connect(cmdContact_[i], &QPushButton::clicked, this, [this, i] { contactClicked(i); });
    }
    cmdContact_[0]->setToolTip(QStringLiteral("Find Contact"));
    cmdContact_[0]->setAccessibleName(QStringLiteral("Find Contact"));
    cmdContact_[0]->setFixedWidth(
        cmdContact_[0]->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    btnOK_ = new QPushButton(QStringLiteral("OK"));
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    connect(btnOK_, &QPushButton::clicked, this,
            [this] { contactGuarded(ctx_, kForm, "btnOK_Click", [&] { closeInterface(); }); });

    auto* name = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Contact:"));
    caption->setBuddy(cmdContact_[0]);
    name->addWidget(caption);
    name->addWidget(txtContactName_, 1);
    name->addWidget(cmdContact_[0]);
    auto* buttons = new QHBoxLayout;
    for (int i = 1; i < 4; ++i)
        buttons->addWidget(cmdContact_[i]);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(cmdContact_[4]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(buttons);
    // Tab goes from View to OK to Cancel, as on the screen. The layouts must be in place first,
    // because the buttons have no common window until then.
    setTabOrder(cmdContact_[3], btnOK_);
    setTabOrder(btnOK_, cmdContact_[4]);
}

// Clears an earlier Cancel, which would otherwise keep unload() from handing the contact back. An
// empty name leaves the text box as it was, while the buttons are set from the id in either case.
void frmInterface::ActivateButtons() {
    ContactState& s = ctx_.contact;
    s.cancelled = false;
    const QString name = s.shownName();
    if (!name.isEmpty())
        txtContactName_->setText(name);
    const InterfaceButtons b = activateButtons(s.shownId());
    cmdContact_[1]->setEnabled(b.add);
    cmdContact_[2]->setEnabled(b.edit);
    cmdContact_[3]->setEnabled(b.view);
}

void frmInterface::contactClicked(int index) {
    contactGuarded(ctx_, kForm, "cmdContact_Click", [&] {
        ContactState& s = ctx_.contact;
        switch (index) {
            case 0:
                hideInterface();
                if (showFindContact)
                    showFindContact();
                break;
            case 1:
            case 2:
            case 3:
                // Button index and mode number must match: Edit is button 2 and gives mode 2. The
                // mode is set first so that it is already in the shared state when showEditor()
                // runs.
                s.editMode = static_cast<ContactEditMode>(index);
                hideInterface();
                if (showEditor)
                    showEditor();
                break;
            default:
                // Has to precede closeInterface(), whose unload() reads the flag.
                s.cancelled = true;
                closeInterface();
                break;
        }
    });
}

void frmInterface::hideInterface() {
    windowFrame(this)->hide();
}

void frmInterface::closeInterface() {
    // Hands the contact back now instead of at deletion, which WA_DeleteOnClose puts off until
    // after the close.
    unload();
    windowFrame(this)->close();
}

frmInterface::~frmInterface() {
    // Closed by its close box, or with the main window.
    unload();
}

void frmInterface::unload() {
    if (unloaded_)
        return;
    // Set before the work starts, so a call that comes back here through handBack, or later from
    // the destructor, does nothing.
    unloaded_ = closed_ = true;
    contactGuarded(ctx_, kForm, "Form_Unload", [&] {
        ContactState& s = ctx_.contact;
        // Name first: the call screen drops its contact number when the caller text changes.
        if (!s.cancelled && handBack &&
            (s.caller == QLatin1String("ADDREC") || s.caller == QLatin1String("MODREC")))
            handBack(s.shownName(), s.shownId());
        // Runs after a Cancel too, but not before handBack, which takes its name and id from this
        // state.
        s.clearContact();
    });
}

void frmInterface::showEvent(QShowEvent* event) {
    // The saved position is restored on the first show only; a window that comes back from hiding
    // stays where the user left it.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), windowFrame(this));
    }
    QWidget::showEvent(event);
    // Each time it comes back, from Find Contact or the editor as well.
    contactGuarded(ctx_, kForm, "Form_Activate", [&] { ActivateButtons(); });
}

void frmInterface::closeEvent(QCloseEvent* event) {
    // The contact goes back when the window really goes (unload), not when the
    // main window merely asks: another window may still refuse.
    contactGuarded(ctx_, kForm, "Form_QueryUnload",
                   [&] { COTWSaveWindowPos(ctx_, objectName(), windowFrame(this)); });
    event->accept();
}

}  // namespace hv
