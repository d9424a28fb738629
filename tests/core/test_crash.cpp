// Writers killed at random moments: after every kill the files open, pass the
// integrity check, hold every write the engine confirmed, and hold nothing
// half-written. The writer is tests/support_programs/workloads.cpp. With
// HV_TEST_ENGINE=server the writers of calls, lists and mail are killed in
// the middle of their transactions on a server database instead.
//
// HV_CRASH_ROUNDS sets the rounds of each write path (default 40); each path
// also stops after HV_CRASH_SECONDS (default 8, 4 on the server), so the run
// stays bounded.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include "CallDatabases.h"
#include "SampleCall.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "contacts/ContactSchema.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "history/CallHistory.h"

using namespace hv;

namespace {

// Unset, non-numeric, zero and negative values all give the fallback, so HV_CRASH_ROUNDS=0 means
// 40 rounds, not none.
int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// What the killed writers confirmed, over all rounds of one path.
struct Confirmed {
    // Grows over the rounds and is checked in full after each one, so a write confirmed in round 0
    // must still be there after the last kill.
    QStringList lines;
    QStringList lastOfRound;  // after it, the killed writer may have gone on
    // Gives the rest of each line that starts with the word. The blank is part of the match:
    // without it "kb" would also pick up "kbupdate" lines, and "contact" the "contactedit" ones.
    QStringList withWord(const QString& word) const {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(word + QLatin1Char(' ')))
                out.append(l.mid(word.size() + 1));
        return out;
    }
};

// A "<tag>-<i>" text written by round `tag` ("r<round>") as its i-th write,
// ordered so that a later write compares greater.
std::pair<int, int> writeOrder(const QString& text) {
    // mid(1) drops the "r", so "r10-2" gives {10, 2}. Comparing numbers puts it after "r9-40",
    // where comparing text would put it before. Missing parts count as 0.
    const QStringList parts = text.mid(1).split(u'-');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// The key is bound to the placeholder in where, so where must hold exactly one. A null column
// comes back as empty text.
QString rowText(const Database& db, const QString& table, const QString& where, const QVariant& key,
                const QString& column) {
    return db.first({table, {where, {key}}}).value(column).toString();
}

}  // namespace

class CrashTest : public QObject {
    Q_OBJECT

    test::TestEnv env;
    // Paths fixed once for the whole run; the files behind them are made anew for each kind.
    QString calls, kb, contacts;

    // Starts the writer, kills it (SIGKILL) at a random moment: at once, or
    // once it has confirmed a first write; answers what it printed. A writer
    // that ended by itself failed, and so does the test.
    QStringList killedRun(const QString& kind, const QString& target, const QString& tag) {
        QProcess writer;
        writer.start(hv::test::dbpeerProgram(), {QStringLiteral("work"), kind, target, kb, tag});
        writer.waitForStarted();
        QRandomGenerator* random = QRandomGenerator::global();
        QByteArray out;
        if (random->bounded(3) == 0) {
            QThread::msleep(random->bounded(150));
        } else {
            while (!out.contains('\n') && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(50);
                out += writer.readAllStandardOutput();
            }
            QThread::msleep(random->bounded(150));
        }
        const bool running = writer.state() == QProcess::Running;
        writer.kill();
        writer.waitForFinished();
        out += writer.readAllStandardOutput();
        if (!running)
            qWarning() << writer.readAllStandardError();
        [&] {
            QVERIFY2(running, qPrintable(kind + QStringLiteral(" writer stopped by itself")));
        }();
        QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        // A line cut off by the kill was not confirmed.
        if (!out.endsWith('\n') && !lines.isEmpty())
            lines.removeLast();
        return lines;
    }

    // Opening the file just after the kill is part of the check; integrityProblem() answers an
    // empty string for a sound file.
    void checkSound(const QString& path) {
        Database db = Database::open(path);
        QCOMPARE(db.integrityProblem(), QString());
    }

    void checkCalls(const Confirmed& c) {
        Database db = Database::open(calls);
        Database k = Database::open(kb);
        for (const QString& line : c.withWord(QStringLiteral("call"))) {
            // A line reads "call", number, caller; the caller must hold no blank, or w[1] would be
            // only part of it.
            const QStringList w = line.split(u' ');
            QCOMPARE(rowText(db, kCallTable, QStringLiteral("RecordID = ?"), w[0].toLongLong(),
                             QStringLiteral("Caller")),
                     w[1]);
        }
        // Only a confirmed copy must exist, and just once. A call without a copy is accepted,
        // since the kill may fall between the two writes; the loop below rules out the reverse.
        for (const QString& n : c.withWord(QStringLiteral("kb")))
            QCOMPARE(
                k.count(kKnowledgeBaseTable, {QStringLiteral("RecordID = ?"), {n.toLongLong()}}),
                1);
        // A copy is written only after its call.
        for (const Record& entry : k.select({kKnowledgeBaseTable, {}, {}, {"RecordID"}}))
            QVERIFY(db.count(kCallTable, {QStringLiteral("RecordID = ?"),
                                          {entry.value(QStringLiteral("RecordID"))}}) == 1);
    }

