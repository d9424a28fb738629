/*
 * Holds the service-level arithmetic against answers reached another way. Due times are compared
 * with moments worked out by hand, while the overdue list, the overdue marks of a results list and
 * the standard report are compared with SQL that RawDb runs through SQLite's own interface. The
 * tests that do so lay out a temporary file, insert calls through Database and then read the same
 * file over a second connection. Where a test sets no levels of its own, the expected values rest
 * on the defaults of ServiceLevels, so a change of those defaults moves them.
 */
#include <sqlite3.h>

#include <QtTest>

#include "TestEnv.h"
#include "TestPrograms.h"
#include "calls/ServiceLevels.h"
#include "data/NoCaseFunctions.h"
#include "data/Schema.h"
#include "data/SharedSettings.h"
#include "reports/Formula.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportData.h"
#include "search/CallListRules.h"
#include "search/ResultsModel.h"

using namespace hv;
using namespace hv::sla;

namespace {

// A named zone with daylight saving keeps the clock-change cases the same on a machine set to
// another zone.
const QTimeZone kBerlin("Europe/Berlin");

// The result is in the machine's local time. A text that does not fit the pattern gives an invalid
// QDateTime, which dueTimes would take for "never due".
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// An end at or before the start runs past midnight: 22:00 to 06:00 is an eight-hour shift, 16:00
// to 00:00 ends with the day, and 00:00 to 00:00 is the whole day.
WorkingHours everyDay(QTime start, QTime end) {
    WorkingHours h;
    h.days.fill(true);
    h.start = start;
    h.end = end;
    return h;
}

// Replaces the hours and the High limit; Medium and Low keep their defaults. Rows built with this
// therefore use priority 0 to reach the limit given here.
ServiceLevels with(WorkingHours hours, Limit high = {24, Unit::Hours}) {
    ServiceLevels l;
    l.hours = hours;
    l.limits[0] = high;
    return l;
}

using Ids = QList<qint64>;

// Runs a condition through the engine's own C interface, apart from the
// program's data layer: the reference the overdue list is held against.
struct RawDb {
    // Owned by this struct: opened in the constructor, closed in the destructor.
    sqlite3* db = nullptr;
    explicit RawDb(const QString& path) {
        // Read-only, so the file must exist already and a reference query cannot alter what it
        // checks.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The text columns' order, without which no statement that compares
        // one (a user's name) prepares.
        sqlite3_create_collation(db, "HVNOCASE", SQLITE_UTF8, nullptr,
                                 [](void*, int la, const void* a, int lb, const void* b) {
                                     // This must be the same comparison the program uses, since
                                     // the file's indexes are sorted by it; another order would
                                     // make SQLite seek in the wrong place. SQLite passes lengths
                                     // in bytes, and the texts need not end in a zero.
                                     return detail::compareNoCase(static_cast<const char*>(a), la,
                                                                  static_cast<const char*>(b), lb);
                                 });
    }
    // sqlite3_close refuses while a statement is still open, which is why rows() finalizes its
    // statement before it returns.
    ~RawDb() { sqlite3_close(db); }

    // Each row's columns as texts.
    QList<QStringList> rows(const QString& sql, const QVariantList& params = {}) const {
        // Bound as the data layer binds them: dates as their stored text.
        sqlite3_stmt* st = nullptr;
        QList<QStringList> out;
        // A statement that does not prepare gives a warning and no rows, so the caller's
        // comparison fails with the engine's message in the log. No statement exists then, and
        // there is nothing to finalize.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning() << sqlite3_errmsg(db);
            return out;
        }
        // SQLite numbers its parameters from 1, hence the i + 1 below.
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& p = params[i];
            const QByteArray text =
                p.typeId() == QMetaType::QDateTime
                    ? p.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                    : p.toString().toUtf8();
            // Whole numbers are bound as integers, because SQLite does not treat the integer 1 and
            // the text '1' as equal where no column type converts them. The text is bound with
            // SQLITE_TRANSIENT, so SQLite copies it before this turn's buffer goes.
            if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, p.toLongLong());
            else
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            // The engine's text pointer lasts only until the next step, so it is copied into a
            // QString. A NULL column becomes a null string, which isEmpty() also accepts.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
};

}  // namespace

