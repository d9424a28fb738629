/*
 * Checks how a child list, such as sub-natures or secondary locations, is tied to the parent
 * chosen in the screen that opened it. The opener's word and choice go through findListScope into
 * a ListScope, ListGridModel shows and edits the rows of that scope, and refillOpener hands the
 * stored rows back to the opener. Each test builds its own Lists fixture, so rows and recorded
 * message boxes start afresh. An answer is scripted before the call that asks the question, and
 * the boxes are read after it. Changes from another workstation come from a Peer run on the same
 * database path, placed between two steps of a test.
 */
#include <QSignalSpy>
#include <QtTest>

#include "ListFixture.h"
#include "Peer.h"
#include "TestEnv.h"
#include "lists/ListGridModel.h"
#include "lists/ListRules.h"

using namespace hv;
using namespace hv::test;

// QTest keeps the cells of a data table as QVariant, so the enums used as columns are declared as
// metatypes. The macro specializes a Qt template and therefore stands at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(hv::ListKind)
Q_DECLARE_METATYPE(hv::Answer)

namespace {

// Finds a row by its exact text; case counts, so "Printers" and "printers" are two different rows.
// The first match wins and -1 means not found, which some tests below use to show that a row is
// gone from the grid.
int rowOf(const ListGridModel& m, const QString& text) {
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, m.textColumn())).toString() == text)
            return r;
    return -1;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test of its own: it fills the table from which the slot of the same name is run once per row, so
// both names must change together.
class TestListRules : public QObject {
    Q_OBJECT
private slots:
    void scopeFromOpenersChoice_data();
    void scopeFromOpenersChoice();
    void unboundGridShowsAndTakesNothing();
    void deleteGuard_data();
    void deleteGuard();
    void childListsDeleteWithoutQuestion();
    void parentStamp_data();
    void parentStamp();
    void refillsOnlyItsOpener_data();
    void refillsOnlyItsOpener();
    void refusedNameStaysPending();
    void changeOfARowDeletedElsewhere_data();
    void changeOfARowDeletedElsewhere();
    void rowAddedUnderAParentDeletedElsewhere();
    void deleteGuardCountsAgainWhenDeleting_data();
    void deleteGuardCountsAgainWhenDeleting();
};

// Each row gives the list to open, the opener's word, the text chosen there, and the parent and
// child rows expected from them. The rows column holds stored rows only, without the blank row for
// new entries.
void TestListRules::scopeFromOpenersChoice_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("parent");  // empty: unbound
    QTest::addColumn<QStringList>("rows");

    const auto sub = ListKind::SubNatures;
    const auto sec = ListKind::Secondaries;
    QTest::newRow("nature") << sub << "ADDREC"
                            << "Printers"
                            << "Printers" << QStringList{"Jammed", "Toner"};
    // Printers and printers are both stored as natures. The choice in capitals equals neither
    // exactly, so the search ignores case and takes the earlier one; its children are Jammed and
    // Toner, while a match on the later one would show other rows.
    QTest::newRow("other case: first in table order")
        << sub << "MODREC"
        << "PRINTERS"
        << "Printers" << QStringList{"Jammed", "Toner"};
    // X is a stored nature, as the refill test below shows, yet a choice of a single character
    // binds no parent.
    QTest::newRow("one character") << sub << "ADDREC"
                                   << "X"
                                   << "" << QStringList{};
    QTest::newRow("vanished") << sub << "ADDREC"
                              << "Deleted Elsewhere"
                              << "" << QStringList{};
    // Printers exists, so it is the opener's word alone that leaves this scope unbound.
    QTest::newRow("unknown opener word") << sub << "UPDTREC"
                                         << "Printers"
                                         << "" << QStringList{};
    QTest::newRow("location") << sec << "ADDREC"
                              << "head office"
                              << "Head Office" << QStringList{"Sales"};
    // Bound but empty differs from unbound: the parent Depot is found, no stored row is shown, and
    // the grid still offers its one blank row.
    QTest::newRow("location without children") << sec << "ADDREC"
                                               << "Depot"
                                               << "Depot" << QStringList{};
}

