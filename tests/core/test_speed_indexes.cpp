// The speed indexes and trigram text indexes change how fast rows are found,
// never which: every search and list answers the same rows with and without
// them, refused writes leave them as they were, an older file gets them at its
// first open while another workstation works on, and maintenance keeps them.
#include <sqlite3.h>
#include <QtTest>

#include "CallDatabases.h"
#include "Peer.h"
#include "ResultsFixture.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "base/Error.h"
#include "data/Conditions.h"
#include "data/Salvage.h"
#include "data/SpeedIndexes.h"
#include "search/CallCondition.h"
#include "search/CallListRules.h"
#include "search/KbQuery.h"
#include "search/SearchRules.h"

using namespace hv;

namespace {

const QString kCalls = QStringLiteral("Helvara");
const QString kKb = QStringLiteral("KnowledgeBase");

// Texts that trip the folding and the pattern characters.
const QStringList kProblems{
    QStringLiteral("Printer jams on floor 3"),
    QStringLiteral("printer JAMS again; 100% toner_low"),
    QStringLiteral("Straße gesperrt: ÜBERHITZUNG des Druckers"),
    QStringLiteral("Überhitzung im Serverraum"),
    QStringLiteral("Kelvin sign 5 \u212A shown"),
    QStringLiteral("\u017Ftrange long s"),
    QStringLiteral("Error code 0x1F2E shown"),
    QStringLiteral("a_b%c literal characters"),
    QStringLiteral("ab"),
    QStringLiteral("Ελληνικά ΣΦΆΛΜΑ στην οθόνη"),
    QStringLiteral("Path C:\\Temp\\x is full"),
    QStringLiteral("say \"quoted\" words"),
};
// Seven callers against twelve problems: fill goes round the list, so the first five names stand
// in two rows each and the last two in one. The names mix letter case, and two begin with a letter
// beyond ASCII.
const QStringList kCallers{QStringLiteral("Smith"),        QStringLiteral("SMYTHE"),
                           QStringLiteral("smalley"),      QStringLiteral("Émile Ézra"),
                           QStringLiteral("émilie"),       QStringLiteral("Snow"),
                           QStringLiteral("Joshua Müller")};

// Asks for no order, so the list keeps the order select answers in, and comparing two of these
// lists compares that order along with the numbers.
QList<qint64> numbers(const Database& db, const QString& table, const Where& where) {
    QList<qint64> out;
    for (const Record& r : db.select({table, where, {}, {QStringLiteral("RecordID")}}))
        out << r.value(QStringLiteral("RecordID")).toLongLong();
    return out;
}

// The pattern rule alone: the column's LIKE with the same escape character.
Where plainLike(const QString& column, const QString& like, QChar escape) {
    // The pattern and the escape character are both bound values; only the column name goes into
    // the SQL text.
    return {QStringLiteral("\"%1\" LIKE ? ESCAPE ?").arg(column), {like, QString(escape)}};
}

// Takes the way of a call search, one group with one Like test through toWhere, so the result can
// hold a MATCH narrowing beside the pattern test.
Where callPattern(const QString& column, const QString& pattern) {
    return toWhere(CallCondition{{{{column, FieldKind::Text, Op::Like, pattern}}}});
}

// Counts entries in the text index itself, so it also shows an entry whose row is gone, which a
// search of the call table cannot. The result of textIndexQuery is dereferenced, so there must be
// a query to give: pass words of three characters or more, the least a trigram needs.
qint64 textIndexHits(const Database& db, const QString& word) {
    return db.count(QStringLiteral("hvx_Helvara_text"),
                    {QStringLiteral("hvx_Helvara_text MATCH ?"),
                     {*detail::textIndexQuery(u'%' + word + u'%', u'\\')}});
}

}  // namespace

