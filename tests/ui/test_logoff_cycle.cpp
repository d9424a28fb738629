/*
 * Drives login window and main window through a full session using the same Navigator callbacks
 * that link them. The databases are created and loaded and an account added before the first
 * login, then the test types into the login window and clicks the main window's tools. Between
 * steps it counts the top-level windows still alive and the unloads, so a window left over or
 * opened twice is noticed.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "TestEnv.h"
#include "UsersFixture.h"
#include "app/DatabaseJobs.h"
#include "app/MainForm.h"
#include "setup/NewDatabases.h"
#include "users/UserScreens.h"

using namespace hv;

namespace {

// Finds top-level windows by type and object name. Windows closed with deleteLater() would still
// be listed, so pending deletions are carried out first.
template <class T>
QList<T*> live(const QString& name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && w->objectName() == name)
            out << t;
    return out;
}

}  // namespace

// The whole round with the real login window: log in, log off, log in again, exit.
class TestLogoffCycle : public QObject {
    Q_OBJECT

private slots:
    void logOffThenLogInAgain() {
        test::TestEnv env;
        AppContext& ctx = *env.ctx;
        QVERIFY(createNewDatabases(ctx, env.path(QStringLiteral("calls.db")),
                                   env.path(QStringLiteral("kb.db"))));
        ctx.settings.load(*env.store);
        loadDatabase(ctx);
        // Stored as "JSmith" while logIn types "jsmith", so the login has to ignore letter case.
        // The account goes into ctx.db.calls, hence after loadDatabase.
        test::addAccount(ctx.db.calls, QStringLiteral("JSmith"), test::kHashOfSecret,
                         QStringLiteral("Jane Smith"));
        // The final check wants no message boxes, so whatever the setup left behind must not
        // count.
        env.ws.clear();

        Navigator nav;
        wireUserScreens(ctx, nav);
        int unloads = 0;
        // Set by the test itself so that each main window opened gets its unloads counted, the one
        // from the second login included.
        nav.showMainWindow = [&] {
            MainForm* form = MainForm::open(ctx, nav);
            connect(form, &MainForm::unloaded, [&] { ++unloads; });
        };

        auto logIn = [&] {
            // A failing QCOMPARE in here returns from the lambda, not from the test, which would
            // then carry on.
            QList<QWidget*> logins = live<QWidget>(QStringLiteral("Username"));
            QCOMPARE(logins.size(), 1);
            logins[0]
                ->findChild<QLineEdit*>(QStringLiteral("txtUsername"))
                ->setText(QStringLiteral("jsmith"));
            logins[0]
                ->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                ->setText(QStringLiteral("secret"));
            logins[0]->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };

        nav.showLogin();
        logIn();
        QList<MainForm*> forms = live<MainForm>(QStringLiteral("MainForm"));
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms[0]->openedTables().size(), 8);
        QVERIFY(live<QWidget>(QStringLiteral("Username")).isEmpty());

        // Removed so that the "False" read back below can only have been written by the log-off.
        env.store->remove(QStringLiteral("Helvara"), QStringLiteral("Settings"),
                          QStringLiteral("First Time"));
        forms[0]->toolClick(QStringLiteral("ID_Logoff"));
        QCOMPARE(unloads, 1);
        QCOMPARE(env.store->read(QStringLiteral("Helvara"), QStringLiteral("Settings"),
                                 QStringLiteral("First Time")),
                 QStringLiteral("False"));
        QVERIFY(live<MainForm>(QStringLiteral("MainForm")).isEmpty());
        QList<QWidget*> logins = live<QWidget>(QStringLiteral("Username"));
        QCOMPARE(logins.size(), 1);
        QVERIFY(logins[0]->isVisible());
        auto* name = logins[0]->findChild<QLineEdit*>(QStringLiteral("txtUsername"));
        QVERIFY(logins[0]->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text().isEmpty());
        // The login window is ready for the next user: password empty, name focused and fully
        // selected, so typing replaces it.
        QCOMPARE(logins[0]->focusWidget(), name);
        QCOMPARE(name->selectedText(), name->text());

        logIn();
        forms = live<MainForm>(QStringLiteral("MainForm"));
        QCOMPARE(forms.size(), 1);
        // The second session must open the same eight tables, which shows that the first one left
        // nothing in the way.
        QCOMPARE(forms[0]->openedTables().size(), 8);
        QCOMPARE(ctx.currentUserFullName(), QStringLiteral("Jane Smith"));

        forms[0]->toolClick(QStringLiteral("ID_Exit"));
        QCOMPARE(unloads, 2);
        QVERIFY(live<MainForm>(QStringLiteral("MainForm")).isEmpty());
        // Exit differs from log-off here: the main window unloads again, but no login window
        // follows.
        QVERIFY(live<QWidget>(QStringLiteral("Username")).isEmpty());
        QVERIFY(env.ws.boxes.isEmpty());
    }
};

QTEST_MAIN(TestLogoffCycle)
#include "test_logoff_cycle.moc"
