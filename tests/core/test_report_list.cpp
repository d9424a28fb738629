/*
 * Checks a report list kept as a text file of "file,name" lines: how a line is parsed, how the
 * list is read, searched, extended and cut down, and how a name is found for a copied report.
 * Tests that need files build their own temporary folder, write exact bytes into it, call the list
 * or a free function, and compare the records or bytes that result. No state passes between tests,
 * so their order is free.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/Error.h"
#include "reports/ReportList.h"

using namespace hv;
using namespace hv::reports;

namespace {

// Opened without the Text flag, so CR LF and LF reach the disk as given. A failed QVERIFY leaves
// only this helper; the calling test goes on, already marked as failed. The file is closed when f
// goes out of scope, before the list reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened and an empty one both come back as an empty array, so absence needs
// its own check with QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with its reports folder (spelled as given) and list file.
struct Folder {
    // Creates the reports folder but no list file; a test that needs one writes it first. The
    // whole tree is deleted with dir.
    explicit Folder(const QString& reportsName = QStringLiteral("reports")) {
        QDir(dir.path()).mkpath(reportsName);
        reports = dir.filePath(reportsName);
    }
    QString file(const QString& name) const { return QDir(reports).filePath(name); }
    QTemporaryDir dir;
    QString reports;
};

}  // namespace

class TestReportList : public QObject {
    Q_OBJECT

private slots:
    void recordsFollowTheQuotingRule_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Sales,Monthly Sales"
                               << "Sales"
                               << "Monthly Sales";
        QTest::newRow("spaces dropped") << "  Sales ,  Monthly Sales  "
                                        << "Sales"
                                        << "Monthly Sales";
        // Blanks outside the quotes go, blanks inside stay: the name keeps its comma and its last
        // space.
        QTest::newRow("quoted commas") << "\"A,B\" , \"X, Y \""
                                       << "A,B"
                                       << "X, Y ";
        QTest::newRow("one field") << "Sales"
                                   << "Sales"
                                   << "";
        QTest::newRow("third field dropped") << "a,b,c"
                                             << "a"
                                             << "b";
        // A quote that does not open the field is ordinary text and needs no partner.
        QTest::newRow("inner quote kept") << "a,O\"Neil"
                                          << "a"
                                          << "O\"Neil";
    }
    void recordsFollowTheQuotingRule() {
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(QString, name);
        const auto style = parseReportStyle(line);
        // Stops the row here when nothing was parsed, since the next lines dereference the result.
        QVERIFY(style);
        QCOMPARE(style->file, file);
        QCOMPARE(style->name, name);
        QVERIFY(!parseReportStyle(QStringLiteral("   ")));
    }

    // The folder and the file are found in any letter case; CR LF, LF and
    // blank lines all read.
    void readsInAnyLetterCase() {
        Folder f(QStringLiteral("Reports"));
        // Three records with three endings: CR LF followed by a blank line, a bare LF, and none at
        // all. A reader that split on CR LF only would join the last two.
        writeFile(f.file(QStringLiteral("rpttype.txt")),
                  "Sales,Monthly Sales\r\n\r\nCalls, Calls by Nature\nLast,No Line End");
        const ReportList list(f.dir.path());
        QCOMPARE(list.folder(), f.reports);
        QCOMPARE(list.path(), f.file(QStringLiteral("rpttype.txt")));
        const QList<ReportStyle> expected{
            {"Sales", "Monthly Sales"}, {"Calls", "Calls by Nature"}, {"Last", "No Line End"}};
        QCOMPARE(list.read(), expected);
        QCOMPARE(list.find(QStringLiteral("Calls by Nature"))->file, QStringLiteral("Calls"));
        QVERIFY(!list.find(QStringLiteral("calls by nature")));  // the run's match is exact
        // Unlike find, hasName ignores letter case, so it also catches names that differ from a
        // listed one by case alone.
        QVERIFY(list.hasName(QStringLiteral("MONTHLY sales")));
        QVERIFY(!list.hasName(QStringLiteral("Weekly")));
    }

    void missingListFailsWithFileNotFound() {
        Folder f;
        const ReportList list(f.dir.path());
        // Reading, appending and removing must all fail alike when there is no list, so one loop
        // puts each through the same checks.
        for (auto action : std::initializer_list<std::function<void()>>{
                 [&] { list.read(); },
                 [&] {
                     list.append({QStringLiteral("a"), QStringLiteral("b")});
                 },
                 [&] { list.remove(QStringLiteral("b")); }}) {
            try {
                action();
                QFAIL("no failure");
            } catch (const Error& e) {
                QCOMPARE(e.number(), err::FileNotFoundOs);
                QVERIFY(e.message().contains(QStringLiteral("RptType.Txt")));
            }
        }
        // The failed append must not have created the list as a side effect.
        QVERIFY(!QFile::exists(f.file(QStringLiteral("RptType.Txt"))));
    }

    void appendWritesOneCrLfLine() {
        Folder f;
        const QString path = f.file(QStringLiteral("RptType.Txt"));
        // The empty file has to exist first, because append throws on a list that is not there.
        writeFile(path, "");
        const ReportList list(f.dir.path());
        list.append({QStringLiteral("Sales"), QStringLiteral("Monthly Sales")});
        QCOMPARE(readFile(path), QByteArray("Sales,Monthly Sales\r\n"));
        // A hand-edited last line without its end keeps its own line.
        writeFile(path, "A,First");
        list.append({QStringLiteral("B"), QStringLiteral("Second")});
        QCOMPARE(readFile(path), QByteArray("A,First\r\nB,Second\r\n"));
    }

    // Every record of the name goes, letter case ignored; the others keep
    // their order, a quoted comma keeps its quotes, no work file stays.
    void removeRewritesWithoutTheName() {
        Folder f;
        const QString path = f.file(QStringLiteral("RptType.Txt"));
        writeFile(
            path,
            "Sales,Monthly Sales\r\nCalls,Calls\r\nSales2,monthly sales\r\n\"A,B\",Comma\r\n");
        const ReportList list(f.dir.path());
        list.remove(QStringLiteral("Monthly Sales"));
        QCOMPARE(readFile(path), QByteArray("Calls,Calls\r\n\"A,B\",Comma\r\n"));
        // Read back, the file field is A,B without quotes: they belong to the line format, not to
        // the value.
        QCOMPARE(list.read().last(), (ReportStyle{"A,B", "Comma"}));
        QVERIFY(!QFile::exists(f.file(QStringLiteral("rpttemp.txt"))));
        // Removing a name that is not listed is no error and leaves the bytes as they were.
        list.remove(QStringLiteral("Nobody"));
        QCOMPARE(readFile(path), QByteArray("Calls,Calls\r\n\"A,B\",Comma\r\n"));
    }

    void styleNamesTheListCannotHoldAreRefused() {
        // An empty answer means the name is accepted. The check is stricter than the parser, which
        // does read a quoted name with a comma in it.
        QVERIFY(styleNameProblem(QStringLiteral("Monthly Sales")).isEmpty());
        for (const char* name : {"Sales, Monthly", "The \"Big\" One"})
            QCOMPARE(styleNameProblem(QString::fromLatin1(name)),
                     QStringLiteral("A report name can not contain a comma or a double quote."));
    }

    // A copy never takes the name of a file already in the folder, whatever
    // its letter case.
    void copyNamesNeverOverwrite_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("copy");
        QTest::newRow("free") << QStringList{} << "Sales.rpt"
                              << "Sales.rpt";
        QTest::newRow("taken") << QStringList{"Sales.rpt"} << "Sales.rpt"
                               << "Sales_2.rpt";
        // SALES.RPT blocks the plain name and sales_2.rpt blocks the next, so the number goes to
        // 3. The extension comes out in lower case even though .RPT was chosen.
        QTest::newRow("taken in other case")
            << QStringList{"SALES.RPT", "sales_2.rpt"} << "Sales.RPT"
            << "Sales_3.rpt";
        QTest::newRow("standard report") << QStringList{"S0004.rpt"} << "s0004.rpt"
                                         << "s0004_2.rpt";
        QTest::newRow("comma and quote") << QStringList{} << "a,b\"c.rpt"
                                         << "a_b_c.rpt";
        // The extension is added after the whole name, not put in place of .txt.
        QTest::newRow("other extension") << QStringList{} << "layout.txt"
                                         << "layout.txt.rpt";
    }
    void copyNamesNeverOverwrite() {
        QFETCH(QStringList, present);
        QFETCH(QString, chosen);
        QFETCH(QString, copy);
        Folder f;
        for (const QString& name : present)
            writeFile(f.file(name), "x");
        QCOMPARE(reportCopyName(f.reports, chosen), copy);
    }

    // A style whose file has gone must not come to run the next file of
    // that name.
    void copyNamesAvoidTheListsFiles() {
        Folder f;
        const QList<ReportStyle> styles{{"Sales", "Monthly Sales"}, {"SALES_2", "Other"}};
        // The folder is empty here; the styles alone take Sales and, in another case, Sales_2.
        // Their file fields carry no extension, so the comparison is made without .rpt.
        QCOMPARE(reportCopyName(f.reports, QStringLiteral("Sales.rpt"), styles),
                 QStringLiteral("Sales_3.rpt"));
    }
};

QTEST_GUILESS_MAIN(TestReportList)
#include "test_report_list.moc"