// Works on two databases that init makes and fills again for each test function and each data row.
// The tests run the conditions the program builds and hold the answers against a second condition,
// a known count or another run without the indexes. RecordIDs 1 and 2 in the tests are the first
// two rows that fill inserts.
class TestSpeedIndexes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> env;
    // Both hold the same rows under the same RecordIDs. A test may close or reopen them, since
    // cleanup closes what is left and init assigns new ones.
    Database calls, kb;

    // Row i takes problem i and, as its solution, the problem three places on, so a search for one
    // text gives different rows for each column. For i = 9 that is caller smalley, the Greek
    // problem, the solution "Printer jams on floor 3" and 14 December. The counts expected in the
    // tests rest on this layout, so a new text or caller changes them.
    void fill() {
        int i = 0;
        for (const QString& problem : kProblems) {
            Record row =
                test::callRow(kCallers[i % kCallers.size()], problem, QDate(2026, 12, 10 + i % 5));
            row.set(QStringLiteral("Solution"), kProblems[(i + 3) % kProblems.size()]);
            // A word in every row: the text index is no use for it.
            row.set(QStringLiteral("Comments"), QStringLiteral("Seen at the desk %1").arg(i));
            // The steps 3, 4 and 5 mix the fields: rows 0, 3, 6 and 9 are resolved, 0, 4 and 8
            // have FollowUp, and 0, 5 and 10 have EscalationTo. Row 0 alone has more than one of
            // them; rows 1, 2, 7 and 11 have none.
            row.set(QStringLiteral("Resolved"), i % 3 == 0);
            row.set(QStringLiteral("FollowUp"), i % 4 == 0);
            row.set(QStringLiteral("ReceivedBy"),
                    i % 2 ? QStringLiteral("Ann Archer") : QStringLiteral("Bob Baker"));
            if (i % 5 == 0)
                row.set(QStringLiteral("EscalationTo"), QStringLiteral("Ann Archer"));
            const qint64 id = calls.insert(kCalls, row);
            row.set(QStringLiteral("RecordID"), id);
            kb.insert(kKb, row);
            ++i;
        }
    }

