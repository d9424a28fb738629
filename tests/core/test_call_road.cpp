// The road of one call across two workstations: logged on one, found,
// escalated, updated and closed on another, and then found again in the
// knowledge base; its history tells each step with its user.
#include <QtTest>

#include "CallDatabases.h"
#include "Peer.h"
#include "TestEnv.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "history/HistoryModel.h"
#include "mail/Escalation.h"
#include "search/CallCondition.h"
#include "search/KbQuery.h"
#include "search/ResultsModel.h"
#include "search/SearchRules.h"

using namespace hv;

namespace {
constexpr int kQuickFindCaller = 1;
}

class TestCallRoad : public QObject {
    Q_OBJECT
private slots:
    void oneCallAcrossTwoWorkstations() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        const QString callsPath = env.path(QStringLiteral("calls.mdb"));
        ctx.db.calls = test::createCallDatabase(ctx, callsPath, false);
        ctx.db.knowledgeBase =
            test::createCallDatabase(ctx, env.path(QStringLiteral("kb.mdb")), true);
        test::addCallLists(ctx.db.calls);

        // The first workstation logs the call.
        test::Peer peer({QStringLiteral("newcall"), callsPath, QStringLiteral("Zoë Road"),
                         QStringLiteral("Scanner 50% slower since the update")});
        QVERIFY(peer.finishedWell());
        // It prints the call number, then "done".
        const qint64 number =
            peer.process.readAllStandardOutput().split('\n').value(0).toLongLong();
        QVERIFY(number > 0);

        // The second finds it by the caller, typed in another case.
        const QuickFindResult found = quickFind(kQuickFindCaller, QStringLiteral("ZOË r*"));
        QVERIFY(!found.message);
        QVERIFY(found.condition);
        const CallQuery query = makeCallQuery(*found.condition, kSearchResultsCaption);
        ResultsModel results;
        results.fill(ctx.db.calls, kCallTable, {query.condition, query.params});
        QCOMPARE(results.callNumbers(), QList<qint32>{qint32(number)});

        // ... escalates it; the first workstation adds a comment ...
        mail::recordEscalation(ctx.db.calls, {number,
                                              QStringLiteral("Bob Baker"),
                                              QStringLiteral("Carl Clark"),
                                              QStringLiteral("Internet Mail"),
                                              {},
                                              env.now});
        QVERIFY(test::Peer::runs({QStringLiteral("update-call"), callsPath, QString::number(number),
                                  QStringLiteral("Ann Archer"), QStringLiteral("Called back")}));

        // ... updates and closes it, and the closed call goes into the knowledge base.
        std::optional<CallForm> form = loadCall(ctx.db.calls, kCallTable, number);
        QVERIFY(form);
        form->solution = QStringLiteral("Reinstalled the driver");
        form->closed = true;
        form->closedBy = QStringLiteral("Bob Baker");
        form->closedDate = QStringLiteral("Dec 16, 2026 3:00 PM");
        QVERIFY(saveCall(ctx.db.calls, number, *form, CallWrite::UpdateSave,
                         {env.now, QStringLiteral("Bob Baker")}));
        ctx.settings[cell::KBPrompt] = QStringLiteral("0");
        QCOMPARE(copyToKnowledgeBase(ctx, *form, KbCopy::Update, number), KbCopyResult::Copied);
        QVERIFY(env.ws.boxes.isEmpty());

        // The first workstation's view: the call is closed with its solution.
        const Record row =
            ctx.db.calls.first({kCallTable, {QStringLiteral("RecordID = ?"), {number}}});
        QCOMPARE(row.value(QStringLiteral("Resolved")).toBool(), true);
        QCOMPARE(row.text(QStringLiteral("Solution")), QStringLiteral("Reinstalled the driver"));

        // The history window's list: each step with its user and values.
        HistoryModel history;
        history.load(ctx.db.calls, number);
        QStringList steps;
        for (int r = 0; r < history.rowCount(); ++r)
            steps << history.index(r, HistoryModel::What).data().toString() + u' ' +
                         history.index(r, HistoryModel::Who).data().toString();
        QCOMPARE(steps, (QStringList{"closed Bob Baker", "updated Ann Archer",
                                     "escalated Bob Baker", "opened Ann Archer"}));
        const auto changes = [&](int r) {
            return history.index(r, HistoryModel::Changes).data().toString();
        };
        QVERIFY(changes(0).contains(QStringLiteral("Solution: (empty) → Reinstalled the driver")));
        QVERIFY(changes(1).contains(QStringLiteral("Comments: (empty) → Called back")));
        QVERIFY(changes(2).contains(QStringLiteral("Escalated To: (none) → Carl Clark")));
        QVERIFY(changes(3).contains(QStringLiteral("Caller/Resource: (none) → Zoë Road")));

        // The keyword search finds the entry; the "%" typed is a plain character.
        for (const QString& keyword : {QStringLiteral("50%"), QStringLiteral("SCANNER")}) {
            const KbSearchOutcome kb = quickKbSearch(keyword);
            QVERIFY(kb.query);
            ResultsModel entries;
            entries.fill(ctx.db.knowledgeBase, kKnowledgeBaseTable, kb.query->where());
            QCOMPARE(entries.callNumbers(), QList<qint32>{qint32(number)});
        }
        const KbSearchOutcome none = quickKbSearch(QStringLiteral("5_%"));
        QVERIFY(none.query);
        ResultsModel nothing;
        nothing.fill(ctx.db.knowledgeBase, kKnowledgeBaseTable, none.query->where());
        QCOMPARE(nothing.matchCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCallRoad)
#include "test_call_road.moc"