// Due times over the desk's working hours, the overdue list built from them,
// and where the settings are kept.
class TestServiceLevels : public QObject {
    Q_OBJECT

private slots:
    void dueTimes_data() {
        QTest::addColumn<ServiceLevels>("levels");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QDateTime>("opened");
        QTest::addColumn<QDateTime>("due");
        // Nine working hours a day, with limits of 24 hours (High), 3 working days (Medium) and 10
        // working days (Low). The first row runs 7 hours on Monday, 9 on Tuesday and the last 8 on
        // Wednesday, to 16:00.
        const ServiceLevels office;  // Monday to Friday, 08:00 to 17:00
        // 2026-12-14 is a Monday.
        QTest::newRow("high: 24 working hours over three days")
            << office << 0 << at("2026-12-14 10:00") << at("2026-12-16 16:00");
        // 3 days of 9 hours are 27: 7 on Monday, 9 on Tuesday, 9 on Wednesday and 2 on Thursday,
        // to 10:00.
        QTest::newRow("medium: 3 working days")
            << office << 1 << at("2026-12-14 10:00") << at("2026-12-17 10:00");
        // 90 hours: 7 on the first Monday, 81 over the next nine weekdays and 2 on Monday the
        // 28th. Friday 25 December counts as a working day, as only weekdays are looked at.
        QTest::newRow("low: 10 working days, two weekends")
            << office << 2 << at("2026-12-14 10:00") << at("2026-12-28 10:00");
        // 2 hours on Friday, 9 on Monday, 9 on Tuesday and 4 on Wednesday, to 12:00.
        QTest::newRow("over the weekend")
            << office << 0 << at("2026-12-18 15:00") << at("2026-12-23 12:00");
        // The count starts on Monday at 08:00: 9 and 9 hours, then 6 on Wednesday, to 14:00.
        QTest::newRow("opened on a Saturday")
            << office << 0 << at("2026-12-19 11:00") << at("2026-12-23 14:00");
        QTest::newRow("opened before hours")
            << office << 0 << at("2026-12-14 06:00") << at("2026-12-16 14:00");
        // Nothing of Monday is left, so Tuesday and Wednesday give 18 hours and Thursday the last
        // 6.
        QTest::newRow("opened after hours")
            << office << 0 << at("2026-12-14 19:30") << at("2026-12-17 14:00");
        // A limit used up exactly at closing time falls due at 17:00 that day, not at 08:00 on the
        // next working day, though no working time lies between the two.
        QTest::newRow("runs out at the end of a day, due then")
            << with(office.hours, {9, Unit::Hours}) << 0 << at("2026-12-14 08:00")
            << at("2026-12-14 17:00");
        QTest::newRow("round the clock over midnight and the year")
            << with(everyDay({0, 0}, {0, 0})) << 0 << at("2026-12-31 23:30")
            << at("2027-01-01 23:30");
        // 4 hours remain until midnight; the other 6 run from 16:00 the next day, to 22:00.
        QTest::newRow("hours ending at midnight")
            << with(everyDay({16, 0}, {0, 0}), {10, Unit::Hours}) << 0 << at("2026-12-14 20:00")
            << at("2026-12-15 22:00");
        // At 01:00 the shift that began the evening before is still on: 5 hours until 06:00, then
        // 3 more from 22:00, ending at 01:00.
        QTest::newRow("night shift, opened after midnight inside it")
            << with(everyDay({22, 0}, {6, 0}), {8, Unit::Hours}) << 0 << at("2026-12-15 01:00")
            << at("2026-12-16 01:00");
        // 7 hours until 06:00 and 1 more from 22:00. A working day is as long as the shift, here 8
        // hours and not 24.
        QTest::newRow("working day of a night shift is 8 hours")
            << with(everyDay({22, 0}, {6, 0}), {1, Unit::WorkingDays}) << 0
            << at("2026-12-14 23:00") << at("2026-12-15 23:00");
        // Daylight saving in Berlin: 29 March 2026 has 23 hours, 25 October 25.
        QTest::newRow("spring forward inside working time")
            << with(everyDay({0, 0}, {0, 0})) << 0 << at("2026-03-28 12:00")
            << at("2026-03-29 13:00");
        // 24 hours really elapse. The hour that comes twice is counted twice, so the clock shows
        // 11:00 and not 12:00; in spring the skipped hour makes it 13:00.
        QTest::newRow("fall back inside working time")
            << with(everyDay({0, 0}, {0, 0})) << 0 << at("2026-10-24 12:00")
            << at("2026-10-25 11:00");
        // 1 hour on Friday, 9 on Monday, 9 on Tuesday and 5 on Wednesday, to 13:00. The clocks
        // change on the Sunday between.
        QTest::newRow("clock change outside working hours changes nothing")
            << office << 0 << at("2026-03-27 16:00") << at("2026-04-01 13:00");
        // A limit of zero does not move a Saturday opening on to Monday morning.
        QTest::newRow("no time allowed: due when opened")
            << with(office.hours, {0, Unit::Hours}) << 0 << at("2026-12-19 11:00")
            << at("2026-12-19 11:00");
        QTest::newRow("odd priority code counts as low")
            << office << 7 << at("2026-12-14 10:00") << at("2026-12-28 10:00");
        // With no day to count on, a search for the next working hour would not end; the expected
        // answer is an invalid date.
        WorkingHours none = office.hours;
        none.days.fill(false);
        QTest::newRow("no working day: never due")
            << with(none) << 0 << at("2026-12-14 10:00") << QDateTime();
    }
    void dueTimes() {
        QFETCH(ServiceLevels, levels);
        QFETCH(int, priority);
        QFETCH(QDateTime, opened);
        QFETCH(QDateTime, due);
        const QDateTime got = dueTime(levels, priority, opened, kBerlin);
        // Validity is compared first, since an invalid result means "never due". After that the
        // date and clock time are compared without the zone: the result is Berlin time while the
        // expected value was read as local time, and QDateTime's == compares instants.
        QCOMPARE(got.isValid(), due.isValid());
        if (due.isValid())
            QCOMPARE(QDateTime(got.date(), got.time()), due);
    }