void TestListRules::scopeFromOpenersChoice() {
    QFETCH(ListKind, kind);
    QFETCH(QString, word);
    QFETCH(QString, choice);
    QFETCH(QString, parent);
    QFETCH(QStringList, rows);
    Lists l;
    FakeOpener opener(word);
    // The choice is put in the field of the parent list, not of the list being opened: Nature for
    // sub-natures, Primary for secondaries.
    opener.choice[kind == ListKind::SubNatures ? ListField::Nature : ListField::Primary] = choice;

    const ListScope scope = findListScope(l.db, kind, &opener);
    QCOMPARE(scope.bound, !parent.isEmpty());
    QCOMPARE(scope.parentName, parent);
    // The name alone would not prove which record was bound, so the key is compared as well. It is
    // the one the fixture kept for Printers.
    if (parent == "Printers")
        QCOMPARE(scope.parentKey, l.printers);
    if (parent.isEmpty())
        QCOMPARE(scope.parentKey, 0);

    ListGridModel model(*l.env.ctx, kind, scope);
    QStringList shown;
    // The blank row for a new entry is left out here and counted separately below.
    for (int r = 0; r < model.rowCount(); ++r)
        if (!model.isNewRow(r))
            shown.append(model.data(model.index(r, model.textColumn())).toString());
    QCOMPARE(shown, rows);
    // A bound grid has one row more than it has stored rows, an unbound grid has none. Printers
    // gives 2 + 1 = 3, Depot 0 + 1 = 1 and a vanished parent 0 + 0 = 0.
    QCOMPARE(model.rowCount(), int(rows.size()) + (scope.bound ? 1 : 0));
}

// A vanished or too short parent: the orphans under key 0 stay hidden and
// nothing typed is ever filed under key 0.
void TestListRules::unboundGridShowsAndTakesNothing() {
    Lists l;
    // A default ListScope is unbound, the same state findListScope returns when it finds no
    // parent.
    ListGridModel model(*l.env.ctx, ListKind::SubNatures, ListScope{});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.setData(model.index(0, model.textColumn()), "Typed"));
    // The one row counted is the fixture's orphan. A count of 2 would mean that the typed text had
    // been stored under key 0 although setData reported a refusal.
    QCOMPARE(l.db.count("NatureLevel2", {"\"RecordID\" = ?", {0}}), 1);
}

// Covers both parent lists, with and without children. In the rows with children the scripted
// answer is Yes, so only the guard can keep the record from being deleted.
void TestListRules::deleteGuard_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<bool>("withChildren");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("deleted");

    const QString natureRefusal =
        "You can not delete a Nature of Call that has Sub Nature of Calls associated.";
    const QString primaryRefusal =
        "You can not delete a Primary Location that has Secondary Locations associated.";
    QTest::newRow("nature with sub-natures")
        << ListKind::Natures << true << Answer::Yes << natureRefusal << false;
    QTest::newRow("nature, Yes") << ListKind::Natures << false << Answer::Yes
                                 << "Are you sure you wish to delete Network?" << true;
    QTest::newRow("nature, No") << ListKind::Natures << false << Answer::No
                                << "Are you sure you wish to delete Network?" << false;
    // Closing the box without choosing a button counts as a No.
    QTest::newRow("nature, box closed") << ListKind::Natures << false << Answer::Closed
                                        << "Are you sure you wish to delete Network?" << false;
    QTest::newRow("primary with secondaries")
        << ListKind::Primaries << true << Answer::Yes << primaryRefusal << false;
    QTest::newRow("primary, Yes") << ListKind::Primaries << false << Answer::Yes
                                  << "Are you sure you wish to delete Depot?" << true;
    QTest::newRow("primary, No") << ListKind::Primaries << false << Answer::No
                                 << "Are you sure you wish to delete Depot?" << false;
}

