#include "frmHelvaraContacts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "ContactGuard.h"
#include "app/AppContext.h"
#include "app/ContactState.h"
#include "contacts/ContactDatabase.h"
#include "contacts/ContactSchema.h"
#include "widgets/ChildFrame.h"
#include "widgets/FormHelpers.h"
#include "widgets/TypeAhead.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

constexpr const char* kForm = "frmHelvaraContacts";
const QString kBlank = QStringLiteral(" ");

// The digits a masked date field holds, without the slashes.
QString digitsOf(const QLineEdit* field) {
    // "12/05/1990" gives "12051990", and an untouched field gives an empty string, because the
    // slashes of the mask are part of text().
    QString digits;
    for (const QChar c : field->text())
        if (c.isDigit())
            digits += c;
    return digits;
}

}  // namespace

// The hook runs before the base class opens the popup, so the popup already shows the refilled
// items.
void LookupCombo::showPopup() {
    if (aboutToDrop)
        aboutToDrop();
    QComboBox::showPopup();
}

frmHelvaraContacts::frmHelvaraContacts(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), typeAhead_(new TypeAhead(this)) {
    setObjectName(QLatin1String(kForm));
    setWindowTitle(QStringLiteral("Rolvex"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    wireControls();
    contactGuarded(
        ctx_, kForm, "Form_Load", [&] { load(); }, kBlank);
}

void frmHelvaraContacts::wireControls() {
    // The lambda captures c by value, so each list refills itself and not the last one of the
    // loop.
    for (LookupCombo* c : lists_) {
        c->aboutToDrop = [this, c] {
            contactGuarded(
                ctx_, kForm, "cbo_DropDown", [&] { mBuildComboBoxes(c); }, kBlank);
        };
        // In an editable combo box the keys typed go to its inner line edit, so both objects are
        // watched.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    for (QLineEdit* d : {txtBirth_, txtAnn_, mskLastContact_}) {
        d->installEventFilter(this);
        // A character that does not fit the mask.
        connect(d, &QLineEdit::inputRejected, this, [this, d] { dateFieldTest(d); });
    }
    QLineEdit* postal = box("txtPostal");
    // textEdited reports the user's typing but not setText(), so the upper-case text does not come
    // back here and a loaded postal code keeps its case.
    connect(postal, &QLineEdit::textEdited, this, [this, postal](const QString& text) {
        contactGuarded(ctx_, kForm, "txtPostal_KeyPress", [&] {
            const QString upper = text.toUpper();
            if (upper == text)
                return;
            // setText() moves the caret to the end; putting it back allows typing in the middle of
            // the code.
            const int caret = postal->cursorPosition();
            postal->setText(upper);
            postal->setCursorPosition(caret);
        });
    });
    connect(txtNote_, &QLineEdit::textChanged, this, [this] {
        if (!noteCutting_)
            contactGuarded(
                ctx_, kForm, "txtNote_Change", [&] { noteEdited(); }, kBlank);
    });
    connect(cmdAddNote_, &QPushButton::clicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "cmdAddNote_Click", [&] { addNote(); }, kBlank);
    });
    connect(cmdDeleteNote_, &QPushButton::clicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "cmdDeleteNote_Click", [&] { deleteNotes(); }, kBlank);
    });
    connect(lstNotes_, &QListWidget::itemClicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "lstNotes_Click", [&] { noteClicked(); }, kBlank);
    });
    connect(lstNotes_, &QListWidget::itemDoubleClicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "lstNotes_DblClick", [&] { deleteNotes(); }, kBlank);
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "cmdOK_Click", [&] { okClicked(); }, kBlank);
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        contactGuarded(
            ctx_, kForm, "cmdCancel_Click", [&] { cancelClicked(); }, kBlank);
    });
}

