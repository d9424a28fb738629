/*
 * Runs a list model against real databases: the first page is read during the fill, a worker may
 * bring the rest through the event loop, and cells are then read page by page as they are asked
 * for. Sorting, refilling, caching and read errors are checked on the call table. The last tests
 * turn typed search text into criteria, then a where clause, and run it through the same model on
 * the knowledge base. Each test gets fresh databases, and a few run on one kind of engine only.
 */
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

#include "ResultsFixture.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "data/Schema.h"
#include "search/KbQuery.h"
#include "search/ResultsModel.h"

using namespace hv;
using test::callRow;

namespace {

// Table names, each used with its own database: kCalls with calls, kKb with kb.
const QString kCalls = QStringLiteral("Helvara");
const QString kKb = QStringLiteral("KnowledgeBase");

// Reads through data(), so it returns the text as displayed, trailing blanks included, and makes
// the model load the pages it passes.
QStringList column(const ResultsModel& m, int c) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString();
    return out;
}

}  // namespace

class TestResultsModel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    Database calls;
    Database kb;

    // A record without a RecordID gets the next number: 1 in an empty table, 101 after a call
    // numbered 100.
    qint64 addCall(Record r) { return calls.insert(kCalls, r); }
    // The number is set by hand so that expected results can be written as plain lists. Leaving
    // out comments stores Null, which the searches treat differently from an empty string.
    void addEntry(qint32 number, const QString& problem, const QVariant& comments = {},
                  const QString& nature = QStringLiteral("Hardware")) {
        Record r = callRow(QStringLiteral("Carl"), problem);
        r.set(QStringLiteral("RecordID"), number);
        r.set(QStringLiteral("Comments"), comments);
        r.set(QStringLiteral("NatureCall"), nature);
        kb.insert(kKb, r);
    }
    // A new model for each query keeps a sort from carrying over. The numbers are taken without
    // waiting for a worker, so this suits only results that fit in the first page.
    QList<qint32> kbMatches(const KbQuery& q) {
        ResultsModel m;
        m.fill(kb, kKb, q.where());
        return m.callNumbers();
    }

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        // Dates such as "Jan 5, 1999" are formatted by locale; fixing it keeps the expected texts
        // the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs before every test function. The environment comes first because both database paths are
    // taken from it.
    void init() {
        env = std::make_unique<test::TestEnv>();
        calls = test::makeCallDatabase(env->path(QStringLiteral("calls.db")));
        kb = test::makeKnowledgeBase(env->path(QStringLiteral("kb.db")));
    }
    // Both databases are closed while the environment that holds them still exists; resetting it
    // first would pull their storage away from under open connections.
    void cleanup() {
        calls.close();
        kb.close();
        env.reset();
    }

    void cellsKeepTheirListFormats() {
        Record r = callRow(QStringLiteral("Carl Caller"), QStringLiteral("Line one\nline two"),
                           QDate(1999, 1, 5));
        r.set(QStringLiteral("RecordID"), 42);
        r.set(QStringLiteral("Resolved"), true);
        r.set(QStringLiteral("CompletedDate"), QDateTime(QDate(1999, 12, 31), QTime(15, 7)));
        // A null text and the Comments field that is not set here must both show as a single
        // blank.
        r.set(QStringLiteral("Solution"), QString());
        addCall(r);
        ResultsModel m;
        m.fill(calls, kCalls, {});
        QCOMPARE(m.columnCount(), 13);
        QCOMPARE(ResultsModel::headings(),
                 QStringList({"Call Number", "Open Date", "Caller", "Opened By", "Nature of Call",
                              "Primary Location", "Problem", "Solution", "Comments", "Closed",
                              "Closed Date", "Follow-up Req.", "Follow-up By"}));
        QStringList row;
        for (int c = 0; c < 13; ++c)
            row << m.data(m.index(0, c)).toString();
        // Number 42 is padded to seven digits. Text and date cells end in a blank, while the
        // number and the True or False cells do not. The closing time of 15:07 is not shown, and
        // the line break in the problem is kept.
        QCOMPARE(row, QStringList({"0000042", "Jan 5, 1999 ", "Carl Caller ", "Ann Archer ",
                                   "Hardware ", "Head Office ", "Line one\nline two ", " ", " ",
                                   "True", "Dec 31, 1999 ", "False", " "}));
        QCOMPARE(m.callNumberAt(0), 42);
        QCOMPARE(m.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Primary Location"));
    }

    void rowsArriveInPagesAndTableOrder() {
        // The server plans a sort for a table this small, so it reads the
        // list whole (listsTheEngineSortsAnywayAreReadWhole).
        HV_FILES_ONLY("the server's plan sorts this small table before its first row");
        // One transaction commits all 450 rows together instead of one at a time.
        calls.transaction([&] {
            for (int i = 0; i < 450; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i)));
        });
        ResultsModel m;
        // Both spies are attached before the fill, so no signal can slip past them.
        QSignalSpy filled(&m, &ResultsModel::filled);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.fill(calls, kCalls, {QStringLiteral("\"Caller\" <> ?"), {QStringLiteral("Caller 3")}});
        // The first page is there at once; the rest arrives from the worker
        // through the event loop.
        QCOMPARE(m.matchCount(), ResultsModel::kPageSize);
        QCOMPARE(m.rowCount(), ResultsModel::kPageSize);
        QVERIFY(m.isFilling());
        // Runs the event loop while it waits, which the worker's rows need in order to arrive.
        QTRY_COMPARE(filled.count(), 1);
        QVERIFY(!m.isFilling());
        // Once the list is whole, every call is a row of the view (its
        // scroll bar and its last row are the whole list's), told in one step.
        QCOMPARE(m.matchCount(), 449);
        QCOMPARE(m.rowCount(), 449);
        QVERIFY(!m.canFetchMore({}));
        // A single insertion means that the first page was not announced as inserted rows.
        // Arguments 1 and 2 of the signal are the first and last new row, here kPageSize and 448.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), ResultsModel::kPageSize);
        QCOMPARE(inserted[0][2].toInt(), 448);
        // The filter drops "Caller 3", so row 3 holds "Caller 4". The last of the 449 rows, 448,
        // is still call 450, because numbers start at 1 and callers at 0.
        QCOMPARE(m.data(m.index(3, 2)).toString(), QStringLiteral("Caller 4 "));
        QCOMPARE(m.data(m.index(448, 0)).toString(), QStringLiteral("0000450"));

        // An empty result is an empty list, without complaint.
        m.fill(calls, kCalls, {QStringLiteral("\"Caller\" = ?"), {QStringLiteral("Nobody")}});
        QCOMPARE(m.rowCount(), 0);
        // A row outside the list gives 0 rather than an error.
        QCOMPARE(m.callNumberAt(0), 0);
    }

    // Between two reads no query is left open: another workstation's write
    // goes through at once while a list is on screen.
    void noReaderStaysOpenBetweenPages() {
        calls.transaction([&] {
            for (int i = 0; i < 500; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i)));
        });
        ResultsModel m;
        m.fill(calls, kCalls, {});
        m.waitForFill();
        QCOMPARE(m.data(m.index(10, 2)).toString(), QStringLiteral("Caller 10 "));
        // A second connection to the same database stands for the other workstation.
        Database other = Database::open(calls.path());
        // With a short timeout, a read left open by the model makes the update fail quickly
        // instead of waiting for the lock.
        other.setLockTimeout(50);
        other.update(kCalls, {QStringLiteral("\"RecordID\" = ?"), {300}},
                     {{QStringLiteral("Caller"), QStringLiteral("Changed")}});
        // Row 299 is call 300. The new text appears without a refill, since the cell is read when
        // it is asked for and was not held from before the update.
        QCOMPARE(m.data(m.index(299, 2)).toString(), QStringLiteral("Changed "));
    }

    void sortingFlipsOneDirectionByNumberDateOrText() {
        // Text order would put Apr before Dec before Jan, and "9" after "10".
        const QDate dates[] = {QDate(2020, 4, 1), QDate(2021, 1, 5), QDate(2019, 12, 3)};
        const char* callers[] = {"bravo", "Alpha", "Charlie"};
        const int numbers[] = {9, 10, 100};
        for (int i = 0; i < 3; ++i) {
            Record r = callRow(QString::fromLatin1(callers[i]), QStringLiteral("p"), dates[i]);
            r.set(QStringLiteral("RecordID"), numbers[i]);
            r.set(QStringLiteral("Resolved"), i == 1);
            addCall(r);
        }
        ResultsModel m;
        m.fill(calls, kCalls, {});
        // Column -1 means no heading has been used yet, and the rows are in table order.
        QCOMPARE(m.sortColumn(), -1);
        QCOMPARE(m.callNumbers(), QVector<qint32>({9, 10, 100}));

        struct Click {
            int column;
            Qt::SortOrder order;
            QVector<qint32> numbers;
        };
        // There is one direction for the whole model, and every click flips it, even a click on
        // another column. The rows therefore depend on their order: one added in the middle turns
        // round the direction expected of all that follow.
        const QList<Click> clicks{
            {resultcol::CallNumber, Qt::DescendingOrder, {100, 10, 9}},
            {resultcol::CallNumber, Qt::AscendingOrder, {9, 10, 100}},
            {resultcol::OpenDate, Qt::DescendingOrder, {10, 9, 100}},
            {resultcol::OpenDate, Qt::AscendingOrder, {100, 9, 10}},
            {resultcol::Caller, Qt::DescendingOrder, {100, 9, 10}},  // letter case ignored
            {resultcol::Closed, Qt::AscendingOrder, {9, 100, 10}},   // False first, ties by number
            {resultcol::Closed, Qt::DescendingOrder, {10, 100, 9}},  // the same reversed
            {resultcol::Closed, Qt::AscendingOrder, {9, 100, 10}},
        };
        for (const Click& c : clicks) {
            m.sortByHeading(c.column);
            QCOMPARE(m.sortColumn(), c.column);
            QCOMPARE(m.sortOrder(), c.order);
            QCOMPARE(m.callNumbers(), c.numbers);
        }
        QCOMPARE(column(m, resultcol::CallNumber), QStringList({"0000009", "0000100", "0000010"}));

        // A refill keeps the sort; a sort keeps to the calls listed: one
        // added since is not listed, one deleted since goes last.
        m.sortByHeading(resultcol::OpenDate);  // descending
        // Delta becomes call 101 with the latest date. It must stay out of the next sort, which
        // orders only the numbers already held.
        addCall(callRow(QStringLiteral("Delta"), QStringLiteral("p"), QDate(2030, 1, 1)));
        calls.remove(kCalls, {QStringLiteral("\"RecordID\" = ?"), {10}});
        m.sortByHeading(resultcol::OpenDate);  // ascending
        QCOMPARE(m.callNumbers(), QVector<qint32>({100, 9, 10}));
        // The deleted call keeps its row, but its caller is fully empty, without the blank that a
        // stored empty text shows. Its number survives because the model holds it.
        QCOMPARE(column(m, resultcol::Caller), QStringList({"Charlie ", "bravo ", ""}));
        QCOMPARE(m.data(m.index(2, 0)).toString(), QStringLiteral("0000010"));
        // Filling again reads the table anew: 10 drops out, 101 comes in, and the ascending date
        // order stays, giving 2019, 2020, 2030.
        m.fill(calls, kCalls, {});
        QCOMPARE(m.callNumbers(), QVector<qint32>({100, 9, 101}));
    }

    // A long list keeps the cells of its last pages only, and a list closed
    // (or filled again) before its worker is done leaves nothing behind.
    void longListsHoldFewCellsAndCanBeDroppedMidFill() {
        calls.transaction([&] {
            for (int i = 0; i < 3000; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i)));
        });
        auto dropped = std::make_unique<ResultsModel>();
        dropped->fill(calls, kCalls, {});
        // Starts a second fill without waiting for the first, then destroys the model at once;
        // neither may crash or disturb the model created next.
        dropped->fill(calls, kCalls, {QStringLiteral("\"Caller\" <> ?"), {QStringLiteral("x")}});
        dropped.reset();

        ResultsModel m;
        m.fill(calls, kCalls, {});
        m.waitForFill();
        QCOMPARE(m.rowCount(), 3000);
        // Visits every row from top to bottom, so each page is loaded in turn and old ones have to
        // leave the cache.
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.data(m.index(r, 2)).toString(), QStringLiteral("Caller %1 ").arg(r));
        QCOMPARE(m.cachedRows(), ResultsModel::kCachedPages * ResultsModel::kPageSize);
        // Scrolling back reads the page again.
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("Caller 0 "));
    }

    // A list the engine must sort to find its first page (an index range in
    // the index's order) is read whole at once, in table order, no worker.
    // On the server every fill reads through the window's own connection,
    // never one of its own; a connection cut off is opened again (the
    // statement it cut off fails, as any).
    void serverFillsOpenNoConnection() {
        if (!test::onServerEngine())
            QSKIP("a server matter");
        calls.transaction([&] {
            for (int i = 0; i < 450; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i)));
        });
        // On the server the path is a URL, with the host as a query item and the database name
        // after the leading slash, which mid(1) cuts off.
        const QUrl url(calls.path());
        const auto onServer = [&](const QString& sql) {
            // Stays -1 if connecting or querying fails, so a failure cannot pass for an expected
            // count of 0 or 1.
            int out = -1;
            {
                // The inner block destroys the query and the connection object before
                // removeDatabase, which Qt requires; otherwise it warns that the connection is
                // still in use.
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
                db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
                db.setUserName(QStringLiteral("helvara"));
                // Connecting to another database keeps this helper's own session out of the
                // counts, which are filtered by database name.
                db.setDatabaseName(QStringLiteral("postgres"));
                if (db.open()) {
                    QSqlQuery q(db);
                    if (q.exec(sql.arg(url.path().mid(1))) && q.next())
                        out = q.value(0).toInt();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("admin"));
            return out;
        };
        const QString count =
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'");
        const Where where{QStringLiteral("\"Caller\" <> ?"), {QStringLiteral("x")}};
        ResultsModel m;
        // Every caller matches the filter, so a complete fill returns 450.
        const auto fillWhole = [&] {
            m.fill(calls, kCalls, where);
            m.waitForFill();
            return m.matchCount();
        };
        // Repeated fills would leave more than one session on the server, or open new ones, if
        // each used its own connection.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fillWhole(), 450);
        QCOMPARE(onServer(count), 1);  // the window's
        QVERIFY(onServer(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM "
                                        "pg_stat_activity WHERE datname = '%1'")) == 1);
        // Terminating only signals the session, which ends a moment later, so the count is polled.
        QTRY_COMPARE(onServer(count), 0);
        int whole = 0;
        // The first fill may meet the dead connection and fail with NetworkError, the one error
        // accepted here. A later attempt has to succeed on a reopened connection, and the loop
        // stops once a fill returns rows.
        for (int i = 0; i < 3 && whole == 0; ++i) {
            try {
                whole = fillWhole();
            } catch (const Error& e) {
                QCOMPARE(e.number(), err::NetworkError);
            }
        }
        QCOMPARE(whole, 450);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fillWhole(), 450);
        QCOMPARE(onServer(count), 1);
    }

    void listsTheEngineSortsAnywayAreReadWhole() {
        HV_FILES_ONLY(
            "the file engine's plans: the server's planner sorts a small table "
            "without statistics whatever its order");
        calls.transaction([&] {
            for (int i = 0; i < 3000; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i)));
        });
        // A text range: it takes in "Caller 1", 10 to 19, 100 to 199 and 1000 to 1999, which makes
        // 1 + 10 + 100 + 1000 = 1111 rows.
        const Where range{QStringLiteral("\"Caller\" >= ? AND \"Caller\" < ?"),
                          {QStringLiteral("Caller 1"), QStringLiteral("Caller 2")}};
        // Confirms first that the engine does plan a sort for the range and none for the
        // unfiltered list; without that difference the rest would prove nothing.
        QVERIFY(calls.sortsBeforeFirstRow({kCalls, range, {}, {}, ResultsModel::kPageSize}));
        QVERIFY(!calls.sortsBeforeFirstRow({kCalls, {}, {}, {}, ResultsModel::kPageSize}));
        ResultsModel m;
        m.fill(calls, kCalls, range);
        QVERIFY(!m.isFilling());
        QCOMPARE(m.matchCount(), 1111);
        const QList<qint32> numbers = m.callNumbers();
        // Index order would place "Caller 1000", call 1001, ahead of "Caller 11", call 12, so
        // ascending numbers show that table order was restored.
        QVERIFY(std::is_sorted(numbers.cbegin(), numbers.cend()));
        QCOMPARE(numbers.first(), 2);  // "Caller 1" is the second call
    }

    void sortReadsOnlyTheShownPage() {
        // Sorting reads call numbers only; cells are read for shown rows.
        calls.transaction([&] {
            for (int i = 0; i < 3000; ++i)
                addCall(callRow(QStringLiteral("Caller %1").arg(i % 97)));
        });
        ResultsModel m;
        m.fill(calls, kCalls, {});
        // No wait comes before this, yet all 3000 rows are counted right after it, so the sort
        // itself completes the list. The first click sorts descending, which puts "Caller 96" on
        // top.
        m.sortByHeading(resultcol::Caller);
        QCOMPARE(m.matchCount(), 3000);
        QCOMPARE(m.rowCount(), 3000);
        // The sort leaves no cells in the cache; the read of row 0 below then loads exactly one
        // page.
        QCOMPARE(m.cachedRows(), 0);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("Caller 96 "));
        QCOMPARE(m.cachedRows(), ResultsModel::kPageSize);
    }

    void failedPageIsReportedOnce() {
        addCall(callRow(QStringLiteral("A")));
        ResultsModel m;
        m.fill(calls, kCalls, {});
        // The table goes after the fill, so the model still has its row but can no longer read the
        // cells.
        calls.dropTable(kCalls);
        QSignalSpy failed(&m, &ResultsModel::readFailed);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QString());
        // The call number still shows, because it comes from the list in memory and not from the
        // failed page.
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("0000001"));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toInt(), 3011);
    }

    void containsPatternsTreatOnlyStarAndQuestionAsWildcards_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << "printer"
                               << "%printer%";
        QTest::newRow("wildcards") << "a*b?c"
                                   << "%a%b_c%";
        // Typed percent signs, underscores and backslashes each get a backslash in front, so SQL
        // takes them literally. Only the outer two percent signs act as wildcards here.
        QTest::newRow("sql characters") << "50%_off\\"
                                        << "%50\\%\\_off\\\\%";
    }
    void containsPatternsTreatOnlyStarAndQuestionAsWildcards() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(containsPattern(typed), pattern);
    }

    void searchScreensRules() {
        const QString title = QStringLiteral("Invalid Search Text");
        // An outcome carries either a query or, when the text is refused, a message with its
        // title. Quick search looks in the Problem field alone.
        KbSearchOutcome q = quickKbSearch(QString());
        QCOMPARE(q.message, QStringLiteral("You must specify some text to search for."));
        QCOMPARE(q.title, title);
        QVERIFY(!q.query);
        q = quickKbSearch(QStringLiteral("printer"));
        QCOMPARE(q.query->criteria, QList<KbCriterion>({{"Problem", "printer"}}));

        // The empty first entry is the choice of no field. The labels differ from the column
        // names: "Sub-Nature of Call" becomes NatureSubCall in the criteria below.
        QCOMPARE(kbFieldEntries(),
                 QStringList({"", "Nature of Call", "Sub-Nature of Call", "Problem", "Comments"}));
        // Rows without a field count for nothing, whatever they hold.
        KbSearchOutcome a = advancedKbSearch(
            {{"", "ignored"}, {"Comments", "*"}, {"", ""}, {"Sub-Nature of Call", "Toner"}});
        QCOMPARE(a.query->criteria,
                 QList<KbCriterion>({{"Comments", "*"}, {"NatureSubCall", "Toner"}}));
        // With no field chosen in any row there is neither a query nor a message, so a caller has
        // to test for both.
        a = advancedKbSearch({{"", "text"}, {"", ""}, {"", ""}, {"", ""}});
        QVERIFY(!a.query);
        QVERIFY(a.message.isEmpty());
        // One field without text refuses the whole search, even though row 0 is complete. focusRow
        // is the zero-based row that lacks its text.
        a = advancedKbSearch({{"Problem", "x"}, {"", ""}, {"Nature of Call", ""}, {"", ""}});
        QVERIFY(!a.query);
        QCOMPARE(a.focusRow, 2);
        QCOMPARE(a.title, title);
        QCOMPARE(a.message,
                 QStringLiteral("You selected to search on the Nature of Call field but you didn't "
                                "specify data to search for.  To search for all data in this "
                                "field you can use the * symbol to specify all entries."));
    }

    void knowledgeBaseQueriesMatchAsTyped() {
        addEntry(1, QStringLiteral("The PRINTER jams"), QStringLiteral("toner low"));
        addEntry(2, QStringLiteral("Sold at 50% off"), {});
        // Together with entry 2 this tells literal characters from wildcards: it has "50 off"
        // without the percent sign, and a real underscore where entry 6 has an X.
        addEntry(3, QStringLiteral("Sold at 50 off, file_a"), QStringLiteral(""));
        addEntry(4, QStringLiteral("Die Übergabe scheitert"), QStringLiteral("Größe"), "Network");
        addEntry(5, QStringLiteral("path C:\\temp fails"), QStringLiteral("x"), "Network");
        addEntry(6, QStringLiteral("fileXa printer"), QStringLiteral("toner"));

        auto keyword = [&](const char* k) {
            return kbMatches(*quickKbSearch(QString::fromUtf8(k)).query);
        };
        QCOMPARE(keyword("printer"), QList<qint32>({1, 6}));
        // As a wildcard the percent sign would also have matched entry 3; likewise, the underscore
        // in the next search would have matched entry 6.
        QCOMPARE(keyword("50%"), QList<qint32>({2}));
        QCOMPARE(keyword("file_a"), QList<qint32>({3}));
        QCOMPARE(keyword("file?a"), QList<qint32>({3, 6}));
        QCOMPARE(keyword("sold*off"), QList<qint32>({2, 3}));
        // Letter case is ignored beyond ASCII too, for the umlaut as for the other letters.
        QCOMPARE(keyword("üBERGABE"), QList<qint32>({4}));
        QCOMPARE(keyword("C:\\temp"), QList<qint32>({5}));
        // Two typed backslashes look for two in the text, and entry 5 has only one.
        QCOMPARE(keyword("C:\\\\temp"), QList<qint32>());

        auto advanced = [&](QList<KbSearchRow> rows) {
            // Fills the list up to four rows with empty ones, which the search skips, so each case
            // names just the rows that matter.
            while (rows.size() < 4)
                rows << KbSearchRow{};
            return kbMatches(*advancedKbSearch(rows).query);
        };
        // "*" lists every entry with a comments value; Null never matches.
        QCOMPARE(advanced({{"Comments", "*"}}), QList<qint32>({1, 3, 4, 5, 6}));
        QCOMPARE(advanced({{"Comments", "GRÖ"}}), QList<qint32>({4}));
        // Both criteria must hold: "net" fits entries 4 and 5, "fails" only entry 5. The empty
        // rows between them change nothing.
        QCOMPARE(advanced({{"Nature of Call", "net"}, {}, {}, {"Problem", "fails"}}),
                 QList<qint32>({5}));
    }
};

QTEST_GUILESS_MAIN(TestResultsModel)
#include "test_results_model.moc"
