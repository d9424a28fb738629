#pragma once

#include <QString>

namespace hv {

enum class ContactEditMode { Add = 1, Edit = 2, View = 3 };

// What the call screens, the contact interface, Find Contact and the contact
// editor hand to each other during one contact action.
struct ContactState {
    QString caller;  // "ADDREC", "MODREC", "UPDTREC" or "Delrec"
    qint64 callerContactId = 0;
    QString callerContactName;
    bool contactFound = false;  // Find Contact left with OK and a name
    qint64 foundContactId = 0;  // 0: the typed name matches no contact
    QString foundContactName;
    ContactEditMode editMode = ContactEditMode::Add;
    bool editorDirect = false;  // editor opened straight from a call screen
    bool cancelled = false;     // the interface was left with Cancel

    // The contact the interface shows and hands back.
    qint64 shownId() const { return contactFound ? foundContactId : callerContactId; }
    QString shownName() const { return contactFound ? foundContactName : callerContactName; }
    // After the interface closed, with or without a hand-back.
    void clearContact() {
        callerContactName.clear();
        foundContactName.clear();
        callerContactId = 0;
        foundContactId = 0;
        contactFound = false;
    }
};

// The interface's buttons for the shown contact's number.
struct InterfaceButtons {
    bool add = false;
    bool edit = false;
    bool view = false;
};
inline InterfaceButtons activateButtons(qint64 contactId) {
    const bool linked = contactId > 0;
    return {!linked, linked, linked};
}

// The caller button's number: the call screen's lblContactID, where -1 (and
// 0) mean no contact.
inline qint64 callerNumberFromLabel(qint64 labelNumber) {
    return labelNumber == -1 ? 0 : labelNumber;
}

}  // namespace hv
