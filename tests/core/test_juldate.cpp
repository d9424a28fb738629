/*
 * Exercises a date conversion library both through the engine's function loader and through its
 * raw exports. Set-up copies the library into a temporary program folder, has the loader find it
 * there by name, and opens the same file directly. The system keeps one instance of a loaded file,
 * so both ways see the same job list: jobs are started and ended through the loader and counted
 * through an export. The conversion, definition, job and recovery tests depend on that set-up, and
 * the job test leaves the list empty at its end.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "TestPrograms.h"
#include "base/Error.h"
#include "reports/UserFunctions.h"

using namespace hv::reports;

// juldate, loaded from a program folder by the engine's naming rule and
// called through the user-function interface.
class TestJuldate : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<UserFunctions> functions;
    QLibrary raw;  // the same loaded library, for the parts the engine does not call

    // T is the function pointer type of the export. Nothing checks it against the library, so the
    // caller must name the right one. A missing export ends the program here, because callers use
    // the pointer at once.
    template <typename T>
    T sym(const char* name) {
        auto f = reinterpret_cast<T>(raw.resolve(name));
        if (!f)
            qFatal("missing export %s", name);
        return f;
    }

    // Passes a number through the library and turns the date it gives back into the engine's day
    // number, the form the tables below use.
    int32_t toDate(double x) {
        const auto v = functions->call(*functions->find("JulianToDate"), {FormulaValue::number(x)});
        return engineDayNumber(v.asDate());
    }
    double toJulian(int32_t day) {
        // Names are matched without regard to letter case.
        const auto v = functions->call(*functions->find("datetojulian"),
                                       {FormulaValue::date(dateFromEngineDay(day))});
        return v.asNumber();
    }

private slots:
    void initTestCase() {
        const QString target = dir.filePath("libjuldate.so");
        QVERIFY(QFile::copy(hv::test::juldateLibrary(), target));
        // The copy has to be in the folder before this, and be the one library the naming rule
        // finds there.
        QCOMPARE(UserFunctions::libraryFiles(dir.path()), QStringList{target});
        functions = std::make_unique<UserFunctions>();
        functions->loadFrom(dir.path());
        QVERIFY2(functions->problems().isEmpty(), qPrintable(functions->problems().join('\n')));
        // The same path as the loader used; another copy of the file would have a job list of its
        // own.
        raw.setFileName(target);
        QVERIFY(raw.load());
    }

    void namingRule() {
        QTemporaryDir other;
        // The first two names fit, whatever their letter case; the third has the wrong name and
        // the fourth the wrong ending. All four files are empty.
        for (const char* n : {"libufExtra.so", "LIBJULDATE.SO", "libother.so", "juldate.txt"}) {
            QFile f(other.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Files users add to the reports folder are never loaded as code.
        QVERIFY(QDir(other.path()).mkpath("reports"));
        // A real library with a fitting name, so it is its folder alone that keeps it out.
        QVERIFY(QFile::copy(hv::test::juldateLibrary(), other.filePath("reports/libufcopied.so")));
        QCOMPARE(UserFunctions::libraryFiles(other.path()),
                 (QStringList{other.filePath("LIBJULDATE.SO"), other.filePath("libufExtra.so")}));
        // A file that fits the name but is no library is skipped and noted.
        UserFunctions f;
        f.loadFrom(other.path());
        // One note for each of the two empty files that fit the name; loading them does not throw.
        QCOMPARE(f.problems().size(), 2);
        QVERIFY(f.functions().empty());
    }

    void definitions() {
        const auto& fs = functions->functions();
        QCOMPARE(fs.size(), size_t(2));
        QCOMPARE(fs[0].definition, QString("Number DateToJulian (Date)"));
        QCOMPARE(fs[0].templateText, QString("DateToJulian (!) "));
        QCOMPARE(fs[0].example, QString("\tDateToJulian (date) "));
        QCOMPARE(fs[1].definition, QString("Date JulianToDate (Number)"));
        QCOMPARE(fs[1].templateText, QString("JulianToDate (!)"));
        QCOMPARE(fs[1].example, QString("\tJulianToDate (number) "));
        QCOMPARE(fs[0].result, HvUfNumber);
        QCOMPARE(fs[0].parameters, std::vector<HvUfType>{HvUfDate});

        // The raw lists: format 6, entries ending with an all-null entry.
        const HvUfDefList* defs = sym<HvUfGetDefStringsFn>("UFGetFunctionDefStrings")();
        QCOMPARE(defs->format, uint16_t(6));
        QVERIFY(defs->entries[0].reserved == nullptr && defs->entries[1].reserved == nullptr);
        // Two functions are listed, so the entry at index 2 is the one that ends the list.
        QVERIFY(!defs->entries[2].definition && !defs->entries[2].function &&
                !defs->entries[2].reserved);
        for (const char* name : {"UFGetFunctionTemplates", "UFGetFunctionExamples"}) {
            const HvUfTextList* l = sym<HvUfGetTextListFn>(name)();
            QCOMPARE(l->format, uint16_t(6));
            QVERIFY(l->entries[0].text && l->entries[1].text && !l->entries[2].text);
        }
        QCOMPARE(sym<HvUfGetVersionFn>("UFGetVersion")(), uint16_t(256));
        QCOMPARE(sym<HvUfInitializeFn>("UFInitialize")(), 0);
        QCOMPARE(sym<HvUfTerminateFn>("UFTerminate")(), 0);
    }

    void dateToJulian_data() {
        // The rows follow (day + 1) * 100 in 32 bits: day 5 gives 6 * 100 = 600 and day -1 gives
        // 0. For day 21474836 the product is 2147483700, beyond the largest value of 2147483647;
        // less 4294967296 it becomes -2147483596.
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("julian");
        QTest::newRow("day 0") << 0 << 100.0;
        QTest::newRow("day 5") << 5 << 600.0;
        QTest::newRow("day -1") << -1 << 0.0;
        QTest::newRow("5 Jan 1999") << 36165 << 3616600.0;
        // Beyond the 32-bit range the product wraps around.
        QTest::newRow("wraps") << 21474836 << -2147483596.0;
    }
    void dateToJulian() {
        QFETCH(int, day);
        QFETCH(double, julian);
        QCOMPARE(toJulian(day), julian);
    }

    void julianToDate_data() {
        // The rows follow the whole part divided by 100, less 1, with the division cut towards
        // zero: 199 gives 1 - 1 = 0, and 99.99 gives 0 - 1 = -1. Cutting towards zero matters
        // below zero: -150 gives -1 - 1 = -2, where rounding down would give -3. The out-of-range
        // rows count as 0 and so end at -1.
        QTest::addColumn<double>("julian");
        QTest::addColumn<int>("day");
        QTest::newRow("600") << 600.0 << 5;
        QTest::newRow("100") << 100.0 << 0;
        QTest::newRow("0") << 0.0 << -1;
        QTest::newRow("99.99") << 99.99 << -1;
        QTest::newRow("150") << 150.0 << 0;
        QTest::newRow("199") << 199.0 << 0;
        QTest::newRow("-50") << -50.0 << -1;
        QTest::newRow("-150") << -150.0 << -2;
        // Out of the integer range: the low 32 bits of "integer indefinite".
        QTest::newRow("huge") << 1e300 << -1;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << -1;
    }
    void julianToDate() {
        QFETCH(double, julian);
        QFETCH(int, day);
        QCOMPARE(toDate(julian), day);
    }

    void roundTrip() {
        // The last day is the largest that survives the trip: 21474836 * 100 = 2147483600 still
        // fits into 32 bits, and one day more wraps.
        for (int32_t d : {-700000, -36522, -1, 0, 1, 36165, 45000, 2958465, 21474835})
            QCOMPARE(toDate(toJulian(d)), d);
    }

    void dayNumbering() {
        // Day 0 is 30 December 1899, which makes 1 January 1900 day 2; earlier dates count down
        // from -1.
        QCOMPARE(engineDayNumber(QDate(1899, 12, 30)), 0);
        QCOMPARE(engineDayNumber(QDate(1900, 1, 1)), 2);
        QCOMPARE(engineDayNumber(QDate(1999, 1, 5)), 36165);
        QCOMPARE(dateFromEngineDay(-1), QDate(1899, 12, 29));
    }

    void jobList() {
        auto count = sym<uint32_t (*)()>("UFJobCount");
        QCOMPARE(count(), 0u);
        functions->endJob(7);  // not in the list: nothing happens
        QCOMPARE(count(), 0u);
        functions->startJob(5);
        // A job started twice is held once, so a single endJob() below removes it.
        functions->startJob(5);
        QCOMPARE(count(), 1u);
        functions->endJob(5);
        QCOMPARE(count(), 0u);
        // Unlinking from the front, middle and end keeps the rest.
        for (uint32_t j : {1u, 2u, 3u, 4u})
            functions->startJob(j);
        // The list now runs 4, 3, 2, 1. Taking out 4, then 2 from between 3 and 1, then 1 leaves
        // only 3.
        functions->endJob(4);  // first (newest)
        functions->endJob(2);  // middle
        functions->endJob(1);  // last
        QCOMPARE(count(), 1u);
        // Job 2 is already gone, so ending it again must not disturb job 3.
        functions->endJob(2);
        QCOMPARE(count(), 1u);
        functions->endJob(3);
        QCOMPARE(count(), 0u);
        // Initialize and terminate leave the list alone.
        functions->startJob(9);
        sym<HvUfTerminateFn>("UFTerminate")();
        sym<HvUfInitializeFn>("UFInitialize")();
        QCOMPARE(count(), 1u);
        // The list belongs to the loaded library and not to this test, so the job is taken out
        // again.
        functions->endJob(9);
    }

    void errorRecovery() {
        auto recovery = sym<HvUfErrorRecoveryFn>("UFErrorRecovery");
        HvUfParamBlock block{};
        // The text is chosen by userError; the 123 passed as the second argument does not change
        // it.
        block.result.userError = 0;
        QCOMPARE(QString(recovery(&block, 123)), QString("no error"));
        block.result.userError = 1;  // no such entry: nothing outside the table is read
        QCOMPARE(QString(recovery(&block, 0)), QString());
    }

    void argumentTypesChecked() {
        // A number where a date is due and a missing argument both end in an Error.
        QVERIFY_THROWS_EXCEPTION(hv::Error, functions->call(*functions->find("DateToJulian"),
                                                            {FormulaValue::number(5)}));
        QVERIFY_THROWS_EXCEPTION(hv::Error, functions->call(*functions->find("JulianToDate"), {}));
    }
};

QTEST_GUILESS_MAIN(TestJuldate)
#include "test_juldate.moc"