    void aChangeOfTheOptionsMovesTheDueTime() {
        // The same call, after the desk shortens its day to 09:00-13:00:
        // three working days are then twelve hours.
        ServiceLevels levels;
        const QDateTime opened = at("2026-12-14 10:00");
        QCOMPARE(dueTime(levels, 1, opened, kBerlin).toString(Qt::ISODate),
                 QStringLiteral("2026-12-17T10:00:00+01:00"));
        // The day shrinks from 9 hours to 4, and the limit from 27 to 12: 3 on Monday, 4 on
        // Tuesday, 4 on Wednesday and 1 on Thursday. The due time comes out the same because a
        // limit in working days scales with the day.
        levels.hours.start = QTime(9, 0);
        levels.hours.end = QTime(13, 0);
        QCOMPARE(dueTime(levels, 1, opened, kBerlin).toString(Qt::ISODate),
                 QStringLiteral("2026-12-17T10:00:00+01:00"));
        // A limit in hours does not scale: 3 hours on Monday leave 2 for Tuesday, to 11:00.
        levels.limits[1] = {5, Unit::Hours};
        QCOMPARE(dueTime(levels, 1, opened, kBerlin).toString(Qt::ISODate),
                 QStringLiteral("2026-12-15T11:00:00+01:00"));
        // Days are indexed from Monday as 0. The 2 hours left over move from Tuesday to Wednesday.
        levels.hours.days[1] = false;  // no Tuesdays
        QCOMPARE(dueTime(levels, 1, opened, kBerlin).toString(Qt::ISODate),
                 QStringLiteral("2026-12-16T11:00:00+01:00"));
    }

