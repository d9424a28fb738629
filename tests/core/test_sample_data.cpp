// The sample-data generator: same seed, same rows; rows the files accept; the
// shares of open calls, copies and mail; the program run end to end.
#include <QProcess>
#include <QSet>
#include <QtTest>

#include "TestEnv.h"
#include "TestPrograms.h"
#include "app/DatabaseJobs.h"
#include "calls/CallForm.h"
#include "data/AttachmentTable.h"
#include "data/Schema.h"
#include "sample/SampleData.h"
#include "users/PasswordHash.h"

using namespace hv;

namespace {

// Fills throwaway pairs of databases, one for calls and one for knowledge-base entries, with
// generated rows and reads them back through the data layer. Three tests make their pairs with
// makeFiles and call fillSampleData directly; the last starts the generator as a separate process
// and opens the files it wrote. The helpers turn a table into an ordered list, a set of numbers or
// a word count, so the checks compare plain values. Each test has its own TestEnv, so no rows pass
// from one test to another.
struct Files {
    Database calls, kb;
};

// The stem keeps several pairs apart in one environment: "a" gives a.mdb and akb.mdb. A failed
// creation ends the whole run through qFatal, because QCOMPARE returns without a value and cannot
// be used in a function that must return one.
Files makeFiles(test::TestEnv& env, const QString& stem) {
    const QString c = env.path(stem + ".mdb"), k = env.path(stem + "kb.mdb");
    if (createHelvara9Table(*env.ctx, c, {}, false) != CreationResult::Created ||
        createKnowledge9Table(*env.ctx, k, {}) != CreationResult::Created)
        qFatal("creation failed");
    return {Database::open(c), Database::open(k)};
}

// Ordering by rowid gives a fixed sequence. The tests depend on it when they compare two databases
// index by index and when they take first() and last() as the ends of a run.
QList<Record> rows(const Database& db, const QString& table) {
    return db.select({table, {}, QStringLiteral("rowid")});
}

// Repeated numbers collapse into one. Comparing the size of the set with the row count therefore
// shows repeats, and several attachments of one call count as one call.
QSet<qint64> ids(const QList<Record>& list, const QString& column = QStringLiteral("RecordID")) {
    QSet<qint64> s;
    for (const Record& r : list)
        s.insert(r.value(column).toLongLong());
    return s;
}

// Counts spaces and adds one, so "a b c" gives 3. The empty text needs its own case, or it would
// count as one word.
int words(const QString& s) {
    return s.isEmpty() ? 0 : int(s.count(u' ')) + 1;
}

}  // namespace

class TestSampleData : public QObject {
    Q_OBJECT
private slots:
    void sameSeedGivesSameRows();
    void rowsHoldTogether();
    void existingFilesGetMoreCalls();
    void programRunsEndToEnd();
};

void TestSampleData::sameSeedGivesSameRows() {
    test::TestEnv env;
    Files a = makeFiles(env, "a"), b = makeFiles(env, "b"), c = makeFiles(env, "c");
    SampleOptions o;
    o.calls = 250;
    o.seed = 7;
    o.batchSize = 100;  // batches end inside the run
    fillSampleData(a.calls, a.kb, o);
    // All 250 calls now fit in one batch, where the first run took 100, 100 and 50. Equal rows
    // show that the batch borders do not influence what is generated.
    o.batchSize = 1000;
    fillSampleData(b.calls, b.kb, o);
    o.seed = 8;
    fillSampleData(c.calls, c.kb, o);

    // The attachments are not taken from the layout list, so their table is appended to have the
    // log files compared as well.
    QList<LayoutTable> layout = callDatabaseLayout();
    layout << attachmentTable();
    for (const LayoutTable& t : layout) {
        const QString name = t.table.name;
        QList<Record> ra = rows(a.calls, name), rb = rows(b.calls, name);
        QCOMPARE(ra.size(), rb.size());
        for (int i = 0; i < ra.size(); ++i) {
            QCOMPARE(ra[i].columns(), rb[i].columns());
            for (const QString& col : ra[i].columns()) {
                if (name == QLatin1String(table::Users) && col == QLatin1String("Password"))
                    continue;  // a fresh salt in every run
                QCOMPARE(ra[i].value(col), rb[i].value(col));
            }
        }
    }
    const auto ka = rows(a.kb, kKnowledgeBaseTable), kb = rows(b.kb, kKnowledgeBaseTable);
    QCOMPARE(ka.size(), kb.size());
    for (int i = 0; i < ka.size(); ++i)
        QCOMPARE(ka[i].values(), kb[i].values());

    // Another seed, other calls.
    const auto ca = rows(a.calls, kCallTable), cc = rows(c.calls, kCallTable);
    int same = 0;
    for (int i = 0; i < ca.size(); ++i)
        same += ca[i].text("Problem") == cc[i].text("Problem") ? 1 : 0;
    // For 250 calls the integer division gives 25, so at most 24 calls may have the same problem
    // text at the same position.
    QVERIFY(same < ca.size() / 10);
}

