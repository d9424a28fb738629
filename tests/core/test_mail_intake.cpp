/*
 * Tests the way from the raw bytes of a mail to a call: parsing it, choosing between a new call,
 * an addition to an existing one and nothing, and storing the result with its history and files.
 * The parsing tests need no database. The storing tests build an Env, whose take() parses and
 * stores in one step with the clock and defaults the Env holds. Further tests cover the lock that
 * lets one workstation at a time take mail, and the place where the mailbox password is kept, with
 * a keyring in memory instead of a real one.
 */
#include <QtTest>

#include <sys/stat.h>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "attachments/Attachments.h"
#include "base/DateText.h"
#include "base/Keyring.h"
#include "calls/CallWrite.h"
#include "data/Database.h"
#include "data/IntakeTable.h"
#include "data/Schema.h"
#include "history/CallHistory.h"
#include "mail/IntakeMessage.h"
#include "mail/IntakeOptions.h"
#include "mail/IntakePoll.h"
#include "mail/MailIntake.h"

using namespace hv;
using namespace hv::mail;

namespace {

// A keyring in memory that answers, or not, as the test says.
struct MemoryKeyring : Keyring {
    // Only available() reports this. The other methods work regardless, so the code under test has
    // to ask available() before it stores, or the "no keyring" row finds an entry it does not
    // expect.
    bool answers = true;
    // Makes store() fail and keep nothing while available() still says yes: a keyring that runs
    // but does not take the secret.
    bool refuses = false;
    // Secrets under "folder/item". Tests read the map directly to see how many entries there are
    // and what they hold.
    QMap<QString, QString> kept;
    bool available() override { return answers; }
    std::optional<QString> find(const QString& folder, const QString& item) override {
        const auto it = kept.constFind(folder + QLatin1Char('/') + item);
        // The explicit optional is needed because nullopt and QString have no common type for the
        // conditional. An absent entry gives nullopt, which differs from an entry holding an empty
        // string.
        return it == kept.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    // The unnamed argument is ignored. Storing again under the same folder and item replaces the
    // earlier secret, so one password never counts as two entries.
    bool store(const QString& folder, const QString& item, const QString&,
               const QString& secret) override {
        if (refuses)
            return false;
        kept[folder + QLatin1Char('/') + item] = secret;
        return true;
    }
    // Removing an entry that is not there succeeds too, so clearing a password that was never
    // stored is no failure.
    bool remove(const QString& folder, const QString& item) override {
        kept.remove(folder + QLatin1Char('/') + item);
        return true;
    }
};

// Joins the lines with CRLF and ends the last one as well. The caller passes the empty string that
// parts headers from body: {"Subject: Hi", "", "Body"} gives "Subject: Hi", an empty line, then
// "Body". Text goes out as UTF-8, so rows in another charset write their bytes in escaped form,
// such as =FC.
QByteArray rawMail(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Sender and date are fixed, so the same arguments give the same bytes, and two mails differ only
// by id, subject and body. The id is put in angle brackets here; tests look it up without them.
QByteArray plainMail(const QString& id, const QString& subject,
                     const QString& body = QStringLiteral("The printer on floor 2 jams.")) {
    return rawMail({QStringLiteral("From: Dana Dole <dana@example.org>"),
                    QStringLiteral("To: desk@example.org"), QStringLiteral("Subject: ") + subject,
                    QStringLiteral("Date: Tue, 15 Dec 2026 09:05:00 +0000"),
                    QStringLiteral("Message-ID: <") + id + QLatin1Char('>'),
                    QStringLiteral("Content-Type: text/plain; charset=utf-8"), QString(), body});
}

// A call database as an earlier release made it: no intake table yet.
struct Env : test::TestEnv {
    // Values a mail does not supply. Tests find the first again as ReceivedBy and in the history,
    // the second as NatureCall and the fourth as TopLevel. The final 1 goes with the 1 MB limit
    // that aMessageBecomesAnOpenCall() expects.
    IntakeDefaults defaults{QStringLiteral("Ann Archer"), QStringLiteral("Software"),
                            QStringLiteral("Editor"),     QStringLiteral("Head Office"),
                            QStringLiteral("Floor 1"),    1};
    Env() {
        ctx->db.calls = Database::create(path("calls.hv9"));
        for (const LayoutTable& t : callDatabaseLayout()) {
            calls().createTable(t.table);
            for (const IndexDef& i : t.indexes)
                calls().createIndex(t.table.name, i);
        }
    }
    Database& calls() { return ctx->db.calls; }
    // Parsing happens while the arguments are evaluated, so an unreadable mail throws before
    // takeMessage() touches the database. The Env's now is passed in so that results do not depend
    // on the day the test runs.
    IntakeResult take(const QByteArray& raw) {
        return takeMessage(calls(), parseIntakeMessage(raw), defaults, now);
    }
    // Reads the row from the database again, so a test compares what was stored and not merely
    // what take() reported.
    Record call(qint64 number) {
        Select q;
        q.table = kCallTable;
        q.where = {QStringLiteral("RecordID = ?"), {number}};
        return calls().first(q);
    }
    qint64 callCount() { return calls().count(kCallTable); }
};

}  // namespace

// Mail from the help desk's mailbox turned into calls.
class TestMailIntake : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test. Expected texts hold formatted times such as "Dec
    // 15, 2026 9:05 AM" for a mail sent at 09:05 +0000; with another language or time zone on the
    // machine those comparisons could fail.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TZ", "UTC");
    }

