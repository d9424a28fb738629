/*
 * These tests follow an escalation from its text to its delivery, either as a row in the Mail
 * table or over SMTP to a local sink. `planSend` checks the accounts and returns a refusal, an
 * internal plan or a finished mail, which `sendSmtp` then delivers. Internal messages are written
 * by `escalateInternally` and read back through the mailbox model and the mail poll. Each test
 * works on a new environment and database. Order matters in the SMTP tests: the sink starts first
 * because its port goes into the sender's account, and the clear-text setting is made before
 * planning because the plan carries it.
 */
#include <QtTest>

#include "MailFixture.h"
#include "SmtpSink.h"
#include "TestEnv.h"
#include "mail/Escalation.h"
#include "mail/EscalationMessage.h"
#include "mail/Mailbox.h"
#include "mail/MailboxModel.h"
#include "users/MailPlaceholders.h"

using namespace hv;

namespace {

const QString kSam = QStringLiteral("Sam Sender");
const QString kRita = QStringLiteral("Rita Recipient");

// The problem text has a bare line feed, so each body built from this request also shows the
// change to CR LF.
EscalationRequest request7() {
    return {QStringLiteral("7"), QStringLiteral("Carl Caller"),
            QStringLiteral("Printer jams\nagain"), QString(),
            QStringLiteral("Dec 1, 2026 9:05 AM")};
}

// Spelled out byte for byte, so that spaces, empty lines and dash counts (34, and 61 before the
// footer) are all held fixed. The caller passes the notes with CR LF already in place. The
// escalation date is formatted from the clock with the full month name, while the call date is the
// request's own text. The last line has no line break.
QByteArray expectedBody(const QByteArray& notesLine) {
    const QByteArray dash(34, '-');
    return "The following call has been escalated to you.\r\n"
           "\r\n"
           "Escalated From: Sam Sender\r\n"
           "Escalated To:   Rita Recipient\r\n"
           "Escalation Date: December 16, 2026 2:30 PM\r\n"
           "Escalation Notes:\r\n" +
           dash + "\r\n" + notesLine + "\r\n" + dash +
           "\r\n"
           "\r\n"
           "\r\n"
           "\r\n"
           "CALL INFORMATION \r\n" +
           dash +
           "\r\n"
           "\r\n"
           "Call Number: 7\r\n"
           "Caller: Carl Caller\r\n"
           "Call Date: Dec 1, 2026 9:05 AM\r\n"
           "\r\n"
           "Call Problem:\r\n" +
           dash +
           "\r\n"
           "Printer jams\r\n"
           "again\r\n" +
           dash +
           "\r\n"
           "\r\n"
           "\r\n"
           "\r\n" +
           QByteArray(61, '-') +
           "\r\n"
           "Call Escalated By: Morvane - Helvara 9.0.40\r\n"
           "http://www.morvane.example";
}

// Undoes the transfer encoding so that a delivered body can be compared with the text it was made
// from. For example, "a=3Db" gives "a=b", and "=C3=A9" gives the two UTF-8 bytes of one accented
// letter.
QByteArray decodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;  // soft line break
        } else {
            // Text that is not hexadecimal converts to 0, so a malformed escape turns into a NUL
            // byte and shows up as a difference in the comparison.
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

}  // namespace

class TestMail : public QObject {
    Q_OBJECT

private:
    // `ctx()` and `db()` reach through this pointer, so they may be used only between `init` and
    // `cleanup`.
    std::unique_ptr<test::TestEnv> env;
    AppContext& ctx() { return *env->ctx; }
    Database& db() { return env->ctx->db.calls; }

    // Sam sends through a server; Rita has an address.
    void mailAccounts(const QString& server = QStringLiteral("127.0.0.1"), int port = 25) {
        test::addMailAccount(db(), QStringLiteral("SAM"), kSam, QStringLiteral("sam@desk.test"),
                             server, port);
        test::addMailAccount(db(), QStringLiteral("RITA"), kRita, QStringLiteral("rita@desk.test"));
        // The sender's account is found by this full name, so it must match the name stored for
        // SAM. A test row that renames the account gets the sender's refusal.
        ctx().settings[cell::CurrentUserFullName] = kSam;
    }

    Record callRow(qint64 call) {
        return db().first(Select{
            QStringLiteral("Helvara"), Where{QStringLiteral("RecordID = ?"), {call}}, {}, {}});
    }

private slots:
    // QTest runs this before each test function and again before each data row, so an account
    // changed by one row does not reach the next. The version numbers set here are the ones
    // expected in the footer of the body, "9.0.40".
    void init() {
        env = std::make_unique<test::TestEnv>();
        test::openCallDatabase(*env);
        ctx().info.major = 9;
        ctx().info.minor = 0;
        ctx().info.revision = 40;
    }
    void cleanup() { env.reset(); }

