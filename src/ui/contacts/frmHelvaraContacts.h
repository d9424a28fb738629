#pragma once

#include <QComboBox>
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

#include "contacts/ContactEditor.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace hv {

class AppContext;
class TypeAhead;

// The editor's text boxes: control, label, limit and the field it holds.
struct ContactTextField {
    const char* name;
    const char* label;
    int limit;
    QString ContactRecord::*field;
};
const QList<ContactTextField>& contactTextFields();

// A lookup list of the contact editor: refilled from its table each time it
// drops down.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> aboutToDrop;
    void showPopup() override;
};

// The contact editor: one contact of the contact manager's database, added,
// edited or viewed, with its notes and the seven lookup lists.
class frmHelvaraContacts : public QWidget {
    Q_OBJECT
public:
    explicit frmHelvaraContacts(AppContext& ctx, QWidget* parent = nullptr);
    ~frmHelvaraContacts() override;

    // Set by whoever opens the editor (not when opened straight from a call
    // screen): Cancel shows the interface again, a save closes it.
    std::function<void()> showInterface;
    std::function<void()> closeInterface;

    // The contact as the controls hold it.
    ContactRecord record() const;
    // The notes list as the editor holds it.
    QList<NoteEntry> notes() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* generalTab();
    QWidget* detailsTab();
    QWidget* notesFrame();
    QLineEdit* box(const char* name) const;
    void wireControls();

    void load();
    void showContact(const ContactRecord& record);
    void LoadComboBoxes();
    void mBuildComboBoxes(LookupCombo* list);
    void DisableControls();
    void mResetMaskedFields();
    void dateFieldTest(QLineEdit* field);

    void noteEdited();
    void addNote();
    void deleteNotes();
    void noteClicked();
    void okClicked();
    void cancelClicked();
    void leave();
    // The contact handle is closed once, when the editor goes.
    void closeHandle();

    AppContext& ctx_;
    TypeAhead* typeAhead_;
    qint64 number_ = 0;
    bool positioned_ = false;
    bool noteCutting_ = false;
    bool handleClosed_ = false;

    QTabWidget* SSTab1_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QRadioButton* optSalutation_[3] = {};
    QList<QLineEdit*> texts_;             // in the order of contactTextFields()
    QHash<QString, LookupCombo*> lists_;  // by table
    QLineEdit* txtBirth_ = nullptr;
    QLineEdit* txtAnn_ = nullptr;
    QLineEdit* mskLastContact_ = nullptr;
    QLineEdit* txtNote_ = nullptr;
    QListWidget* lstNotes_ = nullptr;
    QPushButton* cmdAddNote_ = nullptr;
    QPushButton* cmdDeleteNote_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace hv
