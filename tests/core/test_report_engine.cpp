/*
 * Runs the report engine from end to end: layouts and selection formulas go in, and the rows,
 * groups, PDF text, CSV bytes and errors that come out are compared with fixed expectations. A
 * fixed list of nine calls is stored once, before the first test, and the tests that use it only
 * read it; tests that need other data build a database of their own. A test usually builds a
 * request, runs it into a document, then checks the document's data or exports it and reads the
 * export back. PDFs are read back as text through the pdftotext program, which must be installed.
 * A call is known by its place in the list, since the numbers follow the order of insertion, so
 * reordering the list or adding to it changes expectations in many tests.
 */
#include <QtTest>
#include <map>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "base/CaseBlindPath.h"
#include "base/Error.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportRunner.h"

using namespace hv;
using namespace hv::reports;

namespace {

// 16 December 2026 is "today" (TestEnv's clock).
struct Call {
    // Date and time in one value. A call built with an empty time gets midnight, which a report
    // prints as 12:00 AM.
    QDateTime received;
    bool resolved, followUp;
    const char* nature;
    const char* caller;
    // Stays invalid for an open call and is then stored as a null, not as a date.
    QDate completed = {};
};

// Call 4 was received yesterday and closed today; call 1 carries a time of
// day; call 6 lies on the first day of the range 5 Jan to 31 Mar 1999.
const std::vector<Call> calls = {
    {{QDate(2026, 12, 16), QTime(9, 15)}, false, false, "Software", "Ann O'Neil, \"AJ\""},
    {QDateTime(QDate(2026, 12, 15), {}), false, true, "Hardware", "Bob"},
    {QDateTime(QDate(2026, 12, 16), {}), true, false, "Software", "Cy", QDate(2026, 12, 16)},
    {QDateTime(QDate(2026, 12, 15), {}), true, false, "Hardware", "Di", QDate(2026, 12, 16)},
    {QDateTime(QDate(1999, 2, 1), {}), true, true, "Hardware", "Ed", QDate(1999, 2, 3)},
    {QDateTime(QDate(1999, 1, 5), {}), true, false, "Software", "Flo", QDate(1999, 1, 5)},
    {QDateTime(QDate(1999, 3, 31), {}), false, false, "Software", "Gus"},
    {QDateTime(QDate(2026, 12, 16), {}), false, true, "Hardware", "=HYPERLINK(1)"},
    {QDateTime(QDate(2026, 12, 16), {}), true, true, "Software", "Ivy", QDate(2026, 12, 16)},
};

// Returns the text of a PDF with its columns kept side by side, as the tests' patterns expect.
// Pages are separated by form feeds, which callers use to split the text. A failure comes back as
// text too, so the caller's next content check fails and can print the reason.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait also returns false when the program could not be started, so a machine without
    // pdftotext ends here as well.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The call numbers a text shows ("00004"), in order.
QStringList callNumbers(const QString& text) {
    QStringList found;
    // Exactly five digits starting with 000, so numbers up to 99 are found while years, times and
    // longer digit runs are not. The bigger test file, whose numbers go past 99, is therefore
    // checked through the rows and not through this.
    static const QRegularExpression number(QStringLiteral(R"(\b000\d\d\b)"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

}  // namespace

// QtTest calls initTestCase first and then the other slots in the order they are declared; a slot
// whose name ends in _data fills the table for the slot of the same name, which then runs once for
// each row. The tests share the folder of env, so file names must not clash unless a test means to
// overwrite.
class TestReportEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    // Path of the shared call file. It is turned into a location only when a request is made,
    // because a database may also live on a server and be named by a URI.
    QString database;

    // Builds what runReport needs. A file with a slash is taken as a path, which is how layouts
    // written by writeFile arrive; a bare name such as D0001.rpt is looked up among the reports
    // that ship. An empty formula selects every call.
    ReportRequest request(const QString& file, const QString& formula) const {
        ReportRequest r;
        r.reportFile = file.contains(QLatin1Char('/')) ? file : hv::test::reportFile(file);
        r.formula = formula;
        r.database = test::databaseLocation(database);
        r.programFolder = env->ctx->info.programFolder;
        // The engine must take its clock from here: Today in a formula means 16 December 2026, and
        // the expected calls depend on it.
        r.clock = env->ctx->clock;
        return r;
    }
    // A call file of its own: one call per entry, each a plain open call on
    // Jan 5, 1999 with the columns given changed.
    QString smallDatabase(const QString& name, const QList<QVariantMap>& changes) const {
        // Using the same name twice in one run would point two tests at the same file, so each
        // caller picks its own.
        const QString path = env->path(name);
        Database db = test::createCallDatabase(*env->ctx, path, false);
        for (const QVariantMap& change : changes) {
            // Defaults for the columns a call is given. All calls made here share one receipt date
            // and time, so in a report sorted by receipt only the call number decides their order.
            Record call{{"Priority", 1},
                        {"Caller", "C"},
                        {"ReceivedBy", "Ann Archer"},
                        {"NatureCall", "Software"},
                        {"TopLevel", "Head Office"},
                        {"ReceivedTime", QDateTime(QDate(1999, 1, 5), QTime(9, 0))},
                        {"ReceivedDate", QDateTime(QDate(1999, 1, 5), {})},
                        {"Resolved", false},
                        {"FollowUp", false},
                        {"Problem", "p"}};
            // Entries replace a default or add a column. A null value is set like any other, so a
            // test can store an explicit null as well as leave a column out.
            for (auto it = change.begin(); it != change.end(); ++it)
                call.set(it.key(), it.value());
            // Inserted in the order of the list, so the first entry becomes call 00001, the second
            // 00002.
            db.insert(QStringLiteral("Helvara"), call);
        }
        return test::databaseLocation(path);
    }
    // A file that cannot be opened reads as empty, so the comparison that follows fails instead of
    // the helper having to report anything.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes a file into the test folder and returns its path, ready for request. An existing file
    // is overwritten, which lets loops reuse one name; a folder within the name must already
    // exist, since opening a file does not create it.
    QString writeFile(const QString& name, const QString& text) const {
        QFile f(env->path(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return f.fileName();
    }

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        // Made here and not in a constructor, so it exists before any test slot but only once the
        // test run has begun. The helpers above use it without checking.
        env = std::make_unique<test::TestEnv>();
        database = env->path(QStringLiteral("calls.mdb"));
        Database db = test::createCallDatabase(*env->ctx, database, false);
        test::addCallLists(db);
        // The loop gives the calls the numbers 1 to 9. The received value goes in twice, as a time
        // of day and as a full date and time, so call 1 has 09:15 in its ReceivedDate too; reports
        // by day must cope with that.
        for (const Call& c : calls)
            db.insert(
                QStringLiteral("Helvara"),
                {{"Priority", 1},
                 {"Caller", QString::fromUtf8(c.caller)},
                 {"ReceivedBy", "Ann Archer"},
                 {"NatureCall", QString::fromLatin1(c.nature)},
                 {"TopLevel", "Head Office"},
                 {"ReceivedTime", c.received.time()},
                 {"ReceivedDate", c.received},
                 {"CompletedDate", c.completed.isValid() ? QVariant(c.completed) : QVariant()},
                 {"Resolved", c.resolved},
                 {"FollowUp", c.followUp},
                 {"Problem", "It broke"}});
    }

    // Every catalogue entry: its file (found by its exact name, and by any
    // letter case), its title, and exactly the calls its formula describes.
    void standardReports_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("expected");
        // Calls 5, 6 and 7 lie in the range, both end days included, but call 7 is open, which
        // leaves 5 and 6 as the closed ones. The numbers stand in ascending order because the test
        // sorts what it found before comparing.
        const QStringList closedRange{"00005", "00006"},
            allClosed{"00003", "00004", "00005", "00006", "00009"};
        // One set serves two neighbouring report numbers: reports 1 and 2 use the first, 23 and 24
        // the last, by (number - 1) / 2. A new report up to number 24 or a renumbering must keep
        // this pairing.
        const QList<QStringList> sets = {closedRange,
                                         allClosed,
                                         {"00003", "00009"},
                                         {"00005"},
                                         {"00002", "00005", "00008", "00009"},
                                         {"00008", "00009"},
                                         {"00006"},
                                         {"00003", "00004", "00006"},
                                         {"00003"},
                                         {"00007"},
                                         {"00001", "00002", "00007", "00008"},
                                         {"00001", "00008"}};
        // The full qualification is needed: inside the class the plain name would find the test
        // slot and not the catalogue's function.
        for (const StandardReport& r : hv::reports::standardReports())
            if (r.number <= 24)  // the service-level report is tested on its own
                QTest::addRow("%d %s", r.number, r.file) << r.number << sets[(r.number - 1) / 2];
    }
    void standardReports() {
        QFETCH(int, number);
        QFETCH(QStringList, expected);
        const StandardReport& entry = *standardReport(number);
        QVERIFY(QFileInfo::exists(hv::test::reportFile(entry.file)));
        // The same range is passed for every entry; takesDateRange tells below which reports have
        // to print it.
        const QString formula = entry.completedFormula(QDate(1999, 1, 5), QDate(1999, 3, 31));
        // The file is found whatever the letter case of its name.
        const ReportDocument doc =
            runReport(request(QString::fromLatin1(entry.file).toUpper(), formula));
        QCOMPARE(doc.title(), QString::fromLatin1(entry.title));
        QCOMPARE(doc.data().total, expected.size());
        // The expected kind comes from the first letter of the file name, in either case, and must
        // agree with what the layout itself says.
        const bool detailed = QChar::fromLatin1(entry.file[0]).toUpper() == QLatin1Char('D');
        QCOMPARE(doc.data().definition.detail, detailed);
        // A range report prints its range, under the title and on every page.
        if (entry.takesDateRange()) {
            // The report number in the name keeps the rows of the table from overwriting each
            // other's PDF.
            const QString pdf = env->path(QStringLiteral("range%1.pdf").arg(number));
            doc.writePdf(pdf);
            const QString text = pdfText(pdf);
            QVERIFY2(text.contains(QLatin1String("Calls received Jan 5, 1999 to Mar 31, 1999")),
                     qPrintable(text));
            // A separate line from the one above: the search minds letter case, so "Calls
            // received" cannot satisfy it.
            QVERIFY(text.contains(QLatin1String("Received Jan 5, 1999 to Mar 31, 1999")));
        }
        // The first cell of a detailed row is the call number. Sorting makes this a check of which
        // calls were selected; their order is checked in detailedPdf.
        if (detailed) {
            QStringList shown;
            for (const ReportRow& row : doc.data().rows)
                shown << row.cells[0];
            shown.sort();
            QCOMPARE(shown, expected);
        } else {
            // A summary names no calls, so only the group counts can be compared. For all closed
            // calls, Hardware gives 2 and Software 3, together 5.
            qint64 sum = 0;
            for (const ReportGroup& g : doc.data().groups)
                sum += g.count;
            QCOMPARE(sum, expected.size());
        }
    }

    // The detailed list of open calls, printed and read back.
    void detailedPdf() {
        const ReportDocument doc =
            runReport(request(QStringLiteral("D0001.rpt"), "{Helvara.Resolved} = False"));
        const QString pdf = env->path(QStringLiteral("open.pdf"));
        doc.writePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("All Open Calls Detailed Report")), qPrintable(text));
        for (const char* heading : {"Call No.", "Received", "Caller", "Nature of Call", "Location",
                                    "Received By", "Status"})
            QVERIFY2(text.contains(QLatin1String(heading)), heading);
        // Received date first, then time, then number: 7 (1999), 2, 8, 1 (09:15 today).
        QCOMPARE(callNumbers(text), (QStringList{"00007", "00002", "00008", "00001"}));
        // Dates and times must come out in the printed form and not as stored; 9:15 AM belongs to
        // call 1, the one with a time of day.
        QVERIFY(text.contains(QLatin1String("Dec 16, 2026")));
        QVERIFY(text.contains(QLatin1String("9:15 AM")));
        QVERIFY(text.contains(QLatin1String("Total calls: 4")));
        QVERIFY(text.contains(QLatin1String("Page 1 of 1")));
        // The document's own count has to agree with the footer just read from the PDF.
        QCOMPARE(doc.pageCount(), 1);
    }