void TestListRules::deleteGuard() {
    QFETCH(ListKind, kind);
    QFETCH(bool, withChildren);
    QFETCH(Answer, answer);
    QFETCH(QString, prompt);
    QFETCH(bool, deleted);
    Lists l;
    const bool natures = kind == ListKind::Natures;
    // Picks a record that fits the case: Printers and Head Office have children in the fixture,
    // Network and Depot have none.
    const QString text = natures ? (withChildren ? "Printers" : "Network")
                                 : (withChildren ? "Head Office" : "Depot");
    const QString table = natures ? "NatureLevel1" : "TopLevel";
    const QString column = natures ? "Nature" : "Name";
    ListGridModel model(*l.env.ctx, kind, ListScope::wholeTable());
    const int rowsBefore = model.rowCount();
    // The answer must be scripted before removeRow, because the box is shown and answered inside
    // that call.
    l.env.ws.answer(answer);

    QCOMPARE(model.removeRow(rowOf(model, text)), deleted);

    // Exactly one box appears either way: a refusal replaces the question and does not follow it.
    QCOMPARE(l.env.ws.boxes.size(), 1);
    const auto& box = l.env.ws.boxes.first();
    QCOMPARE(box.prompt, prompt);
    QCOMPARE(box.kind, withChildren ? BoxKind::QuestionIcon : BoxKind::YesNo);
    QCOMPARE(box.title, withChildren ? "Deleted Cancelled" : "Delete Item");
    // The database and the grid are checked separately, since a row could leave one and stay in
    // the other. The row count drops by one after a deletion and is otherwise unchanged.
    QCOMPARE(l.texts(table, column).contains(text), !deleted);
    QCOMPARE(model.rowCount(), rowsBefore - (deleted ? 1 : 0));
}

void TestListRules::childListsDeleteWithoutQuestion() {
    Lists l;
    FakeOpener opener("ADDREC");
    opener.choice[ListField::Nature] = "Printers";
    ListGridModel model(*l.env.ctx, ListKind::SubNatures,
                        findListScope(l.db, ListKind::SubNatures, &opener));
    QVERIFY(model.removeRow(rowOf(model, "Jammed")));
    QVERIFY(l.env.ws.boxes.isEmpty());
    // Reads the whole table, not just the scope, to show that only Jammed went and that the rows
    // of other parents and the orphan were left alone.
    QCOMPARE(l.texts("NatureLevel2", "Nature2"), (QStringList{"Toner", "Lower", "Orphan"}));

    // Once its sub-natures are gone the nature goes after a Yes.
    QVERIFY(model.removeRow(rowOf(model, "Toner")));
    ListGridModel natures(*l.env.ctx, ListKind::Natures, ListScope::wholeTable());
    l.env.ws.answer(Answer::Yes);
    QVERIFY(natures.removeRow(rowOf(natures, "Printers")));
    QCOMPARE(l.env.ws.titles(), QStringList{"Delete Item"});
    // The second button of this Yes/No box is the default, so pressing Enter by habit does not
    // delete the record.
    QCOMPARE(l.env.ws.boxes.last().defaultButton, DefaultButton::Second);
}

// The stored column lists what the parent must hold after one insert and one change. Printers
// starts with Jammed and Toner and ends as Changed, Toner, Typed; Head Office starts with Sales
// and ends as Changed, Typed.
void TestListRules::parentStamp_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("sub-nature") << ListKind::SubNatures << "PRINTERS"
                                << QStringList{"Changed", "Toner", "Typed"};
    QTest::newRow("secondary") << ListKind::Secondaries << "Head Office"
                               << QStringList{"Changed", "Typed"};
}