void TestSampleData::rowsHoldTogether() {
    test::TestEnv env;
    Files f = makeFiles(env, "calls");
    SampleOptions o;
    o.calls = 900;
    o.batchSize = 200;
    qint64 lastDone = 0;
    int reports = 0;
    // The callback runs during the fill: the total must stay fixed and the done count must grow
    // with each report.
    const SampleCounts n = fillSampleData(f.calls, f.kb, o, [&](qint64 done, qint64 total) {
        QCOMPARE(total, 900);
        QVERIFY(done > lastDone);
        lastDone = done;
        ++reports;
    });
    QCOMPARE(lastDone, 900);
    // 900 calls in batches of 200 make four full batches and one of 100, hence five reports, the
    // last at 900.
    QCOMPARE(reports, 5);

    const auto calls = rows(f.calls, kCallTable);
    QCOMPARE(calls.size(), 900);
    QCOMPARE(n.calls, 900);
    // The integer bounds are 225 and 378, both excluded, so 226 to 377 open calls pass. The
    // message shows the count when it falls outside.
    QVERIFY2(n.open > 900 / 4 && n.open < 900 * 42 / 100, qPrintable(QString::number(n.open)));

    // Knowledge-base copies exactly for the closed calls, with their texts.
    QSet<qint64> closed, open;
    QHash<qint64, Record> byNumber;
    for (const Record& r : calls) {
        (r.value("Resolved").toBool() ? closed : open).insert(r.value("RecordID").toLongLong());
        byNumber.insert(r.value("RecordID").toLongLong(), r);
    }
    QCOMPARE(qint64(open.size()), n.open);
    const auto entries = rows(f.kb, kKnowledgeBaseTable);
    // The size is compared as well as the set below, because a set alone would hide an entry
    // stored twice.
    QCOMPARE(entries.size(), closed.size());
    QCOMPARE(ids(entries), closed);
    for (const Record& e : entries) {
        const Record& call = byNumber[e.value("RecordID").toLongLong()];
        for (const char* col : {"Caller", "Problem", "Solution", "ReceivedDate", "CompletedDate"})
            QCOMPARE(e.value(col), call.value(col));
    }

    // Dates over ten years in call order; texts of tens to hundreds of words.
    const QDate firstDay = Database::toDateTime(calls.first().value("ReceivedDate")).date();
    const QDate lastDay = Database::toDateTime(calls.last().value("ReceivedDate")).date();
    // This needs more than 3285 days between the first and last call in rowid order.
    QVERIFY(firstDay.daysTo(lastDay) > 9 * 365);
    int longest = 0;
    QSet<QString> callers;
    for (const Record& r : calls) {
        const int w = words(r.text("Problem"));
        QVERIFY(w >= 10);
        longest = std::max(longest, w);
        callers.insert(r.text("Caller"));
        if (r.value("Resolved").toBool())
            QVERIFY(!r.text("Solution").isEmpty() && !r.text("CompletedBy").isEmpty());
    }
    QVERIFY(longest >= 100);
    QVERIFY(callers.size() > 500);

    // Natures and locations come from the lists, each sub-entry under its parent.
    QHash<QString, qint64> natures, tops;
    for (const Record& r : rows(f.calls, table::NatureLevel1))
        natures.insert(r.text("Nature"), r.value("RecordID").toLongLong());
    for (const Record& r : rows(f.calls, table::TopLevel))
        tops.insert(r.text("Name"), r.value("P-Num").toLongLong());
    QSet<QString> subs, middles;
    for (const Record& r : rows(f.calls, table::NatureLevel2))
        subs.insert(r.value("RecordID").toString() + u'/' + r.text("Nature2"));
    for (const Record& r : rows(f.calls, table::MiddleLevel))
        middles.insert(r.value("P-Num").toString() + u'/' + r.text("Name"));
    for (const Record& r : calls) {
        // The name is checked before its number is used, since operator[] on a missing key would
        // insert it with 0.
        QVERIFY(natures.contains(r.text("NatureCall")));
        QVERIFY(subs.contains(QString::number(natures[r.text("NatureCall")]) + u'/' +
                              r.text("NatureSubCall")));
        QVERIFY(middles.contains(QString::number(tops[r.text("TopLevel")]) + u'/' +
                                 r.text("MiddleLevel")));
    }

    // Escalations each with a mail row between users; users share one hash.
    const auto mail = rows(f.calls, table::Mail);
    QCOMPARE(qint64(mail.size()), n.mail);
    QVERIFY(n.escalated > 20);
    QSet<QString> fullNames;
    const auto users = rows(f.calls, table::Users);
    QVERIFY(users.size() >= 24 && users.size() <= 60);
    for (const Record& u : users)
        fullNames.insert(u.text("Full Name"));
    for (const Record& m : mail) {
        const Record& call = byNumber[m.value("RecordID").toLongLong()];
        QCOMPARE(call.text("EscalationTo"), m.text("ToName"));
        QVERIFY(fullNames.contains(m.text("FromName")) && fullNames.contains(m.text("ToName")));
    }
    QVERIFY(CheckPassword(users.first().value("Password"), samplePassword().toLower()).passed);
    // Equal stored values mean an equal salt too, so the password check on the first user holds
    // for the last one as well.
    QCOMPARE(users.last().value("Password"), users.first().value("Password"));

    // About one call in ten keeps a log file; a closed call's entry keeps a copy.
    const auto files = rows(f.calls, QStringLiteral("Attachments"));
    QCOMPARE(qint64(files.size()), n.attachments);
    // The bounds work out to 45 and 135, both excluded.
    QVERIFY2(n.attachments > 900 / 20 && n.attachments < 900 * 15 / 100,
             qPrintable(QString::number(n.attachments)));
    QSet<qint64> closedWithFiles;
    for (const Record& a : files) {
        const qint64 number = a.value("RecordID").toLongLong();
        QVERIFY(byNumber.contains(number));
        QCOMPARE(a.value("Size").toLongLong(), a.value("Contents").toByteArray().size());
        if (closed.contains(number))
            closedWithFiles.insert(number);
    }
    // Both sides are sets of call numbers, so this also fails if an open call's file turns up in
    // the knowledge base.
    QCOMPARE(ids(rows(f.kb, QStringLiteral("Attachments"))), closedWithFiles);
}

