// Measures a results list over a call file of 100,000 calls: the time until
// the first rows can be shown, and the time of a heading click (sort plus the
// first rows in the new order). Not a test: run it by hand,
//   cmake --build build --target results_bench && build/results_bench [calls]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "base/LocalTimeZone.h"
#include "data/Schema.h"
#include "search/ResultsModel.h"

using namespace hv;

namespace {

// Every table of the layout is created first, then all the calls go in within one transaction, so
// the fill does not pay for a commit per row.
Database makeCalls(const QString& path, int calls) {
    Database db = Database::create(path);
    for (const LayoutTable& t : callDatabaseLayout())
        db.createTable(t.table);
    // The fixed seed gives the same rows for the same number of calls, so the times of two runs
    // can be compared.
    QRandomGenerator random(42);
    const QStringList names{"Ann Archer", "bob baker", "Carl Caller", "Dora Dean",  "Émile Ézra",
                            "Fay Ford",   "gus green", "Hal Hill",    "Ida Irving", "Jo Jones"};
    db.transaction([&] {
        for (int i = 0; i < calls; ++i) {
            // The dates spread over 4,000 days, 2015-01-01 to 2025-12-13. 100,000 calls make about
            // 25 a day, so a sort by Open Date meets many equal keys.
            const QDate opened = QDate(2015, 1, 1).addDays(random.bounded(4000));
            // The draws follow the order of the fields, so adding or moving one changes all the
            // data after it. Ten names with 500 numbers give at most 5,000 callers, while Problem
            // ends in i and so differs in each row.
            db.insert(
                QString::fromLatin1(table::Helvara),
                {{"Priority", int(random.bounded(3))},
                 {"Caller", names[random.bounded(names.size())] + QString::number(i % 500)},
                 {"ReceivedBy", names[random.bounded(names.size())]},
                 {"NatureCall", QStringLiteral("Hardware")},
                 {"TopLevel", QStringLiteral("Head Office")},
                 {"ReceivedTime", QTime(9, 30)},
                 {"ReceivedDate", opened},
                 {"Resolved", random.bounded(2) == 1},
                 {"Problem",
                  QStringLiteral("Printer on floor %1 jams; paper tray %2").arg(i % 17).arg(i)}});
        }
    });
    // The handle comes back open, and the results lists are filled through it.
    return db;
}

// What a view does to show its first screenful: every cell of 30 rows.
void readFirstRows(const ResultsModel& m) {
    // rowCount() covers the rows fetched so far, so a list shorter than 30 rows ends the loop
    // early.
    for (int r = 0; r < std::min(30, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            (void)m.data(m.index(r, c));
}

}  // namespace

int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QTextStream out(stdout);
    QElapsedTimer t;
    t.start();
    // Declared after the folder and before the model, so the model is destroyed first, then the
    // database, then the folder with its file.
    Database db = makeCalls(dir.filePath(QStringLiteral("calls.db")), calls);
    out << "filled " << calls << " calls in " << t.elapsed() << " ms\n";

    // The variable shares its name with the namespace; table:: still finds the namespace, as a
    // variable is never looked up before the colons.
    const QString table = QString::fromLatin1(table::Helvara);
    // The clock covers the step and the reading of the first rows. The line gives all matches
    // beside the rows fetched, which may be fewer.
    const auto time = [&](const char* what, const std::function<void(ResultsModel&)>& step,
                          ResultsModel& m) {
        QElapsedTimer s;
        s.start();
        step(m);
        readFirstRows(m);
        out << what << ": " << s.elapsed() << " ms (" << m.matchCount() << " rows, " << m.rowCount()
            << " fetched)\n";
        out.flush();
    };
    // One model serves all the steps, so each starts from the state the step before it left.
    ResultsModel m;
    time(
        "all calls, first rows", [&](ResultsModel& r) { r.fill(db, table, {}); }, m);
    time(
        "condition (Resolved = 0), first rows",
        [&](ResultsModel& r) {
            r.fill(db, table, {QStringLiteral("\"Resolved\" = ?"), {false}});
        },
        m);
    time(
        "pattern (Caller LIKE '%an%'), first rows",
        [&](ResultsModel& r) {
            r.fill(db, table, {QStringLiteral("\"Caller\" LIKE ?"), {QStringLiteral("%an%")}});
        },
        m);
    // Undoes the pattern's narrowing, so that the heading clicks below sort the whole list.
    time(
        "all calls again", [&](ResultsModel& r) { r.fill(db, table, {}); }, m);
    // The direction stands only in the caption; a step passes just the column. Order matters: Open
    // Date comes twice in a row so that its second click meets a list already sorted by it.
    const struct {
        const char* what;
        int column;
    } sorts[] = {{"sort Call Number (descending)", resultcol::CallNumber},
                 {"sort Open Date (descending)", resultcol::OpenDate},
                 {"sort Open Date (ascending)", resultcol::OpenDate},
                 {"sort Caller (descending)", resultcol::Caller},
                 {"sort Problem (ascending)", resultcol::Problem},
                 {"sort Closed (descending)", resultcol::Closed}};
    // Each click works on the order left by the one before.
    for (const auto& s : sorts)
        time(
            s.what, [&](ResultsModel& r) { r.sortByHeading(s.column); }, m);
    // Reads a single cell of the last fetched row; the time also holds the first rows, which are
    // read again after each step.
    time(
        "scroll: the last page's cells",
        [&](ResultsModel& r) { (void)r.data(r.index(r.rowCount() - 1, resultcol::Caller)); }, m);
    return 0;
}