    // A killed write leaves a call and its history entry both or neither:
    // every call has its opening and every opening its call, and the newest
    // solution the history holds (when it changed) is the row's.
    void checkHistory() {
        Database db = Database::open(calls);
        const QList<Record> rows = db.select({kCallTable, {}, {}, {"RecordID", "Solution"}});
        QCOMPARE(db.count(QString::fromLatin1(table::CallHistory),
                          {QStringLiteral("Action = ?"), {QStringLiteral("opened")}}),
                 qint64(rows.size()));
        for (const Record& row : rows) {
            const QList<HistoryEntry> h = callHistory(db, row.value("RecordID").toLongLong());
            QVERIFY(!h.isEmpty());
            QCOMPARE(h.last().action, QStringLiteral("opened"));
            bool found = false;
            for (const HistoryEntry& e : h)
                for (const HistoryChange& change : e.changes)
                    if (!found && change.column == u"Solution") {
                        QCOMPARE(change.after.toString(), row.text("Solution"));
                        found = true;
                    }
        }
    }

    // The call and its copy hold the last confirmed solution or a later one.
    void checkUpdates(const Confirmed& c) {
        const QStringList updates = c.withWord(QStringLiteral("update"));
        // With no update confirmed so far there is no lower bound to compare with.
        if (updates.isEmpty())
            return;
        // The number from the newest update line also serves for the copy, whose own line is read
        // only for its text. This relies on the updates and copies concerning the same call.
        const qint64 n = updates.last().section(u' ', 0, 0).toLongLong();
        // Later is allowed because the kill can come after a write is stored but before its line
        // is out. With "r4-17" confirmed, a stored "r4-18" passes and "r4-16" fails. A failure
        // returns from the lambda only, so the copy is still compared.
        const auto atLeast = [](const QString& stored, const QString& confirmed) {
            QVERIFY2(writeOrder(stored) >= writeOrder(confirmed),
                     qPrintable(stored + QStringLiteral(" older than ") + confirmed));
        };
        Database db = Database::open(calls);
        atLeast(
            rowText(db, kCallTable, QStringLiteral("RecordID = ?"), n, QStringLiteral("Solution")),
            updates.last().section(u' ', 1));
        const QStringList copies = c.withWord(QStringLiteral("kbupdate"));
        // Without a confirmed copy, the knowledge base need not hold the call yet.
        if (copies.isEmpty())
            return;
        Database k = Database::open(kb);
        QCOMPARE(k.count(kKnowledgeBaseTable, {QStringLiteral("RecordID = ?"), {n}}), 1);
        atLeast(rowText(k, kKnowledgeBaseTable, QStringLiteral("RecordID = ?"), n,
                        QStringLiteral("Solution")),
                copies.last().section(u' ', 1));
    }

    void checkLists(const Confirmed& c) {
        Database db = Database::open(calls);
        // Answers how many rows hold the text, so callers can tell a lost row (0) from a doubled
        // one (2).
        const auto has = [&](const char* table, const char* column, const QString& text) {
            return db.count(QString::fromLatin1(table),
                            {QStringLiteral("\"%1\" = ?").arg(QLatin1String(column)), {text}});
        };
        for (const QString& n : c.withWord(QStringLiteral("nature")))
            QCOMPARE(has("NatureLevel1", "Nature", n), 1);
        const QStringList renamed = c.withWord(QStringLiteral("renamed"));
        const QStringList deleted = c.withWord(QStringLiteral("deleted"));
        // From a last line such as "renamed r2-5a" the word and the final letter are cut, leaving
        // "r2-5". Lines with "nature" are left out, as they carry no such letter to cut.
        QStringList inFlight;  // natures whose edits a kill cut short
        for (const QString& l : c.lastOfRound)
            if (!l.startsWith(u"nature "))
                inFlight.append(l.section(u' ', 1).chopped(1));
        for (const QString& s : c.withWord(QStringLiteral("sub"))) {
            // A rename swaps the last letter for "c": "r2-5a" becomes "r2-5c".
            const QString renamedTo = s.chopped(1) + QLatin1Char('c');
            // The order of the branches matters. A confirmed deletion outranks a confirmed rename,
            // and only then may a sub-nature without either be held to its first name. The last
            // two branches are for natures in flight, where the next edit may or may not have been
            // stored: one ending in "a" must exist under exactly one of its two names, any other
            // may be there or gone.
            if (deleted.contains(s))
                QCOMPARE(has("NatureLevel2", "Nature2", s), 0);
            else if (renamed.contains(s))
                QCOMPARE(has("NatureLevel2", "Nature2", renamedTo), 1);
            else if (!inFlight.contains(s.chopped(1)))
                QCOMPARE(has("NatureLevel2", "Nature2", s), 1);
            else if (s.endsWith(u'a'))  // renamed or not, never both or neither
                QCOMPARE(
                    has("NatureLevel2", "Nature2", s) + has("NatureLevel2", "Nature2", renamedTo),
                    1);
            else
                QVERIFY(has("NatureLevel2", "Nature2", s) <= 1);
        }
        // No sub-nature without its nature.
        for (const Record& sub : db.select({QStringLiteral("NatureLevel2")}))
            QCOMPARE(db.count(QStringLiteral("NatureLevel1"),
                              {QStringLiteral("RecordID = ?"), {sub.value("RecordID")}}),
                     1);
    }