void TestListRules::parentStamp() {
    QFETCH(ListKind, kind);
    QFETCH(QString, choice);
    QFETCH(QStringList, stored);
    Lists l;
    const ListDef& def = listDef(kind);
    FakeOpener opener("MODREC");
    opener.choice[kind == ListKind::SubNatures ? ListField::Nature : ListField::Primary] = choice;
    const ListScope scope = findListScope(l.db, kind, &opener);
    ListGridModel model(*l.env.ctx, kind, scope);

    // A new row at the end, then a change of the first row.
    QVERIFY(model.setData(model.index(model.rowCount() - 1, model.textColumn()), "Typed"));
    QVERIFY(model.setData(model.index(0, model.textColumn()), "Changed"));

    Select query;
    query.table = def.table;
    // Selects by the parent's key in the link column, so a row stored without its parent would be
    // missing from the result. The column name is quoted because names such as P-Num contain a
    // hyphen, which SQL would otherwise read as a minus sign.
    query.where = {"\"" + def.link + "\" = ?", {scope.parentKey}};
    const auto rows = l.db.select(query);
    QStringList texts;
    for (const Record& r : rows)
        texts.append(r.text(def.text));
    QCOMPARE(texts, stored);
    // Only some lists have a Default column. The last record is the one just typed, and a new
    // entry must not become the default.
    if (def.hasDefault)
        QCOMPARE(rows.last().value("Default").toBool(), false);
    // The grid shows what was stored, read again, and a new blank row.
    QCOMPARE(model.rowCount(), int(stored.size()) + 1);
    // Three stored sub-natures put Typed at index 2 and the new blank row at index 3.
    QCOMPARE(model.data(model.index(int(stored.size()) - 1, model.textColumn())).toString(),
             "Typed");
}

// The refilled column is what the opener's own field must offer afterwards. childEmptied tells
// whether the dependent field is emptied too, which holds for the two parent lists and not for the
// child lists.
void TestListRules::refillsOnlyItsOpener_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("refilled");
    QTest::addColumn<bool>("childEmptied");

    const QStringList natures{"Printers", "Network", "printers", "X"};
    QTest::newRow("natures from new call") << ListKind::Natures << "ADDREC"
                                           << "" << natures << true;
    QTest::newRow("natures from modify") << ListKind::Natures << "MODREC"
                                         << "" << natures << true;
    QTest::newRow("sub-natures") << ListKind::SubNatures << "MODREC"
                                 << "Printers" << QStringList{"Jammed", "Toner"} << false;
    // As the call screen's own cascade: a one-character nature offers key 0.
    QTest::newRow("sub-natures of a one-character nature") << ListKind::SubNatures << "ADDREC"
                                                           << "X" << QStringList{"Orphan"} << false;
    QTest::newRow("primaries") << ListKind::Primaries << "ADDREC"
                               << "" << QStringList{"Head Office", "Depot"} << true;
    QTest::newRow("secondaries") << ListKind::Secondaries << "ADDREC"
                                 << "Head Office" << QStringList{"Sales"} << false;
}

void TestListRules::refillsOnlyItsOpener() {
    QFETCH(ListKind, kind);
    QFETCH(QString, word);
    QFETCH(QString, choice);
    QFETCH(QStringList, refilled);
    QFETCH(bool, childEmptied);
    Lists l;
    FakeOpener addRec("ADDREC"), modRec("MODREC"), other("UPDTREC");
    // The words in the table are only ADDREC and MODREC, so one of these two openers is refilled
    // and the other must stay as it was.
    FakeOpener& opener = word == "ADDREC" ? addRec : modRec;
    FakeOpener& bystander = word == "ADDREC" ? modRec : addRec;
    const bool natures = kind == ListKind::Natures || kind == ListKind::SubNatures;
    const ListField parentField = natures ? ListField::Nature : ListField::Primary;
    const ListField childField = natures ? ListField::SubNature : ListField::Secondary;
    // All three openers get the same choice and the same old entries. They differ only in their
    // word, so any difference afterwards comes from that.
    for (FakeOpener* o : {&addRec, &modRec, &other}) {
        o->choice[parentField] = choice;
        o->lists[parentField] = QStringList{"old"};
        o->lists[childField] = QStringList{"old"};
    }
    const ListField field = refilledField(kind);

    refillOpener(l.db, kind, findListScope(l.db, kind, &opener), &opener);
    // The same call with an unknown word must do nothing; the last check confirms that no field of
    // that opener was cleared.
    refillOpener(l.db, kind, findListScope(l.db, kind, &other), &other);

    QCOMPARE(opener.lists[field], refilled);
    // The field of the pair that was not refilled. For natures it is the sub-nature field, which
    // must be empty now; for sub-natures it is the nature field, which keeps its old entry.
    const ListField otherField = field == parentField ? childField : parentField;
    QCOMPARE(opener.lists[otherField], childEmptied ? QStringList{} : QStringList{"old"});
    QCOMPARE(bystander.lists[field], QStringList{"old"});
    QVERIFY(bystander.cleared.isEmpty());
    QVERIFY(other.cleared.isEmpty());
}