    // The overdue list seeks openings up to latestOverdueOpening; it must
    // agree with the due time itself for every opening and moment, across
    // weekends, night shifts, the edges of the hours and clock changes.
    void latestOpeningAgreesWithTheDueTime() {
        // The defaults, round the clock, a night shift, and a High limit of zero, where a call is
        // late one second after it was opened.
        const QList<ServiceLevels> settings{ServiceLevels{}, with(everyDay({0, 0}, {0, 0})),
                                            with(everyDay({22, 0}, {6, 0}), {8, Unit::Hours}),
                                            with(ServiceLevels{}.hours, {0, Unit::Hours})};
        // The first two are a working afternoon and a Monday's opening minute; the last two are
        // the Mondays after the spring and autumn clock changes.
        const QList<QDateTime> nows{at("2026-12-16 16:00"), at("2026-12-21 08:00"),
                                    at("2026-03-30 09:30"), at("2026-10-26 09:00")};
        for (const ServiceLevels& levels : settings)
            for (const QDateTime& now : nows)
                for (int p = 0; p < 3; ++p) {
                    // An empty result means that no opening is late at this moment, so the range
                    // test below must then be false throughout.
                    const auto latest = latestOverdueOpening(levels, p, now, kBerlin);
                    // What a results list marks by (an odd code counts as Low).
                    const OverdueOpenings marks = overdueOpenings(levels, now, kBerlin);
                    // Openings every 7 minutes over the three weeks before.
                    for (QDateTime o = now.addDays(-21); o <= now; o = o.addSecs(7 * 60 + 1)) {
                        // The range test is the form a database index can seek by; isOverdue works
                        // from the call's own due time. The two must not differ for a single
                        // opening.
                        const bool byRange = latest && o <= *latest;
                        const bool due = isOverdue(levels, p, o, now, kBerlin);
                        // Three answers are held against isOverdue: the range, the marks for this
                        // priority and, in the Low round, the marks for the unknown code 7.
                        if (byRange != due || marks.isOverdue(p, o) != due ||
                            (p == 2 && marks.isOverdue(7, o) != due))
                            QFAIL(qPrintable(
                                QStringLiteral("opened %1, now %2, priority %3")
                                    .arg(o.toString(Qt::ISODate), now.toString(Qt::ISODate))
                                    .arg(p)));
                    }
                    // And on the second: a call due exactly now is not late yet.
                    if (latest) {
                        // The loop moves in steps of 421 seconds and can pass over the edge
                        // itself, so the last late opening and the second after it are tried
                        // directly.
                        QVERIFY(isOverdue(levels, p, *latest, now, kBerlin));
                        QVERIFY(!isOverdue(levels, p, latest->addSecs(1), now, kBerlin));
                    }
                }
    }

    void storedInTheCallDatabase() {
        test::TestEnv env;
        // No tables are laid out here, so reading and writing the settings must both cope with a
        // bare file.
        Database db = Database::create(env.path(QStringLiteral("calls.db")));
        // A file without the settings gives the defaults.
        QCOMPARE(readServiceLevels(db), ServiceLevels{});
        ServiceLevels l;
        l.hours = everyDay({22, 0}, {6, 0});
        l.hours.days[6] = false;
        l.limits = {Limit{4, Unit::Hours}, Limit{2, Unit::WorkingDays}, Limit{40, Unit::Hours}};
        writeServiceLevels(db, l);
        QCOMPARE(readServiceLevels(db), l);
        // The stored texts are checked as well as the values read back, since files already
        // written hold this form.
        QCOMPARE(shared::readSetting(db, QStringLiteral("Service Level Medium"))->toString(),
                 QStringLiteral("2 d"));
        QCOMPARE(shared::readSetting(db, QStringLiteral("Service Hours"))->toString(),
                 QStringLiteral("22:00-06:00"));
        // A value that does not read keeps its default; the others stand.
        shared::writeSetting(db, QStringLiteral("Service Level High"), QStringLiteral("soon"));
        // Five marks do not cover seven days, and "8-17" below lacks the HH:mm form, so both days
        // and hours fall back to the defaults. The Low limit written earlier must survive.
        shared::writeSetting(db, QStringLiteral("Service Days"), QStringLiteral("11111"));
        shared::writeSetting(db, QStringLiteral("Service Hours"), QStringLiteral("8-17"));
        const ServiceLevels back = readServiceLevels(db);
        QCOMPARE(back.limits[0], ServiceLevels{}.limits[0]);
        QCOMPARE(back.limits[2], l.limits[2]);
        QCOMPARE(back.hours, ServiceLevels{}.hours);
    }

