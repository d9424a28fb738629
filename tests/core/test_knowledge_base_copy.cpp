/*
 * Writes closed calls into real call and knowledge-base databases and reads the stored entries
 * back. The first tests call the writing functions directly to see when an entry is added, when it
 * is replaced and which columns stay null. The later ones go through copyToKnowledgeBase, where
 * the KB Prompt setting, the user's answer and the closed flag decide whether anything is written,
 * and where a failure is reported but the stored call is kept. Every test has its own Env with
 * fresh databases.
 */
#include <QtTest>

#include "TestEnv.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "data/Schema.h"

using namespace hv;

namespace {

Database withLayout(const QString& path, const QList<LayoutTable>& layout) {
    Database db = Database::create(path);
    for (const LayoutTable& t : layout) {
        // The table has to exist before its indexes can be created on it.
        db.createTable(t.table);
        for (const IndexDef& i : t.indexes)
            db.createIndex(t.table.name, i);
    }
    return db;
}

// A complete call that qualifies for copying as it stands; the tests change just the fields they
// are about.
CallForm closedCall() {
    CallForm f;
    f.openDate = "Dec. 16, 2026";
    f.openTime = "2:30 PM";
    f.openedBy = "Ann Smith";
    f.caller = "Bob";
    f.nature = "Hardware";
    f.subNature = "Printer";
    f.primary = "Head Office";
    f.secondary = "Floor 2";
    f.priority = priority::Medium;
    f.problem = "Paper jam";
    f.solution = "Cleared it";
    f.notes = "Escalation note";
    f.closed = true;
    f.closedBy = "Cid";
    f.closedDate = "Dec. 16, 2026 3:00 PM";
    f.days = f.hours = f.minutes = "0";
    return f;
}

QList<Record> entries(const Database& kb) {
    return kb.select({QString::fromLatin1(table::KnowledgeBase)});
}

// Both databases are placed in the context, so a test can use them directly while
// copyToKnowledgeBase finds them through `ctx`.
struct Env : test::TestEnv {
    Env() {
        ctx->db.calls = withLayout(path("calls.hv9"), callDatabaseLayout());
        ctx->db.knowledgeBase = withLayout(path("kb.kb9"), knowledgeBaseLayout());
    }
};

}  // namespace