    // The rows fit a number read from the leading digits and padded to at least five: "00042" and
    // "42abc" both give 00042, and 123456 is not cut.
    void subjectCarriesFiveDigitNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("subject");
        QTest::newRow("7") << "7"
                           << "Helvara Escalation - Call 00007";
        QTest::newRow("zeros") << "00042"
                               << "Helvara Escalation - Call 00042";
        QTest::newRow("six digits") << "123456"
                                    << "Helvara Escalation - Call 123456";
        QTest::newRow("trailing text") << "42abc"
                                       << "Helvara Escalation - Call 00042";
    }
    void subjectCarriesFiveDigitNumber() {
        QFETCH(QString, number);
        QFETCH(QString, subject);
        QCOMPARE(mail::escalationSubject(number), subject);
    }

    void bodyIsExactlyTheEscalationText() {
        const mail::EscalationFacts facts{kSam, kRita, env->now, QStringLiteral("Call back\nsoon")};
        QCOMPARE(mail::escalationBody(request7(), facts, ctx().info).toUtf8(),
                 expectedBody("Call back\r\nsoon"));
        // Empty notes still take a line of their own, so an empty line is expected between the two
        // dash rules.
        const mail::EscalationFacts none{kSam, kRita, env->now, QString()};
        QCOMPARE(mail::escalationBody(request7(), none, ctx().info).toUtf8(), expectedBody(""));
    }

    void typedTextAddsNoHeaderLine() {
        // Line breaks sit in the sender's name and address and in the subject. Copied as they
        // stand, they would begin header lines of their own. The recipient's name has quotes and
        // angle brackets, which have a meaning in an address header.
        mail::MailHeader h{QStringLiteral("Sam\r\nBcc: spy@evil.test"),
                           QStringLiteral("sam@desk.test\r\nBcc: spy@evil.test"),
                           QStringLiteral("Rita \"R\" <x>"),
                           QStringLiteral("<rita@desk.test>"),
                           QStringLiteral("Subject\nX-Injected: 1"),
                           env->now};
        const QByteArray m = mail::mailMessage(h, QStringLiteral("Body"));
        // The cut falls before the CR LF of the last header line, so eight lines contain seven
        // line feeds.
        const QByteArray head = m.left(m.indexOf("\r\n\r\n"));
        QCOMPARE(head.count('\n'), 7);  // the eight header lines we write
        QVERIFY(!head.contains("\nBcc:"));
        QVERIFY(!head.contains("\nX-Injected:"));
        // The quotes inside the name are escaped with a backslash. The address was given with its
        // brackets already on, and just one pair is expected.
        QVERIFY(head.contains("To: \"Rita \\\"R\\\" <x>\" <rita@desk.test>"));
        QVERIFY(head.contains("\r\nMessage-ID: <"));

        // A long name beyond ASCII: encoded words on continuation lines.
        h.toName = QString(255, QChar(0x00e9));
        const QByteArray longName = mail::mailMessage(h, QStringLiteral("Body"));
        // Splitting at the line feed leaves the CR on the line, so the limit of 78 includes it.
        for (const QByteArray& line : longName.left(longName.indexOf("\r\n\r\n")).split('\n'))
            QVERIFY(line.size() <= 78);
        // The six characters skipped are the CR LF, "To:" and the space after it.
        const QByteArray to = longName.mid(longName.indexOf("\r\nTo: ") + 6);
        QByteArray decoded;
        // Trimming takes off the continuation space and the CR. Then 10 characters go from the
        // front, the length of "=?UTF-8?B?", and the closing "?=" from the end. The bytes of all
        // words are joined before they are read as UTF-8, so the result does not depend on where a
        // word was split.
        for (const QByteArray& word : to.left(to.indexOf(" <rita")).split('\n'))
            decoded += QByteArray::fromBase64(word.trimmed().mid(10).chopped(2));
        QCOMPARE(QString::fromUtf8(decoded), h.toName);
        QVERIFY(head.contains("@desk.test>\r\n"));
        QVERIFY(m.endsWith("\r\n\r\nBody"));
    }

    // Each row spoils one thing in a setup that would otherwise send: the type, the colleague, or
    // one account column. A change is written as user, colon, column, equals sign, value, and an
    // empty value clears the column.
    void refusalsComeInOrder_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("colleague");
        QTest::addColumn<QString>("change");  // column=value on an account
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString toUser = QStringLiteral(
            "You can not send Internet Mail to this user. The users account has not been setup "
            "for this feature.");
        const QString mine = QStringLiteral(
            "You can not send Internet Mail. Your user account has not been setup for this "
            "feature.");
        const QString im = mail::InternetMail;
        QTest::newRow("no type") << "" << kRita << ""
                                 << "Escalation Type"
                                 << "You must specify the Type of Escalation.";
        QTest::newRow("no colleague") << im << ""
                                      << ""
                                      << "Escalation To"
                                      << "You must specify a user escalate this call to.";
        QTest::newRow("colleague unknown") << im << "Nobody"
                                           << ""
                                           << "Internet Mail" << toUser;
        QTest::newRow("colleague no address") << im << kRita << "RITA:EMailAddress="
                                              << "Internet Mail" << toUser;
        // Placeholder text left in an account is expected to count as no setting at all. The
        // server row further down is written in mixed case and must be refused too.
        QTest::newRow("colleague placeholder")
            << im << kRita << "RITA:EMailAddress=helpdesk.user@example.com"
            << "Internet Mail" << toUser;
        QTest::newRow("sender no server") << im << kRita << "SAM:SMTPAddress="
                                          << "Internet Mail" << mine;
        QTest::newRow("sender server placeholder")
            << im << kRita << "SAM:SMTPAddress=Smtp.Example.Com"
            << "Internet Mail" << mine;
        QTest::newRow("sender port 0") << im << kRita << "SAM:SMTPPort=0"
                                       << "Internet Mail" << mine;
        QTest::newRow("sender no address") << im << kRita << "SAM:EMailAddress="
                                           << "Internet Mail" << mine;
        QTest::newRow("sender unknown") << im << kRita << "SAM:Full Name=Someone Else"
                                        << "Internet Mail" << mine;
    }
    void refusalsComeInOrder() {
        QFETCH(QString, type);
        QFETCH(QString, colleague);
        QFETCH(QString, change);
        QFETCH(QString, title);
        QFETCH(QString, text);
        mailAccounts();
        if (!change.isEmpty()) {
            // "SAM:SMTPPort=0" splits into the user "SAM", the column "SMTPPort" and the value
            // "0". Nothing after the equals sign gives an empty value. Column names with a space,
            // such as "Full Name", come through whole.
            const QString user = change.section(':', 0, 0);
            const QString column = change.section(':', 1).section('=', 0, 0);
            const QString value = change.section('=', 1);
            // The port is written as a number and the other columns as text.
            db().update(users::Table, Where{QStringLiteral("UserName = ?"), {user}},
                        Record{{column, column == users::col::SMTPPort ? QVariant(value.toInt())
                                                                       : QVariant(value)}});
        }
        const mail::SendPlan plan = mail::planSend(ctx(), request7(), type, colleague, QString());
        // This check has to come first, because the comparisons below read through `refusal`,
        // which is empty when the plan would go ahead.
        QVERIFY(plan.refusal);
        QCOMPARE(plan.refusal->title, title);
        QCOMPARE(plan.refusal->text, text);
        QCOMPARE(plan.refusal->kind, BoxKind::QuestionIcon);
    }

    void internalEscalationAddsOneMessageThenTheColumns() {
        mailAccounts();
        const qint64 call = test::addCall(db());
        EscalationRequest r = request7();
        // The call number is passed as padded text, so call 1 becomes "00001". The message row
        // must still hold the plain number, which the RecordID comparison below checks.
        r.callNumber = QStringLiteral("%1").arg(call, 5, 10, QLatin1Char('0'));
        const mail::SendPlan plan =
            mail::planSend(ctx(), r, mail::InternalEscalation, kRita, QString());
        QVERIFY(!plan.refusal);
        QVERIFY(plan.internal);
        // The clock moves after planning and before the escalation is built, so the stored times
        // show which moment counts. The one-digit hour also shows the padding in the call's time
        // text, "09:05 AM".
        env->now = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
        mail::escalateInternally(
            db(), mail::escalationOf(ctx(), r, mail::InternalEscalation, kRita, QString()));

        const QList<Record> rows = db().select(Select{QStringLiteral("Mail"), {}, {}, {}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("RecordID").toLongLong(), call);
        QCOMPARE(rows[0].text("FromName"), kSam);
        QCOMPARE(rows[0].text("ToName"), kRita);
        // Empty notes are stored as a single space, both in the message and in the call's own
        // column.
        QCOMPARE(rows[0].text("EscalationNotes"), QStringLiteral(" "));
        QCOMPARE(rows[0].value("NewMail").toBool(), true);
        QCOMPARE(Database::toDateTime(rows[0].value("SentDate")), env->now);

        const Record c = callRow(call);
        QCOMPARE(c.text("EscalationBy"), kSam);
        QCOMPARE(c.text("EscalationTo"), kRita);
        QCOMPARE(c.text("EscalationType"), QStringLiteral("Internal Escalation"));
        // The call row keeps date and time as two separate texts, whereas the message row keeps
        // one date value.
        QCOMPARE(c.text("EscalationDate"), QStringLiteral("Dec 16, 2026"));
        QCOMPARE(c.text("EscalationTime"), QStringLiteral("09:05 AM"));
        QCOMPARE(c.text("EscalationNote"), QStringLiteral(" "));
    }

    void escalationToOneselfReachesOwnMailbox() {
        mailAccounts();
        const qint64 call = test::addCall(db());
        EscalationRequest r = request7();
        r.callNumber = QString::number(call);
        // Sender and recipient are the same person here, and the message must still be listed and
        // count as new mail.
        mail::escalateInternally(db(), mail::escalationOf(ctx(), r, mail::InternalEscalation, kSam,
                                                          QStringLiteral("Mine")));
        mail::MailboxModel box;
        box.fill(db(), kSam);
        QCOMPARE(box.rowCount(), 1);
        // The list shows notes with two spaces in front of the stored text.
        QCOMPARE(box.text(0, mailcol::Notes), QStringLiteral("  Mine"));
        mail::MailPoll poll;
        QVERIFY(poll.tick(ctx()));  // "Check Mail Time" empty reads as 0: every minute
    }

    void failedInternalEscalationWritesNothing() {
        mailAccounts();
        const qint64 call = test::addCall(db());
        EscalationRequest r = request7();
        r.callNumber = QString::number(call);
        // The message row goes in, then the call row cannot be written.
        db().dropTable(QStringLiteral("Helvara"));
        try {
            mail::escalateInternally(
                db(), mail::escalationOf(ctx(), r, mail::InternalEscalation, kRita, {}));
            QFAIL("the write went through");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::NoTable);
        }
        // The message row was written before the failure, so a count of 0 means it was taken back.
        // Both writes stand or fall together.
        QCOMPARE(db().count(QStringLiteral("Mail")), 0);
    }

    void pollChecksEveryCheckMailTimeMinutes() {
        ctx().settings[cell::CurrentUserFullName] = kSam;
        ctx().settings[cell::CheckMailTime] = QStringLiteral("5");
        ctx().settings[cell::MailNotification] = QStringLiteral("1");
        mail::MailPoll poll;
        QList<int> checks;
        for (int minute = 1; minute <= 10; ++minute) {
            // A new message waits before each tick, so a tick that returns false did not look. It
            // cannot have looked and found nothing.
            test::addMessage(db(), kSam, minute);
            if (poll.tick(ctx()))
                checks.append(minute);
        }
        // The second check comes five ticks after the first, so the count starts again from 0
        // after a check.
        QCOMPARE(checks, (QList<int>{5, 10}));
        QVERIFY(env->ws.boxes.isEmpty());  // "1": the indicator only

        // Lowered to 2 while the count stands at 3: the next tick checks.
        for (int i = 0; i < 3; ++i)
            poll.tick(ctx());
        QCOMPARE(poll.minutes(), 3);
        ctx().settings[cell::CheckMailTime] = QStringLiteral("2");
        test::addMessage(db(), kSam, 99);
        // This tick brings the count to 4, which is past 2 without ever having equalled it. The
        // interval therefore has to be tested as reached or passed, or the poll would miss its
        // turn after the setting is lowered.
        QVERIFY(poll.tick(ctx()));
        QCOMPARE(poll.minutes(), 0);
    }

    void newMailIsAnnouncedOnce() {
        ctx().settings[cell::CurrentUserFullName] = kSam;
        ctx().settings[cell::CheckMailTime] = QStringLiteral("1");
        ctx().settings[cell::MailNotification] = QStringLiteral("0");
        mail::MailPoll poll;
        QVERIFY(!poll.tick(ctx()));  // an empty mailbox is no failure
        test::addMessage(db(), kSam, 7);
        test::addMessage(db(), kRita, 7);
        test::addMessage(db(), QStringLiteral("sam sender"), 7);  // another name
        QVERIFY(poll.tick(ctx()));
        QCOMPARE(env->ws.boxes.size(), 1);
        QCOMPARE(env->ws.boxes[0].prompt, QStringLiteral("You have new mail."));
        QCOMPARE(env->ws.boxes[0].title, QStringLiteral("Helvara"));
        QCOMPARE(env->ws.boxes[0].kind, BoxKind::Plain);
        // The first announcement has cleared the mark on Sam's message, so the same message is not
        // announced again.
        QVERIFY(!poll.tick(ctx()));
        QCOMPARE(env->ws.boxes.size(), 1);
        // Two messages keep their new mark: Rita's, and the one for the lower-case name, since
        // names are matched with regard to case.
        QCOMPARE(db().count(QStringLiteral("Mail"), Where{QStringLiteral("NewMail <> 0"), {}}), 2);
    }

    void mailboxListsOnlyTheUsersMessages() {
        test::addMessage(db(), kSam, 42, false);
        test::addMessage(db(), kRita, 42);
        test::addMessage(db(), QStringLiteral("SAM SENDER"), 42);
        const qint64 second = test::addMessage(db(), kSam, 1234567, true, kRita);
        // Another day, and the first day at another time: each row's own date.
        const qint64 third = test::addMessage(db(), kSam, 7);
        // The third message gets a null note and a one-digit day and hour. The fourth gets
        // midnight on the first message's day. These are the cases in which a formatted text could
        // go wrong or be carried over from another row.
        db().update(QStringLiteral("Mail"), Where{QStringLiteral("MailID = ?"), {third}},
                    Record{{QStringLiteral("SentDate"), QDateTime(QDate(2027, 1, 3), QTime(9, 5))},
                           {QStringLiteral("EscalationNotes"), QVariant()}});
        const qint64 fourth = test::addMessage(db(), kSam, 8);
        db().update(
            QStringLiteral("Mail"), Where{QStringLiteral("MailID = ?"), {fourth}},
            Record{{QStringLiteral("SentDate"), QDateTime(QDate(2026, 12, 16), QTime(0, 0))}});
        mail::MailboxModel box;
        box.fill(db(), kSam);
        QCOMPARE(box.rowCount(), 4);
        QCOMPARE(box.mailIds()[1], second);
        // Call numbers are padded to seven digits behind one space. Notes have two spaces in
        // front, but a null note leaves only one space. Midnight must read 12:00 AM.
        const QStringList expected[] = {
            {kSam, QStringLiteral(" 0000042"), QStringLiteral(" Dec 16, 2026 2:30 PM"),
             QStringLiteral("  Please look")},
            {kRita, QStringLiteral(" 1234567"), QStringLiteral(" Dec 16, 2026 2:30 PM"),
             QStringLiteral("  Please look")},
            {kSam, QStringLiteral(" 0000007"), QStringLiteral(" Jan 3, 2027 9:05 AM"),
             QStringLiteral(" ")},
            {kSam, QStringLiteral(" 0000008"), QStringLiteral(" Dec 16, 2026 12:00 AM"),
             QStringLiteral("  Please look")}};
        // Asked for out of order, as a view scrolled back asks.
        for (int row : {3, 0, 2, 1})
            for (int c = 0; c < mailcol::Count; ++c)
                QCOMPARE(box.data(box.index(row, c)).toString(), expected[row][c]);
        QCOMPARE(box.headerData(mailcol::CallId, Qt::Horizontal).toString(),
                 QStringLiteral("Call ID"));

        // Exactly the listed messages go; one that came later stays.
        QList<qint64> listed = box.mailIds();
        const qint64 later = test::addMessage(db(), kSam, 43);
        mail::deleteMessages(db(), listed);
        // The function empties the list it is given, so the caller cannot delete the same messages
        // twice. A caller that still needs the ids must keep a copy.
        QVERIFY(listed.isEmpty());
        const QList<mail::MailboxMessage> after = mail::mailboxOf(db(), kSam);
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].mailId, later);
        // Of the six messages added at first, four were listed and deleted. The two under other
        // names and the late arrival make three.
        QCOMPARE(db().count(QStringLiteral("Mail")), 3);

        // Rows taken off the top keep the texts of those left.
        box.dropFirst(2);
        QCOMPARE(box.rowCount(), 2);
        QCOMPARE(box.text(0, mailcol::Date), QStringLiteral(" Jan 3, 2027 9:05 AM"));
        QCOMPARE(box.text(1, mailcol::CallId), QStringLiteral(" 0000008"));
    }

    void mailIsDeliveredByteForByte() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        mailAccounts(QStringLiteral("127.0.0.1"), sink.port());
        // This must come before `planSend`, which puts the setting into the plan. Changing it
        // later would not alter a plan already made.
        mail::setClearTextMailAllowed(ctx().store, true);  // this server offers no STARTTLS
        const mail::SendPlan plan =
            mail::planSend(ctx(), request7(), mail::InternetMail, kRita, QString());
        QVERIFY(!plan.refusal);
        QVERIFY(plan.mail.allowClearText);
        QList<qint64> progress;
        // `sendSmtp` takes this flag along with the progress callback. It stays false throughout
        // these tests, so no send is stopped by it.
        std::atomic<bool> cancel{false};
        const mail::SmtpResult r = mail::sendSmtp(
            plan.mail, [&](qint64 done, qint64) { progress.append(done); }, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));
        QCOMPARE(progress.first(), 0);
        // Progress counts the bytes of the message itself, and the last report must equal its full
        // size.
        QCOMPARE(progress.last(), qint64(plan.mail.message.size()));

        const QList<test::SmtpSink::Message> got = sink.messages();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].from, QByteArray("sam@desk.test"));
        QCOMPARE(got[0].to, QByteArray("rita@desk.test"));
        QCOMPARE(got[0].header("Subject"), QByteArray("Helvara Escalation - Call 00007"));
        QCOMPARE(got[0].header("From"), QByteArray("\"Sam Sender\" <sam@desk.test>"));
        QCOMPARE(got[0].header("To"), QByteArray("\"Rita Recipient\" <rita@desk.test>"));
        QVERIFY(got[0].header("Message-ID").startsWith("<"));
        // The part of the Message-ID after the at sign is the domain of the sender's address.
        QVERIFY(got[0].header("Message-ID").endsWith("@desk.test>"));
        QCOMPARE(got[0].header("Content-Transfer-Encoding"), QByteArray("quoted-printable"));
        // The body is compared after decoding, so it does not matter where the encoder puts its
        // soft line breaks.
        QCOMPARE(decodeQuotedPrintable(got[0].body()), expectedBody(""));
        QVERIFY(!got[0].tls);
        QCOMPARE(sink.connections().size(), 1);
    }

    void noClearTextUnlessTheSettingAllowsIt() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());  // offers no STARTTLS
        mailAccounts(QStringLiteral("127.0.0.1"), sink.port());
        QVERIFY(!mail::clearTextMailAllowed(ctx().store));  // off by default
        mail::SendPlan plan = mail::planSend(ctx(), request7(), mail::InternetMail, kRita, {});
        QVERIFY(!plan.mail.allowClearText);
        std::atomic<bool> cancel{false};
        const auto none = [](qint64, qint64) {};
        mail::SmtpResult r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY(!r.ok);
        QVERIFY(r.number != mail::kSendFailure);  // not "try again": the server lacks TLS
        QVERIFY2(r.description.contains(QStringLiteral("STARTTLS")), qPrintable(r.description));
        QVERIFY(sink.messages().isEmpty());
        // One connection, and it never got as far as the message.
        QCOMPARE(sink.connections().size(), 1);
        // The sink keeps the bytes it received, so a missing DATA command shows that the exchange
        // ended before any of the message was sent.
        QVERIFY(!sink.connections()[0].contains("DATA"));

        mail::setClearTextMailAllowed(ctx().store, true);
        // A new plan is needed because the first one still says that clear text is not allowed.
        plan = mail::planSend(ctx(), request7(), mail::InternetMail, kRita, {});
        r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));
        QCOMPARE(sink.messages().size(), 1);
        // The sink goes on counting connections across sends: one from the failed attempt and one
        // from this delivery.
        QCOMPARE(sink.connections().size(), 2);
    }

    // The number must be the server's own reply code, and the step tells how far the exchange got:
    // 11 for a refused recipient, 12 for a refused message. Callers can then tell a server that
    // said no from a connection that broke.
    void refusalIsNotABrokenConnection_data() {
        QTest::addColumn<QString>("address");  // Rita's
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("reply");
        QTest::newRow("recipient refused") << "refused@desk.test" << 550 << 11
                                           << "550 5.1.1 <refused@desk.test>: Recipient address "
                                              "rejected";
        QTest::newRow("malformed address")
            << "rita@@desk.test" << 553 << 11 << "553 5.1.3 Error: malformed address";
        QTest::newRow("message refused")
            << "rita@desk.test" << 554 << 12 << "554 5.6.0 Message refused by policy";
    }
    void refusalIsNotABrokenConnection() {
        QFETCH(QString, address);
        QFETCH(int, number);
        QFETCH(int, step);
        QFETCH(QString, reply);
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        // Both rules are set for all rows. A refused recipient ends the exchange before the
        // message is sent, so the message rule, which matches the call number in the subject,
        // takes effect only for the valid address.
        sink.refuseRecipients(QStringLiteral("refused@"));
        sink.refuseMessages(QStringLiteral("Call 00007"));
        QVERIFY(sink.start());
        mailAccounts(QStringLiteral("127.0.0.1"), sink.port());
        db().update(users::Table, Where{QStringLiteral("UserName = ?"), {QStringLiteral("RITA")}},
                    Record{{users::col::EMailAddress, address}});
        mail::setClearTextMailAllowed(ctx().store, true);
        const mail::SendPlan plan =
            mail::planSend(ctx(), request7(), mail::InternetMail, kRita, {});
        std::atomic<bool> cancel{false};
        const mail::SmtpResult r = mail::sendSmtp(
            plan.mail, [](qint64, qint64) {}, cancel);
        QVERIFY(!r.ok);
        QCOMPARE(r.number, number);
        QCOMPARE(r.step, step);
        // The server's reply must close the description unchanged, code included, so that the user
        // can read the actual reason.
        QVERIFY2(r.description.endsWith(reply), qPrintable(r.description));
        QVERIFY(sink.messages().isEmpty());
    }

    void everyControlCharacterStaysInsideItsLine() {
        // NUL only where nothing is stored.
        QString controls;
        // This range takes in tab, line feed and carriage return as well as the rarer controls.
        // The three characters added after it are DEL, the next-line control and the Unicode line
        // separator.
        for (ushort c = 1; c < 0x20; ++c)
            controls += QChar(c);
        controls += QChar(0x7f);
        controls += QChar(0x85);
        controls += QChar(0x2028);
        const QString sender = QStringLiteral("Sam") + controls + QStringLiteral("Sender");
        const QString colleague = QStringLiteral("Rita\r\n.\r\nBcc: x@evil.test") + controls;
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        test::addMailAccount(db(), QStringLiteral("SAM"), sender, QStringLiteral("sam@desk.test"),
                             QStringLiteral("127.0.0.1"), sink.port());
        // The colleague's name is stored with all its control characters, because `planSend` looks
        // the account up by the same full name.
        test::addMailAccount(db(), QStringLiteral("RITA"), colleague,
                             QStringLiteral("rita@desk.test"));
        ctx().settings[cell::CurrentUserFullName] = sender;
        mail::setClearTextMailAllowed(ctx().store, true);
        const EscalationRequest request{QStringLiteral("7") + controls,
                                        QStringLiteral("x\n.\nY") + QChar(0) + controls,
                                        QStringLiteral(".\r.\n\n.") + controls, QString(),
                                        QStringLiteral("Dec 1\n.\n") + controls};
        const mail::SendPlan plan = mail::planSend(ctx(), request, mail::InternetMail, colleague,
                                                   QStringLiteral("\n.\nQUIT\r\n") + controls);
        QVERIFY(!plan.refusal);
        std::atomic<bool> cancel{false};
        const mail::SmtpResult r = mail::sendSmtp(
            plan.mail, [](qint64, qint64) {}, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));

        // On the wire: every line ends in CR LF, and the only lone dot is the
        // end of the data, followed by QUIT.
        QCOMPARE(sink.connections().size(), 1);
        const QByteArray raw = sink.connections()[0];
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\n')
                QVERIFY2(i > 0 && raw[i - 1] == '\r', qPrintable(QString::number(i)));
            if (raw[i] == '\r')
                QVERIFY2(i + 1 < raw.size() && raw[i + 1] == '\n', qPrintable(QString::number(i)));
        }
        // Splitting at the line feed leaves a CR at the end of each line, which is why the texts
        // searched for below end in one.
        const QList<QByteArray> lines = raw.split('\n');
        const qsizetype data = lines.indexOf("DATA\r");
        const qsizetype end = lines.indexOf(".\r");
        QVERIFY(data > 0);
        // The typed "Bcc" text must not add a recipient, so the RCPT command appears exactly once.
        QCOMPARE(lines.count("RCPT TO:<rita@desk.test>\r"), 1);
        // After the final dot only QUIT may follow. The empty item is what remains after the last
        // line feed. A "QUIT" typed in the notes would show up here if it had left the message.
        QCOMPARE(lines.mid(end + 1), (QList<QByteArray>{"QUIT\r", ""}));
        int doubled = 0;
        for (qsizetype n = data + 1; n < end; ++n) {
            QVERIFY(lines[n] != ".\r");
            // SMTP requires a second dot in front of a line that begins with one, and the receiver
            // takes it off again. A typed lone dot therefore travels as "..", and cannot be taken
            // for the end of the data.
            if (lines[n].startsWith('.')) {
                QVERIFY(lines[n].startsWith(".."));
                ++doubled;
            }
        }
        QVERIFY(doubled >= 6);  // the lone dots of the caller, problem, notes, date

        // The message: our eight header lines, and the typed line breaks are
        // lines of the body.
        const test::SmtpSink::Message got = sink.messages().value(0);
        const QByteArray head = got.data.left(got.data.indexOf("\r\n\r\n"));
        QCOMPARE(head.count('\n'), 7);
        QVERIFY(!head.contains("\nBcc"));
        const QList<QByteArray> body = decodeQuotedPrintable(got.body()).split('\n');
        QVERIFY(body.contains("Caller: x\r"));
        QVERIFY(body.contains("Escalated To:   Rita\r"));
        QVERIFY(body.contains("QUIT\r"));
        // The colleague's name, the caller, the notes and the date give one lone dot each, and the
        // problem gives two: its ".\r." is broken at the bare carriage return. That makes at least
        // six.
        QVERIFY(body.count(".\r") >= 6);
        // The last piece is left out because the body does not end in a line break. In every other
        // line the closing CR must be the only one.
        for (const QByteArray& line : body.mid(0, body.size() - 1))
            QVERIFY(line.endsWith('\r') && !line.chopped(1).contains('\r'));
    }

    void startTlsWhenOfferedWithAVerifiedCertificate() {
        const QString cert = env->path(QStringLiteral("cert.pem"));
        const QString key = env->path(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(
            QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-subj",
             "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-days", "2"});
        // The limit is in milliseconds, so making the key may take up to two minutes.
        QVERIFY(openssl.waitForFinished(120000));
        QCOMPARE(openssl.exitCode(), 0);
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start(0, cert, key));
        mailAccounts(QStringLiteral("localhost"), sink.port());
        // Clear text has not been allowed in this test, so the successful send below can only have
        // gone over TLS.
        mail::SendPlan plan = mail::planSend(ctx(), request7(), mail::InternetMail, kRita, {});
        std::atomic<bool> cancel{false};
        const auto none = [](qint64, qint64) {};

        // A certificate nobody vouches for ends the exchange; no clear-text retry.
        mail::SmtpResult r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY(!r.ok);
        QVERIFY(r.number != mail::kSendFailure);
        QVERIFY(!r.description.isEmpty());
        QVERIFY(sink.messages().isEmpty());

        // A self-signed certificate is its own issuer, so naming it as the authority file is
        // enough for the check to pass. Nothing else in the plan changes, so the difference in
        // outcome comes from this.
        plan.mail.caFile = cert;
        r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(sink.messages()[0].tls);
    }

    void longNotesLineTravelsWhole() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        mailAccounts(QStringLiteral("127.0.0.1"), sink.port());
        mail::setClearTextMailAllowed(ctx().store, true);
        // The notes combine the hard cases of quoted-printable: a line far too long to send
        // unbroken, a literal equals sign, letters of two bytes each, and a space at the end of
        // the line, which must be encoded to survive.
        const QString notes = QString(1500, QLatin1Char('n')) + QStringLiteral(" = \u00e9t\u00e9 ");
        const mail::SendPlan plan =
            mail::planSend(ctx(), request7(), mail::InternetMail, kRita, notes);
        std::atomic<bool> cancel{false};
        const mail::SmtpResult r = mail::sendSmtp(
            plan.mail, [](qint64, qint64) {}, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));
        const test::SmtpSink::Message got = sink.messages().value(0);
        QCOMPARE(got.header("Content-Transfer-Encoding"), QByteArray("quoted-printable"));
        QCOMPARE(decodeQuotedPrintable(got.body()), expectedBody(notes.toUtf8()));
    }

    void stoppedServerIsFailure20001ThenSendWorksAgain() {
        test::SmtpSink sink(env->path(QStringLiteral("sink")));
        QVERIFY(sink.start());
        // The sink is started once only to get a port number. After the stop nothing listens
        // there, so the connection attempt fails.
        const int port = sink.port();
        sink.stop();
        mailAccounts(QStringLiteral("127.0.0.1"), port);
        mail::setClearTextMailAllowed(ctx().store, true);
        const mail::SendPlan plan =
            mail::planSend(ctx(), request7(), mail::InternetMail, kRita, QStringLiteral("x"));
        std::atomic<bool> cancel{false};
        const auto none = [](qint64, qint64) {};
        mail::SmtpResult r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY(!r.ok);
        // A failed connection gives the general failure number, unlike a refusal, which gives the
        // server's reply code.
        QCOMPARE(r.number, mail::kSendFailure);
        QVERIFY(r.step >= 9);

        // The same port is used again because the plan already holds it. The unchanged plan must
        // then go through, which shows that a failed attempt leaves nothing behind to block the
        // next.
        QVERIFY(sink.start(port));
        r = mail::sendSmtp(plan.mail, none, cancel);
        QVERIFY2(r.ok, qPrintable(r.description));
        QCOMPARE(sink.messages().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMail)
#include "test_mail.moc"