    // The standard service-level report against a query of our own: each
    // call's due time put beside it in a table, then counted by SQL.
    void serviceLevelReportAgainstAQuery() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("calls.db"));
        Database db = Database::create(path);
        for (const LayoutTable& t : callDatabaseLayout()) {
            db.createTable(t.table);
            for (const IndexDef& i : t.indexes)
                db.createIndex(t.table.name, i);
        }
        ServiceLevels levels;
        // 2 working days are 18 hours: a call opened on Friday 20 November at 10:00 falls due on
        // Tuesday the 24th at 10:00.
        levels.limits[2] = {2, Unit::WorkingDays};
        writeServiceLevels(db, levels);
        // An empty closer is stored as NULL below, and the call is then counted for its taker.
        struct Call {
            const char *opened, *closed;
            int priority;
            const char *closer, *taker;
            bool resolved;
        };
        // High due 24 working hours on (Wednesday 15:00), Medium 27, Low 18.
        const Call calls[] = {
            {"2026-11-02 09:00", "2026-11-04 09:00", 0, "Ann", "Bob", true},  // in time
            {"2026-11-02 09:00", "2026-11-04 15:01", 0, "Ann", "Bob", true},  // late
            {"2026-11-02 09:00", "2026-11-04 15:00", 0, "Ann", "Bob", true},  // due on the minute
            {"2026-11-27 16:00", "2026-12-02 10:00", 1, "Ann", "Ann", true},  // in time, December
            {"2026-11-20 10:00", "2026-11-24 11:00", 2, "", "Bob", true},     // taker counts, late
            {"2026-11-20 10:00", "2026-11-23 11:00", 2, "", "Bob", true},     // in time
            {"2026-12-01 10:00", "2026-12-30 10:00", 1, "Cy", "Bob", true},   // late
            {"2026-12-01 10:00", "2026-12-01 10:05", 1, "Cy", "Bob", false},  // open: left out
            {"2026-12-01 10:00", "2026-12-01 10:05", 1, "Cy", "Bob", true},   // in time
        };
        for (const Call& c : calls) {
            // A moment is stored in two columns: the date at midnight, and the clock time on the
            // fixed zero date. The SQL below joins the first ten characters of one to the time
            // part of the other.
            const QDateTime opened = at(c.opened), closed = at(c.closed);
            db.insert(table::Helvara,
                      Record{{"Priority", c.priority},
                             {"Caller", "Caller"},
                             {"Problem", "Printer jams"},
                             {"ReceivedBy", c.taker},
                             {"CompletedBy", *c.closer ? QVariant(c.closer) : QVariant()},
                             {"NatureCall", "Hardware"},
                             {"TopLevel", "Head Office"},
                             {"ReceivedDate", QDateTime(opened.date(), QTime(0, 0))},
                             {"ReceivedTime", QDateTime(Database::zeroDate(), opened.time())},
                             {"CompletedDate", QDateTime(closed.date(), QTime(0, 0))},
                             {"CompletedTime", QDateTime(Database::zeroDate(), closed.time())},
                             {"Resolved", c.resolved}});
        }
        // Each call's due time beside it, then counted by the engine alone.
        {
            // RawDb opens the file read-only, so the extra table is made over a writable
            // connection that is closed before RawDb starts.
            sqlite3* raw = nullptr;
            sqlite3_open(path.toUtf8().constData(), &raw);
            sqlite3_exec(raw, "CREATE TABLE Due (RecordID INTEGER, Due TEXT)", nullptr, nullptr,
                         nullptr);
            // A new table numbers its records from 1 in order of insertion, which ties each due
            // time to its call; reordering the inserts would break the join.
            qint64 id = 0;
            for (const Call& c : calls) {
                // The program's own due time goes into the table, so this test proves the report's
                // counting and grouping; the arithmetic is left to dueTimes.
                const QDateTime due = dueTime(levels, c.priority, at(c.opened));
                const QByteArray sql = QStringLiteral("INSERT INTO Due VALUES (%1, '%2')")
                                           .arg(++id)
                                           .arg(due.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                           .toUtf8();
                QCOMPARE(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            sqlite3_close(raw);
        }
        RawDb raw(path);
        // Both moments are texts of the form yyyy-MM-dd HH:mm:ss, which sort in time order, so
        // plain comparisons count them. A call closed on the due minute is in time. Calls are
        // grouped by the month they were closed, so the one opened on 27 November counts in
        // December.
        QList<QStringList> expected = raw.rows(QStringLiteral(R"(
            SELECT who, month, sum(closed <= Due), sum(closed > Due),
                   CAST(round(100.0 * sum(closed <= Due) / count(*)) AS INTEGER) || '%'
            FROM (SELECT coalesce(nullif(CompletedBy COLLATE BINARY, ''),
                                  ReceivedBy COLLATE BINARY) AS who,
                         substr(CompletedDate, 1, 7) AS month,
                         substr(CompletedDate, 1, 10) || ' ' || substr(CompletedTime, 12, 8)
                             AS closed, Due
                  FROM Helvara JOIN Due USING (RecordID) WHERE Resolved = 1)
            GROUP BY who, month ORDER BY who, month)"));
        // The month is turned into the report's wording after the query has sorted by yyyy-MM;
        // sorted by name, "Dec" would come before "Nov".
        for (QStringList& row : expected)
            row[1] = QLocale().toString(
                QDate::fromString(row[1] + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")),
                QStringLiteral("MMM yyyy"));
        QCOMPARE(expected.size(), 4);  // Ann Nov and Dec, Bob Nov, Cy Dec

        const reports::StandardReport& entry = *reports::standardReport(25);
        const reports::ReportDefinition def =
            reports::readReportFile(hv::test::reportFile(entry.file));
        QVERIFY(def.serviceLevels);
        reports::FormulaContext context;
        // A fixed clock, later than every closing in the fixture, keeps the report independent of
        // the day the test runs.
        context.clock.now = [] { return at("2027-01-05 12:00"); };
        const reports::ReportData data = reports::collectReport(
            def, db, reports::Formula::parse(entry.completedFormula()), context);
        QList<QStringList> got;
        for (const reports::ReportRow& r : data.rows)
            got << r.cells;
        // Row order counts here too: by person, then by month.
        QCOMPARE(got, expected);
        QCOMPARE(data.total, 8);
        // Ann closed three in November, two of them in time: 66.7 rounds to 67%. The total above
        // is 8 because the unresolved call is left out of nine.
        QCOMPARE(got[0], (QStringList{"Ann", "Nov 2026", "2", "1", "67%"}));
    }

    void limitTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("amount");  // -1: not a limit
        QTest::addColumn<bool>("hours");
        QTest::newRow("hours") << "24 h" << 24 << true;
        QTest::newRow("days, no blank, capital") << "3D" << 3 << false;
        QTest::newRow("zero") << "0 h" << 0 << true;
        QTest::newRow("negative") << "-1 h" << -1 << true;
        QTest::newRow("no unit") << "24" << -1 << true;
        QTest::newRow("too long") << "999999 h" << -1 << true;
        QTest::newRow("empty") << "" << -1 << true;
    }
    // For a refused text the hours column is not looked at.
    void limitTexts() {
        QFETCH(QString, text);
        QFETCH(int, amount);
        QFETCH(bool, hours);
        const auto l = parseLimit(text);
        QCOMPARE(l.has_value(), amount >= 0);
        if (l) {
            QCOMPARE(l->amount, amount);
            QCOMPARE(l->unit == Unit::Hours, hours);
            // What limitText writes must read back as the same limit, or saving the options would
            // change them.
            QCOMPARE(parseLimit(limitText(*l)), l);
        }
    }

    // The "Overdue Calls" list against a query of our own over the open calls
    // and the due time of each.
    void overdueListAgainstARawQuery() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("calls.db"));
        Database db = Database::create(path);
        for (const LayoutTable& t : callDatabaseLayout()) {
            db.createTable(t.table);
            for (const IndexDef& i : t.indexes)
                db.createIndex(t.table.name, i);
        }
        db.addSpeedIndexes();
        // Counting back 24 working hours: 7 on Friday, 9 on Thursday and 8 on Wednesday, which
        // gives the High edge at 09:00.
        const QDateTime now = at("2026-12-18 15:00");  // a Friday
        // Openings around each priority's edge, a weekend, a night, and some
        // closed calls; users Ann and Bob, one escalated to Ann.
        // Edges at the defaults: high Wednesday 09:00, medium Tuesday 15:00,
        // low Friday 4 December 15:00.
        const char* openings[] = {"2026-12-16 08:59", "2026-12-16 09:00", "2026-12-16 09:01",
                                  "2026-12-15 14:59", "2026-12-15 15:00", "2026-12-15 15:01",
                                  "2026-12-04 14:59", "2026-12-04 15:00", "2026-12-04 15:01",
                                  "2026-12-12 10:00", "2026-12-18 14:59", "2025-06-01 09:00",
                                  "2026-12-18 07:00", "2026-12-13 23:59"};
        // Counts the calls, 14 openings by 4 priorities by open or closed: 112 in the end. It also
        // spreads the users and the escalations. Priority 5 is no known code and counts as Low.
        int n = 0;
        for (const char* o : openings)
            for (int priority : {0, 1, 2, 5})
                for (bool closed : {false, true}) {
                    const QDateTime when = at(o);
                    const bool escalated = n % 5 == 0;
                    db.insert(table::Helvara,
                              Record{{"Priority", priority},
                                     {"Caller", "Caller"},
                                     {"Problem", "Printer jams"},
                                     {"ReceivedBy", n % 2 ? "Ann" : "Bob"},
                                     {"EscalationTo", escalated ? QVariant("Ann") : QVariant()},
                                     {"NatureCall", "Hardware"},
                                     {"TopLevel", "Head Office"},
                                     {"ReceivedDate", QDateTime(when.date(), QTime(0, 0))},
                                     {"ReceivedTime", QDateTime(Database::zeroDate(), when.time())},
                                     {"Resolved", closed}});
                    ++n;
                }
        const ServiceLevels levels;  // the defaults
        RawDb raw(path);
        // Ours: the open calls, each held against its own due time.
        const auto expected = [&](const QString& user, int onlyPriority) {
            Ids out;
            for (const QStringList& r : raw.rows(QStringLiteral(
                     "SELECT RecordID, Priority, substr(ReceivedDate, 1, 10) || ' ' || "
                     "substr(ReceivedTime, 12, 8), ReceivedBy, ifnull(EscalationTo, '') "
                     "FROM Helvara WHERE Resolved = 0 ORDER BY RecordID"))) {
                const QDateTime opened =
                    QDateTime::fromString(r[2], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // An escalated call belongs to the person it was escalated to and no longer to the
                // one who took it.
                const bool mine =
                    user.isEmpty() || (r[3] == user && r[4].isEmpty()) || r[4] == user;
                const bool prio = onlyPriority < 0 || r[1].toInt() == onlyPriority;
                if (mine && prio && isOverdue(levels, r[1].toInt(), opened, now))
                    out << r[0].toLongLong();
            }
            return out;
        };
        const auto listed = [&](ListNarrowing how, const QString& choice) {
            // Takes the program's own path, from the list's rule to a condition to a select.
            // Sorting by RecordID matches the reference query, so the two lists can be compared in
            // order.
            const CallListResult r =
                callListQuery(CallList::OverdueCalls, how, choice, choice, now, levels);
            const CallQuery q = makeCallQuery(*r.condition, {});
            Select s;
            s.table = QString::fromLatin1(table::Helvara);
            s.where = {q.condition, q.params};
            s.columns = {QStringLiteral("RecordID")};
            s.orderBy = QStringLiteral("RecordID");
            Ids out;
            for (const Record& row : db.select(s))
                out << row.value(QStringLiteral("RecordID")).toLongLong();
            return out;
        };
        const Ids all = expected({}, -1);
        // 21 of the 56 open calls are late: 10 High, 7 Medium, 2 Low and 2 of code 5. The bounds
        // guard against a fixture in which nothing or everything is overdue, where the comparisons
        // would prove little.
        QVERIFY(all.size() > 10 && all.size() < n / 2);  // the fixture has both sides
        QCOMPARE(listed(ListNarrowing::All, {}), all);
        QCOMPARE(listed(ListNarrowing::ByUser, QStringLiteral("Ann")), expected("Ann", -1));
        QCOMPARE(listed(ListNarrowing::ByPriority, QStringLiteral("Medium")), expected({}, 1));

        // A results list of every call marks exactly the overdue ones.
        ResultsModel model;
        // The marks are set before the fill, and the fill is waited for before the rows are
        // counted.
        model.markOverdue(levels, now);
        model.fill(db, QString::fromLatin1(table::Helvara), {});
        model.waitForFill();
        Ids marked;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex number = model.index(row, resultcol::CallNumber);
            if (model.data(model.index(row, resultcol::Caller), ResultsModel::OverdueRole)
                    .toBool()) {
                marked << model.callNumberAt(row);
                QVERIFY(model.data(number, Qt::AccessibleTextRole)
                            .toString()
                            .endsWith(QStringLiteral(", overdue")));
            } else {
                // A null text leaves the cell to be read out by its displayed number.
                QVERIFY(model.data(number, Qt::AccessibleTextRole).isNull());
            }
        }
        QCOMPARE(marked, all);
        model.markOverdue(std::nullopt, now);  // the knowledge base's lists
        model.fill(db, QString::fromLatin1(table::Helvara), {});
        // Records count from 1 and rows from 0, so this is the row of the first call that was
        // marked before.
        QVERIFY(!model.data(model.index(all[0] - 1, 0), ResultsModel::OverdueRole).toBool());

        // The engine seeks the open calls' indexes up to the last overdue
        // day rather than walk the table or every open call of a priority
        // (which, per user, it did once for each of ten branches).
        const auto planOf = [&](ListNarrowing how, const QString& choice) {
            const CallQuery q = makeCallQuery(
                *callListQuery(CallList::OverdueCalls, how, choice, choice, now, levels).condition,
                {});
            // The last column of EXPLAIN QUERY PLAN describes the step. The parameters stay
            // unbound, as the statement is planned and not run.
            QString plan;
            for (const QStringList& r :
                 raw.rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT RecordID FROM Helvara WHERE ") +
                          q.condition))
                plan += r.last() + u'\n';
            return plan;
        };
        const QString whole = planOf(ListNarrowing::All, {});
        // Both terms matter: the equality on Priority and the upper bound on ReceivedDate. An
        // index used for Priority alone would still read every open call of that priority.
        QVERIFY2(whole.contains(QStringLiteral("hvx_Helvara_Open (Priority=? AND ReceivedDate<?)")),
                 qPrintable(whole));
        QVERIFY2(!whole.contains(QStringLiteral("SCAN Helvara")), qPrintable(whole));
        const QString byUser = planOf(ListNarrowing::ByUser, QStringLiteral("Ann"));
        for (const char* seek : {"hvx_Helvara_OpenReceivedBy (ReceivedBy=? AND Priority=? AND "
                                 "ReceivedDate<?)",
                                 "hvx_Helvara_OpenEscalationTo (EscalationTo=? AND Priority=? "
                                 "AND ReceivedDate<?)"})
            QVERIFY2(byUser.contains(QLatin1String(seek)), qPrintable(byUser));
        QVERIFY2(!byUser.contains(QStringLiteral("SCAN Helvara")), qPrintable(byUser));
        // The blank and bracket after the name keep this from matching hvx_Helvara_OpenReceivedBy
        // and hvx_Helvara_OpenEscalationTo, which are wanted here.
        QVERIFY2(!byUser.contains(QStringLiteral("hvx_Helvara_Open (")), qPrintable(byUser));
        // Its first page alone would walk the table in call order (to spare a
        // sort) however few calls are overdue, so the list is read whole.
        for (const ListNarrowing how : {ListNarrowing::All, ListNarrowing::ByUser}) {
            const CallQuery q = makeCallQuery(
                *callListQuery(CallList::OverdueCalls, how, QStringLiteral("Ann"), {}, now, levels)
                     .condition,
                {});
            // Asked with the page size as the limit, since it is the limit that tempts the engine
            // to walk in RecordID order.
            QVERIFY(db.sortsBeforeFirstRow({QString::fromLatin1(table::Helvara),
                                            {q.condition, q.params},
                                            {},
                                            {QStringLiteral("RecordID")},
                                            ResultsModel::kPageSize}));
        }
    }
};

// Runs on a QCoreApplication, without a display: ResultsModel is asked for its data directly and
// no view is needed.
QTEST_GUILESS_MAIN(TestServiceLevels)
#include "test_service_levels.moc"
