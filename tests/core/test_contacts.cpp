/*
 * Checks the contact part of the program from its database up to the editor: creating and opening
 * the file, listing and completing names, the helpers for dates, notes and numbers, and loading
 * and saving a contact. The helpers are called with plain values, while the database tests build a
 * ContactsEnv with a fresh contact file. A save test queues the answer to the coming box first,
 * then calls saveContact, and then compares the boxes shown, the rows in the tables and the ids
 * handed back in ctx->contact.
 */
#include <QtTest>

#include "TestEnv.h"
#include "app/ContactState.h"
#include "contacts/ContactDatabase.h"
#include "contacts/ContactEditor.h"
#include "contacts/ContactSchema.h"
#include "contacts/FindContact.h"
#include "data/Database.h"

using namespace hv;

namespace {

// A contact database of its own, opened as the program's contact handle.
struct ContactsEnv : test::TestEnv {
    // The path must be in the settings before openContactDatabase, which is given no path of its
    // own. Creation comes first because opening a missing file fails. Without a database no test
    // here means anything, so qFatal ends the whole run.
    ContactsEnv() {
        ctx->settings[cell::RolvexDbPath] = path("contacts.mdb");
        if (!createContactDatabase(*ctx, path("contacts.mdb")) || !openContactDatabase(*ctx))
            qFatal("contact database not made");
    }
    Database& db() { return ctx->db.contacts; }

    qint64 lookup(const char* table, const QString& name) {
        return db().insert(table, {{"Name", name}});
    }
    // Uses the ids held in city, prov and country, which are 0 until places() has run. A test that
    // reads such a contact back must therefore call places() first, since an id without a row
    // makes the loading fail. Left out, company is stored as null.
    qint64 contact(const QString& first, const QString& last, const QVariant& company = {}) {
        return db().insert("Contacts", {{"First_Name", first},
                                        {"Last_Name", last},
                                        {"Contact_ID", last.toUpper()},
                                        {"Address_1", "1 Main St"},
                                        {"Credit_Limit", 0.0},
                                        {"Ci_ID", city},
                                        {"Ps_ID", prov},
                                        {"Co_ID", country},
                                        {"Cm_ID", company}});
    }
    qint64 count(const char* table, const QString& name) {
        return db().count(table, {"Name = ?", {name}});
    }

    qint64 city = 0, prov = 0, country = 0;
    void places() {
        city = lookup("City", "Toronto");
        prov = lookup("ProvState", "Ontario");
        country = lookup("Country", "Canada");
    }
};

// A record that passes the check for required fields. After places(), Ontario and Canada already
// have rows but Ottawa has none, so saving it has both to reuse lookup rows and to add one. The
// credit limit carries a word after the number on purpose.
ContactRecord filled() {
    ContactRecord r;
    r.salutation = salutationFor(2);
    r.contactId = "C-1";
    r.firstName = "Anna";
    r.lastName = "Smith";
    r.address1 = "1 Main St";
    r.city = "Ottawa";
    r.provState = "Ontario";
    r.country = "Canada";
    r.postalZip = "K1A 0B1";
    r.phone = "555-0100";
    r.creditLimit = "1500.50 dollars";
    r.birthDigits = "12251990";
    return r;
}

}  // namespace

class TestContacts : public QObject {
    Q_OBJECT
private slots:
    void creationMakesEveryTableAndNeverReplacesAFile() {
        ContactsEnv env;
        QCOMPARE(env.db().tables(),
                 QStringList({"Contacts", "City", "ProvState", "Country", "Company", "Positions",
                              "Sales_Region", "Status", "Notes"}));
        QCOMPARE(env.db().columns("Contacts").size(), 34);
        // A second creation at the same path must be refused, and the tables made by the first
        // must still be there.
        QVERIFY(!createContactDatabase(*env.ctx, env.path("contacts.mdb")));
        QVERIFY(env.db().hasTable("Notes"));
    }

