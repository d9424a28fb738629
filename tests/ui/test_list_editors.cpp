/*
 * Runs the list editors as a user would, by typing into grid cells, pressing keys and clicking
 * Close, and checks both the database and the combo boxes refilled afterwards. Each test builds a
 * Lists fixture, one or more CallLists and an editor that receives the opener of one of them.
 * Edits go from the cell through the model to the table, and closing the editor refills the
 * opener's boxes. Commits and messages are queued, so the helpers turn the event loop before a
 * test looks at the result.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ListFixture.h"
#include "lists/ComboListOpener.h"
#include "lists/ListGrid.h"
#include "lists/ListGridModel.h"
#include "lists/MtNat1.h"
#include "lists/MtNat2.h"
#include "lists/MtPri1.h"
#include "lists/MtSec1.h"

using namespace hv;
using namespace hv::test;

namespace {

// A call screen's four lists.
struct CallLists {
    explicit CallLists(const QString& word)
        : opener(word, &nature, &subNature, &primary, &secondary) {}
    static QStringList items(const QComboBox& box) {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out.append(box.itemText(i));
        return out;
    }
    // The boxes stand before the opener, which keeps their addresses: they are built before it and
    // destroyed after it.
    QComboBox nature, subNature, primary, secondary;
    ComboListOpener opener;
};

// Finds the grid by object name. The default also fits the primary editor; the secondary editor's
// grid has a name of its own.
ListGrid* gridOf(QWidget& editor, const char* name = "NatureGrid") {
    auto* grid = editor.findChild<ListGrid*>(QString::fromLatin1(name));
    Q_ASSERT(grid);
    return grid;
}

// Compares exactly, so "Printers" and "printers" are different rows. Gives the first match, or -1
// if there is none.
int rowOf(ListGrid* grid, const QString& text) {
    ListGridModel* m = grid->gridModel();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, m->textColumn())).toString() == text)
            return r;
    return -1;
}

// Types a text into a row of the grid as a user would and ends it with Enter.
void typeInto(ListGrid* grid, int row, const QString& text) {
    const QModelIndex index = grid->textIndex(row);
    grid->setCurrentIndex(index);
    grid->edit(index);
    // The cell editor exists as a child of the viewport only while a cell is being edited, so it
    // is looked up after edit().
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    // A failing QVERIFY leaves this function only; the calling test goes on to its own checks.
    QVERIFY(editor);
    editor->selectAll();
    // keyClicks with an empty string sends no key, so clearing a cell takes a Delete on the
    // selected text.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit and the grid's message are both queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void clickClose(QWidget& editor) {
    QTest::mouseClick(editor.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    // Closing may first commit an open cell, and one queued event can post another, hence several
    // rounds.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

class TestListEditors : public QObject {
    Q_OBJECT
private slots:
    void natureEditorEditsAndRefillsItsOpener();
    void subNatureEditorFilesUnderItsParent();
    void refusedNameIsShownAndKeptInEdit();
    void vanishedPrimaryGivesAnEmptyGrid();
};

void TestListEditors::natureEditorEditsAndRefillsItsOpener() {
    Lists l;
    // Two call screens, but the editor gets only the first one's opener. The "stale" entries show
    // which boxes were refilled.
    CallLists addRec("ADDREC"), modRec("MODREC");
    for (CallLists* c : {&addRec, &modRec}) {
        c->nature.addItem("stale");
        c->subNature.addItem("stale");
    }
    // Positions are stored at 15 units to the pixel: Left 3000 / 15 = 200 and Top 1500 / 15 = 100,
    // the point checked below.
    l.env.store->write("Helvara", "MtNat1", "Top", "1500");
    l.env.store->write("Helvara", "MtNat1", "Left", "3000");
    MtNat1 editor(*l.env.ctx, &addRec.opener);
    editor.show();
    QCOMPARE(editor.windowTitle(), "Maintain Nature of Calls");
    QCOMPARE(editor.pos(), QPoint(200, 100));
    ListGrid* grid = gridOf(editor);
    QVERIFY(grid->horizontalHeader()->isHidden());
    // Only the text column reaches the view (RecordID stays out).
    QCOMPARE(grid->model()->columnCount(), 1);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), "Nature of Call");
    QCOMPARE(grid->model()->rowCount(), 5);  // four natures and the blank row

    // Row 4 is the blank row behind the four natures. Filling it inserts a record and a new blank
    // row follows, so the count goes from 5 to 6.
    typeInto(grid, 4, "Hardware");
    QCOMPARE(l.texts("NatureLevel1", "Nature").last(), "Hardware");
    QCOMPARE(grid->model()->rowCount(), 6);

    grid->setCurrentIndex(grid->textIndex(rowOf(grid, "Network")));
    // The answer has to be ready before the key press, because the prompt comes up while Delete is
    // being handled.
    l.env.ws.answer(Answer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(l.env.ws.prompts(), QStringList{"Are you sure you wish to delete Network?"});
    QVERIFY(!l.texts("NatureLevel1", "Nature").contains("Network"));

    clickClose(editor);
    QVERIFY(!editor.isVisible());
    // Four natures less Network plus Hardware, now in sorted order. The two spellings of
    // "printers" are separate entries and both stay.
    QCOMPARE(CallLists::items(addRec.nature),
             (QStringList{"Hardware", "Printers", "printers", "X"}));
    // The refill leaves no nature chosen, so there is nothing for the dependent list to show and
    // it is emptied.
    QCOMPARE(addRec.nature.currentIndex(), -1);
    QCOMPARE(addRec.subNature.count(), 0);
    QCOMPARE(CallLists::items(modRec.nature), QStringList{"stale"});
    QCOMPARE(CallLists::items(modRec.subNature), QStringList{"stale"});
    QCOMPARE(l.env.store->read("Helvara", "MtNat1", "Left"), "3000");
    QCOMPARE(l.env.store->read("Helvara", "MtNat1", "Width"), QString::number(editor.width() * 15));
}

void TestListEditors::subNatureEditorFilesUnderItsParent() {
    Lists l;
    CallLists modRec("MODREC");
    // The first item added to an empty combo becomes current, so this is the parent the editor
    // opens for. Its case differs from the stored name, and the label must show the stored
    // spelling.
    modRec.nature.addItems({"PRINTERS"});
    MtNat2 editor(*l.env.ctx, &modRec.opener);
    editor.show();
    QCOMPARE(editor.findChild<QLabel*>("lblNatureofCall")->text(), "Printers");
    ListGrid* grid = gridOf(editor);
    QCOMPARE(grid->model()->rowCount(), 3);

    typeInto(grid, 2, "Paper");

    Select query;
    query.table = "NatureLevel2";
    query.where = {"\"Nature2\" = ?", {"Paper"}};
    // The new row must carry the parent's identifier in RecordID, which is what files it under
    // Printers.
    QCOMPARE(l.db.first(query).value("RecordID").toLongLong(), l.printers);
    clickClose(editor);
    // Only the dependent list is refilled; the nature box keeps even its upper-case spelling.
    QCOMPARE(CallLists::items(modRec.subNature), (QStringList{"Jammed", "Paper", "Toner"}));
    QCOMPARE(CallLists::items(modRec.nature), QStringList{"PRINTERS"});
}

void TestListEditors::refusedNameIsShownAndKeptInEdit() {
    Lists l;
    CallLists addRec("ADDREC");
    MtPri1 editor(*l.env.ctx, &addRec.opener);
    editor.show();
    ListGrid* grid = gridOf(editor);
    // The row number is taken now, because the text it is found by is about to be cleared.
    const int depot = rowOf(grid, "Depot");

    typeInto(grid, depot, "");

    QCOMPARE(l.env.ws.boxes.size(), 1);
    QCOMPARE(l.env.ws.boxes.first().kind, BoxKind::Warning);
    QVERIFY(!l.env.ws.boxes.first().prompt.isEmpty());
    QVERIFY(l.env.ws.titles().first() != "Error Message");
    // A refused commit keeps the cell open on the same row, and the table below still has the old
    // name.
    QVERIFY(grid->isEditing());
    QCOMPARE(grid->currentIndex().row(), depot);
    QCOMPARE(l.texts("TopLevel", "Name"), (QStringList{"Head Office", "Depot"}));

    // Closing writes the row again: refused, so the editor stays open.
    clickClose(editor);
    QVERIFY(editor.isVisible());
    // The second box proves that Close tried to write the row again.
    QCOMPARE(l.env.ws.boxes.size(), 2);

    // Escape gives the edit up; then the editor closes.
    auto* cell = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_Escape);
    QCOMPARE(grid->model()->data(grid->textIndex(depot)).toString(), "Depot");
    clickClose(editor);
    QVERIFY(!editor.isVisible());
    // The box is refilled in sorted order, while the table above lists Head Office first.
    QCOMPARE(CallLists::items(addRec.primary), (QStringList{"Depot", "Head Office"}));
}

void TestListEditors::vanishedPrimaryGivesAnEmptyGrid() {
    Lists l;
    // This row is a trap: if a primary that is not found were looked up as number 0, the grid
    // would show it.
    l.db.insert("MiddleLevel", {{"Name", "Filed under 0"}, {"P-Num", 0}, {"Default", false}});
    CallLists addRec("ADDREC");
    addRec.primary.addItem("Deleted Elsewhere");
    MtSec1 editor(*l.env.ctx, &addRec.opener);
    editor.show();
    ListGrid* grid = gridOf(editor, "SecondaryGrid");
    QCOMPARE(editor.findChild<QLabel*>("lblSecondary")->text(), "");
    // Even the blank row is missing, so nothing can be typed without a parent to file it under.
    QCOMPARE(grid->model()->rowCount(), 0);
    // A direct write to the model must be refused too, and the table check below confirms that
    // nothing was added.
    QVERIFY(!grid->gridModel()->setData(grid->gridModel()->index(0, 2), "Typed"));
    clickClose(editor);
    QCOMPARE(l.texts("MiddleLevel", "Name"), (QStringList{"Sales", "Filed under 0"}));
    // The refill offers what the call screen's own cascade offers for that text.
    QCOMPARE(CallLists::items(addRec.secondary), QStringList{"Filed under 0"});
}

QTEST_MAIN(TestListEditors)
#include "test_list_editors.moc"