void TestListRules::refusedNameStaysPending() {
    Lists l;
    ListGridModel model(*l.env.ctx, ListKind::Natures, ListScope::wholeTable());
    // The spy must be connected before setData, because the signal is emitted during that call.
    QSignalSpy refused(&model, &ListGridModel::gridError);
    const QModelIndex network = model.index(rowOf(model, "Network"), model.textColumn());

    QVERIFY(!model.setData(network, ""));

    // One signal carries the row and a message that is not empty, so the grid can show the reason
    // at the right row.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(0).toInt(), network.row());
    QVERIFY(!refused.first().at(1).toString().isEmpty());
    // The edit stays open: the grid shows the empty text as typed, while the database still holds
    // Network.
    QCOMPARE(model.pendingRow(), network.row());
    QCOMPARE(model.data(network).toString(), "");
    QVERIFY(l.texts("NatureLevel1", "Nature").contains("Network"));
    QVERIFY(l.env.ws.boxes.isEmpty());  // the grid shows it, not the error log

    // A name now goes through and ends the edit.
    QVERIFY(model.setData(network, "LAN"));
    QVERIFY(!model.pendingRow());
    // LAN stands where Network stood, so the record was changed in place and not deleted and added
    // again.
    QCOMPARE(l.texts("NatureLevel1", "Nature"), (QStringList{"Printers", "LAN", "printers", "X"}));
}

void TestListRules::changeOfARowDeletedElsewhere_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("nature") << ListKind::Natures << "Network";
    QTest::newRow("secondary location") << ListKind::Secondaries << "Sales";
}

void TestListRules::changeOfARowDeletedElsewhere() {
    QFETCH(ListKind, kind);
    QFETCH(QString, text);
    Lists l;
    const ListDef& def = listDef(kind);
    FakeOpener opener("ADDREC");
    // Only the secondary list needs this choice; the scope of the natures does not depend on it.
    opener.choice[ListField::Primary] = "Head Office";
    ListGridModel model(*l.env.ctx, kind, findListScope(l.db, kind, &opener));
    const int row = rowOf(model, text);
    // The grid has already been read, so it still shows the row that the peer deletes here. The
    // key is taken from the grid, which makes it the very record the edit below aims at.
    QVERIFY(
        Peer::runs({"delete", l.db.path(), def.table, def.key, QString::number(model.keyAt(row))}));

    QVERIFY(!model.setData(model.index(row, model.textColumn()), "Changed"));

    // Unlike a refused name, which stays pending in the grid, this failure is reported in a box
    // and ends the edit, as there is no record left to correct.
    QCOMPARE(l.env.ws.titles(), QStringList{"Error Message"});
    QVERIFY2(l.env.ws.boxes[0].prompt.endsWith("(3021)"), qPrintable(l.env.ws.boxes[0].prompt));
    QVERIFY(!model.pendingRow());
    QCOMPARE(rowOf(model, text), -1);  // read again without the deleted row
    QCOMPARE(rowOf(model, "Changed"), -1);
    QVERIFY(!l.texts(def.table, def.text).contains("Changed"));
}

