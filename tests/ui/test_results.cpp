/*
 * Drives the lists of found calls and knowledge base entries through a shown main window, and
 * checks their rows, titles, counts, sort order and message boxes. A test builds a World, adds
 * rows, puts a mode and a query into the shared context and then asks the window's hook for the
 * list. Opening a call ends in a recorder instead of a call screen, so tests compare short strings
 * of mode, number and source. Windows are looked up again by object name at each step, because a
 * closed one goes away through a deferred delete.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "ResultsFixture.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/MainForm.h"
#include "base/CommandIds.h"
#include "search/ResultsGrid.h"
#include "search/ResultsModel.h"
#include "widgets/ChildFrame.h"

using namespace hv;
using test::callRow;

namespace {

// Table name for calls, shared by addCall() and the direct deletes of the refresh test, so both
// work on the same rows.
const QString kCalls = QStringLiteral("Helvara");

// Settings and both databases are in the context before the main window opens on it, and the
// recorder hook is set last, once there is a window to hold it. Tests add their rows after
// construction and before the search that should show them.
struct World : test::TestEnv {
    World() {
        ctx->settings.load(*store);
        ctx->db.calls = test::makeCallDatabase(path(QStringLiteral("calls.db")));
        ctx->db.knowledgeBase = test::makeKnowledgeBase(path(QStringLiteral("kb.db")));
        form = MainForm::open(*ctx, {});
        // Mouse clicks and row positions need a laid out, visible window. qFatal ends the whole
        // run, because a QVERIFY here would just leave the constructor and let the test carry on.
        if (!QTest::qWaitForWindowExposed(form))
            qFatal("main window not shown");
        // Records one string for each opened call, such as "VIEW 42 calls". The mode comes as an
        // argument, but number and source are read from the context, so the list has to set both
        // before it calls the hook.
        form->hooks().openCallScreen = [this](const QString& mode) {
            opened << QStringLiteral("%1 %2 %3")
                          .arg(mode)
                          .arg(ctx->selectedCallNumber)
                          .arg(ctx->viewSource == ViewSource::KnowledgeBase ? "KB" : "calls");
        };
    }
    // The window must go before the base class takes down the context it was opened on. Sending
    // the deferred deletes then finishes what the window left to deleteLater(). If the window is
    // already gone, the pointer is null and delete does nothing.
    ~World() {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // With number 0 no RecordID is set and the table numbers the call itself. Several tests count
    // on a new table giving 1, 2, 3 in the order of insertion.
    qint32 addCall(const QString& caller, qint32 number = 0, QDate opened = QDate(2026, 12, 16)) {
        Record r = callRow(caller, QStringLiteral("Paper jam"), opened);
        if (number)
            r.set(QStringLiteral("RecordID"), number);
        return qint32(ctx->db.calls.insert(kCalls, r));
    }
    // Unlike addCall(), this sets the number even when it is 0, which entryNumberZeroIsNoRecord()
    // needs.
    void addEntry(qint32 number, const QString& problem) {
        Record r = callRow(QStringLiteral("Kim"), problem);
        r.set(QStringLiteral("RecordID"), number);
        ctx->db.knowledgeBase.insert(QStringLiteral("KnowledgeBase"), r);
    }
    // The hook takes no arguments, so mode and query must be in the context before it runs. An
    // empty condition lists every call, and an empty caption leaves the window with its title
    // "Search Results".
    void search(const QString& mode, const QString& condition = {}, QVariantList params = {},
                const QString& caption = {}) {
        ctx->callFormMode = mode;
        ctx->callQuery = {condition, params, caption};
        form->hooks().showResults();
    }

    // Pending deletes are sent first, so a window that was just closed is not found. The result is
    // nullptr when no window has that name or its screen is not a W; grid(), click() and found()
    // therefore need the window to be open.
    template <class W = QWidget>
    W* screen(const char* name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            if (screenOf(sub) && screenOf(sub)->objectName() == QLatin1String(name))
                return qobject_cast<W*>(screenOf(sub));
        return nullptr;
    }
    // Tells a window that was refilled from a second one opened beside it, which screen() can't,
    // since it stops at the first match.
    int count(const char* name) {
        int n = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            n += screenOf(sub) && screenOf(sub)->objectName() == QLatin1String(name);
        return n;
    }
    ResultsGrid* grid(const char* name) { return screen(name)->findChild<ResultsGrid*>(); }
    // Gives column 0 as displayed and in the current sort order, so call 42 reads "0000042". It
    // covers the rows loaded so far; a list longer than its first page has to be read to its end
    // before this gives every call.
    QStringList numbers(const char* name) {
        QStringList out;
        ResultsModel* m = grid(name)->resultsModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, 0)).toString();
        return out;
    }
    // Here form is the object name of a screen and hides the member of the same name. QVERIFY2
    // marks the test as failed when the button is missing, but returns from this helper, not from
    // the test.
    void click(const char* form, const char* button) {
        QPushButton* b = screen(form)->findChild<QPushButton*>(QLatin1String(button));
        QVERIFY2(b, button);
        b->click();
    }
    QString found(const char* name) {
        return screen(name)->findChild<QLabel*>(QStringLiteral("lblFound"))->text();
    }
    // Rows count from 0 in the order now displayed, so the same row can be another call after a
    // sort.
    void select(const char* name, int row) {
        ResultsGrid* g = grid(name);
        g->setCurrentIndex(g->resultsModel()->index(row, 0));
    }
    // The header's viewport is the widget that receives the mouse. The point lies 5 pixels inside
    // the left edge of the section, so the column has to be scrolled into view there.
    void clickHeading(const char* name, int column) {
        QHeaderView* h = grid(name)->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

    // Turns null if the window is deleted elsewhere, which keeps the destructor from deleting it
    // twice.
    QPointer<MainForm> form;
    QStringList opened;
};

}  // namespace

class TestResults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        // A fixed default locale keeps text that depends on it, such as dates, the same on every
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A search without a match still opens its window and raises no box; the message waits until
    // Open is pressed.
    void emptyListTellsThereIsNothingToOpen() {
        World w;
        w.addCall(QStringLiteral("Ann"));
        w.search(QStringLiteral("UPDATE"), QStringLiteral("\"Caller\" = ?"), {"Nobody"});
        QCOMPARE(w.screen("Results")->windowTitle(), QStringLiteral("Search Results"));
        QVERIFY(w.ws.boxes.isEmpty());
        QCOMPARE(w.found("Results"), QStringLiteral("No calls match."));
        w.click("Results", "btnOpen");
        QCOMPARE(w.ws.prompts(), QStringList{"No records available."});
        QCOMPARE(w.ws.boxes[0].kind, BoxKind::Information);
        QCOMPARE(w.ws.titles(), QStringList{"No Records"});
        QVERIFY(w.opened.isEmpty());
    }

    // A list longer than its first page: once it is whole, every call is a
    // row, Home and End (with or without Ctrl) reach the first and the last,
    // and the window says how many there are; a sort says that it runs.
    void longListIsWholeAndCounted() {
        // The count shows while the worker reads the rest: the server's plan
        // sorts a table this small first, so its list is whole at once.
        HV_FILES_ONLY("the server's plan sorts this small table before its first row");
        World w;
        // One transaction around the inserts spares a separate commit for each of the 450 calls.
        w.ctx->db.calls.transaction([&] {
            for (int i = 0; i < 450; ++i)
                w.addCall(QStringLiteral("Caller %1").arg(i));
        });
        w.search(QStringLiteral("VIEW"));
        ResultsGrid* g = w.grid("Results");
        QCOMPARE(w.found("Results"), QStringLiteral("Counting the calls found..."));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_End);  // waits for the rest of the list
        // Rows count from 0, so the last of 450 calls is row 449.
        QCOMPARE(g->selectedRow(), 449);
        QCOMPARE(g->currentIndex().column(), 0);
        QCOMPARE(g->resultsModel()->rowCount(), 450);
        QCOMPARE(w.found("Results"), QStringLiteral("450 calls found"));
        QTest::keyClick(g, Qt::Key_Home);
        QCOMPARE(g->selectedRow(), 0);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->selectedRow(), 449);
        QCOMPARE(g->verticalScrollBar()->value(), g->verticalScrollBar()->maximum());
        // The row two pixels above the lower edge must be one of the last ten. rowAt() gives -1
        // where there is no row, so an empty strip below the list fails as well.
        QVERIFY(g->rowAt(g->viewport()->height() - 2) >= 440);

        QStringList whileSorting;
        // The label has to be read during the sort, because once the click returns it shows the
        // count again. The single recorded text also proves that one click resets the model once.
        QObject::connect(g->resultsModel(), &QAbstractItemModel::modelAboutToBeReset, g,
                         [&] { whileSorting << w.found("Results"); });
        w.clickHeading("Results", resultcol::Caller);
        QCOMPARE(whileSorting, QStringList{"Sorting the calls..."});
        QCOMPARE(w.found("Results"), QStringLiteral("450 calls found"));

        // The condition compares the whole name, so "Caller 70" to "Caller 79" do not match and
        // the label must use the singular.
        w.search(QStringLiteral("VIEW"), QStringLiteral("\"Caller\" = ?"), {"Caller 7"});
        QCOMPARE(w.found("Results"), QStringLiteral("1 call found"));
    }

    // The column after is the AfterResults setting: "0" closes the list once a call is opened, "1"
    // leaves it. The column opened is the string expected from the recorder in World.
    void eachModeOpensItsScreen_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("modify, close") << "MODIFY"
                                       << "0"
                                       << "MODIFY 42 KB" << false;
        QTest::newRow("update, close") << "UPDATE"
                                       << "0"
                                       << "UPDATE 42 KB" << false;
        QTest::newRow("delete, stay") << "DELETE"
                                      << "1"
                                      << "DELETE 42 KB" << true;
        QTest::newRow("view, stay") << "VIEW"
                                    << "1"
                                    << "VIEW 42 calls" << true;
    }
    void eachModeOpensItsScreen() {
        QFETCH(QString, mode);
        QFETCH(QString, after);
        QFETCH(QString, opened);
        QFETCH(bool, staysOpen);
        World w;
        w.ctx->settings[cell::AfterResults] = after;
        w.ctx->viewSource = ViewSource::KnowledgeBase;  // the view of a call resets it
        w.addCall(QStringLiteral("Ann"), 7);
        w.addCall(QStringLiteral("Bob"), 42);
        w.search(mode, {}, {}, QStringLiteral("View Results"));
        QCOMPARE(w.screen("Results")->windowTitle(), QStringLiteral("View Results"));
        QCOMPARE(w.numbers("Results"), QStringList({"0000007", "0000042"}));
        // Row 1 is call 42, so a list that opened its first row regardless would record 7 and
        // fail.
        w.select("Results", 1);
        w.click("Results", "btnOpen");
        QCOMPARE(w.opened, QStringList{opened});
        QCOMPARE(w.count("Results"), staysOpen ? 1 : 0);
        // The rest needs a list that is still open, so the two closing cases end here.
        if (!staysOpen)
            return;
        // Another row afterwards, by double click, in the search's mode.
        ResultsGrid* g = w.grid("Results");
        // visualRect() is in viewport coordinates, which is why both clicks below go to the
        // viewport and not to the grid.
        const QPoint cell = g->visualRect(g->model()->index(0, 2)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
        // value(1) gives an empty string when nothing was opened a second time, so the check fails
        // with its message instead of reading past the end. The spaces around 7 rule out a number
        // such as 70.
        QVERIFY2(w.opened.value(1).startsWith(mode + QStringLiteral(" 7 ")),
                 qPrintable(w.opened.join(u'|') + w.ws.prompts().join(u'|')));
    }

    void missingCallScreenSaysNotAvailable() {
        World w;
        // Has to follow the construction of World, which installs its recorder in this hook.
        w.form->hooks().openCallScreen = nullptr;
        w.addCall(QStringLiteral("Ann"));
        w.search(QStringLiteral("MODIFY"));
        w.click("Results", "btnOpen");
        QCOMPARE(w.ws.prompts(), QStringList{"This command is not available yet."});
    }

    void refreshShowsTheCallsAsTheyAreNow() {
        World w;
        w.ctx->settings[cell::AfterResults] = QStringLiteral("1");
        for (const char* c : {"Ann", "Bob", "Cid"})
            w.addCall(QString::fromLatin1(c));
        // Leaves out Bob, call 2, so calls 1 and 3 remain.
        w.search(QStringLiteral("VIEW"), QStringLiteral("\"Caller\" <> ?"), {"Bob"});
        QCOMPARE(w.numbers("Results"), QStringList({"0000001", "0000003"}));
        // Another workstation deletes a listed call; the call query changes.
        Database other = Database::open(w.ctx->db.calls.path());
        // Deletes through a second Database on the same file, so the open list learns of it by
        // reading again.
        other.remove(kCalls, {QStringLiteral("\"RecordID\" = ?"), {3}});
        // Shows that a refresh repeats the query the window was filled with. On the emptied
        // current query, call 2 would appear beside call 1.
        w.ctx->callQuery = {};
        w.click("Results", "btnResults");
        QCOMPARE(w.numbers("Results"), QStringList({"0000001"}));
        other.remove(kCalls, {QStringLiteral("\"RecordID\" = ?"), {1}});
        w.click("Results", "btnResults");
        QCOMPARE(w.numbers("Results"), QStringList());
        // A refresh that ends with no rows is as quiet as a search without a match.
        QVERIFY(w.ws.boxes.isEmpty());
    }

    void oneWindowRefilledOrBroughtBack() {
        World w;
        w.ctx->settings[cell::AfterResults] = QStringLiteral("1");
        w.addCall(QStringLiteral("Ann"));
        w.addCall(QStringLiteral("Bob"));
        w.search(QStringLiteral("VIEW"), QStringLiteral("\"Caller\" = ?"), {"Ann"});
        w.search(QStringLiteral("VIEW"), QStringLiteral("\"Caller\" = ?"), {"Bob"});
        QCOMPARE(w.count("Results"), 1);
        QCOMPARE(w.numbers("Results"), QStringList{"0000002"});
        // Coming back to an open list leaves its rows alone ...
        w.ctx->callQuery = {};
        // The query was emptied just before, so a refill would show both calls; call 2 alone
        // proves that the open list was left as it was.
        w.form->hooks().returnToResults();
        QCOMPARE(w.numbers("Results"), QStringList{"0000002"});
        // ... and a closed one opens on the current query, where it was left.
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(windowFrame(w.screen("Results")));
        // (a place where the frame, about as wide as the work area, fits)
        sub->move(5, 17);
        w.click("Results", "btnCancel");
        QCOMPARE(w.count("Results"), 0);
        w.form->hooks().returnToResults();
        QCOMPARE(w.numbers("Results"), QStringList({"0000001", "0000002"}));
        // The earlier frame was closed with its screen, so its pointer must not be used again and
        // the new one is looked up.
        sub = qobject_cast<QMdiSubWindow*>(windowFrame(w.screen("Results")));
        QCOMPARE(sub->pos(), QPoint(5, 17));
    }

    void headingClicksSortByDateAndNumber() {
        World w;
        // Numbers and dates are picked so that plain text order would differ. As numbers,
        // descending, they run 100, 10, 9, while as text "9" would come first.
        w.addCall(QStringLiteral("Ann"), 9, QDate(2020, 4, 1));
        w.addCall(QStringLiteral("Bob"), 10, QDate(2021, 1, 5));
        w.addCall(QStringLiteral("Cid"), 100, QDate(2019, 12, 3));
        w.search(QStringLiteral("VIEW"));
        w.clickHeading("Results", resultcol::CallNumber);
        QCOMPARE(w.numbers("Results"), QStringList({"0000100", "0000010", "0000009"}));
        QCOMPARE(w.grid("Results")->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        w.clickHeading("Results", resultcol::CallNumber);
        QCOMPARE(w.numbers("Results"), QStringList({"0000009", "0000010", "0000100"}));
        // A newly chosen column starts descending again, not in the ascending order just used for
        // the numbers. Newest first gives 2021, 2020, 2019, which are calls 10, 9 and 100.
        w.clickHeading("Results", resultcol::OpenDate);
        QCOMPARE(w.numbers("Results"), QStringList({"0000010", "0000009", "0000100"}));
        QCOMPARE(w.grid("Results")->horizontalHeader()->sortIndicatorSection(),
                 int(resultcol::OpenDate));
        QCOMPARE(w.grid("Results")->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The sort survives a refresh.
        w.click("Results", "btnResults");
        QCOMPARE(w.numbers("Results"), QStringList({"0000010", "0000009", "0000100"}));
    }

    void knowledgeBaseSearchOpensTheEntry() {
        World w;
        // Shares number 5 with an entry, so the test can tell whether the entry or the call was
        // opened.
        w.addCall(QStringLiteral("Same number in the call table"), 5);
        w.addEntry(5, QStringLiteral("Printer jams"));
        w.addEntry(6, QStringLiteral("Screen flickers"));
        w.addEntry(7, QStringLiteral("printer offline"));
        // A marker in the call query; the last check finds its caption unchanged, since a
        // knowledge base search must not replace it.
        w.ctx->callQuery = {QStringLiteral("x"), {}, QStringLiteral("kept")};
        w.form->toolClick(QString::fromLatin1(cmd::KBSearch));
        QWidget* s = w.screen("kbqsrch");
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Knowledge Base Quick Search"));
        auto* tabs = s->findChild<QTabWidget*>(QStringLiteral("SearchTab"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Quick"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Advanced"));
        auto* keyword = s->findChild<QLineEdit*>(QStringLiteral("txtKeyword"));

        w.click("kbqsrch", "cmdSearch");
        QCOMPARE(w.ws.prompts(), QStringList{"You must specify some text to search for."});
        QCOMPARE(w.ws.boxes[0].kind, BoxKind::QuestionIcon);
        QCOMPARE(w.ws.titles(), QStringList{"Invalid Search Text"});
        QCOMPARE(w.count("RltsKB"), 0);

        // Case does not count: "PRINTER" finds "Printer jams" (5) and "printer offline" (7), but
        // not entry 6.
        keyword->setText(QStringLiteral("PRINTER"));
        w.click("kbqsrch", "cmdSearch");
        QCOMPARE(w.screen("RltsKB")->windowTitle(),
                 QStringLiteral("Knowledge Base Search Results"));
        QCOMPARE(w.numbers("RltsKB"), QStringList({"0000005", "0000007"}));
        QVERIFY(!w.screen("RltsKB")->findChild<QPushButton*>(QStringLiteral("btnResults")));
        QCOMPARE(w.found("RltsKB"), QStringLiteral("2 entries found"));

        // Advanced: a field without text stops with its message; a second
        // search refills the one open results window.
        tabs->setCurrentIndex(1);
        auto* field0 = s->findChild<QComboBox*>(QStringLiteral("cboField(0)"));
        auto* field3 = s->findChild<QComboBox*>(QStringLiteral("cboField(3)"));
        auto* text3 = s->findChild<QLineEdit*>(QStringLiteral("txtdata(3)"));
        QCOMPARE(field0->count(), 5);
        // The boxes add up over the test, so they are cleared before checking that none appears.
        w.ws.clear();
        w.click("kbqsrch", "cmdSearch");  // no field chosen: nothing happens
        QVERIFY(w.ws.boxes.isEmpty());
        QCOMPARE(w.numbers("RltsKB"), QStringList({"0000005", "0000007"}));
        field3->setCurrentText(QStringLiteral("Problem"));
        w.click("kbqsrch", "cmdSearch");
        QVERIFY(w.ws.prompts().value(0).startsWith("You selected to search on the Problem field"));
        text3->setText(QStringLiteral("scr??n"));
        w.click("kbqsrch", "cmdSearch");
        QCOMPARE(w.count("RltsKB"), 1);
        QCOMPARE(w.numbers("RltsKB"), QStringList({"0000006"}));

        keyword->setText(QStringLiteral("printer"));
        // The tab in front decides which search the button runs, so it has to be switched back for
        // the keyword to be used.
        tabs->setCurrentIndex(0);
        w.click("kbqsrch", "cmdSearch");
        w.select("RltsKB", 0);
        w.click("RltsKB", "btnOpen");
        QCOMPARE(w.opened, QStringList{"VIEW 5 KB"});
        // Opening the entry closes the results but leaves the search screen, ready for another
        // search.
        QCOMPARE(w.count("RltsKB"), 0);
        QCOMPARE(w.count("kbqsrch"), 1);
        QCOMPARE(w.ctx->callQuery.caption, QStringLiteral("kept"));
    }

    // A row with number 0 is treated as no selection: Open raises a box, records nothing and
    // leaves the list open, although the row is there.
    void entryNumberZeroIsNoRecord() {
        World w;
        w.addEntry(0, QStringLiteral("odd entry"));
        w.ctx->kbQuery = {{{QStringLiteral("Problem"), QStringLiteral("odd")}}};
        w.form->toolClick(QString::fromLatin1(cmd::KBSearch));
        w.screen("kbqsrch")->findChild<QLineEdit*>(QStringLiteral("txtKeyword"))->setText("odd");
        w.click("kbqsrch", "cmdSearch");
        w.click("RltsKB", "btnOpen");
        QCOMPARE(w.ws.prompts(), QStringList{"You must select a record."});
        QCOMPARE(w.ws.titles(), QStringList{"Record Not Found"});
        QCOMPARE(w.ws.boxes[0].kind, BoxKind::QuestionIcon);
        QVERIFY(w.opened.isEmpty());
        QCOMPARE(w.count("RltsKB"), 1);
    }
};

// The include below brings in the meta-object code for the test class, needed here because a class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestResults)
#include "test_results.moc"
