// Benchmark, not a test: converts an 8.10 call database of N calls (default
// 100,000) and prints the time of each part. Usage: bench_conversion810 [N [FOLDER]]
// With a folder, the old files are made there and kept, to try the wizard on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "Old810Fixture.h"
#include "TestEnv.h"
#include "data/Database.h"
#include "setup/Conversion810.h"

// Runs in timed steps: make the old files, build the location lists alone, then convert
// everything. Each restart() returns the milliseconds since the last one and starts the next step.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    hv::test::TestEnv env;
    QTextStream out(stdout);
    QElapsedTimer t;
    t.start();
    QList<hv::Record> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        // 500 divisions with 20 branches each, in changing letter case.
        const QString division = QStringLiteral("Division %1").arg(i % 500);
        // Each third call has its division in capitals with a trailing blank, so one division
        // comes in two spellings. Call 7250 gets "Division 250" and, from 7250 / 500, "Branch 14".
        hv::Record r = hv::test::old810Call(i % 3 ? division : division.toUpper() + u' ',
                                            QStringLiteral("Branch %1").arg(i % 10000 / 500));
        // Three calls in four have an empty FwdTo; calls 0, 4, 8 and so on name someone.
        r.set(QStringLiteral("FwdTo"), i % 4 ? QString() : QStringLiteral("Someone Else"));
        rows << r;
    }
    // The folder holds just the old files; new.mdb goes to the test environment in either case.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : env.dir.path();
    hv::test::makeOld810Calls(folder + QStringLiteral("/old.mdb"), rows);
    hv::test::makeOld810Natures(folder + QStringLiteral("/nature.mdb"),
                                {QStringLiteral("Printing"), QStringLiteral("Network")});
    // The first 50 calls, or fewer if N is smaller, also serve as entries of a third file,
    // numbered from 1.
    QList<hv::Record> entries = rows.mid(0, 50);
    for (int i = 0; i < entries.size(); ++i)
        entries[i].set(QStringLiteral("RecNum"), i + 1);
    hv::test::makeOld810Calls(folder + QStringLiteral("/oldkb.mdb"), entries, true);
    out << "made " << n << " old calls in " << t.restart() << " ms\n";

    QList<hv::DivisionBranch> places;
    for (const hv::Record& r : rows)
        places << hv::DivisionBranch{r.value(QStringLiteral("Division")),
                                     r.value(QStringLiteral("Branch"))};
    // Timed apart to show what the lists cost on their own, on the same places as the calls.
    const hv::LocationLists lists = hv::buildLocationLists(places);
    out << "location lists (" << lists.primaries.size() << " primary, " << lists.secondaries.size()
        << " secondary) in " << t.restart() << " ms\n";

    const auto result =
        hv::convertCallData(*env.ctx, folder + QStringLiteral("/old.mdb"),
                            folder + QStringLiteral("/nature.mdb"), env.path("new.mdb"), {});
    // The time is read before the new database is opened for counting, so the count is not part of
    // it.
    out << "whole conversion in " << t.restart()
        << " ms: " << (result == hv::ConversionResult::Done ? "done" : "FAILED") << ", "
        << hv::Database::open(env.path("new.mdb")).count(QStringLiteral("Helvara"))
        << " calls written\n";
    return result == hv::ConversionResult::Done ? 0 : 1;
}