    void messagesAreRead_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("files");

        QTest::newRow("plain text")
            << plainMail(QStringLiteral("a@x"), QStringLiteral("Printer")) << "Dana Dole"
            << "Printer"
            << "The printer on floor 2 jams." << QStringList();
        QTest::newRow("address only")
            << rawMail({"From: eve@example.org", "Subject: Hi", "", "Body"}) << "eve@example.org"
            << "Hi"
            << "Body" << QStringList();
        // Three encodings at once: a base64 word in UTF-8, a Q word in ISO-8859-1 where "_" is a
        // space and =FC is ü, and a quoted-printable body in the same charset, where =FC=DF gives
        // "üß".
        QTest::newRow("encoded words and charsets")
            << rawMail({"From: =?UTF-8?B?SsO2cmcgTcO8bGxlcg==?= <j@example.de>",
                        "Subject: =?ISO-8859-1?Q?Dr=FCcker_kaputt?=",
                        "Content-Type: text/plain; charset=iso-8859-1",
                        "Content-Transfer-Encoding: quoted-printable", "", "Gr=FC=DFe"})
            << "Jörg Müller"
            << "Drücker kaputt"
            << "Grüße" << QStringList();
        // The contents of style and script must vanish along with their tags. Between paragraphs a
        // blank line is expected, for <br> a single line break, and named and numeric entities
        // become their characters.
        QTest::newRow("html only")
            << rawMail({"From: a@b.c", "Subject: Html", "Content-Type: text/html", "",
                        "<html><head><style>p{}</style></head><body><p>Line&nbsp;one</p>"
                        "<script>alert(1)</script><p>Tom &amp; Jerry "
                        "&#x263A;<br>two</p></body></html>"})
            << "a@b.c"
            << "Html"
            << "Line one\n\nTom & Jerry ☺\ntwo" << QStringList();
        // The HTML part comes first, so a parser that simply took the first alternative would fail
        // here.
        QTest::newRow("alternative takes the plain part")
            << rawMail({"From: a@b.c", "Subject: Alt", "MIME-Version: 1.0",
                        "Content-Type: multipart/alternative; boundary=\"b1\"", "", "--b1",
                        "Content-Type: text/html", "", "<p>html</p>", "--b1",
                        "Content-Type: text/plain", "", "plain", "--b1--"})
            << "a@b.c"
            << "Alt"
            << "plain" << QStringList();
        // The text lies two levels down, in a multipart inside a multipart, each with its own
        // boundary. The parser is expected to hand on the file name as the mail gives it, folders
        // included, so code using that name has to allow for them.
        QTest::newRow("nested with attachment")
            << rawMail({"From: a@b.c",
                        "Subject: Log",
                        "MIME-Version: 1.0",
                        "Content-Type: multipart/mixed; boundary=\"m\"",
                        "",
                        "--m",
                        "Content-Type: multipart/alternative; boundary=\"a\"",
                        "",
                        "--a",
                        "Content-Type: text/plain",
                        "",
                        "see log",
                        "--a--",
                        "--m",
                        "Content-Type: application/octet-stream; name=\"../../run.log\"",
                        "Content-Disposition: attachment; filename=\"../../run.log\"",
                        "Content-Transfer-Encoding: base64",
                        "",
                        "AAEC/w==",
                        "--m--"})
            << "a@b.c"
            << "Log"
            << "see log" << QStringList{"../../run.log"};
    }
    void messagesAreRead() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, caller);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QFETCH(QStringList, files);
        const IntakeMessage m = parseIntakeMessage(raw);
        // A sender without a display name is compared by address, which is the case in the
        // "address only" row and others with a bare address.
        QCOMPARE(m.senderName.isEmpty() ? m.senderAddress : m.senderName, caller);
        QCOMPARE(m.subject, subject);
        QCOMPARE(m.text, text);
        QStringList names;
        for (const IntakeFile& f : m.files)
            names << f.fileName;
        QCOMPARE(names, files);
        // The names were compared first and a mismatch ends the test, so files[0] exists here. The
        // length 4 is needed because the contents begin with a zero byte, which would otherwise
        // end the literal at once.
        if (!files.isEmpty())
            QCOMPARE(m.files[0].contents, QByteArray("\x00\x01\x02\xff", 4));
    }

    void htmlBecomesText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Everything after a script or comment that is never closed is dropped, instead of showing
        // code to the reader as text.
        QTest::newRow("unclosed script hides the rest") << "before<script>x = 1; after"
                                                        << "before";
        QTest::newRow("unclosed comment") << "a<!-- b <p>c"
                                          << "a";
        QTest::newRow("unclosed tag") << "a <b c"
                                      << "a";
        QTest::newRow("closing tag names no script") << "a</script>b"
                                                     << "ab";
        // What cannot be decoded stays as written: a name without its semicolon, an unknown name,
        // code 0, and 110000 hex, one past the last Unicode code point 10FFFF. The valid codes 65
        // and 42 hex give A and B.
        QTest::newRow("entities") << "&lt;x&gt; &amp &#65;&#x42; &#0; &#x110000; &nosuch;"
                                  << "<x> &amp AB &#0; &#x110000; &nosuch;";
        // Runs of blanks and line breaks shrink to one space and leading ones disappear. The
        // opening <div> yields one line break; </div> followed by <li> yields two, hence the blank
        // line before "four".
        QTest::newRow("white space and blocks") << "  one\n  two<div>three</div><li>four"
                                                << "one two\nthree\n\nfour";
    }
    void htmlBecomesText() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(htmlToText(html), text);
    }

    void missingHeadersHaveStandIns() {
        const QByteArray raw = rawMail({"From: a@b.c", "Subject: No date", "", "x"});
        const IntakeMessage m = parseIntakeMessage(raw);
        QVERIFY(!m.date);
        // No Message-ID: the same bytes give the same key, other bytes another.
        QVERIFY(m.messageId.startsWith(QLatin1String("sha256:")));
        QCOMPARE(parseIntakeMessage(raw).messageId, m.messageId);
        QVERIFY(parseIntakeMessage(raw + "y").messageId != m.messageId);
        // The counterpart: with both headers present the date is read as the exact moment in UTC.
        QCOMPARE(parseIntakeMessage(plainMail(QStringLiteral("id@x"), QStringLiteral("s"))).date,
                 QDateTime(QDate(2026, 12, 15), QTime(9, 5), QTimeZone::utc()));
    }

    void garbageIsRefused() {
        // An empty mail, text without any header, and bytes that are no text. The length 3 keeps
        // the leading zero byte in the last one.
        for (const QByteArray& raw :
             {QByteArray(), QByteArray("just some words\r\n"), QByteArray("\x00\xff\xfe", 3)}) {
            try {
                parseIntakeMessage(raw);
                // Reached only when parsing did not throw. QFAIL leaves the test function at once,
                // so the remaining inputs are not tried.
                QFAIL("read as a mail");
            } catch (const Error& e) {
                QCOMPARE(e.number(), kUnreadableMessage);
            }
        }
    }

    // A number of 0 in this table means that the subject names no call. Five and seven digits are
    // accepted, three and eleven are not, and "Call" must stand as a word of its own. The rows do
    // not pin down the exact limits between those lengths.
    void subjectsNamingACall_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<qint64>("number");
        QTest::newRow("escalation") << "Helvara Escalation - Call 00123" << qint64(123);
        QTest::newRow("reply") << "RE: Re: Helvara Escalation - Call 00042 (urgent)" << qint64(42);
        QTest::newRow("large number") << "Call 1234567" << qint64(1234567);
        QTest::newRow("too few digits") << "Call 123" << qint64(0);
        QTest::newRow("inside a word") << "Recall 00123" << qint64(0);
        QTest::newRow("too many digits") << "Call 00000000001" << qint64(0);
        QTest::newRow("zero") << "Call 00000" << qint64(0);
        QTest::newRow("none") << "Printer" << qint64(0);
    }
    void subjectsNamingACall() {
        QFETCH(QString, subject);
        QFETCH(qint64, number);
        QCOMPARE(calledNumberInSubject(subject).value_or(0), number);
    }

    // A new call as the new-call screen writes it, its history and its files.
    void aMessageBecomesAnOpenCall() {
        Env env;
        // One text and two files, to see both fates of an attachment. The few bytes of shot.png
        // are kept; huge.bin has 1024 * 1024 + 10 = 1048586 bytes, 10 over 1 MB, so it must be
        // left out and named.
        const QByteArray raw = rawMail({"From: Dana Dole <dana@example.org>",
                                        "Subject: Screen flickers",
                                        "Date: Tue, 15 Dec 2026 09:05:00 +0000",
                                        "Message-ID: <m1@example.org>",
                                        "MIME-Version: 1.0",
                                        "Content-Type: multipart/mixed; boundary=\"m\"",
                                        "",
                                        "--m",
                                        "Content-Type: text/plain",
                                        "",
                                        "Since Monday.",
                                        "--m",
                                        "Content-Type: image/png",
                                        "Content-Disposition: attachment; filename=\"shot.png\"",
                                        "Content-Transfer-Encoding: base64",
                                        "",
                                        "iVBORw0KGgo=",
                                        "--m",
                                        "Content-Type: application/octet-stream",
                                        "Content-Disposition: attachment; filename=\"huge.bin\"",
                                        "",
                                        QString(1024 * 1024 + 10, QLatin1Char('x')),
                                        "--m--"});
        const IntakeResult r = env.take(raw);
        QCOMPARE(r.outcome, IntakeOutcome::NewCall);
        QCOMPARE(r.filesLeft, QStringList{"huge.bin"});
        const Record row = env.call(r.callNumber);
        QCOMPARE(row.text("Caller"), QStringLiteral("Dana Dole"));
        QCOMPARE(row.text("ReceivedBy"), QStringLiteral("Ann Archer"));
        QCOMPARE(row.text("NatureCall"), QStringLiteral("Software"));
        QCOMPARE(row.text("TopLevel"), QStringLiteral("Head Office"));
        QCOMPARE(row.value("Resolved").toBool(), false);
        // Date and time come from the mail's header and not from the moment of the intake.
        QCOMPARE(row.value("ReceivedDate").toDate(), QDate(2026, 12, 15));
        QCOMPARE(row.value("ReceivedTime").toTime(), QTime(9, 5));
        // Subject, text and the note on files left out are joined by blank lines, so whoever works
        // on the call learns that something is missing.
        QCOMPARE(row.text("Problem"),
                 QStringLiteral(
                     "Screen flickers\n\nSince Monday.\n\nNot kept (larger than 1 MB): huge.bin"));
        const auto history = callHistory(env.calls(), r.callNumber);
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].action, QStringLiteral("opened"));
        // The history names the person from the defaults, while the mail's sender appears only as
        // the caller.
        QCOMPARE(history[0].who, QStringLiteral("Ann Archer"));
        const auto files = listAttachments(env.calls(), r.callNumber);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].fileName, QStringLiteral("shot.png"));
        QCOMPARE(files[0].mediaType, QStringLiteral("image/png"));
        QVERIFY(messageTaken(env.calls(), QStringLiteral("m1@example.org")));

        // The same message again, from this or another workstation: nothing.
        QCOMPARE(env.take(raw).outcome, IntakeOutcome::AlreadyTaken);
        QCOMPARE(env.callCount(), 1);
    }

    // Rows expecting 16 December 2026 get the day of the intake, because their date is absent,
    // unreadable, in the future or far too old. The two-digit year 99 is read as 1999, and a date
    // 27 years back is still accepted.
    void dateStandsInOnlyWhenItCannotBeRight_data() {
        QTest::addColumn<QString>("dateHeader");
        QTest::addColumn<QDate>("opened");
        QTest::newRow("missing") << QString() << QDate(2026, 12, 16);
        QTest::newRow("unreadable") << "Date: yesterday" << QDate(2026, 12, 16);
        QTest::newRow("future") << "Date: Fri, 1 Jan 2038 10:00:00 +0000" << QDate(2026, 12, 16);
        QTest::newRow("ancient") << "Date: Mon, 1 Jan 1900 10:00:00 +0000" << QDate(2026, 12, 16);
        QTest::newRow("two-digit year") << "Date: 3 Feb 99 10:00 +0000" << QDate(1999, 2, 3);
    }
    void dateStandsInOnlyWhenItCannotBeRight() {
        Env env;
        QFETCH(QString, dateHeader);
        QStringList lines{"From: a@b.c", "Subject: s"};
        // An empty column means no Date line at all. Adding it as an empty line would end the
        // headers early.
        if (!dateHeader.isEmpty())
            lines << dateHeader;
        lines << ""
              << "x";
        const IntakeResult r = env.take(rawMail(lines));
        QFETCH(QDate, opened);
        QCOMPARE(env.call(r.callNumber).value("ReceivedDate").toDate(), opened);
    }

    // A reply naming a call goes into that call's comments, with its sender
    // and time; a number no call has makes a new call.
    void aReplyIsAddedToItsCall() {
        Env env;
        const qint64 first =
            env.take(plainMail(QStringLiteral("c1@x"), QStringLiteral("Printer"))).callNumber;
        // formatCallNumber() is used because a bare "1" has too few digits to be recognised as a
        // call number in a subject.
        const QString subject =
            QStringLiteral("Re: Helvara Escalation - Call ") + formatCallNumber(first);
        IntakeResult r =
            env.take(plainMail(QStringLiteral("c2@x"), subject, QStringLiteral("Still jams.")));
        QCOMPARE(r.outcome, IntakeOutcome::AddedToCall);
        QCOMPARE(r.callNumber, first);
        r = env.take(plainMail(QStringLiteral("c3@x"), subject, QStringLiteral("And again.")));
        QCOMPARE(env.callCount(), 1);
        // Each reply adds a line with sender and time, then its text, after what is already there.
        // A blank line parts the two, and the order is that of arrival.
        QCOMPARE(
            env.call(first).text("Comments"),
            QStringLiteral(
                "Mail from Dana Dole <dana@example.org>, Dec 15, 2026 9:05 AM:\nStill jams."
                "\n\nMail from Dana Dole <dana@example.org>, Dec 15, 2026 9:05 AM:\nAnd again."));
        const auto history = callHistory(env.calls(), first);
        // One entry for opening the call and one for each of the two replies.
        QCOMPARE(history.size(), 3);
        QCOMPARE(history[1].action, QStringLiteral("updated"));

        // No call has the number 9999. The mail still becomes a call of its own, so a mistyped
        // number does not lose it.
        r = env.take(plainMail(QStringLiteral("c4@x"), QStringLiteral("Re: Call 09999")));
        QCOMPARE(r.outcome, IntakeOutcome::NewCall);
        QCOMPARE(env.callCount(), 2);
    }

    // Defaults the new-call screen would refuse leave nothing behind, and the
    // message is not marked as taken, so it comes again once they are set.
    void aRefusedCallWritesNothing() {
        Env env;
        // An empty nature is enough to have the call refused.
        env.defaults.nature.clear();
        const QByteArray raw = plainMail(QStringLiteral("r1@x"), QStringLiteral("s"));
        try {
            env.take(raw);
            QFAIL("stored without a nature");
        } catch (const Error& e) {
            // The number tells this refusal from an unreadable mail, which carries
            // kUnreadableMessage.
            QCOMPARE(e.number(), kIntakeRefused);
        }
        QCOMPARE(env.callCount(), 0);
        QVERIFY(!messageTaken(env.calls(), QStringLiteral("r1@x")));
        env.defaults.nature = QStringLiteral("Software");
        QCOMPARE(env.take(raw).outcome, IntakeOutcome::NewCall);
    }

    // The id has 400 + 2 = 402 characters, while its key must stay below 100. The second take
    // shows that shortening is repeatable: the same id gives the same key, so the repeated mail is
    // still recognised.
    void longMessageIdsAreKeptAsDigests() {
        Env env;
        const QString id = QString(400, QLatin1Char('a')) + QStringLiteral("@x");
        QCOMPARE(env.take(plainMail(id, QStringLiteral("s"))).outcome, IntakeOutcome::NewCall);
        QCOMPARE(env.take(plainMail(id, QStringLiteral("s"))).outcome, IntakeOutcome::AlreadyTaken);
        QVERIFY(intakeKey(id).size() < 100);
    }

    // The server engine: the intake's table, its key and the lock row.
    void theServerEngineKeepsOneCallPerMessage() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("intake"));
        Env env;
        // Replaces the file database the Env made. Since calls() looks up ctx->db.calls each time,
        // take() and the other helpers now work on the server without change.
        env.ctx->db.calls = test::createLayoutDatabase(uri, false);
        const QByteArray raw = plainMail(QStringLiteral("s1@x"), QStringLiteral("Server"));
        const IntakeResult r = env.take(raw);
        QCOMPARE(r.outcome, IntakeOutcome::NewCall);
        QCOMPARE(env.take(raw).outcome, IntakeOutcome::AlreadyTaken);
        QCOMPARE(env.callCount(), 1);
        QCOMPARE(callHistory(env.calls(), r.callNumber).size(), 1);
        // Both ask at the same instant, so B can only be refused because of A's row and not
        // because of a hold that ran out.
        QVERIFY(takeIntakeLock(env.calls(), QStringLiteral("A"), env.now));
        QVERIFY(!takeIntakeLock(env.calls(), QStringLiteral("B"), env.now));
        // The connection is closed before its database is dropped, and the drop leaves nothing
        // behind on the server for the next run.
        env.calls().close();
        Database::dropServerDatabase(uri);
    }

    // One workstation at a time; a hold that ran out (its holder was killed)
    // is taken over.
    void oneWorkstationTakesMailAtATime() {
        Env env;
        const QDateTime t = env.now;
        // The last argument is the length of the hold in seconds. A holds until t+60, so B is
        // refused at t+59. A's second call at t+59 renews the hold to t+119, and B gets it at
        // t+120.
        QVERIFY(takeIntakeLock(env.calls(), QStringLiteral("A"), t, 60));
        QVERIFY(!takeIntakeLock(env.calls(), QStringLiteral("B"), t.addSecs(59), 60));
        QVERIFY(takeIntakeLock(env.calls(), QStringLiteral("A"), t.addSecs(59), 60));
        QVERIFY(takeIntakeLock(env.calls(), QStringLiteral("B"), t.addSecs(120), 60));
        releaseIntakeLock(env.calls(), QStringLiteral("A"));  // not A's any more
        // Shows that A's release left B's hold alone: a release must act only for the present
        // holder. Otherwise a workstation that was slow to finish could free the lock under its
        // successor.
        QVERIFY(!takeIntakeLock(env.calls(), QStringLiteral("A"), t.addSecs(121), 60));
        releaseIntakeLock(env.calls(), QStringLiteral("B"));
        // B's hold would have lasted until t+180. A gets the lock at t+122 because the holder's
        // own release frees it at once.
        QVERIFY(takeIntakeLock(env.calls(), QStringLiteral("A"), t.addSecs(122), 60));
    }

    // The password never reaches the settings file; its own file is the
    // user's alone.
    void optionsKeepThePasswordApart() {
        test::TestEnv env;
        // On a store with nothing written yet the intake is off and TLS is required, so both must
        // be changed deliberately.
        QCOMPARE(readIntakeOptions(*env.store).enabled, false);
        QCOMPARE(readIntakeOptions(*env.store).account.tlsRequired, true);
        IntakeOptions o;
        o.enabled = true;
        o.account.server = QStringLiteral("imap.example.org");
        o.account.port = 143;
        o.account.user = QStringLiteral("desk");
        o.account.password = QStringLiteral("s3cret-Pass");
        // Differs from the default checked above, so a setting lost in writing or reading would
        // show.
        o.account.tlsRequired = false;
        o.pollMinutes = 3;
        o.defaults.openedBy = QStringLiteral("Ann Archer");
        o.defaults.nature = QStringLiteral("Software");
        writeIntakeOptions(*env.store, o);
        const IntakeOptions back = readIntakeOptions(*env.store);
        QCOMPARE(back.enabled, true);
        QCOMPARE(back.account.server, o.account.server);
        QCOMPARE(back.account.port, 143);
        QCOMPARE(back.account.password, o.account.password);
        QCOMPARE(back.account.tlsRequired, false);
        QCOMPARE(back.pollMinutes, 3);
        QCOMPARE(back.defaults.nature, o.defaults.nature);
        // Looks through the files in the root folder itself for the password, skipping only the
        // password file, and names the one that fails.
        for (const QString& name : QDir(env.store->rootFolder()).entryList(QDir::Files)) {
            QFile f(QDir(env.store->rootFolder()).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (name != QFileInfo(intakePasswordPath(*env.store)).fileName())
                QVERIFY2(!f.readAll().contains("s3cret-Pass"), qPrintable(name));
        }
        struct stat st {};
        QCOMPARE(::stat(intakePasswordPath(*env.store).toLocal8Bit().constData(), &st), 0);
        // The mask drops the file type bits. What remains must be exactly 0600: the owner may read
        // and write, group and others nothing.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // Saving an empty password must delete the file, so that the old secret does not outlive
        // the setting.
        o.account.password.clear();
        writeIntakeOptions(*env.store, o);
        QVERIFY(!QFile::exists(intakePasswordPath(*env.store)));
    }

    // The password goes to the keyring when one answers and takes it, else
    // to the file; one left in the file moves to the keyring once it runs.
    void thePasswordGoesToTheKeyringWhenOneAnswers_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("keyring") << true << false;
        QTest::newRow("no keyring") << false << false;
        QTest::newRow("keyring refuses") << true << true;
    }
    void thePasswordGoesToTheKeyringWhenOneAnswers() {
        QFETCH(bool, answers);
        QFETCH(bool, refuses);
        test::TestEnv env;
        MemoryKeyring keyring;
        keyring.answers = answers;
        keyring.refuses = refuses;
        IntakeOptions o;
        o.account.password = QStringLiteral("s3cret-Pass");
        writeIntakeOptions(*env.store, o, &keyring);
        // The password must be in exactly one place. The next two checks follow from this: the
        // file exists when the keyring did not take it, and the keyring then holds nothing.
        const bool inKeyring = answers && !refuses;
        QCOMPARE(QFile::exists(intakePasswordPath(*env.store)), !inKeyring);
        QCOMPARE(keyring.kept.size(), inKeyring ? 1 : 0);
        // Reading must find the password in whichever place it went, without being told which.
        QCOMPARE(readIntakeOptions(*env.store, &keyring).account.password, o.account.password);

        o.account.password.clear();
        writeIntakeOptions(*env.store, o, &keyring);
        QVERIFY(!QFile::exists(intakePasswordPath(*env.store)));
        QVERIFY(keyring.kept.isEmpty());
        QCOMPARE(readIntakeOptions(*env.store, &keyring).account.password, QString());
    }

    void aPasswordInTheFileMovesToTheKeyring() {
        test::TestEnv env;
        MemoryKeyring keyring;
        IntakeOptions o;
        o.account.password = QStringLiteral("from-the-file");
        writeIntakeOptions(*env.store, o);  // no keyring ran then
        QVERIFY(QFile::exists(intakePasswordPath(*env.store)));
        // A keyring that is there but does not answer must leave the file as it is; deleting it
        // now would lose the only copy.
        keyring.answers = false;
        QCOMPARE(readIntakeOptions(*env.store, &keyring).account.password, o.account.password);
        QVERIFY(QFile::exists(intakePasswordPath(*env.store)));
        keyring.answers = true;
        // This read also does the move: the password is returned, stored in the keyring, and its
        // file is gone afterwards.
        QCOMPARE(readIntakeOptions(*env.store, &keyring).account.password, o.account.password);
        QVERIFY(!QFile::exists(intakePasswordPath(*env.store)));
        QCOMPARE(keyring.kept.values(), QStringList{o.account.password});
        // With the file gone, only the keyring can supply the password now.
        QCOMPARE(readIntakeOptions(*env.store, &keyring).account.password, o.account.password);
    }
};

// Runs without a GUI, so no display is needed. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMailIntake)
#include "test_mail_intake.moc"