// Fills the form according to the edit mode. Add mode, or a number of 0 or less, starts a contact
// from the caller's name; otherwise the stored contact is read, and if there is none the editor
// closes.
void frmHelvaraContacts::load() {
    cmdAddNote_->setEnabled(false);
    cmdDeleteNote_->setEnabled(false);
    if (!openContactDatabase(ctx_))
        return;  // reported; the fields stay empty
    const ContactState& s = ctx_.contact;
    number_ = s.shownId();
    // The masks are set again before showContact() writes the digits, so the digits fall into
    // empty fields.
    mResetMaskedFields();
    if (s.editMode == ContactEditMode::Add || number_ <= 0) {
        // "Last, First" from the call screen fills the two name boxes.
        const auto [last, first] = splitCallerName(s.shownName());
        box("txtLname")->setText(last);
        box("txtFname")->setText(first);
        LoadComboBoxes();
        return;
    }
    const std::optional<ContactRecord> r = retrieveContactData(ctx_, number_);
    if (!r) {
        // Closed once it stands in its frame; the interface stays hidden.
        QTimer::singleShot(0, this, [this] { leave(); });
        return;
    }
    showContact(*r);
    // View mode skips the refill: showContact() has already put the stored texts into the edit
    // part of the lists.
    if (s.editMode == ContactEditMode::Edit)
        LoadComboBoxes();
    else
        DisableControls();
}

// Copies a stored contact into the controls. texts_ was filled from contactTextFields() in order,
// so index i names the same field in both; changing one order alone would mix up the fields.
void frmHelvaraContacts::showContact(const ContactRecord& r) {
    typeAhead_->mKeyCode(8);  // no completion while the fields are filled
    for (int i = 0; i < texts_.size(); ++i)
        texts_[i]->setText(r.*(contactTextFields()[i].field));
    for (const LookupList& l : lookupLists())
        lists_[QString::fromLatin1(l.table)]->setEditText(r.*(l.text));
    // A negative index means that no button fits the stored salutation, and then none is checked
    // here.
    const int button = salutationButton(r.salutation);
    if (button >= 0)
        optSalutation_[button]->setChecked(true);
    for (const NoteEntry& n : r.notes) {
        auto* item = new QListWidgetItem(n.text, lstNotes_);
        // The row id is kept with the text, so notes() can return it and a stored note can be told
        // from a new one.
        item->setData(Qt::UserRole, n.noteId);
    }
    // The mask supplies the slashes: the digits "12051990" appear as 12/05/1990.
    txtBirth_->setText(r.birthDigits);
    txtAnn_->setText(r.anniversaryDigits);
    mskLastContact_->setText(r.lastContactDigits);
}

// Reads the controls into a new record. The salutation keeps its default when no button is
// checked, and the dates are returned as bare digits, the form showContact() takes.
ContactRecord frmHelvaraContacts::record() const {
    ContactRecord r;
    for (int i = 0; i < texts_.size(); ++i)
        r.*(contactTextFields()[i].field) = texts_[i]->text();
    for (const LookupList& l : lookupLists())
        r.*(l.text) = lists_[QString::fromLatin1(l.table)]->currentText();
    for (int i = 0; i < 3; ++i)
        if (optSalutation_[i]->isChecked())
            r.salutation = salutationFor(i);
    r.birthDigits = digitsOf(txtBirth_);
    r.anniversaryDigits = digitsOf(txtAnn_);
    r.lastContactDigits = digitsOf(mskLastContact_);
    r.notes = notes();
    return r;
}

QList<NoteEntry> frmHelvaraContacts::notes() const {
    QList<NoteEntry> list;
    for (int i = 0; i < lstNotes_->count(); ++i)
        list.append(
            {lstNotes_->item(i)->text(), lstNotes_->item(i)->data(Qt::UserRole).toLongLong()});
    return list;
}

// Fills six of the seven lists ahead of use. Status is not among them and gets its items when it
// drops down.
void frmHelvaraContacts::LoadComboBoxes() {
    for (const char* table :
         {contactTable::City, contactTable::Country, contactTable::Company, contactTable::ProvState,
          contactTable::Positions, contactTable::SalesRegion})
        mBuildComboBoxes(lists_[QString::fromLatin1(table)]);
}