    // The mailbox row and the call's escalation columns come in one
    // transaction: the call names the newest message.
    void checkMail(const Confirmed& c) {
        Database db = Database::open(calls);
        // The stored note starts with a blank, so the text looked up for number 3 is " m3".
        for (const QString& i : c.withWord(QStringLiteral("mail")))
            QVERIFY(db.count(QStringLiteral("Mail"), {QStringLiteral("EscalationNotes = ?"),
                                                      {QStringLiteral(" m") + i}}) >= 1);
        const QList<Record> mail = db.select({QStringLiteral("Mail")});
        // The kill may come before the first message is stored, and then there is nothing to
        // compare.
        if (mail.isEmpty())
            return;
        // Taking the last row as the newest relies on select() returning messages in the order
        // they were added. The row need not be confirmed: if it is there, its call must match it.
        const Record newest = mail.last();
        QCOMPARE(
            rowText(db, kCallTable, QStringLiteral("RecordID = ?"),
                    newest.value(QStringLiteral("RecordID")), QStringLiteral("EscalationNote")),
            newest.value(QStringLiteral("EscalationNotes")).toString());
    }

    // The confirmed paths are checked first, since a confirmed file that vanished would not show
    // up in the folder listing. The listing then covers files whose creation was never confirmed.
    void checkCreated(const QString& folder, const Confirmed& c) {
        for (const QString& path : c.withWord(QStringLiteral("created")))
            QVERIFY2(checkCallDatabase(path).accepted, qPrintable(path));
        // The file of the killed creation is whole or absent.
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.mdb")}))
            QVERIFY2(checkCallDatabase(f.filePath()).accepted, qPrintable(f.fileName()));
    }

    // A contact saves its lookup row, itself and its notes in one
    // transaction, and its edit replaces phone and notes in another: every
    // contact is as one of the two left it.
    void checkContacts(const Confirmed& c) {
        Database db = Database::open(contacts);
        // Looks a contact up by the number at the start of a confirmed line. The optional result
        // lets a lost contact fail with that line as its message, before the row is used.
        const auto contact = [&](const QString& line) {
            return db.findFirst(
                {QStringLiteral("Contacts"),
                 {QStringLiteral("Cn_ID = ?"), {line.section(u' ', 0, 0).toLongLong()}}});
        };
        for (const QString& line : c.withWord(QStringLiteral("contact"))) {
            const std::optional<Record> row = contact(line);
            QVERIFY2(row, qPrintable(line));
            QCOMPARE(row->text(QStringLiteral("Last_Name")), line.section(u' ', 1));
        }
        // The phone is compared with the latest text the edit confirmed for it, which is
        // everything after the number.
        for (const QString& line : c.withWord(QStringLiteral("contactedit"))) {
            const std::optional<Record> row = contact(line);
            QVERIFY2(row, qPrintable(line));
            QCOMPARE(row->text(QStringLiteral("phone")), line.section(u' ', 1));
        }
        // From here on the rows in the file are the starting point, so contacts that were stored
        // but not confirmed are checked as well.
        for (const Record& row : db.select({QStringLiteral("Contacts")})) {
            const QString name = row.text(QStringLiteral("Last_Name"));
            // The lookup row carries the same text as the contact's last name, which shows that
            // the two were saved together.
            QCOMPARE(rowText(db, QStringLiteral("City"), QStringLiteral("Ci_ID = ?"),
                             row.value(QStringLiteral("Ci_ID")), QStringLiteral("Name")),
                     name);
            QStringList notes;
            for (const Record& n :
                 db.select({QStringLiteral("Notes"),
                            {QStringLiteral("Cn_ID = ?"), {row.value(QStringLiteral("Cn_ID"))}}}))
                notes.append(n.text(QStringLiteral("Note")));
            // Makes the comparison independent of row order; the expected pairs below are already
            // in sorted order.
            notes.sort();
            // The edit sets the phone to the contact's name, so the phone tells which of the two
            // transactions came last. Before it the notes must be n1 and n2, after it n2e and n3.
            // A mixture such as n1 with n2e, or a new phone with the old notes, means that half a
            // transaction was kept.
            const bool edited = row.text(QStringLiteral("phone")) == name;
            const QStringList whole =
                edited ? QStringList{name + QStringLiteral(" n2e"), name + QStringLiteral(" n3")}
                       : QStringList{name + QStringLiteral(" n1"), name + QStringLiteral(" n2")};
            QCOMPARE(notes, whole);
        }
        // No note without its contact.
        for (const Record& n : db.select({QStringLiteral("Notes")}))
            QCOMPARE(db.count(QStringLiteral("Contacts"),
                              {QStringLiteral("Cn_ID = ?"), {n.value(QStringLiteral("Cn_ID"))}}),
                     1);
    }

private slots:
    void initTestCase() {
        HV_SERVER_PASS_CHECK();
        calls = env.path(QStringLiteral("calls.mdb"));
        kb = env.path(QStringLiteral("kb.mdb"));
        contacts = env.path(QStringLiteral("contacts.mdb"));
    }