void TestListRules::rowAddedUnderAParentDeletedElsewhere() {
    Lists l;
    FakeOpener opener("ADDREC");
    opener.choice[ListField::Nature] = "Printers";
    // The scope is found while the parent still exists. It keeps the old key after the deletions
    // below, as an open grid would.
    const ListScope scope = findListScope(l.db, ListKind::SubNatures, &opener);
    QVERIFY(scope.parentKey > 0);
    const ListDef& child = listDef(ListKind::SubNatures);
    const ListDef& parent = listDef(ListKind::Natures);
    const QString key = QString::number(scope.parentKey);
    // The first run deletes by the link column and so removes all sub-natures of Printers; the
    // second removes Printers by its own key.
    QVERIFY(Peer::runs({"delete", l.db.path(), child.table, child.link, key}));
    QVERIFY(Peer::runs({"delete", l.db.path(), parent.table, parent.key, key}));
    try {
        // The insert must look for the parent again and not rely on the scope. QFAIL is reached
        // only if no error was thrown, and it fails the test on the spot.
        insertListRow(l.db, ListKind::SubNatures, scope, "Under nothing");
        QFAIL("a row was added under a deleted parent");
    } catch (const Error& e) {
        QCOMPARE(e.number(), err::NoCurrentRecord);
    }
    QVERIFY(!l.texts(child.table, child.text).contains("Under nothing"));
}

// The child column holds the table followed by field=value pairs. %1 stands for the parent's key,
// which is known only once the grid has been read.
void TestListRules::deleteGuardCountsAgainWhenDeleting_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("child");  // the row the other workstation adds
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nature") << ListKind::Natures << "Network"
                            << QStringList{"NatureLevel2", "RecordID=%1", "Nature2=Cables"}
                            << "You can not delete a Nature of Call that has Sub Nature of Calls "
                               "associated.";
    QTest::newRow("primary location")
        << ListKind::Primaries << "Depot"
        << QStringList{"MiddleLevel", "P-Num=%1", "Name=Loading Bay", "Default=False"}
        << "You can not delete a Primary Location that has Secondary Locations associated.";
}

void TestListRules::deleteGuardCountsAgainWhenDeleting() {
    QFETCH(ListKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, child);
    QFETCH(QString, refusal);
    Lists l;
    const ListDef& def = listDef(kind);
    ListGridModel model(*l.env.ctx, kind, ListScope::wholeTable());
    const int row = rowOf(model, text);
    // Element 1 is the link field, for example RecordID=%1, and gets the key of the row about to
    // be deleted.
    child[1] = child[1].arg(model.keyAt(row));
    // While the question is on the screen another workstation files a child under the row.
    bool added = false;
    // Runs while a box is being shown. The title check limits it to the question, so the refusal
    // that follows does not add a second child.
    l.env.ws.onBox = [&](const ScriptedWindowSystem::Box& box) {
        if (box.title == "Delete Item")
            added = Peer::runs(QStringList{"add", l.db.path()} + child);
    };
    l.env.ws.answer(Answer::Yes);

    // The guard has to count twice: the first count finds no children and leads to the question,
    // the second, after the Yes, finds the new child and refuses.
    QVERIFY(!model.removeRow(row));

    // Confirms that the peer really stored the child, so the refusal has the cause this test is
    // about.
    QVERIFY(added);
    QCOMPARE(l.env.ws.titles(), (QStringList{"Delete Item", "Deleted Cancelled"}));
    QCOMPARE(l.env.ws.boxes[1].prompt, refusal);
    QCOMPARE(l.env.ws.boxes[1].kind, BoxKind::QuestionIcon);
    QVERIFY(l.texts(def.table, def.text).contains(text));
    // The refused row is still in the grid and at the same place.
    QCOMPARE(rowOf(model, text), row);
}

// Runs the tests under QCoreApplication, without a display. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestListRules)
#include "test_list_rules.moc"