// Replaces a list's items with the current rows of its table while keeping the text in its edit
// part. The table is found by looking the list up in lists_, so the list must have been registered
// there by buildControls().
void frmHelvaraContacts::mBuildComboBoxes(LookupCombo* list) {
    const QString table = lists_.key(list);
    // Held in a variable because lookupItems() is given a pointer into it, which must stay valid
    // during the call.
    const QByteArray tableName = table.toLatin1();
    const char* idColumn = nullptr;
    for (const LookupList& l : lookupLists())
        if (table == QLatin1String(l.table))
            idColumn = l.idColumn;
    // Saved first, since clear() also empties the edit part. This matters when the user has typed
    // a name and then opens the list.
    const QString shown = list->currentText();
    typeAhead_->mKeyCode(8);  // the refill completes nothing
    list->clear();
    guarded(ctx_.errors, "Proc.mBuildComboBoxes", [&] {
        QList<LookupItem> items = lookupItems(ctx_.db.contacts, tableName.constData(), idColumn);
        // The company list is sorted, as a sorted list box sorts: letter case aside.
        if (table == QLatin1String(contactTable::Company))
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                // The sort is stable, so names that differ in letter case alone, such as "acme"
                // and "ACME", keep the order in which they were read.
                return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
            });
        for (const LookupItem& item : items)
            list->addItem(item.name, item.id);
    });
    // Adding the first item to an empty combo box makes it current. Without this reset, a list
    // with no text would come back showing its first entry.
    list->setCurrentIndex(-1);
    if (!shown.trimmed().isEmpty())
        list->setEditText(shown);
}

// Makes the form read-only for View mode. OK and Cancel stay usable, and the two note buttons were
// already disabled at the start of load().
void frmHelvaraContacts::DisableControls() {
    Frame1_->setEnabled(false);
    for (QLineEdit* e : texts_)
        e->setEnabled(false);
    for (LookupCombo* c : lists_)
        c->setEnabled(false);
    for (QLineEdit* d : {txtBirth_, txtAnn_, mskLastContact_})
        d->setEnabled(false);
    lstNotes_->setEnabled(false);
    txtNote_->setEnabled(false);
}

void frmHelvaraContacts::mResetMaskedFields() {
    for (QLineEdit* d : {txtBirth_, txtAnn_, mskLastContact_}) {
        d->clear();
        d->setInputMask(QStringLiteral("00/00/0000;_"));
    }
}

// Checks one date field, either when a character is rejected by the mask or after the focus has
// left it. The field also decides which procedure name the error box shows.
void frmHelvaraContacts::dateFieldTest(QLineEdit* field) {
    const char* procedure = field == txtBirth_ ? "txtBirth_ValidationError"
                            : field == txtAnn_ ? "txtAnn_ValidationError"
                                               : "msLastContact_ValidationError";
    contactGuarded(ctx_, kForm, procedure, [&] {
        // The digits stay as typed; the user corrects them.
        if (!mfDateVerify(ctx_.ws, digitsOf(field)))
            showContactError(ctx_.ws, 0, QString(), QLatin1String(kForm), QLatin1String(procedure),
                             QStringLiteral(":"));
    });
}

void frmHelvaraContacts::noteEdited() {
    // The hv:: prefix is needed: inside the class the plain name finds this method and hides the
    // free function.
    const NoteEdit e = hv::noteEdited(txtNote_->text());
    if (e.cut) {
        // setText() signals at once, so without the flag the shortened text would run this method
        // again before the notice is shown.
        noteCutting_ = true;
        txtNote_->setText(e.text);
        noteCutting_ = false;
        showNoteNotice(ctx_.ws);
    }
    cmdAddNote_->setEnabled(e.addEnabled);
}

void frmHelvaraContacts::addNote() {
    auto* item = new QListWidgetItem(txtNote_->text(), lstNotes_);
    item->setData(Qt::UserRole, qint64(0));  // not yet a row
    // Clearing signals a text change, so noteEdited() runs and sets the Add button for an empty
    // box.
    txtNote_->clear();
    txtNote_->setFocus();
}