    // Each name is both the argument that tells the writer what to do and the key that picks the
    // checks.
    void killedWritersLeaveSoundFiles_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"newcall", "update", "list", "mail", "compact", "repair", "create", "contact"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void killedWritersLeaveSoundFiles() {
        QFETCH(QString, kind);
        if (test::onServerEngine()) {
            if (kind != u"newcall" && kind != u"update" && kind != u"list" && kind != u"mail")
                QSKIP("maintenance, creation and the contact database are jobs on files here");
            // A fresh pair of server databases for each writer.
            calls = test::databaseLocation(env.path(kind + QStringLiteral("-calls.mdb")));
            kb = test::databaseLocation(env.path(kind + QStringLiteral("-kb.mdb")));
        }
        QFile::remove(calls);
        QFile::remove(kb);
        QFile::remove(contacts);
        QVERIFY(createContactDatabase(*env.ctx, contacts));
        {
            Database c = test::createCallDatabase(*env.ctx, calls, false);
            test::createCallDatabase(*env.ctx, kb, true);
            test::addCallLists(c);
            // Maintenance works on a file with some calls in it.
            c.transaction([&] {
                for (int i = 0; i < 200; ++i)
                    saveHelvaraRecord(
                        c,
                        test::sampleCall(QStringLiteral("seed-%1").arg(i), QStringLiteral("Seed")),
                        env.now);
            });
        }
        const QString folder = env.path(QStringLiteral("created-") + kind);
        QDir().mkpath(folder);
        const QString target = kind == u"create" ? folder : kind == u"contact" ? contacts : calls;

        const int rounds = envNumber("HV_CRASH_ROUNDS", 40);
        const int seconds = envNumber("HV_CRASH_SECONDS", test::onServerEngine() ? 4 : 8);
        QElapsedTimer elapsed;
        elapsed.start();
        Confirmed confirmed;
        int round = 0;
        for (; round < rounds && elapsed.elapsed() < seconds * 1000; ++round) {
            const QStringList lines = killedRun(kind, target, QStringLiteral("r%1").arg(round));
            if (QTest::currentTestFailed())
                return;
            confirmed.lines += lines;
            if (!lines.isEmpty())
                confirmed.lastOfRound.append(lines.last());
            if (kind == u"create") {
                checkCreated(folder, confirmed);
                continue;
            }
            if (kind == u"contact") {
                checkSound(contacts);
                checkContacts(confirmed);
                if (QTest::currentTestFailed())
                    return;
                continue;
            }
            checkSound(calls);
            checkSound(kb);
            if (kind == u"newcall")
                checkCalls(confirmed);
            else if (kind == u"update")
                checkUpdates(confirmed);
            else if (kind == u"list")
                checkLists(confirmed);
            else if (kind == u"mail")
                checkMail(confirmed);
            else
                QCOMPARE(Database::open(calls).count(kCallTable), 200);
            if (kind == u"newcall" || kind == u"update")
                checkHistory();
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%s: %d rounds, %lld confirmed writes", qPrintable(kind), round,
              qint64(confirmed.lines.size()));
        QVERIFY(round > 0);
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "test_crash.moc"