    // The summary: one line per nature with its count, and the grand total.
    void summaryPdf() {
        // The closed calls are 3, 4, 5, 6 and 9: Hardware has 4 and 5, Software has 3, 6 and 9.
        const ReportDocument doc =
            runReport(request(QStringLiteral("S0004.rpt"), "{Helvara.Resolved} = True"));
        const QString pdf = env->path(QStringLiteral("closed.pdf"));
        doc.writePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QLatin1String("All Closed Calls Summary Report")));
        // The patterns allow any run of spaces, because the text layout pads between columns. The
        // line break after each count below makes the number end there, so 2 is not accepted as
        // the start of 23.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(Nature of Call\s+Calls)"))));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(R"(Hardware\s+2\n)"))),
                 qPrintable(text));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(Software\s+3\n)"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(Total calls\s+5\n)"))));
        // No detail may slip into a summary, so no call number appears anywhere.
        QVERIFY(callNumbers(text).isEmpty());
    }

    // A layout of its own: grouped detail, descending order, small pages.
    void groupsAndPages() {
        // The large type and margins push nine calls over more than one page, which the checks on
        // page breaks depend on. The group's field is written in lower case on purpose of the
        // check that column names are matched in any case.
        const QString file = writeFile(QStringLiteral("grouped.rpt"), QStringLiteral(R"(
[Report]
Title = Calls by nature
FontSize = 20
Margin = 40
SortBy = RecordID Descending
[Page]
Footer = |Page {Page} of {Pages}|
[Group]
Field = naturecall
Header = Nature: {Group}
Footer = {Count} calls of {Group}
[Totals]
GrandTotal = All: {Count}
[Column]
Field = RecordID
Heading = Number
Format = CallNumber
Width = 60
)"));
        const ReportDocument doc = runReport(request(file, {}));
        QVERIFY(doc.pageCount() >= 2);
        const QString pdf = env->path(QStringLiteral("grouped.pdf"));
        doc.writePdf(pdf);
        // Each page's text ends with a form feed, so the split would leave an empty last part;
        // skipping empty parts makes the list match the page count.
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), doc.pageCount());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains(QLatin1String("Number")), "headings on every page");
            QVERIFY(
                pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())));
        }
        // Joined again because the order of calls and group lines runs across page breaks. The
        // descending sort applies inside a group: Hardware prints 8, 5, 4, 2 before Software
        // starts with 9.
        const QString all = pages.join(QString());
        QCOMPARE(callNumbers(all), (QStringList{"00008", "00005", "00004", "00002", "00009",
                                                "00007", "00006", "00003", "00001"}));
        // The header must stand before the group's footer, and the footer's count covers the whole
        // group even when a page break divides it.
        QVERIFY(all.indexOf(QLatin1String("Nature: Hardware")) <
                all.indexOf(QLatin1String("4 calls of Hardware")));
        QVERIFY(all.contains(QLatin1String("5 calls of Software")));
        // A page that goes on with a group starts with its header again.
        QVERIFY(all.contains(QLatin1String(" (continued)")));
        // From the second page on, the column heading is followed at once by a group header and
        // then a call. The header is marked as continued when the group began earlier, and plain
        // when a new group happens to start on that page.
        for (int i = 1; i < pages.size(); ++i)
            QVERIFY(pages[i].contains(QRegularExpression(QStringLiteral(
                R"(Number\s+(Nature: \w+ \(continued\)\s+0000|Nature: \w+\s+0000))"))));
        QVERIFY(all.contains(QLatin1String("All: 9")));
    }

    // RFC 4180 with a byte-order mark; a cell a spreadsheet would run is text.
    void csvExport() {
        // Calls 1 and 8 are the open ones received today. The formula also mixes spacing around
        // the equals signs and uses Today.
        const ReportDocument doc = runReport(request(QStringLiteral("d0002.rpt"),
                                                     "{Helvara.Resolved} = False and "
                                                     "{Helvara.ReceivedDate}=Today"));
        const QString path = env->path(QStringLiteral("today.csv"));
        doc.writeCsv(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The mark is three bytes long, which is why the text is read from the fourth byte on,
        // here and wherever csv() is compared.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Headings, two calls, the total, the empty rest after the last CR LF.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("Call No.,Received,Time,Caller,Nature of Call,"
                                          "Sub-Nature,Location,Received By,Priority,Status,"
                                          "Problem,Solution"));
        // Call 8 comes before call 1 because its time is midnight. The apostrophe keeps a
        // spreadsheet from running the caller's text as a formula, and the date is quoted because
        // it contains a comma.
        QCOMPARE(lines[1], QStringLiteral("00008,\"Dec 16, 2026\",12:00 AM,'=HYPERLINK(1),"
                                          "Hardware,,Head Office,Ann Archer,Medium,Open,"
                                          "It broke,"));
        // This caller holds both a comma and quotation marks, so the cell is quoted and each inner
        // mark is doubled.
        QCOMPARE(lines[2],
                 QStringLiteral("00001,\"Dec 16, 2026\",9:15 AM,\"Ann O'Neil, "
                                "\"\"AJ\"\"\",Software,,Head Office,Ann Archer,Medium,Open,"
                                "It broke,"));
        // The trailing commas are empty cells that fill out the total's row.
        QCOMPARE(lines[3], QStringLiteral("Total,2,,,,,,,,,,"));
        QCOMPARE(lines[4], QString());

        // A summary: each group, then the total.
        const ReportDocument summary =
            runReport(request(QStringLiteral("S0001.rpt"), "{Helvara.Resolved} = False"));
        QCOMPARE(QString::fromUtf8(summary.csv().mid(3)),
                 QStringLiteral("Nature of Call,Count\r\nHardware,2\r\nSoftware,2\r\n"
                                "Total,4\r\n"));

        // A grouped detail gives each call its group.
        const QString grouped = writeFile(QStringLiteral("groupedcsv.rpt"), QStringLiteral(R"(
[Report]
Title = By nature
SortBy = RecordID
[Group]
Field = NatureCall
Name = Nature
Header = {Group}
[Column]
Field = RecordID
Heading = Call
Format = CallNumber
)"));
        // The group's Name becomes the heading of a first column. Rows follow the groups first and
        // the call number second, so 00008 stands before 00001.
        QCOMPARE(QString::fromUtf8(
                     runReport(request(grouped, "{Helvara.Resolved} = False")).csv().mid(3)),
                 QStringLiteral("Nature,Call\r\nHardware,00002\r\nHardware,00008\r\n"
                                "Software,00001\r\nSoftware,00007\r\nTotal,4\r\n"));

        // Grouped by the day of receipt: a time of day does not split a day.
        const QString byDay = writeFile(QStringLiteral("byday.rpt"), QStringLiteral(R"(
[Report]
Title = Calls by day
Detail = No
[Group]
Field = ReceivedDate
Format = Date
Name = Received
Footer = {Group}||{Count}
)"));
        // The days must run by date and not by their printed text, which would put Feb before Jan.
        // 16 December counts 4, calls 1, 3, 8 and 9, although call 1 has a time of 09:15.
        QCOMPARE(QString::fromUtf8(runReport(request(byDay, {})).csv().mid(3)),
                 QStringLiteral("Received,Count\r\n\"Jan 5, 1999\",1\r\n\"Feb 1, 1999\",1\r\n"
                                "\"Mar 31, 1999\",1\r\n\"Dec 15, 2026\",2\r\n\"Dec 16, 2026\",4\r\n"
                                "Total,9\r\n"));
    }

    // The date functions of juldate, loaded from the program folder.
    void julianDatesInAReport() {
        const QString library = env->ctx->info.programFolder + QStringLiteral("/libjuldate.so");
        // The first run must find no library, so a copy left by an earlier stop is cleared away.
        QFile::remove(library);
        // The first half converts a date to a number and back, which picks call 5; the second
        // compares two numbers, which picks call 6. Both directions of the conversion have to work
        // for the two calls to appear.
        const QString formula = QStringLiteral(
            "JulianToDate(DateToJulian({Helvara.ReceivedDate})) = Date(1999,2,1) or "
            "DateToJulian({Helvara.ReceivedDate}) = DateToJulian(Date(1999,1,5))");
        // Without the library the functions are unknown.
        try {
            runReport(request(QStringLiteral("D0001.rpt"), formula));
            QFAIL("ran without the library");
        } catch (const Error& e) {
            QCOMPARE(e.number(), FormulaSyntaxError);
        }
        // The library appears while the program is running, so the failed attempt before must not
        // be remembered.
        QVERIFY(QFile::copy(hv::test::juldateLibrary(), library));
        const ReportDocument doc = runReport(request(QStringLiteral("D0001.rpt"), formula));
        QStringList shown;
        for (const ReportRow& row : doc.data().rows)
            shown << row.cells[0];
        // Not sorted here: call 6 of 5 January comes before call 5 of 1 February, by date of
        // receipt.
        QCOMPARE(shown, (QStringList{"00006", "00005"}));
        // Other tests should find the program folder as it was, without the library.
        QFile::remove(library);
    }

    // A run counts the calls it reads and a PDF export the pages it paints;
    // either stops when cancelled. A cancelled export leaves no file (nor a
    // part of one), and a file it was to replace stays as it was.
    void progressAndCancel() {
        QList<qint64> read;
        qint64 total = -1;
        // Keeps every progress report, so the first and last values can be checked below without
        // fixing how many come in between.
        Progress counting([&](qint64 done, qint64 of) {
            read << done;
            total = of;
        });
        // Sized so that nine calls need at least two pages; the export below is cancelled after
        // its first page and must have another one left to skip.
        const QString big = writeFile(QStringLiteral("big.rpt"), QStringLiteral(R"(
[Report]
Title = Big
Orientation = Landscape
Margin = 50
FontSize = 24
[Column]
Field = RecordID
Format = CallNumber
Width = 60
)"));
        const ReportDocument doc = runReport(request(big, {}), &counting);
        QCOMPARE(total, qint64(calls.size()));
        // A report of 0 comes first and one of the full number last, so a progress display can
        // start empty and finish full.
        QCOMPARE(read.first(), 0);
        QCOMPARE(read.last(), qint64(calls.size()));
        QVERIFY(doc.pageCount() >= 2);

        // Cancelled before the run begins: the run must notice it and end with Cancelled, not
        // return a document. The empty handler is the passing case.
        Progress stopped;
        stopped.cancel();
        try {
            runReport(request(big, {}), &stopped);
            QFAIL("a cancelled run went on");
        } catch (const Cancelled&) {
        }

        QList<qint64> pages;
        // The callback has to cancel the very object it is being built into, so it goes through a
        // pointer, set before writePdf can make the first call.
        Progress* stopAfterFirstPage = nullptr;
        Progress painting([&](qint64 done, qint64 of) {
            pages << done;
            QCOMPARE(of, qint64(doc.pageCount()));
            // The export reports 0 before painting and 1 after the first page. Cancelling at 1
            // means no further report may follow, so the list of reports stays at 0 and 1.
            if (done >= 1)
                stopAfterFirstPage->cancel();
        });
        stopAfterFirstPage = &painting;
        // A folder of its own, so that anything the cancelled export leaves behind shows up as an
        // entry.
        const QString folder = env->path(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        const QString pdf = folder + QStringLiteral("/big.pdf");
        try {
            doc.writePdf(pdf, &painting);
            QFAIL("a cancelled export went on");
        } catch (const Cancelled&) {
        }
        QCOMPARE(pages, (QList<qint64>{0, 1}));
        QVERIFY(QDir(folder).isEmpty());

        const QString old = writeFile(QStringLiteral("exports/old.pdf"), QStringLiteral("old"));
        // Cancelled from the start this time, with a file already in place that must survive
        // unchanged.
        Progress cancelled;
        cancelled.cancel();
        try {
            doc.writePdf(old, &cancelled);
            QFAIL("a cancelled export went on");
        } catch (const Cancelled&) {
        }
        QFile kept(old);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // The old file must also be alone, with no partial export beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"old.pdf"});

        // Uncancelled, the export replaces the file whole.
        doc.writePdf(old);
        // The old content was plain text and no PDF, so a page count that matches the document
        // shows that the new file took its place.
        QCOMPARE(pdfText(old).split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), doc.pageCount());
    }

    // Columns and notes computed by formulas, the date functions included.
    void computedColumns() {
        const QString library = env->ctx->info.programFolder + QStringLiteral("/libjuldate.so");
        // Copying does not overwrite, and a check that fails returns before the removal at the end
        // of a test, so a leftover library has to go first.
        QFile::remove(library);
        QVERIFY(QFile::copy(hv::test::juldateLibrary(), library));
        // One column for each kind of result: a number, a date, a calculation on two dates, and a
        // yes or no with its own texts. One field is written in lower case to show that formulas
        // accept it too.
        const QString file = writeFile(QStringLiteral("computed.rpt"), QStringLiteral(R"(
[Report]
Title = Computed
SortBy = RecordID
[Column]
Field = RecordID
Format = CallNumber
[Column]
Formula = DateToJulian({Helvara.ReceivedDate})
[Column]
Formula = JulianToDate(DateToJulian({helvara.receiveddate}) + 3000)
[Column]
Formula = (DateToJulian({Helvara.CompletedDate}) - DateToJulian({Helvara.ReceivedDate})) / 100
[Column]
Formula = {Helvara.CompletedDate} = Today
TrueText = today
FalseText = earlier
[Note]
Formula = UpperCase({Helvara.Caller})
Heading = Caller:
)"));
        // A day counts 100 in these numbers, so adding 3000 to 1 February moves 30 days on, to 3
        // March 1999. From receipt to closing the difference is 200, and 200 / 100 gives 2 days.
        // The closing date is not today, hence "earlier".
        const ReportDocument doc = runReport(request(file, "{Helvara.RecordID} = 5"));
        QCOMPARE(doc.data().rows.size(), size_t(1));
        // Call 5: received Feb 1, 1999 (day 36192), closed Feb 3.
        QCOMPARE(doc.data().rows[0].cells,
                 (QStringList{"00005", "3619300", "Mar 3, 1999", "2", "earlier"}));
        // Notes are kept apart from the cells of the row. The caller Ed comes out in capitals
        // because the formula is applied to the note as well.
        QCOMPARE(doc.data().rows[0].notes, QStringList{"ED"});
        // An open call has no closing date: no days.
        QCOMPARE(runReport(request(file, "{Helvara.RecordID} = 7")).data().rows[0].cells[3],
                 QString());

        // The custom style that ships: listed, and runs with the library.
        QVERIFY(QString::fromUtf8(readAll(hv::test::reportFile(QStringLiteral("RptType.Txt"))))
                    .startsWith(QLatin1String("CallAges,Call Ages\r\n")));
        // Only the first six cells are compared, so later columns of the shipped layout can change
        // without breaking this.
        const ReportDocument ages =
            runReport(request(QStringLiteral("CallAges.rpt"), "{Helvara.RecordID} = 5"));
        QCOMPARE(
            ages.data().rows[0].cells.mid(0, 6),
            (QStringList{"00005", "Feb 1, 1999", "3619300", "Mar 3, 1999", "Feb 3, 1999", "2"}));

        // Mistakes name the file and the line of the column.
        const struct {
            const char* formula;
            // Positions count from 1. "DateToJulian(" is 13 characters long and breaks off, so the
            // error lies at 14; in the last case the plus sign is character 18, where a text and a
            // number would be added.
            const char* message;
        } bad[] = {
            {"DateToJulian(", "line 4: Error in the formula at position 14"},
            {"Nothing(1)", "line 4: Error in the formula at position 1"},
            {"{Calls.Caller}", "line 4: the field {Calls.Caller} is not in the report's data"},
            {"{Helvara.Colour}", "line 4: the call table has no column \"Colour\""},
            {"{Helvara.Caller} + 1", "line 4: Error in the formula at position 18"},
        };
        for (const auto& b : bad) {
            // The formula always lands on the fourth line of this layout, which is the line the
            // messages have to name.
            const QString f =
                writeFile(QStringLiteral("badcolumn.rpt"),
                          QStringLiteral("[Report]\nTitle = x\n[Column]\nFormula = %1\n")
                              .arg(QLatin1String(b.formula)));
            try {
                runReport(request(f, {}));
                QFAIL(b.formula);
            } catch (const Error& e) {
                QVERIFY2(e.message().contains(QLatin1String(b.message)), qPrintable(e.message()));
                // A broken formula inside a layout is an error of the report file. The same
                // mistake in a selection formula gives FormulaSyntaxError instead, as the table
                // for failures shows.
                QCOMPARE(e.number(), BadReportFile);
            }
        }
        QFile::remove(library);
    }

    // Columns fill the page and give names room; what cannot fit wraps
    // instead of being cut; the problem and solution stand under each call.
    void detailFitsThePage() {
        // Narrow widths, but room to spare: the names print whole on one line.
        const QString narrow = writeFile(QStringLiteral("narrow.rpt"), QStringLiteral(R"(
[Report]
Title = Narrow
SortBy = RecordID
[Column]
Field = RecordID
Heading = No.
Format = CallNumber
Width = 5
[Column]
Field = Caller
Heading = Name of the caller
Width = 5
)"));
        // Call 1 is chosen for its long name with spaces, which would wrap if the given width of 5
        // were kept.
        const ReportDocument fitted = runReport(request(narrow, "{Helvara.RecordID} = 1"));
        QString pdf = env->path(QStringLiteral("narrow.pdf"));
        fitted.writePdf(pdf);
        QString text = pdfText(pdf);
        QVERIFY2(text.contains(QLatin1String("Ann O'Neil, \"AJ\"")), qPrintable(text));
        QVERIFY(text.contains(QLatin1String("Name of the caller")));
        // Character 2026 in hexadecimal is the ellipsis, the sign of a text cut short; it must not
        // appear in any of these layouts.
        QVERIFY(!text.contains(QChar(0x2026)));

        // Far wider than the page: every word still prints, on more lines.
        const QString wide = writeFile(QStringLiteral("wide.rpt"), QStringLiteral(R"(
[Report]
Title = Wide
FontSize = 14
Margin = 50
SortBy = RecordID
[Column]
Field = RecordID
Heading = Number of the call
Format = CallNumber
Width = 300
[Column]
Field = Caller
Heading = Caller
Width = 300
[Column]
Field = NatureCall
Heading = Nature
Width = 300
)"));
        pdf = env->path(QStringLiteral("wide.pdf"));
        runReport(request(wide, "{Helvara.RecordID} = 1")).writePdf(pdf);
        text = pdfText(pdf);
        // The words are looked up one at a time, because wrapped text comes back from the PDF in
        // pieces, mixed line by line with the other columns.
        for (const QString& word :
             QStringList{"Number", "call", "Ann", "O'Neil,", "\"AJ\"", "Software"})
            QVERIFY2(text.contains(word), qPrintable(word + text));
        QVERIFY(!text.contains(QChar(0x2026)));
        QVERIFY(!text.contains(QLatin1String("Ann O'Neil, \"AJ\"")));  // wrapped

        // Columns that compete for the spare width: a long word first gets
        // its room, the long texts share what is left.
        const QString sentence =
            QStringLiteral("the printer on the second floor jams ").repeated(4);
        const QString competing = writeFile(QStringLiteral("competing.rpt"), QStringLiteral(R"(
[Report]
Title = Competing
[Column]
Field = Problem
Width = 60
[Column]
Field = Solution
Width = 60
[Column]
Field = Caller
Width = 5
)"));
        ReportRequest r = request(competing, {});
        // The shared calls have neither a very long word nor long problem texts, so this call gets
        // a file of its own.
        r.database = smallDatabase(
            QStringLiteral("competing.mdb"),
            {{{"Caller", "Supercalifragilistic"}, {"Problem", sentence}, {"Solution", sentence}}});
        pdf = env->path(QStringLiteral("competing.pdf"));
        runReport(r).writePdf(pdf);
        text = pdfText(pdf);
        // The column asks for a width of 5 only, while the two long texts beside it could fill the
        // page; the single word must still be printed unbroken.
        QVERIFY2(text.contains(QLatin1String("Supercalifragilistic")), qPrintable(text));

        // The standard detailed layouts: headings whole, the problem below.
        for (const char* file : {"D0001.rpt", "d0007.rpt", "d0010.rpt"}) {
            pdf = env->path(QStringLiteral("standard.pdf"));
            runReport(request(QLatin1String(file), {})).writePdf(pdf);
            text = pdfText(pdf);
            QVERIFY2(!text.contains(QChar(0x2026)), file);
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral(R"(Problem:\s+It broke)"))),
                     file);
            // The follow-up headings are checked for the other two layouts, whose longer list of
            // columns has to fit with headings uncut.
            if (QLatin1String(file) != QLatin1String("D0001.rpt")) {
                QVERIFY2(text.contains(QLatin1String("Follow-up Date")), file);
                QVERIFY2(text.contains(QLatin1String("Follow-up By")), file);
            }
        }
    }

    // A problem longer than a page goes on atop the next page, whole; a word
    // wider than the notes' column is cut across lines, every letter kept.
    void longNotesGoOn() {
        QStringList words;
        for (int i = 1; i <= 1500; ++i)
            words << QStringLiteral("w%1").arg(i);
        // Numbered pieces, u00v to u59v, make a word of 240 letters without a space. A piece lost
        // or moved at a line break would show.
        QString unbroken;
        for (int i = 0; i < 60; ++i)
            unbroken += QStringLiteral("u%1v").arg(i, 2, 10, QLatin1Char('0'));
        // The calls become 1, 2 and 3 in this order: a problem that overflows the page, a short
        // one after it, and the unbreakable word last.
        const QString path = smallDatabase(
            QStringLiteral("long.mdb"),
            {{{"Problem", words.join(QLatin1Char(' '))}},
             {{"Problem", "short"}},
             {{"Problem", QStringLiteral("before ") + unbroken + QStringLiteral(" after")}}});
        ReportRequest r = request(QStringLiteral("D0001.rpt"), {});
        r.database = path;
        const ReportDocument doc = runReport(r);
        QVERIFY(doc.pageCount() >= 2);
        const QString pdf = env->path(QStringLiteral("long.pdf"));
        doc.writePdf(pdf);
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), doc.pageCount());
        const QString all = pages.join(QString());
        // The word boundaries keep w1 from being found inside w10. Each of the 1500 words is
        // searched for over all pages, so a line dropped at the page break is noticed.
        for (const QString& w : words)
            QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w))),
                     qPrintable(w));
        // The next page names the call it goes on with.
        QVERIFY(pages[1].contains(QLatin1String("00001")));
        // The dot does not cross a line break, so the note must stand on the line directly below
        // the row of its call.
        QVERIFY(all.contains(QRegularExpression(QStringLiteral(R"(00002.*\n.*Problem:\s+short)"))));
        // Call 3 was inserted last, so its note is looked for on the last page.
        const QString last = pages.back();
        // The word must not be found in one piece; with all white space removed it must be there
        // complete, with nothing such as a hyphen added where it was cut.
        QVERIFY2(!last.contains(unbroken), "the word fits no line");
        QVERIFY2(QString(last)
                     .remove(QRegularExpression(QStringLiteral("\\s")))
                     .contains(QStringLiteral("before") + unbroken + QStringLiteral("after")),
                 qPrintable(last));
    }

    // A big file is read in ranges of call numbers at once: every selected
    // call once, in report order, and each group's count whole, whatever
    // range its calls fell in.
    void bigFileReadInRanges() {
        HV_FILES_ONLY("a server is read in one range");
        const QString path = env->path(QStringLiteral("big.mdb"));
        const int n = 20500;
        // Expected count of closed calls for each nature, filled while the calls are written, so
        // the report is compared with a count made independently of it.
        std::map<QString, qint64> perNature;
        std::vector<std::pair<QDateTime, int>> closed;  // receipt and number
        {
            // The block ends the life of this connection before the report opens the same file.
            Database db = test::createCallDatabase(*env->ctx, path, false);
            const char* natures[] = {"Software", "Hardware", "Network"};
            db.transaction([&] {
                for (int i = 1; i <= n; ++i) {
                    // Later numbers received earlier, some on the same day.
                    const QDateTime at(QDate(2020, 1, 1).addDays((n - i) / 7), QTime(8 + i % 9, 0));
                    // Every third call is open, which leaves 13667 of the 20500 closed and spreads
                    // them over the whole range of numbers.
                    const bool resolved = i % 3 != 0;
                    // Written so that all three natures occur among the closed calls: 1 is
                    // Hardware, 2 is Network and 5 is Software.
                    const QString nature = QLatin1String(natures[i % 3 == 1 ? 1 : i % 5 % 3]);
                    db.insert(QStringLiteral("Helvara"),
                              {{"Priority", 1},
                               {"Caller", QStringLiteral("C%1").arg(i % 40)},
                               {"ReceivedBy", "Ann"},
                               {"NatureCall", nature},
                               {"TopLevel", "Office"},
                               {"ReceivedDate", QDateTime(at.date(), {})},
                               {"ReceivedTime", QDateTime(Database::zeroDate(), at.time())},
                               {"Resolved", resolved},
                               {"Problem", QStringLiteral("p%1 q").arg(i)}});
                    if (resolved) {
                        ++perNature[nature];
                        closed.emplace_back(at, i);
                    }
                }
            });
        }
        // Gives the expected report order. Up to seven neighbouring numbers share a day but have
        // different hours: calls 8 and 9 fall on the same day at 16:00 and 08:00, so 9 comes
        // first. Order by number alone would fail.
        std::sort(closed.begin(), closed.end());
        ReportRequest r = request(QStringLiteral("S0004.rpt"), "{Helvara.Resolved} = True");
        r.database = test::databaseLocation(path);
        const ReportDocument summary = runReport(r);
        std::map<QString, qint64> counted;
        // Adding up lets the counts agree even if a nature appeared as two groups, one from each
        // range; the comparison of sizes below is what catches that.
        for (const ReportGroup& g : summary.data().groups)
            counted[g.text] += g.count;
        QCOMPARE(counted, perNature);
        QCOMPARE(summary.data().groups.size(), perNature.size());

        // The same request runs again with a detailed layout, so both kinds of report are checked
        // against the same calls.
        r.reportFile = hv::test::reportFile(QStringLiteral("d0004.rpt"));
        const ReportDocument detail = runReport(r);
        QCOMPARE(detail.data().total, qint64(closed.size()));
        QCOMPARE(detail.data().rows.size(), closed.size());
        // Compares place by place, so a call that is missing, doubled or out of order fails at its
        // row. The number is padded to five digits, as in 00042.
        for (size_t i = 0; i < closed.size(); ++i)
            QCOMPARE(detail.data().rows[i].cells.value(0),
                     QStringLiteral("%1").arg(closed[i].second, 5, 10, QLatin1Char('0')));
    }

    // An empty text and an empty field are one "(none)" group.
    void emptyGroupsAreOne() {
        const QString path =
            smallDatabase(QStringLiteral("groups.mdb"), {{{"CustomText1", QVariant()}},
                                                         {{"CustomText1", QStringLiteral("")}},
                                                         {{"CustomText1", "x"}},
                                                         {}});
        // Runs as a summary and as a detailed report, since both must form the same groups.
        for (const bool detail : {false, true}) {
            const QString file = writeFile(
                QStringLiteral("custom1.rpt"),
                QStringLiteral("[Report]\nTitle = t\nDetail = %1\n[Group]\nField = CustomText1\n"
                               "Footer = {Group}||{Count}\n[Column]\nField = RecordID\n")
                    .arg(detail ? "Yes" : "No"));
            ReportRequest r = request(file, {});
            r.database = path;
            const ReportDocument doc = runReport(r);
            QCOMPARE(doc.data().groups.size(), size_t(2));
            // The explicit null, the empty text and the call that never set the column make 3
            // together, and this group sorts before "x".
            QCOMPARE(doc.data().groups[0].count, qint64(3));
            QCOMPARE(doc.data().groups[1].count, qint64(1));
            // Only the summary's CSV has one line for each group. The layout gives the group no
            // Name, so the field's name serves as the heading.
            if (!detail)
                QCOMPARE(QString::fromUtf8(doc.csv().mid(3)),
                         QStringLiteral("CustomText1,Count\r\n(none),3\r\nx,1\r\nTotal,4\r\n"));
        }
    }

    void failures_data() {
        // Holds either the name of a report file or a whole layout; the test tells them apart by a
        // line break, so a layout written here needs at least one.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("databaseFile");
        QTest::addColumn<int>("number");
        // A part of the message is enough, so the wording around it may change.
        QTest::addColumn<QString>("message");
        QTest::newRow("no such report file") << "nothere.rpt"
                                             << ""
                                             << "" << int(err::FileNotFoundOs) << "nothere.rpt";
        // The formula is 21 characters long, its last space included, and ends where a value is
        // needed, so the error is placed at 22, just past the end.
        QTest::newRow("formula that does not parse")
            << "D0001.rpt"
            << "{Helvara.Resolved} = "
            << "" << FormulaSyntaxError << "Error in the selection formula at position 22";
        QTest::newRow("field the table lacks")
            << "D0001.rpt"
            << "{Helvara.Colour} = 'red'"
            << "" << int(err::ItemNotFound) << "at position 1: the field {Helvara.Colour}";
        // The message given here is only a placeholder for the row; the test replaces it with the
        // full location of the database.
        QTest::newRow("database missing") << "D0001.rpt"
                                          << ""
                                          << "gone.mdb" << int(err::FileNotFound) << "gone.mdb";
        QTest::newRow("unknown key")
            << "[Report]\nTitle = x\n\n[Column]\nField = Caller\nWidht = 3"
            << ""
            << "" << BadReportFile << "Report file \"bad.rpt\", line 6: unknown key \"Widht\"";
        // A wrong Field is reported at the line of its [Column] heading, here 3, while a wrong
        // Formula is reported at its own line.
        QTest::newRow("unknown column")
            << "[Report]\nTitle = x\n[Column]\nField = Colour"
            << ""
            << "" << BadReportFile << "line 3: the call table has no column \"Colour\"";
        QTest::newRow("unknown placeholder")
            << "[Report]\nTitle = x\nDetail = No\n[Page]\nHeader = {Pge}"
            << ""
            << "" << BadReportFile << "line 5: unknown placeholder {Pge}";
        QTest::newRow("no title") << "[Report]\nDetail = No"
                                  << ""
                                  << "" << BadReportFile << "needs a Title";
    }
    void failures() {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(QString, databaseFile);
        QFETCH(int, number);
        QFETCH(QString, message);
        // From here on the value is a path and is handled like any other layout of a test's own.
        if (file.contains(QLatin1Char('\n')))
            file = writeFile(QStringLiteral("bad.rpt"), file);
        ReportRequest r = request(file, formula);
        // An empty entry keeps the shared database, so only the row about a missing one changes
        // it.
        if (!databaseFile.isEmpty()) {
            r.database = test::databaseLocation(env->path(databaseFile));
            message = r.database;  // a file's path, a server database's URI
        }
        try {
            runReport(r);
            QFAIL("the report ran");
        } catch (const Error& e) {
            // The message is checked before the number, and printed in full when it does not
            // match.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QCOMPARE(e.number(), number);
        }
    }

    void caseBlindPaths() {
        // Folders and file carry capitals that the path asked for lacks, so each part of the path
        // has to be matched, not just the file name.
        QDir(env->dir.path()).mkpath(QStringLiteral("Prog/Reports"));
        writeFile(QStringLiteral("Prog/Reports/RptType.Txt"), QString());
        QCOMPARE(findIgnoringCase(env->path(QStringLiteral("prog/reports/rpttype.txt"))),
                 env->path(QStringLiteral("Prog/Reports/RptType.Txt")));
        // With no match the path comes back exactly as given, its folder names not corrected
        // either, so a later error names what the caller asked for.
        const QString missing = env->path(QStringLiteral("prog/reports/none.txt"));
        QCOMPARE(findIgnoringCase(missing), missing);
    }
};

// The generated moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
