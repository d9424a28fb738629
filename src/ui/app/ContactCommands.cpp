/*
 * Connects two hooks of the main window to the contact screens: one starts the contact interface,
 * the other opens the editor directly in View mode. Each hook first gives way to a contact screen
 * already visible, then fills the shared ContactState and only then opens its screen. The hooks
 * share one ContactScreens object, which tracks the open screens and supplies the callbacks by
 * which they open, show or close one another.
 */
#include "ContactCommands.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "MainForm.h"
#include "app/ContactState.h"
#include "contacts/ContactGuard.h"
#include "contacts/frmFindContact.h"
#include "contacts/frmHelvaraContacts.h"
#include "contacts/frmInterface.h"
#include "widgets/ChildFrame.h"
#include "widgets/ScreenHooks.h"

namespace hv {

namespace {

// One contact action at a time: the interface, Find Contact and the editor.
struct ContactScreens {
    explicit ContactScreens(MainForm& f) : form(f) {}

    MainForm& form;
    // The main form's screens can be destroyed at any time; these pointers then turn null by
    // themselves, so every use tests them first.
    QPointer<frmInterface> interface;
    QPointer<frmFindContact> find;
    QPointer<frmHelvaraContacts> editor;

    // A contact screen of the action under way comes forward instead.
    bool busy() {
        // Find Contact and the editor are tried before the interface, so the screen opened from it
        // wins if both are visible. A hidden interface does not count as busy.
        for (QWidget* w : {static_cast<QWidget*>(find.data()), static_cast<QWidget*>(editor.data()),
                           static_cast<QWidget*>(interface.data())})
            if (w && windowFrame(w)->isVisible()) {
                form.bringForward(w);
                return true;
            }
        return false;
    }

    void showInterface() {
        if (!interface || interface->closed())
            return;
        // The frame around the screen is what gets hidden, so it must be shown before the screen
        // can come forward.
        windowFrame(interface)->show();
        form.bringForward(interface);
    }

    void closeInterface() {
        if (interface && !interface->closed())
            interface->closeInterface();
    }

    void openFindContact() {
        auto* screen = new frmFindContact(form.context());
        find = screen;
        screen->showInterface = [this] { showInterface(); };
        form.addFixedChild(screen);
    }

    void openEditor() {
        auto* screen = new frmHelvaraContacts(form.context());
        editor = screen;
        screen->showInterface = [this] { showInterface(); };
        screen->closeInterface = [this] { closeInterface(); };
        QMdiSubWindow* frame = form.addFixedChild(screen);
        // Only OK and Cancel close the editor.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Changing the window flags hides a widget in Qt, so the frame has to be shown again.
        frame->show();
    }
};

}  // namespace

// The two hooks keep the shared object alive, while the screens' callbacks hold plain pointers to
// it. The hooks must therefore stay in place as long as a contact screen is open.
void registerContactScreens(MainForm& form) {
    auto screens = std::make_shared<ContactScreens>(form);

    form.hooks().showContactInterface =
        [screens](const QString& opener, qint64 contactId, const QString& caller,
                  std::function<void(const QString&, qint64)> handBack) {
            if (screens->busy())
                return;
            ContactState& s = screens->form.context().contact;
            // Clearing comes first so that nothing of the previous action remains and the values
            // set below stand.
            s.clearContact();
            s.caller = opener;
            s.callerContactId = contactId;
            s.callerContactName = caller;
            s.editorDirect = false;
            // An interface left hidden by an editor that could not read its
            // contact serves the new action.
            if (frmInterface* open = screens->interface; open && !open->closed()) {
                // The reused interface still holds the callback of its earlier opener; replacing
                // it sends the chosen contact to the new one.
                open->handBack = std::move(handBack);
                screens->showInterface();
                return;
            }
            auto* screen = new frmInterface(screens->form.context());
            screens->interface = screen;
            screen->handBack = std::move(handBack);
            screen->showFindContact = [raw = screens.get()] { raw->openFindContact(); };
            screen->showEditor = [raw = screens.get()] { raw->openEditor(); };
            screens->form.addFixedChild(screen);
        };

    form.hooks().showContactView = [screens](const QString& opener, qint64 contactId) {
        if (screens->busy())
            return;
        ContactState& s = screens->form.context().contact;
        s.clearContact();
        // An empty opener leaves the caller as clearContact() left it.
        if (!opener.isEmpty())
            s.caller = opener;
        s.editMode = ContactEditMode::View;
        s.callerContactId = contactId;
        // Marks an editor opened without the interface; the other hook sets this to false. It must
        // be set before openEditor() builds the screen from the same context.
        s.editorDirect = true;
        screens->openEditor();
    };
}

}  // namespace hv