    void openingAMissingFileIsReported() {
        // A plain TestEnv, because ContactsEnv would create and open a file itself.
        test::TestEnv env;
        env.ctx->settings[cell::RolvexDbPath] = env.path("none.mdb");
        QVERIFY(!openContactDatabase(*env.ctx));
        QCOMPARE(env.ws.boxes.size(), 1);
        QVERIFY(!env.ctx->db.contacts.isOpen());
    }

    void findRecordTakesFullWidthNumbers() {
        ContactsEnv env;
        // An id far beyond 16 bits. Cut to its low 16 bits it would be 2000000000 % 65536 = 37888,
        // and a search for that number must find nothing.
        env.db().insert("City", {{"Ci_ID", qint64(2000000000)}, {"Name", "Far"}});
        QVERIFY(findRecord(env.db(), "City", "Ci_ID", qint64(2000000000)));
        QVERIFY(!findRecord(env.db(), "City", "Ci_ID", qint64(2000000000) % 65536));
    }

    void listEntriesByNameWithTheirCompany() {
        ContactsEnv env;
        env.places();
        const qint64 acme = env.lookup("Company", "Acme");
        const qint64 smith = env.contact("Anna", "smith", acme);
        const qint64 brown = env.contact("Bob", "Brown", qint64(999));  // no such company
        env.contact("Carl", "Smythe");
        // No first name and the company id 0: the text keeps its comma and blank, "Adams, ", and
        // gets no company part. Brown's unknown company 999 is likewise left out instead of
        // dropping the entry.
        env.db().insert("Contacts", {{"Last_Name", "Adams"}, {"Cm_ID", qint64(0)}});
        const QList<ContactEntry> entries = readContactEntries(env.db());
        QStringList texts;
        for (const ContactEntry& e : entries)
            texts << e.text;
        // Sorting ignores letter case: smith stands between Brown and Smythe, whereas an order by
        // character code would put the lower-case name last.
        QCOMPARE(texts,
                 QStringList({"Adams, ", "Brown, Bob", "smith, Anna (Acme)", "Smythe, Carl"}));
        QCOMPARE(entries[1].id, brown);
        QCOMPARE(entries[2].id, smith);
    }