private slots:
    // HV_TEST_ENGINE=server (a second ctest entry): the searches on a
    // PostgreSQL server, whose own indexes serve them; the tests of the
    // file engine's text index and files skip there.
    void initTestCase() {
        if (!test::onServerEngine())
            return;
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("probe"));
    }
    void init() {
        // The environment comes first because the file paths below are made from it.
        env = std::make_unique<test::TestEnv>();
        if (test::onServerEngine()) {
            calls = test::createLayoutDatabase(test::ServerCluster::freshUri("calls"), false);
            kb = test::createLayoutDatabase(test::ServerCluster::freshUri("kb"), true);
        } else {
            calls = test::createCallDatabase(*env->ctx, env->path("calls.hv9"), false);
            kb = test::createCallDatabase(*env->ctx, env->path("kb.kb9"), true);
        }
        fill();
    }
    // Closes the databases while the environment that gave their paths is still there. Some tests
    // have closed theirs already, so close has to bear a second call.
    void cleanup() {
        calls.close();
        kb.close();
        env.reset();
    }

    void newFilesHaveThemAndTheLayoutHidesThem() {
        // Nothing here has called addSpeedIndexes, so creating a database has to bring them.
        QVERIFY(calls.hasSpeedIndexes());
        QVERIFY(kb.hasSpeedIndexes());
        // The objects behind the indexes have names that start with hvx_, as hvx_Helvara_text
        // does. They must stay out of the table lists of both databases and out of the index list
        // of the calls.
        for (const QString& t : calls.tables() + kb.tables())
            QVERIFY2(!t.startsWith(QLatin1String("hvx_"), Qt::CaseInsensitive), qPrintable(t));
        for (const IndexDef& i : calls.indexes())
            QVERIFY2(!i.name.startsWith(QLatin1String("hvx_"), Qt::CaseInsensitive),
                     qPrintable(i.name));
        if (test::onServerEngine())
            return;  // the kind checks are of files
        // The checks of a file's kind must still accept it with these extra objects inside.
        QVERIFY(checkCallDatabase(env->path("calls.hv9")).accepted);
        QVERIFY(checkKnowledgeBaseDatabase(env->path("kb.kb9")).accepted);
    }

    void patternsFindTheRowsOfThePatternRule_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pattern");
        // The number follows from fill's layout. Without it, a pattern that wrongly found nothing
        // would pass as long as both conditions found nothing.
        QTest::addColumn<int>("rows");
        const auto row = [](const char* name, const char* column, const QString& pattern, int n) {
            QTest::newRow(name) << QString::fromLatin1(column) << pattern << n;
        };
        // Rows 0 and 1. Rows 9 and 10 have the word too, but in Solution.
        row("contains", "Problem", QStringLiteral("*printer*"), 2);
        row("other case", "Problem", QStringLiteral("*PRINTER jams*"), 2);
        row("literal start", "Problem", QStringLiteral("Printer*"), 2);
        row("two runs", "Problem", QStringLiteral("*jams*floor*"), 1);
        row("non-ascii other case", "Problem", QStringLiteral("*überhitzung*"), 2);
        row("non-ascii upper", "Problem", QStringLiteral("*ÜBERHITZUNG*"), 2);
        row("greek", "Problem", QStringLiteral("*σφάλμα*"), 1);
        // U+017F folds to s and U+212A, in the next row, to k, so a plain ASCII pattern must find
        // letters that are not ASCII themselves.
        row("folds to ascii (long s)", "Problem", QStringLiteral("*strange*"), 1);
        row("folds to ascii (kelvin)", "Problem", QStringLiteral("*5 k shown*"), 1);
        row("percent plain", "Problem", QStringLiteral("*100%*"), 1);
        row("underscore plain", "Problem", QStringLiteral("*toner_low*"), 1);
        row("both plain", "Problem", QStringLiteral("*a_b%c*"), 1);
        // As a wildcard, % would find a_b%c here. As a character it needs "a%" before a later c in
        // the pattern's exact form, and no problem has that.
        row("percent is no wildcard", "Problem", QStringLiteral("*a%c*"), 0);
        row("question mark", "Problem", QStringLiteral("*code 0x1F?E*"), 1);
        // Exactly two characters, so only the text ab fits. With no literal characters there is no
        // trigram to look up.
        row("question marks only", "Problem", QStringLiteral("??"), 1);
        row("backslash", "Problem", QStringLiteral("*c:\\temp\\*"), 1);
        row("double quote", "Problem", QStringLiteral("*\"quoted\"*"), 1);
        // Two letters are too few for a trigram, so this row and the next must be answered without
        // one. The next pattern has no stars and has to match the whole text.
        row("short contains", "Problem", QStringLiteral("*ab*"), 1);
        row("short exact", "Problem", QStringLiteral("AB"), 1);
        row("star", "Problem", QStringLiteral("*"), int(kProblems.size()));
        row("no match", "Problem", QStringLiteral("*nothing like it*"), 0);
        row("solution", "Solution", QStringLiteral("*printer*"), 2);
        row("common word", "Comments", QStringLiteral("*at the desk*"), int(kProblems.size()));
        // Only row 7 ends this way; the words before the number are in every row.
        row("common word, one row", "Comments", QStringLiteral("*the desk 7*"), 1);
        // Comments has these words in every row and Problem in none, so a hit in another column
        // must not count.
        row("common word, other column", "Problem", QStringLiteral("*the desk*"), 0);
        row("caller exact", "Caller", QStringLiteral("smith"), 2);
        // Smith, SMYTHE and smalley, two rows each.
        row("caller start", "Caller", QStringLiteral("Sm*"), 6);
        row("caller start other case", "Caller", QStringLiteral("sMY*"), 2);
        // Émile Ézra and émilie, two rows each: the first letter has to fold as well.
        row("caller start beyond ascii", "Caller", QStringLiteral("ÉMI*"), 4);
        row("caller start then one", "Caller", QStringLiteral("Sn?w"), 1);
        row("caller exact beyond ascii", "Caller", QStringLiteral("joshua MÜLLER"), 1);
        row("caller ascii then beyond", "Caller", QStringLiteral("JOSHUA MÜ*"), 1);
    }
    void patternsFindTheRowsOfThePatternRule() {
        QFETCH(QString, column);
        QFETCH(QString, pattern);
        QFETCH(int, rows);
        const QList<qint64> found = numbers(calls, kCalls, callPattern(column, pattern));
        // Two builders of the condition have to agree on the rows, and the count below then rules
        // out that both are wrong alike.
        QCOMPARE(found, numbers(calls, kCalls, patternCondition(column, pattern)));
        QCOMPARE(found.size(), rows);
        // The knowledge base's "contains" test, on the same texts.
        if (column == u"Caller")
            return;
        // The count in rows does not apply here: a "contains" test also finds a pattern without
        // stars inside a longer text, where the call search wants the whole text. A plain LIKE on
        // the same pattern is the measure instead.
        const KbQuery q{{{column, pattern}}};
        QCOMPARE(numbers(kb, kKb, q.where()),
                 numbers(kb, kKb, plainLike(column, containsPattern(pattern), kLikeEscape)));
    }

    void aCommonWordWalksTheTableARareOneNarrows() {
        if (test::onServerEngine())
            QSKIP("the file engine's own indexes");
        // preferScanForCommonTrigrams takes a bare engine handle, so the test opens one of its own
        // beside calls, for reading only.
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env->path("calls.hv9")).constData(), &handle,
                                 SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        // Gives true when the MATCH stayed, false when it was taken out, and nullopt when the SQL
        // and its values disagree. A condition that had no MATCH to begin with also gives nullopt,
        // because its values do not shrink, so false proves a removal.
        const auto narrowed = [&](const QString& pattern) {
            Where w = callPattern(QStringLiteral("Comments"), pattern);
            const qsizetype before = w.params.size();
            detail::preferScanForCommonTrigrams(handle, w.sql, w.params);
            const bool kept = w.sql.contains(QLatin1String("MATCH"));
            // The narrowing and its value go together, or neither does.
            return kept == (w.params.size() == before) ? std::optional(kept) : std::nullopt;
        };
        // Every trigram of "at the desk" is in all twelve rows. In "the desk 7" below, the last
        // one, "k 7", is in a single row.
        QCOMPARE(narrowed(QStringLiteral("*at the desk*")), std::optional(false));
        // One rare trigram is enough to narrow by.
        QCOMPARE(narrowed(QStringLiteral("*the desk 7*")), std::optional(true));
        // The word stands in four of the twelve rows, through Problem or Solution, which is still
        // few enough to narrow by.
        QCOMPARE(narrowed(QStringLiteral("*printer*")), std::optional(true));
        sqlite3_close_v2(handle);
    }

    void anOlderFormOfTheTextIndexIsBuiltAgainAtOpen() {
        if (test::onServerEngine())
            QSKIP("the file engine's own indexes");
        // The form an earlier release made, with positions (and empty here,
        // so only a rebuilt index finds the rows); its triggers stay.
        calls.close();
        const QString path = env->path("calls.hv9");
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // Only the index table is replaced; the calls stay. With content='' the new table keeps no
        // copy of the texts and starts without entries.
        QCOMPARE(sqlite3_exec(handle,
                              "DROP TABLE hvx_Helvara_text; CREATE VIRTUAL TABLE hvx_Helvara_text "
                              "USING fts5(Problem, Solution, Comments, content='', columnsize=0, "
                              "tokenize='trigram case_sensitive 1')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close_v2(handle);
        calls = Database::open(path);
        // A table of the right name is not enough: hasSpeedIndexes has to notice its form.
        // Database::open leaves it as it is, and addSpeedIndexes does the rebuilding.
        QVERIFY(!calls.hasSpeedIndexes());
        calls.addSpeedIndexes();
        QVERIFY(calls.hasSpeedIndexes());
        // Rows with the word in any of their texts: two problems, two solutions.
        QCOMPARE(textIndexHits(calls, QStringLiteral("printer")), 4);
        QCOMPARE(numbers(calls, kCalls, callPattern("Problem", "*printer*")).size(), 2);
    }

    void searchesAndListsAnswerTheSameWithoutThem() {
        QList<std::pair<QString, Where>> queries;
        // Fields for which quickFind gives no condition are left out.
        for (int field = 1; field < 8; ++field)
            if (const auto r = quickFind(field, QStringLiteral("Sm*")); r.condition)
                queries.append({QStringLiteral("quick %1").arg(field), toWhere(*r.condition)});
        // Rows 2 and 7 have this date, as 10 + 2 % 5 and 10 + 7 % 5 are both 12.
        queries.append({QStringLiteral("date"),
                        toWhere(CallCondition{{{{QStringLiteral("ReceivedDate"), FieldKind::Date,
                                                 Op::Equal, QDate(2026, 12, 12)}}}})});
        for (int option : {0, 1})
            queries.append({QStringLiteral("specialized"), toWhere(specializedQuery(option))});
        // Each list needs a condition for both narrowings, since it is dereferenced here. Ann
        // Archer is in ReceivedBy of the odd rows and in EscalationTo of rows 0, 5 and 10. The day
        // is fixed, so the queries do not hang on the clock.
        for (const CallListText& l : kCallLists)
            for (const auto n : {ListNarrowing::All, ListNarrowing::ByUser})
                queries.append({QString::fromLatin1(l.caption),
                                toWhere(*callListQuery(l.list, n, QStringLiteral("Ann Archer"), {},
                                                       QDate(2026, 12, 12))
                                             .condition)});
        // All answers are taken before the indexes go. The same Where values run again afterwards,
        // so only the indexes differ between the two runs.
        QList<QList<qint64>> with;
        for (const auto& q : queries)
            with << numbers(calls, kCalls, q.second);
        calls.dropSpeedIndexes();
        QVERIFY(!calls.hasSpeedIndexes());
        for (int i = 0; i < queries.size(); ++i)
            QVERIFY2(numbers(calls, kCalls, queries[i].second) == with[i],
                     qPrintable(queries[i].first));
    }

    void refusedWritesLeaveTheTextIndexAsItWas() {
        if (test::onServerEngine())
            QSKIP("the file engine's own indexes");
        // A row the file refuses (no caller) is not indexed.
        Record bad = test::callRow(QString(), QStringLiteral("zqxv refused"));
        QVERIFY_THROWS_EXCEPTION(Error, calls.insert(kCalls, bad));
        QCOMPARE(textIndexHits(calls, QStringLiteral("zqxv")), 0);
        // A transaction that fails takes its good rows' entries back too.
        QVERIFY_THROWS_EXCEPTION(Error, calls.transaction([&] {
            calls.insert(kCalls, test::callRow(QStringLiteral("Good"), QStringLiteral("zqxv ok")));
            calls.insert(kCalls, bad);
        }));
        QCOMPARE(textIndexHits(calls, QStringLiteral("zqxv")), 0);
        // A refused change keeps the old text findable, and an accepted one
        // moves the row to its new text.
        const Where row{QStringLiteral("RecordID = ?"), {1}};
        // An empty problem is what gets this change refused. RecordID 1 is fill's first row, the
        // only one with "floor 3" in its problem.
        QVERIFY_THROWS_EXCEPTION(
            Error, calls.update(kCalls, row, {{QStringLiteral("Problem"), QString()}}));
        QCOMPARE(numbers(calls, kCalls, callPattern("Problem", "*floor 3*")), QList<qint64>{1});
        calls.update(kCalls, row, {{QStringLiteral("Problem"), QStringLiteral("Monitor dark")}});
        QCOMPARE(numbers(calls, kCalls, callPattern("Problem", "*floor 3*")), QList<qint64>{});
        QCOMPARE(numbers(calls, kCalls, callPattern("Problem", "*MONITOR*")), QList<qint64>{1});
        calls.remove(kCalls, row);
        // With the row gone, only a count in the index can show an entry left behind.
        QCOMPARE(textIndexHits(calls, QStringLiteral("monitor")), 0);
    }

    void anOlderFileGetsThemAtFirstOpenWhileAnotherWorkstationWorks() {
        if (test::onServerEngine())
            QSKIP("the file engine's own indexes");
        // Without their indexes the two files stand for older ones. Both are closed so that
        // loadDatabase does the first open on this side.
        calls.dropSpeedIndexes();
        kb.dropSpeedIndexes();
        calls.close();
        kb.close();
        const QString path = env->path("calls.hv9");
        // The peer has to report ready before loadDatabase runs; otherwise the indexes might be
        // added with nobody else at the file.
        test::Peer peer({QStringLiteral("hold"), path});
        QVERIFY(peer.waitFor("ready").contains("ready"));

        AppContext& ctx = *env->ctx;
        ctx.settings[cell::HelvaraDatabase] = path;
        ctx.settings[cell::KnowledgeBaseDatabase] = env->path("kb.kb9");
        loadDatabase(ctx);
        QVERIFY(env->ws.boxes.isEmpty());
        // Unlike Database::open alone, loadDatabase has to add the missing indexes itself.
        QVERIFY(ctx.db.calls.hasSpeedIndexes());
        QVERIFY(ctx.db.knowledgeBase.hasSpeedIndexes());
        // The rows from before are in the text index, and the other
        // workstation's new call goes in with its write.
        QCOMPARE(numbers(ctx.db.calls, kCalls, callPattern("Problem", "*printer*")).size(), 2);
        // The peer was started before the indexes were there, and its write still has to reach
        // them.
        peer.send("newcall Walker Scanner ghosting everywhere");
        QVERIFY(peer.waitFor("ok").contains("ok"));
        peer.send("quit");
        QVERIFY(peer.finishedWell());
        QCOMPARE(numbers(ctx.db.calls, kCalls, callPattern("Problem", "*GHOSTING*")).size(), 1);
        // The search above could also find the row by walking the table; this count proves that
        // the entry is in the index.
        QCOMPARE(textIndexHits(ctx.db.calls, QStringLiteral("ghosting")), 1);
    }

    void maintenanceKeepsThem() {
        if (test::onServerEngine())
            QSKIP("the file engine's own indexes");
        // Leaves a gap in the numbers. Row 2 was the second problem with "printer", so before
        // holds just 1, and maintenance may neither renumber that row nor bring 2 back.
        calls.remove(kCalls, {QStringLiteral("RecordID = ?"), {2}});
        const QList<qint64> before = numbers(calls, kCalls, callPattern("Problem", "*printer*"));
        // Maintenance works on the file by its path, so this handle is closed first.
        calls.close();
        const QString path = env->path("calls.hv9");
        compactFile(path, env->path("HV9BACKUP.MDB"), MaintenanceTarget::Calls);
        repairFile(path, env->path("HV9BACKUP.MDB"), MaintenanceTarget::Calls);
        Database again = Database::open(path);
        QVERIFY(again.hasSpeedIndexes());
        QCOMPARE(numbers(again, kCalls, callPattern("Problem", "*printer*")), before);
        again.close();
        // A salvaged file is built with them from the rows it saved.
        const QString work = env->path("salvaged.hv9");
        detail::salvageInto(path, work, callDatabaseLayout());
        Database salvaged = Database::open(work);
        QVERIFY(salvaged.hasSpeedIndexes());
        QCOMPARE(numbers(salvaged, kCalls, callPattern("Problem", "*printer*")), before);
        // The word is stored in capitals, so finding it by small letters shows that folding beyond
        // ASCII works on the salvaged file too.
        QCOMPARE(numbers(salvaged, kCalls, callPattern("Problem", "*σφάλμα*")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSpeedIndexes)
#include "test_speed_indexes.moc"