void TestSampleData::existingFilesGetMoreCalls() {
    test::TestEnv env;
    Files f = makeFiles(env, "calls");
    SampleOptions o;
    o.calls = 100;
    fillSampleData(f.calls, f.kb, o);
    // These counts are taken after the first fill, so the second one is measured against lists and
    // users that already exist.
    const qint64 natures = f.calls.count(table::NatureLevel2);
    const qint64 users = f.calls.count(table::Users);
    const SampleCounts second = fillSampleData(f.calls, f.kb, o);
    QCOMPARE(second.users, 0);
    QCOMPARE(f.calls.count(kCallTable), 200);
    QCOMPARE(f.calls.count(table::NatureLevel2), natures);
    QCOMPARE(f.calls.count(table::Users), users);
    // Copies carry the new calls' numbers, so no entry repeats.
    QCOMPARE(ids(rows(f.kb, kKnowledgeBaseTable)).size(), int(f.kb.count(kKnowledgeBaseTable)));
}

void TestSampleData::programRunsEndToEnd() {
    test::TestEnv env;
    const QString calls = env.path("run.mdb"), kb = env.path("runkb.mdb");
    QProcess p;
    // The test creates neither database itself; the program has to do it from the two paths.
    p.start(hv::test::sampleDataProgram(),
            {QStringLiteral("--calls"), QStringLiteral("500"), QStringLiteral("--seed"),
             QStringLiteral("3"), calls, kb});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    // The summary is expected on standard output and the progress on standard error, so each
    // stream is read separately.
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).startsWith(QStringLiteral("500 calls")));
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("500 of 500")));
    Database c = Database::open(calls), k = Database::open(kb);
    QCOMPARE(c.count(kCallTable), 500);
    QCOMPARE(k.count(kKnowledgeBaseTable),
             c.count(kCallTable, {QStringLiteral("Resolved = ?"), {true}}));

    // The call count is not a number and the second path is absent, so the program must end with
    // status 2. The same QProcess can start again because its first run has finished.
    p.start(hv::test::sampleDataProgram(), {QStringLiteral("--calls"), QStringLiteral("x"), calls});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
}

// The guiless main supplies a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(TestSampleData)
#include "test_sample_data.moc"
