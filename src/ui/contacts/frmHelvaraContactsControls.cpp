/*
 * Builds the contact editor's controls and lays them out on two tabs, with OK and Cancel below.
 * buildControls() first creates the text boxes, lookup lists and date fields and files them in
 * members; generalTab() and detailsTab() then fetch and place these, and create the salutation
 * buttons and the note controls themselves. That order matters, since a tab built earlier would
 * find nothing to place. Widgets are created without a parent and get one when their layout goes
 * onto a widget. The Tab chain comes last because it needs the finished window.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "contacts/ContactSchema.h"
#include "frmHelvaraContacts.h"
#include "widgets/TypeAhead.h"

namespace hv {

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression. For the text boxes the name is also the key that box() searches by.
template <class W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// An & in the text makes the letter after it an Alt shortcut, and the buddy is the control that
// then gets the focus.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

// A caption and its control at a row and a column pair of a four-column grid.
void put(QGridLayout* g, int row, int pair, const char* label, QWidget* control, int span = 1) {
    // Pair 0 uses columns 0 and 1, pair 1 uses columns 2 and 3. A span of 3 at pair 0 stretches
    // the control over columns 1 to 3; at pair 1 a span above 1 would run past the fourth column.
    g->addWidget(caption(QString::fromLatin1(label), control), row, pair * 2);
    g->addWidget(control, row, pair * 2 + 1, 1, span);
}

QGridLayout* fourColumns(QWidget* owner) {
    auto* g = new QGridLayout(owner);
    // Columns 1 and 3 hold the controls and share the spare width, while the caption columns stay
    // as narrow as their text.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return g;
}

// A date field as the contact manager keeps it: digits behind the mask.
QLineEdit* dateField(const char* name) {
    auto* e = named(new QLineEdit, QString::fromLatin1(name));
    // Each 0 allows a digit but does not demand one, so an empty or half-filled date passes the
    // mask, and so does 99/99/0000. The slashes belong to text(): an empty field reads as "//",
    // not as an empty string.
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/000000")) + 16);
    return e;
}

}  // namespace

const QList<ContactTextField>& contactTextFields() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. A new row gets its box from buildControls(), but it must also be placed with
    // put() on a tab and entered in the Tab order. The captions on the tabs are the ones given to
    // put(), so changing a label here does not change them.
    static const QList<ContactTextField> fields{
        {"txtConID", "Contact ID", 20, &ContactRecord::contactId},
        {"txtFname", "First Name", 25, &ContactRecord::firstName},
        {"txtMname", "Middle Name", 25, &ContactRecord::middleName},
        {"txtLname", "Last Name", 25, &ContactRecord::lastName},
        {"txtAdd1", "Address 1", 45, &ContactRecord::address1},
        {"txtAdd2", "Address 2", 45, &ContactRecord::address2},
        {"txtPostal", "Postal/Zip", 15, &ContactRecord::postalZip},
        {"txtPhone", "Phone No.", 20, &ContactRecord::phone},
        {"txtCell", "Cell No.", 20, &ContactRecord::cell},
        {"txtFax", "Fax Number", 20, &ContactRecord::fax},
        {"txtPager", "Pager", 20, &ContactRecord::pager},
        {"txtEmail", "E-mail", 45, &ContactRecord::email},
        {"txtWeb", "Web Page", 45, &ContactRecord::webPage},
        {"txtAcct", "Account Number", 25, &ContactRecord::accountNo},
        {"txtCredit", "Credit Limit", 25, &ContactRecord::creditLimit},
        {"txtDept", "Department", 45, &ContactRecord::department},
        {"txtOffice", "Office", 45, &ContactRecord::office},
        {"txtProf", "Profession", 45, &ContactRecord::profession},
        {"txtAssist", "Assistant's Name", 45, &ContactRecord::assistant},
        {"txtManname", "Manager's Name", 45, &ContactRecord::manager},
        {"txtNick", "Nickname", 45, &ContactRecord::nickname},
        {"txtSpouse", "Spouse's Name", 45, &ContactRecord::spouse},
    };
    return fields;
}

void frmHelvaraContacts::buildControls() {
    for (const ContactTextField& f : contactTextFields()) {
        auto* e = named(new QLineEdit, QString::fromLatin1(f.name));
        // Longer text is cut at the limit, whether it is typed, pasted or set by code: 20
        // characters for txtConID, 45 for txtAdd1.
        e->setMaxLength(f.limit);
        texts_.append(e);
    }
    const struct {
        const char* table;
        const char* name;
    } lists[] = {
        {contactTable::City, "cboCity"},          {contactTable::Country, "cboCountry"},
        {contactTable::Company, "cboCompany"},    {contactTable::ProvState, "cboProv"},
        {contactTable::Positions, "cboPosition"}, {contactTable::SalesRegion, "cboSRegion"},
        {contactTable::Status, "cboStatus"}};
    for (const auto& l : lists) {
        auto* c = named(new LookupCombo, QString::fromLatin1(l.name));
        // Has to come before lineEdit() is used, which is null while a combo box is not editable.
        c->setEditable(true);
        // Enter on a new value leaves the list as it is; the typed text just stays in the edit
        // line.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(50);  // the lookup tables' Name
        // The width follows 12 characters instead of the longest entry, so refilling a list does
        // not shift the layout.
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        typeAhead_->attach(c);
        // The key is the table name, by which the tabs and the Tab order fetch the list. On a
        // missing key lists_[...] adds a null entry instead of failing, so a new table needs its
        // row above before it is placed.
        lists_.insert(QString::fromLatin1(l.table), c);
    }
    txtBirth_ = dateField("txtBirth");
    txtAnn_ = dateField("txtAnn");
    mskLastContact_ = dateField("mskLastContact");

    SSTab1_ = named(new QTabWidget, QStringLiteral("SSTab1"));
    SSTab1_->addTab(generalTab(), QStringLiteral("&General"));
    SSTab1_->addTab(detailsTab(), QStringLiteral("&Details"));
    cmdOK_ = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("cmdOK"));
    cmdCancel_ = named(new QPushButton(QStringLiteral("Cancel")), QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1_);
    layout->addLayout(buttons);

    // Tab follows the screen, tab page by tab page, not the order of creation.
    using namespace contactTable;
    // The 41 controls give 40 links. setTabOrder() needs both widgets in the same window, so this
    // has to follow the layout calls that bring them under the editor.
    const QList<QWidget*> order{
        optSalutation_[0], optSalutation_[1], optSalutation_[2], box("txtConID"),
        box("txtFname"),   box("txtMname"),   box("txtLname"),   lists_[Positions],
        lists_[Company],   box("txtAdd1"),    box("txtAdd2"),    lists_[City],
        lists_[ProvState], lists_[Country],   box("txtPostal"),  box("txtPhone"),
        box("txtCell"),    box("txtFax"),     box("txtPager"),   box("txtEmail"),
        box("txtWeb"),     box("txtAcct"),    box("txtCredit"),  lists_[SalesRegion],
        lists_[Status],    box("txtDept"),    box("txtOffice"),  box("txtProf"),
        box("txtAssist"),  box("txtManname"), box("txtNick"),    box("txtSpouse"),
        txtBirth_,         txtAnn_,           mskLastContact_,   txtNote_,
        cmdAddNote_,       cmdDeleteNote_,    lstNotes_,         cmdOK_,
        cmdCancel_};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Searches by object name and gives null for an unknown one. The calls in this file use names from
// contactTextFields(), so a name changed there must be changed in these calls too.
QLineEdit* frmHelvaraContacts::box(const char* name) const {
    for (QLineEdit* e : texts_)
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

QWidget* frmHelvaraContacts::generalTab() {
    auto* tab = new QWidget;
    Frame1_ = named(new QGroupBox, QStringLiteral("Frame1"));
    auto* salutation = new QHBoxLayout(Frame1_);
    salutation->setContentsMargins(6, 2, 6, 2);
    const char* names[] = {"optMr", "optMrs", "optMiss"};
    const char* captions[] = {"Mr.", "Mrs.", "Ms."};
    for (int i = 0; i < 3; ++i) {
        // Once in the layout the three buttons share Frame1_ as their parent, which makes them
        // exclusive: checking one unchecks the others.
        optSalutation_[i] = named(new QRadioButton(QString::fromLatin1(captions[i])),
                                  QString::fromLatin1(names[i]));
        salutation->addWidget(optSalutation_[i]);
    }
    salutation->addStretch(1);

    QGridLayout* g = fourColumns(tab);
    // The frame fills columns 0 and 1 of row 0, which leaves pair 1 for the contact ID.
    g->addWidget(Frame1_, 0, 0, 1, 2);
    put(g, 0, 1, "Contact &ID", box("txtConID"));
    put(g, 1, 0, "&First Name", box("txtFname"));
    put(g, 1, 1, "&Middle Name", box("txtMname"));
    put(g, 2, 0, "&Last Name", box("txtLname"));
    put(g, 2, 1, "&Position", lists_[contactTable::Positions]);
    put(g, 3, 0, "C&ompany", lists_[contactTable::Company], 3);
    put(g, 4, 0, "Address &1", box("txtAdd1"), 3);
    put(g, 5, 0, "Address &2", box("txtAdd2"), 3);
    put(g, 6, 0, "Ci&ty", lists_[contactTable::City]);
    put(g, 6, 1, "Pro&v/State", lists_[contactTable::ProvState]);
    put(g, 7, 0, "Co&untry", lists_[contactTable::Country]);
    put(g, 7, 1, "Postal/&Zip", box("txtPostal"));
    put(g, 8, 0, "Phone No.", box("txtPhone"));
    put(g, 8, 1, "Cell No.", box("txtCell"));
    put(g, 9, 0, "Fax Number", box("txtFax"));
    put(g, 9, 1, "Pager", box("txtPager"));
    put(g, 10, 0, "E-mail", box("txtEmail"));
    put(g, 10, 1, "&Web Page", box("txtWeb"));

    auto* sales =
        named(new QGroupBox(QStringLiteral("Sales Information:")), QStringLiteral("fraSales"));
    // A grid of its own, so long captions in this group do not widen the caption columns above it.
    QGridLayout* s = fourColumns(sales);
    put(s, 0, 0, "Account Number", box("txtAcct"));
    put(s, 0, 1, "Credit Limit", box("txtCredit"));
    put(s, 1, 0, "Sales Region", lists_[contactTable::SalesRegion]);
    put(s, 1, 1, "Status", lists_[contactTable::Status]);
    g->addWidget(sales, 11, 0, 1, 4);
    // Row 12 holds nothing and takes the spare height, so the rows above stay together at the top.
    g->setRowStretch(12, 1);
    return tab;
}

QWidget* frmHelvaraContacts::detailsTab() {
    auto* tab = new QWidget;
    QGridLayout* g = fourColumns(tab);
    put(g, 0, 0, "D&epartment", box("txtDept"));
    put(g, 0, 1, "Offi&ce", box("txtOffice"));
    put(g, 1, 0, "P&rofession", box("txtProf"));
    put(g, 1, 1, "&Assistant's Name", box("txtAssist"));
    put(g, 2, 0, "Mana&ger's Name", box("txtManname"));
    put(g, 2, 1, "&Nickname", box("txtNick"));
    put(g, 3, 0, "&Spouse's Name", box("txtSpouse"), 3);

    auto* dates = new QGridLayout;
    const struct {
        const char* label;
        QLineEdit* field;
    } fields[] = {{"&Birth Date", txtBirth_},
                  {"Anni&versary", txtAnn_},
                  {"Last Con&tacted", mskLastContact_}};
    // One column for each date, with caption, field and format hint in rows 0 to 2. These widgets
    // get their parent only when dates is added to the tab's grid below.
    for (int i = 0; i < 3; ++i) {
        dates->addWidget(caption(QString::fromLatin1(fields[i].label), fields[i].field), 0, i);
        dates->addWidget(fields[i].field, 1, i);
        dates->addWidget(new QLabel(QStringLiteral("(mm/dd/yyyy)")), 2, i);
    }
    // The empty fourth column takes the spare width, which keeps the fixed-width date fields at
    // the left.
    dates->setColumnStretch(3, 1);
    g->addLayout(dates, 4, 0, 1, 4);
    g->addWidget(notesFrame(), 5, 0, 1, 4);
    // Spare height goes to the notes row, so the list grows with the window.
    g->setRowStretch(5, 1);
    return tab;
}

// Called from detailsTab(), so the note members are null until that tab is built; code that
// connects or fills them has to run after buildControls().
QWidget* frmHelvaraContacts::notesFrame() {
    auto* frame = named(new QGroupBox(QStringLiteral("Notes:")), QStringLiteral("fraNotes"));
    txtNote_ = named(new QLineEdit, QStringLiteral("txtNote"));
    cmdAddNote_ = named(new QPushButton(QStringLiteral("Add")), QStringLiteral("cmdAddNote"));
    cmdDeleteNote_ =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDeleteNote"));
    lstNotes_ = named(new QListWidget, QStringLiteral("lstNotes"));
    // The list has no caption label with it as buddy, so its name for screen readers is set
    // directly.
    lstNotes_->setAccessibleName(QStringLiteral("Notes"));
    // Each click toggles an entry's selection.
    lstNotes_->setSelectionMode(QAbstractItemView::MultiSelection);
    lstNotes_->setMinimumHeight(110);
    auto* g = new QGridLayout(frame);
    g->addWidget(caption(QStringLiteral("N&ote"), txtNote_), 0, 0);
    g->addWidget(txtNote_, 0, 1);
    g->addWidget(cmdAddNote_, 0, 2);
    g->addWidget(cmdDeleteNote_, 0, 3);
    g->addWidget(lstNotes_, 1, 0, 1, 4);
    g->setColumnStretch(1, 1);
    return frame;
}

}  // namespace hv