void frmHelvaraContacts::deleteNotes() {
    QList<int> selected;
    for (QListWidgetItem* item : lstNotes_->selectedItems())
        selected.append(lstNotes_->row(item));
    // The deletion is tried on a copy first. If it is refused, the user hears a beep and the
    // visible list stays as it was.
    QList<NoteEntry> kept = notes();
    if (!deleteSelectedNotes(kept, selected)) {
        QApplication::beep();
    } else {
        // Highest first, so the positions below stay valid.
        std::sort(selected.begin(), selected.end(), std::greater<int>());
        // With rows 1 and 3 selected, 3 goes first; removing 1 first would turn 3 into 2.
        // takeItem() hands the item over to the caller, so it must be deleted here.
        for (int row : selected)
            delete lstNotes_->takeItem(row);
        // Qt may make a neighbouring row current after a removal. Clearing it leaves Delete
        // disabled until a note is clicked again.
        lstNotes_->setCurrentRow(-1);
    }
    cmdDeleteNote_->setEnabled(lstNotes_->currentItem() != nullptr);
}

void frmHelvaraContacts::noteClicked() {
    cmdDeleteNote_->setEnabled(lstNotes_->currentItem() != nullptr);
}

// Saves unless the mode is View, then leaves. The interface is closed only when the editor was not
// opened directly.
void frmHelvaraContacts::okClicked() {
    bool saved = true;
    if (ctx_.contact.editMode != ContactEditMode::View)
        saved = saveContact(ctx_, ctx_.contact, number_, record());
    if (!saved)
        return;  // a required field is empty or the write failed: keep the edits
    // Read before leave(), so the decision does not depend on what happens while the form closes.
    const bool direct = ctx_.contact.editorDirect;
    leave();
    if (!direct && closeInterface)
        closeInterface();  // hands the contact back to the call screen
}

// The editor is hidden before the interface appears, so the two are not on screen together.
// Nothing is saved, and leave() may hide the frame again without effect.
void frmHelvaraContacts::cancelClicked() {
    windowFrame(this)->hide();
    if (!ctx_.contact.editorDirect && showInterface)
        showInterface();
    leave();
}

void frmHelvaraContacts::leave() {
    QWidget* frame = windowFrame(this);
    frame->hide();
    closeHandle();
    frame->close();
}

frmHelvaraContacts::~frmHelvaraContacts() {
    closeHandle();
}

// leave() and the destructor both come here, so the handle is also released when the window is
// closed by its close box; the flag makes a second call do nothing.
void frmHelvaraContacts::closeHandle() {
    if (handleClosed_)
        return;
    handleClosed_ = true;
    ctx_.db.contacts.close();
}

void frmHelvaraContacts::showEvent(QShowEvent* event) {
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), windowFrame(this));
    }
    QWidget::showEvent(event);
}

void frmHelvaraContacts::closeEvent(QCloseEvent* event) {
    contactGuarded(
        ctx_, kForm, "Form_Unload",
        [&] { COTWSaveWindowPos(ctx_, objectName(), windowFrame(this)); }, kBlank);
    // Closing goes on even if the position could not be saved.
    event->accept();
}

bool frmHelvaraContacts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Enter in a list moves on as Tab does.
        int code = keyAscii(static_cast<QKeyEvent*>(event));
        // The watched object is either the list itself or its line edit, whose parent is the list;
        // hence the two casts. Enter in a plain text box is not caught here.
        if (code == 13 &&
            (qobject_cast<QComboBox*>(watched) || qobject_cast<QComboBox*>(watched->parent()))) {
            mEnterLikeTab(code);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click into an empty date field starts at its first digit.
        auto* field = qobject_cast<QLineEdit*>(watched);
        // field is null when the watched object is not a line edit, and then matches none of the
        // three date fields. A selection is left alone, so dragging over the mask still works.
        if ((field == txtBirth_ || field == txtAnn_ || field == mskLastContact_) &&
            digitsOf(field).isEmpty() && !field->hasSelectedText())
            field->setCursorPosition(0);
    } else if (event->type() == QEvent::FocusOut) {
        auto* field = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu takes the focus too, but the user
        // has not left the field, so no check is made.
        if ((field == txtBirth_ || field == txtAnn_ || field == mskLastContact_) &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Tested once the focus has moved on, as a field that is left.
            QPointer<QLineEdit> left = field;
            // The pointer turns null if the field is destroyed before the timer fires, for example
            // when the editor closes in between.
            QTimer::singleShot(0, this, [this, left] {
                if (left)
                    dateFieldTest(left);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace hv