// Knowledge-base entries written to a real knowledge-base database.
class TestKnowledgeBaseCopy : public QObject {
    Q_OBJECT

private slots:
    // The forms hold dates as English text such as "Dec. 16, 2026"; a fixed locale keeps their
    // reading independent of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void newCallCopyAddsAnEntry() {
        Env env;
        Database& kb = env.ctx->db.knowledgeBase;
        CallForm f = closedCall();
        // Given a value on purpose: the copy of a new call leaves ContactID null even when the
        // form has a contact.
        f.contactId = 12;
        saveKnowledgeBase(kb, f, 42, env.now);
        const QList<Record> all = entries(kb);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].value("RecordID").toInt(), 42);
        QCOMPARE(all[0].value("Resolved").toBool(), true);
        QVERIFY(all[0].isNull("ContactID"));
        // The form does carry an escalation note, which must not get into the knowledge base.
        for (const char* c : {"EscalationNote", "EscalationTo", "EscalationBy", "EscalationType",
                              "EscalationDate", "EscalationTime", "BottomLevel"})
            QVERIFY2(all[0].isNull(c), c);
        // A call without follow-up gets the time of the copy as its follow-up date instead of
        // null.
        QCOMPARE(all[0].value("FollowUpDate").toDateTime(), env.now);
    }

    void modifyReplacesTheEntry() {
        Env env;
        Database& kb = env.ctx->db.knowledgeBase;
        CallForm f = closedCall();
        addOrReplaceKnowledgeBase(kb, f, KbCopy::Modify, 42, env.now);  // empty: first entry
        QCOMPARE(entries(kb).size(), 1);
        // A second entry under another number, to show that the replacement is limited to the
        // entry of call 42.
        kb.insert(table::KnowledgeBase, {{"RecordID", 43},
                                         {"Priority", 2},
                                         {"Caller", "Other"},
                                         {"ReceivedBy", "x"},
                                         {"NatureCall", "x"},
                                         {"TopLevel", "x"},
                                         {"ReceivedTime", env.now},
                                         {"ReceivedDate", env.now},
                                         {"Resolved", true},
                                         {"FollowUp", false},
                                         {"Problem", "x"}});

        f.caller = "Robert";
        f.contactId = 12;
        f.priority.reset();  // no option selected: 0
        addOrReplaceKnowledgeBase(kb, f, KbCopy::Modify, 42, env.now);
        const QList<Record> all = entries(kb);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].value("RecordID").toInt(), 42);
        QCOMPARE(all[0].value("Caller").toString(), QStringLiteral("Robert"));
        // Unlike the copy of a new call, the Modify copy writes the contact.
        QCOMPARE(all[0].value("ContactID").toInt(), 12);
        QCOMPARE(all[0].value("Priority").toInt(), 0);
        QCOMPARE(all[1].value("Caller").toString(), QStringLiteral("Other"));  // untouched
    }

    void updateAddsThenReplaces() {
        Env env;
        Database& kb = env.ctx->db.knowledgeBase;
        CallForm f = closedCall();
        f.openDate = "Dec 16, 2026";
        f.followUpBy = "Fay";  // list text of a call without follow-up
        addOrReplaceKnowledgeBase(kb, f, KbCopy::Update, 7, env.now);
        // When the entry is added, the name is dropped because the call has no follow-up.
        QCOMPARE(entries(kb)[0].value("FollowUpBy").toString(), QString(""));
        addOrReplaceKnowledgeBase(kb, f, KbCopy::Update, 7, env.now);
        QCOMPARE(entries(kb).size(), 1);
        // Replacing the same entry stores the list's text even though the call still has no
        // follow-up, so the same form gives two different results.
        QCOMPARE(entries(kb)[0].value("FollowUpBy").toString(), QStringLiteral("Fay"));
        // The date column holds midnight; the opening time is kept apart in ReceivedTime. The
        // month is also read without its full stop.
        QCOMPARE(entries(kb)[0].value("ReceivedDate").toDateTime(),
                 QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    }

    // The answer is chosen against the expected result where no question is due: "0 copies" has No
    // waiting and "1 never" has Yes. If a question were asked and obeyed, the stored count would
    // be wrong.
    void screenCopyByKbPrompt_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("stored");
        QTest::newRow("0 copies") << "0" << int(Answer::No) << true << 0 << 1;
        QTest::newRow("1 never") << "1" << int(Answer::Yes) << true << 0 << 0;
        QTest::newRow("2 Yes") << "2" << int(Answer::Yes) << true << 1 << 1;
        QTest::newRow("2 No") << "2" << int(Answer::No) << true << 1 << 0;
        QTest::newRow("open call") << "0" << int(Answer::Yes) << false << 0 << 0;
    }
    void screenCopyByKbPrompt() {
        QFETCH(QString, prompt);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, boxes);
        QFETCH(int, stored);
        Env env;
        env.ctx->settings[cell::KBPrompt] = prompt;
        // The answer must be queued before the copy, which asks while it runs.
        env.ws.answer(Answer(answer));
        CallForm f = closedCall();
        f.closed = closed;
        QCOMPARE(copyToKnowledgeBase(*env.ctx, f, KbCopy::NewCall, 5),
                 stored == 1 ? KbCopyResult::Copied : KbCopyResult::NotWanted);
        QCOMPARE(env.ws.boxes.size(), boxes);
        QCOMPARE(entries(env.ctx->db.knowledgeBase).size(), stored);
    }

    // The call row is stored first; a copy that fails is reported and the
    // call stays.
    void failingCopyIsReportedAndTheCallStays() {
        Env env;
        env.ctx->settings[cell::KBPrompt] = "0";
        // Without its table the knowledge base can't take the entry, so the copy fails after the
        // decision to copy has been made.
        env.ctx->db.knowledgeBase.dropTable(table::KnowledgeBase);
        env.ctx->errors.setLocator("AddRec.btnSave_Click");
        const CallForm f = closedCall();
        // Saved before the copy, as the copy needs the number the call was given.
        const qint64 n = saveHelvaraRecord(env.ctx->db.calls, f, env.now);

        QCOMPARE(copyToKnowledgeBase(*env.ctx, f, KbCopy::NewCall, n), KbCopyResult::Failed);
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::Warning);
        QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Error Message"));
        // The failure is reported under the name of the copying step, not under the one set by the
        // caller.
        QVERIFY(env.ws.boxes[0].prompt.contains("AddRec.SaveKnowledgeBase (3011)"));
        // The caller's locator is put back, so a later error in the same click is reported under
        // the right name.
        QCOMPARE(env.ctx->errors.locator(), QStringLiteral("AddRec.btnSave_Click"));
        QCOMPARE(env.ctx->db.calls.count(table::Helvara), 1);
    }
};

QTEST_GUILESS_MAIN(TestKnowledgeBaseCopy)
#include "test_knowledge_base_copy.moc"
