/*
 * Drives the contact screens through a real main window and checks what reaches the call screen
 * and the contact database. A typical test opens a call, presses its caller button to get the
 * contact interface, and goes on from there to Find Contact or the editor; the result travels back
 * the same way into the call's caller text and contact number. Before each test and each data row,
 * init() builds a fresh environment, database and main window, and cleanup() takes them down in
 * reverse. Screens share their state through the context's contact record and settings, and
 * message boxes are answered from a queue that must be filled before the click that raises them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "CallDatabases.h"
#include "MailFixture.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "base/CommandIds.h"
#include "calls/AddRec.h"
#include "calls/ModRec.h"
#include "calls/ViewRec.h"
#include "contacts/ContactSchema.h"
#include "contacts/frmFindContact.h"
#include "contacts/frmHelvaraContacts.h"
#include "contacts/frmInterface.h"
#include "widgets/ChildFrame.h"

using namespace hv;

namespace {

// Finds a control by object name and type. A null screen is treated like a missing control: qFatal
// ends the whole test program and names the control, so callers can use the result without a
// check. A screen that failed to open therefore shows up as "no control" at the first use of it.
template <class W>
W* child(QWidget* screen, const char* name) {
    W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w)
        qFatal("no control %s", name);
    return w;
}
QLineEdit* text(QWidget* s, const char* name) {
    return child<QLineEdit>(s, name);
}
QPushButton* button(QWidget* s, const char* name) {
    return child<QPushButton>(s, name);
}
QComboBox* list(QWidget* s, const char* name) {
    return child<QComboBox>(s, name);
}

// Clicks an entry of a list box, as the mouse does.
void clickEntry(QListWidget* l, int row) {
    // The item's rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget itself.
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

// Lets a test show that not one byte of a file changed. A file that can't be opened gives an empty
// array, while even an empty file gives a 32-byte hash.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

// The contact screens as a user reaches them: from the call screens' caller
// controls through the contact interface, Find Contact and the editor.
class TestContactScreens : public QObject {
    Q_OBJECT

private:
    // Declared before the form, so it is destroyed after it: the form uses the context that env
    // owns.
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<MainForm> form;
    Database contacts;  // the test's own handle; the screens close theirs
    // Row numbers of the lookup entries that init() inserts; addContact() links each new contact
    // to the first three.
    qint64 toronto = 0, ontario = 0, canada = 0, acme = 0;

    AppContext& ctx() { return *env->ctx; }
    ScriptedWindowSystem& ws() { return env->ws; }
    // The same path serves for creating the database, for the test's own handle and for the
    // setting the screens read, so both sides look at one file.
    QString contactPath() const { return env->path(QStringLiteral("contacts.mdb")); }

    // Returns the new row's number, which the other tables and the calls refer to. City, province
    // and country come from init(), so it can't be used before that has run. Company and birth
    // date stay null unless given, and Contact_ID is the last name in capitals, such as "SMITH".
    qint64 addContact(const QString& first, const QString& last, const QVariant& company = {},
                      const QVariant& birth = {}, const QString& salutation = {}) {
        return contacts.insert(contactTable::Contacts, {{"First_Name", first},
                                                        {"Last_Name", last},
                                                        {"Contact_ID", last.toUpper()},
                                                        {"Salutation", salutation},
                                                        {"Address_1", "1 Main St"},
                                                        {"Postal_Zip", "M5V 1A1"},
                                                        {"phone", "555-0100"},
                                                        {"Credit_Limit", 0.0},
                                                        {"Birth_Date", birth},
                                                        {"Ci_ID", toronto},
                                                        {"Ps_ID", ontario},
                                                        {"Co_ID", canada},
                                                        {"Cm_ID", company}});
    }
    // Without a condition every row of the table is counted. Values fill the question marks of the
    // condition in order.
    qint64 count(const char* table, const QString& condition = {},
                 const QVariantList& values = {}) {
        return condition.isEmpty() ? contacts.count(table)
                                   : contacts.count(table, {condition, values});
    }

    // The visible screen of a kind in the main window.
    template <class S>
    S* open() {
        // Pending events run first, so that windows opened or closed by queued work are seen as
        // they now stand. Hidden windows are passed over, so nullptr means "not visible" and not
        // necessarily "gone": the interface, for example, is hidden while Find Contact is up.
        QCoreApplication::processEvents();
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            if (auto* s = qobject_cast<S*>(screenOf(sub)); s && sub->isVisible())
                return s;
        return nullptr;
    }

    // Takes the same route as the toolbar. Setting the caller text alone links no contact, so the
    // call starts with just a typed name.
    AddRec* newCall(const QString& caller) {
        form->toolClick(QString::fromLatin1(cmd::NewCall));
        AddRec* a = open<AddRec>();
        text(a, "txtCaller")->setText(caller);
        return a;
    }
    // Prepares a stored call that is already linked to contactId and opens it for changes. The
    // link and the selected call number must be written before the hook runs, because the screen
    // is opened with no other hint than the mode. Numbers such as -1 or 0 may be passed to get a
    // call without a contact.
    ModRec* modifyCall(const QString& caller, qint64 contactId) {
        const qint64 call = test::addCall(ctx().db.calls, caller);
        ctx().db.calls.update(QStringLiteral("Helvara"), {QStringLiteral("RecordID = ?"), {call}},
                              {{QStringLiteral("ContactID"), contactId}});
        ctx().selectedCallNumber = qint32(call);
        form->hooks().openCallScreen(QStringLiteral("MODIFY"));
        return open<ModRec>();
    }
    // Returns nullptr if the press doesn't bring up the interface, which one test expects when the
    // feature is switched off.
    frmInterface* callerButton(QWidget* callScreen) {
        button(callScreen, "btnCaller")->click();
        return open<frmInterface>();
    }
    // Button 0 of the interface leads to Find Contact. The interface object lives on behind it, so
    // a test may go on using i afterwards.
    frmFindContact* findContact(frmInterface* i) {
        button(i, "cmdContact(0)")->click();
        return open<frmFindContact>();
    }
    // The mode is the index of the button pressed: 1 adds a contact, 2 edits and 3 views the
    // current one. Returns nullptr if the editor closed itself while loading, as it does for a
    // contact that can't be read.
    frmHelvaraContacts* editor(frmInterface* i, int mode) {
        button(i, qPrintable(QStringLiteral("cmdContact(%1)").arg(mode)))->click();
        return open<frmHelvaraContacts>();
    }
    // Joins the caller text and the contact number so that one comparison covers both, for example
    // "Walk-in|0" for a name without a contact.
    QString contactOf(QWidget* callScreen) {
        return text(callScreen, "txtCaller")->text() + QLatin1Char('|') +
               child<QLabel>(callScreen, "lblContactID")->text();
    }
    // Add, Edit and View enabled, as "101".
    static QString buttons(frmInterface* i) {
        // Two results occur in these tests: "100" when there is no contact, so one can just be
        // added, and "011" when there is one to edit or view.
        QString s;
        for (int b = 1; b <= 3; ++b)
            s += button(i, qPrintable(QStringLiteral("cmdContact(%1)").arg(b)))->isEnabled()
                     ? QLatin1Char('1')
                     : QLatin1Char('0');
        return s;
    }
    // Fills the required fields other than the names, which come from the caller text or from the
    // test itself. The postal code is typed key by key so that the field's own input handling
    // runs; setText() would not send key events. The city is left alone, as several tests choose
    // their own.
    void fillRequired(frmHelvaraContacts* e) {
        text(e, "txtConID")->setText(QStringLiteral("JD-1"));
        text(e, "txtAdd1")->setText(QStringLiteral("2 Elm St"));
        text(e, "txtPhone")->setText(QStringLiteral("555-0199"));
        QTest::keyClicks(text(e, "txtPostal"), QStringLiteral("k1a 0b1"));
        list(e, "cboProv")->setEditText(QStringLiteral("Ontario"));
        list(e, "cboCountry")->setEditText(QStringLiteral("Canada"));
    }

private slots:
    // Runs once, before any screen exists, so that dates and numbers don't depend on the locale of
    // the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Order matters here: the database file must exist before it is opened and the lookup rows
    // inserted, and the settings must name it before the main window is built. The feature setting
    // starts as "1", so a test that wants it off has to change it.
    void init() {
        env = std::make_unique<test::TestEnv>();
        test::openCallDatabases(*env);
        QVERIFY(createContactDatabase(ctx(), contactPath()));
        contacts = Database::open(contactPath());
        toronto = contacts.insert(contactTable::City, {{"Name", "Toronto"}});
        ontario = contacts.insert(contactTable::ProvState, {{"Name", "Ontario"}});
        canada = contacts.insert(contactTable::Country, {{"Name", "Canada"}});
        acme = contacts.insert(contactTable::Company, {{"Name", "Acme"}});
        ctx().settings[cell::Cereal] = QStringLiteral("1");
        ctx().settings[cell::RolvexDbPath] = contactPath();
        form = std::make_unique<MainForm>(ctx(), Navigator{});
        form->show();
    }

    void cleanup() {
        // Screens left open by a test may ask before they close. Four Yes answers are queued in
        // advance so that those questions don't hold up the closing; spare ones vanish with env.
        for (int i = 0; i < 4; ++i)
            ws().answer(Answer::Yes);
        form->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        // The form goes first because it uses the context, then the test's handle is closed, and
        // env, which supplies the paths and the context, goes last.
        form.reset();
        contacts.close();
        env.reset();
    }

    // --- the caller controls and the interface ------------------------------------------

    void callerButtonOpensTheInterfaceOnlyWithTheFeatureOn() {
        AddRec* call = newCall(QStringLiteral("Walk-in"));
        // Switched off after the call screen is open, so the setting has to be looked up when the
        // button is pressed and not when the screen is built.
        ctx().settings[cell::Cereal] = QStringLiteral("0");
        QVERIFY(!callerButton(call));
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Rolvex")});
        QVERIFY(ws().prompts()[0].startsWith(QStringLiteral("To access this feature")));

        ctx().settings[cell::Cereal] = QStringLiteral("1");
        ws().clear();
        frmInterface* i = callerButton(call);
        QVERIFY(i);
        QVERIFY(ws().boxes.isEmpty());
        QCOMPARE(windowFrame(i)->windowTitle(), QStringLiteral("Contact Interface"));
        QCOMPARE(text(i, "txtContactName")->text(), QStringLiteral("Walk-in"));
        QVERIFY(!text(i, "txtContactName")->isEnabled());
        QCOMPARE(buttons(i), QStringLiteral("100"));
        QCOMPARE(ctx().contact.caller, QStringLiteral("ADDREC"));
        // A second press while the action is under way opens nothing more.
        button(call, "btnCaller")->click();
        // Counts the form's children instead of visible windows, so a second interface would be
        // found even if it were hidden.
        QCOMPARE(form->findChildren<frmInterface*>().size(), 1);

        // OK hands the typed caller back unchanged, with no contact.
        button(i, "btnOK")->click();
        QVERIFY(!open<frmInterface>());
        QCOMPARE(contactOf(call), QStringLiteral("Walk-in|0"));
        QCOMPARE(ctx().contact.callerContactName, QString());

        // The close box hands back as OK does, once the window is gone.
        text(call, "txtCaller")->setText(QStringLiteral("Typed again"));
        i = callerButton(call);
        QVERIFY(i);
        windowFrame(i)->close();
        // Closing the frame merely queues its deletion. The event is sent here because the caller
        // text is compared straight afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(contactOf(call), QStringLiteral("Typed again|0"));
    }

    // Stacks the screens as deep as they go, from call to interface to Find Contact and on to the
    // editor in view mode, then tries to close everything. The new call is asked first and answers
    // No, which must stop the closing before any contact screen or the contacts handle is touched.
    void aRefusedLogOffLeavesTheContactActionAsItWas() {
        const qint64 anna = addContact(QStringLiteral("Anna"), QStringLiteral("Smith"));
        AddRec* call = newCall(QStringLiteral("Walk-in"));
        frmInterface* i = callerButton(call);
        frmFindContact* f = findContact(i);
        QTest::keyClicks(text(f, "txtContactName"), QStringLiteral("smi"));
        button(f, "Command1(0)")->click();
        frmHelvaraContacts* e = editor(i, 3);
        QVERIFY(e);
        // The new call refuses to go: the contact screens stay as they were.
        ws().clear();
        ws().answer(Answer::No);
        QVERIFY(!form->closeChildren());
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Cancel Call")});
        QVERIFY(ctx().db.contacts.isOpen());
        QCOMPARE(ctx().contact.foundContactId, anna);
        // Still -1, the number a new call shows until the interface hands something back. After a
        // hand-back without a contact it would be 0, as in the interface test above.
        QCOMPARE(contactOf(call), QStringLiteral("Walk-in|-1"));
        // OK in view mode asks nothing and passes the found contact through to the call, which
        // shows that the interrupted action still works from end to end.
        button(e, "cmdOK")->click();
        QCOMPARE(contactOf(call), QStringLiteral("Smith, Anna|%1").arg(anna));
    }

    void interfaceButtonsFollowTheContactNumber_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("none") << qint64(-1) << "100";
        QTest::newRow("zero") << qint64(0) << "100";
        // The number 1 is the row that the single addContact() call gets in a fresh database.
        QTest::newRow("linked") << qint64(1) << "011";
    }
    void interfaceButtonsFollowTheContactNumber() {
        QFETCH(qint64, stored);
        QFETCH(QString, buttons);
        addContact(QStringLiteral("Anna"), QStringLiteral("Smith"));
        ModRec* call = modifyCall(QStringLiteral("Anna Smith"), stored);
        frmInterface* i = callerButton(call);
        QCOMPARE(ctx().contact.caller, QStringLiteral("MODREC"));
        // A negative stored number is turned into 0 on the way in: -1 and 0 both give 0, and 1
        // stays 1.
        QCOMPARE(ctx().contact.callerContactId, qMax<qint64>(stored, 0));
        // QFETCH has declared a local variable named buttons, so the helper of that name is
        // reachable only through this.
        QCOMPARE(this->buttons(i), buttons);
    }

    // --- Find Contact ---------------------------------------------------------------------

    void findContactCompletesInAnyCaseAndBackspaceShortens() {
        // The names are chosen so that two entries share "Sm" and part at the third letter, which
        // the typing below depends on. They are added out of order to show that the list sorts
        // them.
        const qint64 anna = addContact(QStringLiteral("Anna"), QStringLiteral("Smith"), acme);
        addContact(QStringLiteral("Bob"), QStringLiteral("Smythe"), 999);  // no such company
        addContact(QStringLiteral("Carl"), QStringLiteral("Jones"));
        AddRec* call = newCall(QString());
        frmFindContact* f = findContact(callerButton(call));
        QVERIFY(f);
        QVERIFY(!open<frmInterface>());  // hidden meanwhile
        auto* entries = child<QListWidget>(f, "lstContacts");
        QStringList shown;
        for (int r = 0; r < entries->count(); ++r)
            shown << entries->item(r)->text();
        // The company follows in brackets when there is one. Smythe's company number leads to no
        // row, and the contact must still be listed, without brackets.
        QCOMPARE(shown, QStringList({"Jones, Carl", "Smith, Anna (Acme)", "Smythe, Bob"}));

        QLineEdit* name = text(f, "txtContactName");
        QTest::keyClicks(name, QStringLiteral("smi"));
        QCOMPARE(name->text(), QStringLiteral("Smith, Anna"));
        // Three letters were typed, so the cursor stands at 3 and the rest of "Smith, Anna" is
        // selected; the next key replaces that part. The typed "smi" takes on the letter case of
        // the entry.
        QCOMPARE(name->selectedText(), QStringLiteral("th, Anna"));
        QCOMPARE(name->cursorPosition(), 3);
        QCOMPARE(entries->currentRow(), 1);
        QCOMPARE(ctx().contact.foundContactId, anna);

        // In a plain text box Backspace would just remove the selected part and leave "Smi". Here
        // it shortens the typed part from three letters to two, and "Sm" is completed again to the
        // first match.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), QStringLiteral("Smith, Anna"));
        QCOMPARE(name->selectedText(), QStringLiteral("ith, Anna"));
        // The key replaces the selection, which makes "Smy". That no longer fits Smith, so the
        // completion moves on to row 2.
        QTest::keyClick(name, Qt::Key_Y);
        QCOMPARE(name->text(), QStringLiteral("Smythe, Bob"));
        QCOMPARE(entries->currentRow(), 2);

        // A click on an entry takes its name without the company.
        clickEntry(entries, 1);
        QCOMPARE(name->text(), QStringLiteral("Smith, Anna"));
        QCOMPARE(ctx().contact.foundContactId, anna);

        button(f, "Command1(0)")->click();
        frmInterface* i = open<frmInterface>();
        // Find Contact has to be gone and the interface visible again, now with the found contact,
        // so Edit and View replace Add.
        QVERIFY(i && !open<frmFindContact>());
        QCOMPARE(text(i, "txtContactName")->text(), QStringLiteral("Smith, Anna"));
        QCOMPARE(buttons(i), QStringLiteral("011"));
        QVERIFY(!ctx().db.contacts.isOpen());  // Find Contact closed its handle
        button(i, "btnOK")->click();
        QCOMPARE(contactOf(call), QStringLiteral("Smith, Anna|%1").arg(anna));
    }

    // A name that fits no entry is still accepted. It goes back as plain text with contact number
    // 0, and the interface offers Add so that the person can be entered.
    void okWithANameThatMatchesNobody() {
        addContact(QStringLiteral("Anna"), QStringLiteral("Smith"));
        AddRec* call = newCall(QStringLiteral("Walk-in"));
        frmFindContact* f = findContact(callerButton(call));
        QTest::keyClicks(text(f, "txtContactName"), QStringLiteral("Nobody"));
        QCOMPARE(child<QListWidget>(f, "lstContacts")->selectedItems().size(), 0);
        button(f, "Command1(0)")->click();
        frmInterface* i = open<frmInterface>();
        QCOMPARE(text(i, "txtContactName")->text(), QStringLiteral("Nobody"));
        QCOMPARE(buttons(i), QStringLiteral("100"));
        button(i, "btnOK")->click();
        QCOMPARE(contactOf(call), QStringLiteral("Nobody|0"));
    }

    // Covers both ways to cancel. Leaving the interface must drop a contact that was already
    // found, while leaving Find Contact must drop just the search and keep the contact that the
    // call came with.
    void cancelLeavesTheCallScreenUnchanged() {
        const qint64 anna = addContact(QStringLiteral("Anna"), QStringLiteral("Smith"));
        addContact(QStringLiteral("Bob"), QStringLiteral("Baker"));
        ModRec* call = modifyCall(QStringLiteral("Anna Smith"), anna);
        const QString before = contactOf(call);
        frmInterface* i = callerButton(call);
        frmFindContact* f = findContact(i);
        QTest::keyClicks(text(f, "txtContactName"), QStringLiteral("bak"));
        button(f, "Command1(0)")->click();
        // The interface already shows Baker at this point, so the Cancel below has something to
        // undo.
        QCOMPARE(text(i, "txtContactName")->text(), QStringLiteral("Baker, Bob"));
        button(i, "cmdContact(4)")->click();
        QVERIFY(!open<frmInterface>());
        QCOMPARE(contactOf(call), before);
        QVERIFY(!ctx().contact.contactFound);

        // Cancel in Find Contact goes back to the call screen's own contact.
        i = callerButton(call);
        f = findContact(i);
        QTest::keyClicks(text(f, "txtContactName"), QStringLiteral("bak"));
        button(f, "Command1(1)")->click();
        // The call's own caller text "Anna Smith" is back, not the "Smith, Anna" form in which
        // Find Contact would have returned her.
        QCOMPARE(text(i, "txtContactName")->text(), QStringLiteral("Anna Smith"));
        QCOMPARE(buttons(i), QStringLiteral("011"));
    }

    // --- the editor -------------------------------------------------------------------------

    void newContactIsSavedOrLeftOutByTheAnswer_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void newContactIsSavedOrLeftOutByTheAnswer() {
        QFETCH(bool, yes);
        AddRec* call = newCall(QStringLiteral("Doe, Jane"));
        frmHelvaraContacts* e = editor(callerButton(call), 1);
        QVERIFY(e);
        QCOMPARE(windowFrame(e)->windowTitle(), QStringLiteral("Rolvex"));
        // Without a close box on its frame, the editor is left through OK or Cancel.
        QVERIFY(!(windowFrame(e)->windowFlags() & Qt::WindowCloseButtonHint));
        // The caller's "Last, First" fills the name boxes.
        QCOMPARE(text(e, "txtLname")->text(), QStringLiteral("Doe"));
        QCOMPARE(text(e, "txtFname")->text(), QStringLiteral("Jane"));
        // One entry, the Toronto row from init(). The status list has no rows in the table either;
        // another test adds one and shows that dropping down fills the list.
        QCOMPARE(list(e, "cboCity")->count(), 1);    // filled on opening
        QCOMPARE(list(e, "cboStatus")->count(), 0);  // only when dropped down
        QVERIFY(!button(e, "cmdAddNote")->isEnabled());
        QVERIFY(!button(e, "cmdDeleteNote")->isEnabled());
        fillRequired(e);
        // Typed as "k1a 0b1", so the field itself has to turn the letters into capitals.
        QCOMPARE(text(e, "txtPostal")->text(), QStringLiteral("K1A 0B1"));
        QCOMPARE(text(e, "txtConID")->maxLength(), 20);
        QCOMPARE(text(e, "txtFname")->maxLength(), 25);
        QCOMPARE(text(e, "txtEmail")->maxLength(), 45);
        list(e, "cboCity")->setEditText(QStringLiteral("Ottawa"));  // not yet a city
        child<QRadioButton>(e, "optMiss")->click();
        // Eight digits are typed without separators: the field supplies the slashes, and 12251990
        // becomes 12/25/1990.
        QTest::keyClicks(text(e, "txtBirth"), QStringLiteral("12251990"));
        QCOMPARE(text(e, "txtBirth")->text(), QStringLiteral("12/25/1990"));

        ws().clear();
        // The question comes up inside the click on OK, so its answer has to be waiting
        // beforehand.
        ws().answer(yes ? Answer::Yes : Answer::No);
        button(e, "cmdOK")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Contact Changes Made")});
        // Either way the editor and the interface close.
        QVERIFY(!open<frmHelvaraContacts>() && !open<frmInterface>());
        if (!yes) {
            QCOMPARE(count(contactTable::Contacts), 0);
            // A No must also leave no trace of the new city, which would otherwise stay behind
            // with no contact using it.
            QCOMPARE(count(contactTable::City, "Name = ?", {"Ottawa"}), 0);
            QCOMPARE(contactOf(call), QStringLiteral("Doe, Jane|0"));
            return;
        }
        const Record row = contacts.first({contactTable::Contacts});
        const qint64 id = row.value("Cn_ID").toLongLong();
        // The editor hands the name back as "First Last", so "Doe, Jane" in the call turns into
        // "Jane Doe". After a No the typed text stays as it was.
        QCOMPARE(contactOf(call), QStringLiteral("Jane Doe|%1").arg(id));
        QCOMPARE(row.text("Salutation"), QStringLiteral("Miss"));
        QCOMPARE(row.text("Postal_Zip"), QStringLiteral("K1A 0B1"));
        QCOMPARE(Database::toDateTime(row.value("Birth_Date")).date(), QDate(1990, 12, 25));
        // Follows the number stored in the contact to the city row. This shows that the new city
        // was not just added but also linked.
        const Record city =
            contacts.first({contactTable::City, {"Ci_ID = ?", {row.value("Ci_ID")}}, {}, {}, 1});
        QCOMPARE(city.text("Name"), QStringLiteral("Ottawa"));
        // The province was typed as text too, but it already has a row, and that row must be
        // reused.
        QCOMPARE(row.value("Ps_ID").toLongLong(), ontario);
    }

    void cityInAnotherCaseIsReusedAndRequiredFieldsKeepTheEditorOpen() {
        AddRec* call = newCall(QStringLiteral("Jane Doe"));  // no comma: no split
        frmHelvaraContacts* e = editor(callerButton(call), 1);
        QCOMPARE(text(e, "txtLname")->text(), QString());
        QCOMPARE(text(e, "txtFname")->text(), QString());
        ws().clear();
        // With required fields empty, the one message is the complaint. The question whether to
        // save must not come up, so no answer is queued.
        button(e, "cmdOK")->click();
        QCOMPARE(ws().prompts(),
                 QStringList{QStringLiteral("You must enter data into all the required fields.")});
        QVERIFY(open<frmHelvaraContacts>());

        text(e, "txtFname")->setText(QStringLiteral("Jane"));
        text(e, "txtLname")->setText(QStringLiteral("Doe"));
        fillRequired(e);
        // Typed as a user types: the type-ahead keeps letter case, the save does not.
        QComboBox* city = list(e, "cboCity");
        city->setFocus();
        // The type-ahead compares letter case, so "toRONTO" isn't completed or changed to
        // "Toronto".
        QTest::keyClicks(city->lineEdit(), QStringLiteral("toRONTO"));
        QCOMPARE(city->currentText(), QStringLiteral("toRONTO"));
        ws().answer(Answer::Yes);
        button(e, "cmdOK")->click();
        // The save looks the city up without regard to case. The table keeps its one row from
        // init(), and the contact gets that row's number.
        QCOMPARE(count(contactTable::City), 1);
        QCOMPARE(contacts.first({contactTable::Contacts}).value("Ci_ID").toLongLong(), toronto);
    }

    void typeAheadAndDropDownOfTheLists() {
        // The rows go in before the editor opens, because the company list is filled at that
        // moment.
        contacts.insert(contactTable::Status, {{"Name", "Active"}});
        contacts.insert(contactTable::Company, {{"Name", "Zeta"}});
        contacts.insert(contactTable::Company, {{"Name", "beta"}});
        frmHelvaraContacts* e = editor(callerButton(newCall(QString())), 1);
        QComboBox* company = list(e, "cboCompany");
        QCOMPARE(company->itemText(0), QStringLiteral("Acme"));  // sorted
        // The order is Acme, beta, Zeta. A comparison by character code would put "Zeta" before
        // "beta", since capitals come first there.
        QCOMPARE(company->itemText(1), QStringLiteral("beta"));
        // Each entry carries its row number as item data, and that must still belong to the right
        // name after sorting.
        QCOMPARE(company->itemData(1).toLongLong(),
                 contacts.first({contactTable::Company, {"Name = ?", {"beta"}}})
                     .value("Cm_ID")
                     .toLongLong());
        company->setFocus();
        QTest::keyClicks(company->lineEdit(), QStringLiteral("Ze"));
        QCOMPARE(company->currentText(), QStringLiteral("Zeta"));
        // Two letters were typed, and the added "ta" is selected so that further typing replaces
        // it.
        QCOMPARE(company->lineEdit()->selectedText(), QStringLiteral("ta"));

        // Dropping down refills from the table and keeps the text shown.
        QComboBox* status = list(e, "cboStatus");
        // "Lead" is not in the table, whose single row is "Active". Filling a combo box can change
        // its text, so the test checks that the unknown entry survives the refill.
        status->setEditText(QStringLiteral("Lead"));
        status->showPopup();
        QCOMPARE(status->count(), 1);
        QCOMPARE(status->currentText(), QStringLiteral("Lead"));
        status->hidePopup();
    }

    void editingKeepsAndDeletesNotesAndShowsTheDate() {
        const qint64 anna = addContact(QStringLiteral("Anna"), QStringLiteral("Smith"), acme,
                                       QDate(1990, 12, 25), QStringLiteral("Miss"));
        // The notes are linked through the contact's row number, and their text tells them apart
        // once some have been deleted.
        for (const char* note : {"first", "second", "third"})
            contacts.insert(contactTable::Notes, {{"Cn_ID", anna}, {"Note", note}});
        ModRec* call = modifyCall(QStringLiteral("Anna Smith"), anna);
        frmHelvaraContacts* e = editor(callerButton(call), 2);
        QVERIFY(e);
        QVERIFY(child<QRadioButton>(e, "optMiss")->isChecked());
        QCOMPARE(text(e, "txtBirth")->text(), QStringLiteral("12/25/1990"));
        QCOMPARE(list(e, "cboCompany")->currentText(), QStringLiteral("Acme"));
        QCOMPARE(list(e, "cboCity")->currentText(), QStringLiteral("Toronto"));

        auto* notes = child<QListWidget>(e, "lstNotes");
        QCOMPARE(notes->count(), 3);
        // Two chosen by clicks that toggle, then deleted together.
        clickEntry(notes, 0);
        clickEntry(notes, 2);
        QVERIFY(button(e, "cmdDeleteNote")->isEnabled());
        button(e, "cmdDeleteNote")->click();
        QCOMPARE(notes->count(), 1);
        // Rows 0 and 2 were chosen, so "second" is what remains. Removing row 0 first and then row
        // 2 without allowing for the shift would miss "third".
        QCOMPARE(notes->item(0)->text(), QStringLiteral("second"));
        // The deletion leaves nothing selected, and without a selection there is nothing to
        // delete.
        QVERIFY(!button(e, "cmdDeleteNote")->isEnabled());
        // A note added and deleted again never reaches the table.
        text(e, "txtNote")->setText(QStringLiteral("passing"));
        button(e, "cmdAddNote")->click();
        QCOMPARE(text(e, "txtNote")->text(), QString());
        // The new note was added after "second", so it stands in row 1.
        clickEntry(notes, 1);
        button(e, "cmdDeleteNote")->click();
        // A note that is kept is added.
        text(e, "txtNote")->setText(QStringLiteral("fourth"));
        button(e, "cmdAddNote")->click();

        text(e, "txtFname")->setText(QStringLiteral("Annie"));
        ws().clear();
        // One answer is enough: the deletions and additions of notes are covered by the single
        // question asked on OK.
        ws().answer(Answer::Yes);
        button(e, "cmdOK")->click();
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Contact Changes Made")});
        QStringList kept;
        // Read from the table through the test's own handle. "first" and "third" are gone,
        // "passing" was not stored, and "fourth" follows the note that was kept.
        for (const Record& r : contacts.select({contactTable::Notes}))
            kept << r.text("Note");
        QCOMPARE(kept, QStringList({"second", "fourth"}));
        QCOMPARE(count(contactTable::Contacts, "First_Name = ?", {"Annie"}), 1);
        // Editing keeps the row, so the call must still carry the same contact number after the
        // name has changed.
        QCOMPARE(child<QLabel>(call, "lblContactID")->text(), QString::number(anna));
    }

    void notesTakeAtMost255Characters() {
        frmHelvaraContacts* e = editor(callerButton(newCall(QString())), 1);
        QLineEdit* note = text(e, "txtNote");
        ws().clear();
        // Exactly 255 characters are the largest length that passes without a message.
        note->insert(QString(255, QLatin1Char('a')));
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(button(e, "cmdAddNote")->isEnabled());
        note->clear();
        // The add button follows the text: an empty note can't be added.
        QVERIFY(!button(e, "cmdAddNote")->isEnabled());
        note->insert(QString(300, QLatin1Char('b')));  // pasted
        QCOMPARE(ws().prompts(), QStringList{QStringLiteral("You can only enter 255 characters.")});
        QCOMPARE(ws().titles(), QStringList{QStringLiteral("Notice")});
        // The text is cut to the limit and not refused as a whole, so of the 300 characters 255
        // remain and can be added.
        QCOMPARE(note->text(), QString(255, QLatin1Char('b')));
        QVERIFY(button(e, "cmdAddNote")->isEnabled());
    }

    // A save the database refuses is shown and rolled back; the editor stays
    // open with every typed value, and a corrected OK saves and hands the
    // contact back.
    void aRefusedSaveKeepsTheEditorAndItsValues() {
        AddRec* call = newCall(QStringLiteral("Doe, Jane"));
        frmHelvaraContacts* e = editor(callerButton(call), 1);
        fillRequired(e);
        list(e, "cboCity")->setEditText(QStringLiteral("Ottawa"));
        // Month 13 fits the digits of the field but is no date. The save is what fails here, after
        // the user has already said Yes.
        QTest::keyClicks(text(e, "txtBirth"), QStringLiteral("13251990"));
        ws().clear();
        ws().answer(Answer::Yes);
        button(e, "cmdOK")->click();
        // Two boxes: the question whether to save, then the error, whose text ends with the name
        // of the method that failed.
        QCOMPARE(ws().titles().size(), 2);
        QVERIFY(ws().prompts()[1].endsWith(QStringLiteral(" frmHelvaraContacts::SaveContact()")));
        // The same editor object is expected, not a new one that was filled again.
        QCOMPARE(open<frmHelvaraContacts>(), e);
        QCOMPARE(text(e, "txtLname")->text(), QStringLiteral("Doe"));
        QCOMPARE(text(e, "txtConID")->text(), QStringLiteral("JD-1"));
        QCOMPARE(list(e, "cboCity")->currentText(), QStringLiteral("Ottawa"));
        QCOMPARE(count(contactTable::Contacts), 0);
        // The city is new as well, so the rollback has to take it out along with the contact.
        QCOMPARE(count(contactTable::City, "Name = ?", {"Ottawa"}), 0);

        QLineEdit* birth = text(e, "txtBirth");
        birth->clear();
        QTest::keyClicks(birth, QStringLiteral("12251990"));
        // The first Yes was used up by the failed attempt; the second try asks again.
        ws().answer(Answer::Yes);
        button(e, "cmdOK")->click();
        QVERIFY(!open<frmHelvaraContacts>() && !open<frmInterface>());
        QCOMPARE(count(contactTable::Contacts), 1);
        // Compares just the part before the bar, the caller's name, and leaves the contact number
        // open.
        QCOMPARE(contactOf(call).section(QLatin1Char('|'), 0, 0), QStringLiteral("Jane Doe"));
    }

    void aDateFieldRefusesMonth13AndKeepsIt() {
        frmHelvaraContacts* e = editor(callerButton(newCall(QString())), 1);
        QLineEdit* birth = text(e, "txtBirth");
        // A click at the end of the empty field still starts at the first digit.
        QTest::mouseClick(birth, Qt::LeftButton, {},
                          QPoint(birth->width() - 4, birth->height() / 2));
        QTest::keyClicks(birth, QStringLiteral("13011990"));
        ws().clear();
        // The event is built and sent by hand, so the check on leaving the field runs even if the
        // test window isn't active on the desktop.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(birth, &left);
        // Lets any work queued by the focus change run before the message boxes are compared.
        QCoreApplication::processEvents();
        QCOMPARE(ws().prompts(),
                 QStringList({"0: frmHelvaraContacts::mfDateVerify()",
                              "0: frmHelvaraContacts::txtBirth_ValidationError()"}));
        // The rejected date stays in the field so that the user can correct it.
        QCOMPARE(birth->text(), QStringLiteral("13/01/1990"));

        // A valid date passes without a word.
        birth->clear();
        QTest::keyClicks(birth, QStringLiteral("02281990"));
        ws().clear();
        // The same event object can be sent again, because sendEvent() does not take ownership of
        // it.
        QCoreApplication::sendEvent(birth, &left);
        QCoreApplication::processEvents();
        QVERIFY(ws().boxes.isEmpty());
    }

    // Opens the editor in view mode by both routes, through the interface and straight from a view
    // screen, and compares the database file byte for byte at the end. A write that left all
    // visible values equal would still be likely to show.
    void viewModeWritesNothing() {
        const qint64 anna = addContact(QStringLiteral("Anna"), QStringLiteral("Smith"), acme);
        contacts.insert(contactTable::Notes, {{"Cn_ID", anna}, {"Note", "kept"}});
        // Taken after the test's own inserts, so nothing but the screens' work lies between the
        // two hashes.
        const QByteArray before = fileHash(contactPath());

        // Through the interface: OK closes it too and hands the contact back.
        ModRec* call = modifyCall(QStringLiteral("A. Smith"), anna);
        frmHelvaraContacts* e = editor(callerButton(call), 3);
        QVERIFY(e);
        for (const char* name : {"txtFname", "txtConID", "txtNote", "txtBirth", "txtPostal"})
            QVERIFY2(!text(e, name)->isEnabled(), name);
        for (const char* name : {"cboCity", "cboCompany", "cboStatus"})
            QVERIFY2(!list(e, name)->isEnabled(), name);
        QVERIFY(!child<QGroupBox>(e, "Frame1")->isEnabled());
        QVERIFY(!child<QListWidget>(e, "lstNotes")->isEnabled());
        // OK and Cancel have to stay usable, since the frame has no close box.
        QVERIFY(button(e, "cmdOK")->isEnabled() && button(e, "cmdCancel")->isEnabled());
        QCOMPARE(text(e, "txtFname")->text(), QStringLiteral("Anna"));
        ws().clear();
        button(e, "cmdOK")->click();
        QVERIFY(ws().boxes.isEmpty());
        QVERIFY(!open<frmHelvaraContacts>() && !open<frmInterface>());
        // The contact is in the table as Anna Smith, but viewing must not rewrite the caller: "A.
        // Smith" stays as it was typed.
        QCOMPARE(contactOf(call), QStringLiteral("A. Smith|%1").arg(anna));

        // Straight from the view screen's caller caption.
        const qint64 viewed = test::addCall(ctx().db.calls);
        ctx().db.calls.update(QStringLiteral("Helvara"), {QStringLiteral("RecordID = ?"), {viewed}},
                              {{QStringLiteral("ContactID"), anna}});
        // The hook is given just the mode. Which call to show, and from where, is taken from the
        // context, so both values are set first.
        ctx().selectedCallNumber = qint32(viewed);
        ctx().viewSource = ViewSource::CallTable;
        form->hooks().openCallScreen(QStringLiteral("VIEW"));
        ViewRec* view = open<ViewRec>();
        QTest::mouseClick(child<QLabel>(view, "ContactLookUp"), Qt::LeftButton);
        e = open<frmHelvaraContacts>();
        QVERIFY(e);
        // Marks that the editor was opened without the interface, so there is no interface to
        // return to when it closes.
        QVERIFY(ctx().contact.editorDirect);
        QCOMPARE(ctx().contact.editMode, ContactEditMode::View);
        QVERIFY(!text(e, "txtLname")->isEnabled());
        button(e, "cmdOK")->click();
        QVERIFY(!open<frmHelvaraContacts>() && !open<frmInterface>());
        QCOMPARE(fileHash(contactPath()), before);
    }

    void aContactThatCannotBeReadClosesTheEditor() {
        const qint64 lost = addContact(QStringLiteral("Lost"), QStringLiteral("Person"));
        // No city has the number 4242, since init() inserts a single one. The contact's row is
        // there, but its data can't be put together.
        contacts.update(contactTable::Contacts, {"Cn_ID = ?", {lost}}, {{"Ci_ID", 4242}});
        ModRec* call = modifyCall(QStringLiteral("Lost Person"), lost);
        ws().clear();
        // The result is dropped on purpose: the editor closes itself while it is opening, so there
        // is no visible screen to return.
        editor(callerButton(call), 2);
        QCOMPARE(ws().prompts(),
                 QStringList{QStringLiteral("Unable to retrieve the contact's information.")});
        QVERIFY(!open<frmHelvaraContacts>());
        QVERIFY(!open<frmInterface>());  // stays hidden
        // The caller button brings the interface back.
        QVERIFY(callerButton(call));
    }

    void findContactWithoutTheDatabaseSaysSo() {
        // Points the setting at a file that is never created. The path is changed before the
        // interface opens, and the database made by init() stays untouched.
        ctx().settings[cell::RolvexDbPath] = env->path(QStringLiteral("missing.mdb"));
        frmInterface* i = callerButton(newCall(QString()));
        ws().clear();
        frmFindContact* f = findContact(i);
        QVERIFY(f);
        // Compares the last message, so others may come before it. Find Contact itself still
        // opens, with an empty list.
        QCOMPARE(ws().prompts().last(), QStringLiteral("Unable to open the Contacts database."));
        QCOMPARE(child<QListWidget>(f, "lstContacts")->count(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output below is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestContactScreens)
#include "test_contact_screens.moc"