    void completionIgnoresLetterCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("selectionLength");
        // The selection covers what the completion added: "Smith, Anna" has 11 characters, 3 were
        // typed, 8 are selected. The box takes the letter case of the entry, not of the typing.
        QTest::newRow("lower case prefix") << "smi" << 1 << "Smith, Anna" << 8;
        QTest::newRow("first of a shared prefix") << "sm" << 1 << "Smith, Anna" << 9;
        // The company is cut from the entry before it goes into the box: "Jones, Bo" has 9
        // characters, 8 were typed, so 1 is selected.
        QTest::newRow("company part cut") << "jones, b" << 3 << "Jones, Bo" << 1;
        QTest::newRow("no entry") << "smz" << -1 << "smz" << 0;
        // Empty text begins every entry, yet it must not pick the first one.
        QTest::newRow("empty box") << "" << -1 << "" << 0;
    }
    void completionIgnoresLetterCase() {
        QFETCH(QString, typed);
        QFETCH(int, index);
        QFETCH(QString, box);
        QFETCH(int, selectionLength);
        // Not in alphabetical order, so the expected index is a plain position in this list. The
        // id 70000 does not fit in 16 bits and must come back whole.
        const QList<ContactEntry> entries{
            {"Adams, Al", 1}, {"Smith, Anna", 2}, {"Smythe, Carl", 3}, {"Jones, Bo (Acme)", 70000}};
        const Completion c = completeContact(entries, typed, int(typed.size()));
        QCOMPARE(c.index, index);
        QCOMPARE(c.boxText, box);
        QCOMPARE(c.selectionStart, int(typed.size()));
        QCOMPARE(c.selectionLength, selectionLength);
        QCOMPARE(c.foundId, index < 0 ? 0 : entries[index].id);
    }

    void backspaceDropsTheCompletionAndOneLetter() {
        const QList<ContactEntry> entries{{"Smith, Anna", 2}, {"Smythe, Carl", 3}};
        Completion c = completeContact(entries, "smi", 3);
        // The typed part ends at position 3, where the selection starts. Backspace drops the
        // selection and one letter more, leaving the first 2 characters, already in the letter
        // case of the entry.
        QCOMPARE(backspaceText(c.boxText, c.selectionStart), QString("Sm"));
        c = completeContact(entries, backspaceText(c.boxText, c.selectionStart), 2);
        QCOMPARE(c.boxText, QString("Smith, Anna"));
        QCOMPARE(c.selectionStart, 2);
        // With nothing before the selection there is no letter to take away, and the result is
        // empty.
        QCOMPARE(backspaceText("Smith, Anna", 0), QString());
        QCOMPARE(withoutCompany("Smith, Anna"), QString("Smith, Anna"));
        // The cut is at the first opening bracket; cutting at the last would leave "Smith, Anna
        // (Acme".
        QCOMPARE(withoutCompany("Smith, Anna (Acme (East))"), QString("Smith, Anna"));
    }

    void interfaceButtonsAndShownContact() {
        QCOMPARE(activateButtons(0).add, true);
        // Both buttons must be off for the "or" to be false. Without a contact id, 0 or -1, only
        // adding is offered; with an id such as 7 it is the other way round.
        QCOMPARE(activateButtons(0).edit || activateButtons(0).view, false);
        QCOMPARE(activateButtons(-1).add, true);
        QCOMPARE(activateButtons(7).add, false);
        QCOMPARE(activateButtons(7).edit && activateButtons(7).view, true);
        QCOMPARE(callerNumberFromLabel(-1), qint64(0));
        QCOMPARE(callerNumberFromLabel(70000), qint64(70000));

        ContactState s;
        s.callerContactId = 0;
        s.callerContactName = "typed caller";
        QCOMPARE(s.shownName(), QString("typed caller"));
        // From here on the found name wins over the caller's, even though no id belongs to it.
        s.contactFound = true;  // OK in Find Contact with a name that matches nobody
        s.foundContactName = "Nobody, Known";
        QCOMPARE(s.shownName(), QString("Nobody, Known"));
        QCOMPARE(s.shownId(), qint64(0));
        // Both names have to go: with contactFound off, shownName() falls back to the caller, so a
        // caller name left behind would show up in the next check.
        s.clearContact();
        QVERIFY(!s.contactFound && s.shownName().isEmpty() && s.shownId() == 0);
    }

    void callerNameSplitsAtTheComma_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::newRow("last, first") << "Smith, Anna"
                                     << "Smith"
                                     << "Anna";
        QTest::newRow("no blank") << "Smith,Anna"
                                  << "Smith"
                                  << "nna";
        QTest::newRow("no comma") << "Anna Smith"
                                  << ""
                                  << "";
        // Only the first comma splits; the second stays in the first name.
        QTest::newRow("two commas") << "Smith, Anna, Jr"
                                    << "Smith"
                                    << "Anna, Jr";
    }
    void callerNameSplitsAtTheComma() {
        QFETCH(QString, name);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QCOMPARE(splitCallerName(name), std::make_pair(last, first));
    }

    void dateDigitsAreChecked_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("box");
        // Blanks count as no date, which is valid.
        QTest::newRow("empty") << "  " << true << false;
        QTest::newRow("eight digits") << "12251990" << true << false;
        QTest::newRow("six digits") << "122590" << true << false;
        QTest::newRow("leap day") << "02292000" << true << false;
        // A wrong number of digits is refused silently, while eight digits that form no real date
        // also bring up a box.
        QTest::newRow("seven digits") << "1225199" << false << false;
        QTest::newRow("month 13") << "13251990" << false << true;
        QTest::newRow("month 00") << "00251990" << false << true;
        QTest::newRow("day 31 in April") << "04311990" << false << true;
    }
    void dateDigitsAreChecked() {
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QFETCH(bool, box);
        test::TestEnv env;
        QCOMPARE(mfDateVerify(env.ws, digits), valid);
        QCOMPARE(env.ws.boxes.size(), box ? 1 : 0);
        if (box && digits.startsWith("13"))
            QCOMPARE(env.ws.boxes[0].prompt, QString("0: frmHelvaraContacts::mfDateVerify()"));
    }

    void dateConversions() {
        QCOMPARE(dateFromDigits("12251990"), QDate(1990, 12, 25));
        // Two-digit years change century between 29 and 30: 29 becomes 2029, 30 becomes 1930.
        QCOMPARE(dateFromDigits("010129"), QDate(2029, 1, 1));
        QCOMPARE(dateFromDigits("010130"), QDate(1930, 1, 1));
        QCOMPARE(digitsFromDate(QDate(1990, 2, 5)), QString("02051990"));
        QCOMPARE(dateTextFromDigits("12251990"), QString("12/25/1990"));
    }

    void notesAreCutAt255() {
        QCOMPARE(noteEdited("").addEnabled, false);
        const NoteEdit exact = noteEdited(QString(255, 'a'));
        QVERIFY(exact.addEnabled && !exact.cut && exact.text.size() == 255);
        // 300 characters: the first 255 stay, the 45 b's are lost, and cut reports it. Adding
        // remains possible, and a text of exactly 255 is not reported as cut.
        const NoteEdit pasted = noteEdited(QString(255, 'a') + QString(45, 'b'));
        QVERIFY(pasted.addEnabled && pasted.cut);
        QCOMPARE(pasted.text, QString(255, 'a'));
    }

    void selectedNotesAreDeletedHighestFirst() {
        QList<NoteEntry> notes{{"a", 1}, {"b", 2}, {"c", 0}, {"d", 4}};
        QVERIFY(!deleteSelectedNotes(notes, {}));
        // Position 2 is given twice but must go once. Removing 0 first would move d to position 2,
        // and removing 2 twice would take d as well; either way d would be missing below.
        QVERIFY(deleteSelectedNotes(notes, {0, 2, 2}));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].text, QString("b"));
        QCOMPARE(notes[1].text, QString("d"));
    }

    void salutationAndCreditLimit() {
        QCOMPARE(salutationFor(2), QString("Miss"));
        QCOMPARE(salutationButton("Miss"), 2);
        // An unknown salutation has no button, and -1 turned back into text is empty.
        QCOMPARE(salutationButton("Ms."), -1);
        QCOMPARE(salutationFor(-1), QString());
        QCOMPARE(leadingNumber("1500.50 dollars"), 1500.5);
        QCOMPARE(leadingNumber("abc"), 0.0);
        QCOMPARE(leadingNumber(" -20"), -20.0);
    }

    void lookupReusesAnyLetterCaseAndAddsNewNames() {
        ContactsEnv env;
        env.db().insert("City", {{"Ci_ID", qint64(70000)}, {"Name", "Toronto"}});
        QCOMPARE(findOrAddLookup(env.db(), "City", "Ci_ID", "TORONTO"), qint64(70000));
        // The apostrophe must reach the table as part of the name and not disturb the query. The
        // new id has to lie above the highest one in use, 70000.
        const qint64 added = findOrAddLookup(env.db(), "City", "Ci_ID", "O'Hare");
        QVERIFY(added > 70000);
        QCOMPARE(findOrAddLookup(env.db(), "City", "Ci_ID", "o'hare"), added);
        QCOMPARE(env.db().count("City"), qint64(2));
    }

    void newContactIsSavedAndHandedBack() {
        ContactsEnv env;
        env.places();
        ContactRecord r = filled();
        r.city = "ottawa";
        r.provState = "ONTARIO";  // reuses the existing row
        // Id 0 marks a note that has no row yet. The second one has the greatest length a note may
        // have, 255, and must come back uncut.
        r.notes = {{"first note", 0}, {QString(255, 'n'), 0}};
        env.ctx->contact.callerContactName = "Smith, Anna";
        env.ws.answer(Answer::Yes);
        // The 0 stands for a new contact. Its id and its name, now in the order "Anna Smith", are
        // handed back in the caller fields of the state.
        QVERIFY(saveContact(*env.ctx, env.ctx->contact, 0, r));
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].title, QString("Contact Changes Made"));
        const qint64 id = env.ctx->contact.callerContactId;
        QVERIFY(id > 0);
        QCOMPARE(env.ctx->contact.callerContactName, QString("Anna Smith"));
        QCOMPARE(env.count("City", "ottawa"), qint64(1));
        QCOMPARE(env.db().count("ProvState"), qint64(1));

        const Record row = env.db().first({"Contacts", {"Cn_ID = ?", {id}}});
        QCOMPARE(row.text("Salutation"), QString("Miss"));
        QCOMPARE(row.value("Ps_ID").toLongLong(), env.prov);
        QCOMPARE(row.value("Credit_Limit").toDouble(), 1500.5);
        QCOMPARE(row.value("Sr_ID").toLongLong(), qint64(0));
        // An empty text field is stored as an empty string and not as null, whereas a date left
        // empty is stored as null.
        QCOMPARE(row.text("Middle_Name"), QString(""));
        QVERIFY(!row.isNull("Middle_Name"));
        QVERIFY(row.isNull("Ann_Date"));

        const std::optional<ContactRecord> back = retrieveContactData(*env.ctx, id);
        QVERIFY(back.has_value());
        QCOMPARE(back->birthDigits, QString("12251990"));
        QCOMPARE(back->salutation, QString("Miss"));
        QCOMPARE(back->city, QString("ottawa"));
        QCOMPARE(back->notes.size(), 2);
        QCOMPARE(back->notes[1].text.size(), 255);
    }

    void answeringNoLeavesNothing() {
        ContactsEnv env;
        env.places();
        ContactRecord r = filled();
        r.notes = {{"a note", 0}};
        env.ws.answer(Answer::No);
        // True means the editor may close, not that something was saved. Answering No must also
        // leave no trace of the lookup row for Ottawa, which only a save may add.
        QVERIFY(saveContact(*env.ctx, env.ctx->contact, 0, r));
        QCOMPARE(env.db().count("Contacts"), qint64(0));
        QCOMPARE(env.count("City", "Ottawa"), qint64(0));
        QCOMPARE(env.db().count("Notes"), qint64(0));
        QCOMPARE(env.ctx->contact.callerContactId, qint64(0));
    }

    void aRequiredFieldEmptyKeepsTheEditorOpen() {
        ContactsEnv env;
        ContactRecord r = filled();
        // Blanks alone count as empty. The check comes before the save question, so the one box
        // shown is the complaint and no answer is queued.
        r.phone = "   ";
        QVERIFY(!saveContact(*env.ctx, env.ctx->contact, 0, r));
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].prompt,
                 QString("You must enter data into all the required fields."));
        QCOMPARE(env.db().count("Contacts"), qint64(0));
    }

    void editingKeepsNotesOfTheListOnly() {
        ContactsEnv env;
        env.places();
        const qint64 id = env.contact("Anna", "Smith");
        for (const char* n : {"one", "two", "three"})
            env.db().insert("Notes", {{"Cn_ID", id}, {"Note", n}});
        std::optional<ContactRecord> r = retrieveContactData(*env.ctx, id);
        QVERIFY(r.has_value());
        // contact() stores neither a postal code nor a phone, so they are filled in here to get
        // past the check for required fields.
        r->postalZip = "M5V";
        r->phone = "555";
        // Removes "one" and "three" from the list only; the table still holds all three until
        // saveContact makes it match the list.
        QVERIFY(deleteSelectedNotes(r->notes, {0, 2}));
        r->notes.append({"added", 0});
        r->notes[0].text = "two edited";
        env.ws.answer(Answer::Yes);
        QVERIFY(saveContact(*env.ctx, env.ctx->contact, id, *r));
        QStringList notes;
        for (const Record& n : env.db().select({"Notes"}))
            notes << n.text("Note");
        QCOMPARE(notes, QStringList({"two edited", "added"}));
        // An edited contact comes back in the found fields, while a new one comes back in the
        // caller fields.
        QCOMPARE(env.ctx->contact.foundContactId, id);
        QCOMPARE(env.ctx->contact.foundContactName, QString("Anna Smith"));
        QCOMPARE(env.db().count("Contacts"), qint64(1));
    }

    void aRemovedContactIsAddedAgainOnlyOnYes() {
        ContactsEnv env;
        env.places();
        env.ws.answer(Answer::No);
        // No contact has the id 42, so the box asks whether to add the record again. No is a
        // finished answer: the call returns true and writes nothing.
        QVERIFY(saveContact(*env.ctx, env.ctx->contact, 42, filled()));
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].title, QString("Contact Record Removed!"));
        QCOMPARE(env.db().count("Contacts"), qint64(0));

        env.ws.answer(Answer::Yes);  // no save question follows
        QVERIFY(saveContact(*env.ctx, env.ctx->contact, 42, filled()));
        QCOMPARE(env.ws.boxes.size(), 2);
        QCOMPARE(env.db().count("Contacts"), qint64(1));
        // The record is saved as a new contact, so its id arrives in the caller field.
        QVERIFY(env.ctx->contact.callerContactId > 0);
    }

    void aRefusedDateRollsEverythingBack() {
        ContactsEnv env;
        ContactRecord r = filled();
        // Month 13 passes the check for required fields and fails only during the save, after the
        // question was answered with Yes. The two boxes are therefore the question and the error.
        r.birthDigits = "13251990";
        env.ws.answer(Answer::Yes);
        QVERIFY(!saveContact(*env.ctx, env.ctx->contact, 0, r));  // the editor stays open
        QCOMPARE(env.ws.boxes.size(), 2);
        QVERIFY(env.ws.boxes[1].prompt.endsWith(" frmHelvaraContacts::SaveContact()"));
        QCOMPARE(env.db().count("Contacts"), qint64(0));
        // Ottawa had no row before, so an empty City table shows that the lookup rows are rolled
        // back together with the contact.
        QCOMPARE(env.db().count("City"), qint64(0));
    }

    void anUnreadableContactIsNotOpened() {
        ContactsEnv env;
        env.places();
        QVERIFY(!retrieveContactData(*env.ctx, 5).has_value());
        const qint64 id = env.contact("Anna", "Smith");
        // The contact itself exists, but its city id now points to no row, which is enough to
        // refuse the loading. Together with the unknown id 5 that makes two boxes.
        env.db().update("Contacts", {"Cn_ID = ?", {id}}, {{"Ci_ID", qint64(999)}});
        QVERIFY(!retrieveContactData(*env.ctx, id).has_value());
        QCOMPARE(env.ws.boxes.size(), 2);
        QCOMPARE(env.ws.boxes[1].prompt, QString("Unable to retrieve the contact's information."));
    }

    void aNullNameStopsTheLoadingWithTheContactBox() {
        ContactsEnv env;
        env.places();
        const qint64 id = env.contact("Anna", "Smith");
        env.db().update("Contacts", {"Cn_ID = ?", {id}}, {{"Contact_ID", QVariant()}});
        const std::optional<ContactRecord> r = retrieveContactData(*env.ctx, id);
        // The loading stops at the null but still hands over what it had read: the last name is
        // there, the address, read later, is empty.
        QVERIFY(r.has_value());
        QCOMPARE(r->lastName, QString("Smith"));
        QVERIFY(r->address1.isEmpty());
        QCOMPARE(env.ws.boxes.size(), 1);
        QVERIFY(env.ws.boxes[0].prompt.startsWith("94 Invalid use of Null"));
    }
};

QTEST_GUILESS_MAIN(TestContacts)
#include "test_contacts.moc"
