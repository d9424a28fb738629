// The start procedure under a real event loop, walked as a new user follows the
// README: the administration account adds a user, EXIT returns to the login,
// the user logs a call, Log off and Exit meet the call screen's question.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "TestEnv.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "setup/NewDatabases.h"

using namespace hv;

namespace {

// The shown window of that name (a top-level window or a screen in the main
// window), or null.
QWidget* shown(const QString& name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

int count(const QString& name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        n += w->objectName() == name;
    return n;
}

template <class T = QLineEdit>
T* control(QWidget* window, const char* name) {
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Lets everything queued run: posted events, deferred deletes, zero timers.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Workstation : test::TestEnv {
    Workstation() {
        // The databases and settings as helvara9-newdb leaves them.
        AppContext setup(ws, *store, ctx->info);
        setup.settings.load(*store);
        created = createNewDatabases(setup, path(QStringLiteral("calls.mdb")),
                                     path(QStringLiteral("kb.mdb")));
    }
    QString stored(const QString& key) const {
        return store->read(QStringLiteral("Helvara"), QStringLiteral("Settings"), key);
    }
    bool created = false;
};

}  // namespace

class TestWalkthrough : public QObject {
    Q_OBJECT

    // Runs the program, with walk as the user once it is up; returns its exit
    // status. A failed step ends the run.
    int run(Workstation& w, const std::function<void()>& walk) {
        // Once the event loop runs (showing the splash window may already
        // process events).
        std::function<void()> start = [&] {
            if (QThread::currentThread()->loopLevel() == 0) {
                QTimer::singleShot(10, start);
                return;
            }
            walk();
            if (QTest::currentTestFailed() || !w.ctx->ended)
                QCoreApplication::exit(99);
        };
        QTimer::singleShot(10, start);
        return runInteractive(*w.ctx);
    }

    static void logIn(const QString& name, const QString& password) {
        QWidget* login = shown(QStringLiteral("Username"));
        QVERIFY(login);
        control(login, "txtUsername")->setText(name);
        control(login, "txtPassword")->setText(password);
        control<QPushButton>(login, "btnOK")->click();
        settle();
    }

private slots:
    void readmeWalk() {
        Workstation w;
        QVERIFY(w.created);
        const int status = run(w, [&] {
            QTRY_VERIFY(shown(QStringLiteral("Username")));
            QVERIFY(!shown(QStringLiteral("Splash")));

            // The administration account adds a user.
            logIn(QStringLiteral("KORBAN"), QStringLiteral("MOLTEN"));
            QWidget* admin = shown(QStringLiteral("Admin"));
            QVERIFY(admin);
            QVERIFY(!shown(QStringLiteral("Username")));
            control<QPushButton>(admin, "btnUsers")->click();
            control(admin, "txtName")->setText(QStringLiteral("jsmith"));
            control(admin, "txtPassword")->setText(QStringLiteral("secret"));
            control(admin, "txtFullName")->setText(QStringLiteral("Jane Smith"));
            control<QPushButton>(admin, "btnAddUser")->click();
            QVERIFY(w.ws.boxes.isEmpty());

            // EXIT: the login, and nothing else, not even a question.
            control<QPushButton>(admin, "btnExit")->click();
            settle();
            QVERIFY(w.ws.boxes.isEmpty());
            QVERIFY(!w.ctx->ended);
            QVERIFY(shown(QStringLiteral("Username")));
            QVERIFY(!shown(QStringLiteral("Admin")));

            // The user logs a call.
            logIn(QStringLiteral("jsmith"), QStringLiteral("secret"));
            auto* main = qobject_cast<MainForm*>(shown(QStringLiteral("MainForm")));
            QVERIFY(main);
            QVERIFY(!shown(QStringLiteral("Username")));
            main->toolClick(QStringLiteral("ID_NewCall"));
            QWidget* call = shown(QStringLiteral("AddRec"));
            QVERIFY(call);
            control(call, "txtCaller")->setText(QStringLiteral("Carl Caller"));

            // Log off, "cancel this entry?" No: everything stays, nothing is written.
            w.store->remove(QStringLiteral("Helvara"), QStringLiteral("Settings"),
                            QStringLiteral("First Time"));
            w.ws.answer(Answer::No);
            main->toolClick(QStringLiteral("ID_Logoff"));
            settle();
            QCOMPARE(w.ws.titles(), QStringList{QStringLiteral("Cancel Call")});
            QCOMPARE(shown(QStringLiteral("MainForm")), main);
            QCOMPARE(shown(QStringLiteral("AddRec")), call);
            QCOMPARE(control(call, "txtCaller")->text(), QStringLiteral("Carl Caller"));
            QVERIFY(main->mailCheck()->isActive());
            QVERIFY(!shown(QStringLiteral("Username")));
            QVERIFY(w.stored(QStringLiteral("First Time")).isEmpty());
            QVERIFY(!w.ctx->ended);

            // Yes: the entry goes, the settings are written, the login follows.
            w.ws.answer(Answer::Yes);
            main->toolClick(QStringLiteral("ID_Logoff"));
            settle();
            QCOMPARE(w.ws.boxes.size(), 2);
            QVERIFY(shown(QStringLiteral("Username")));
            QVERIFY(!shown(QStringLiteral("MainForm")));
            QVERIFY(!shown(QStringLiteral("AddRec")));
            QCOMPARE(w.stored(QStringLiteral("First Time")), QStringLiteral("False"));
            QVERIFY(!w.ctx->ended);

            // Back in, a call again; Exit meets the same question.
            logIn(QStringLiteral("jsmith"), QStringLiteral("secret"));
            main = qobject_cast<MainForm*>(shown(QStringLiteral("MainForm")));
            QVERIFY(main);
            main->toolClick(QStringLiteral("ID_NewCall"));
            QVERIFY(shown(QStringLiteral("AddRec")));
            w.ws.answer(Answer::No);
            main->toolClick(QStringLiteral("ID_Exit"));
            settle();
            QVERIFY(!w.ctx->ended);
            QCOMPARE(shown(QStringLiteral("MainForm")), main);
            QVERIFY(shown(QStringLiteral("AddRec")));
            QCOMPARE(w.ws.boxes.size(), 3);

            w.ws.answer(Answer::Yes);
            main->toolClick(QStringLiteral("ID_Exit"));
            QCOMPARE(w.ws.boxes.size(), 4);
            QVERIFY(w.ctx->ended);
        });
        QCOMPARE(status, 0);
        QCOMPARE(w.ws.titles(),
                 (QStringList{"Cancel Call", "Cancel Call", "Cancel Call", "Cancel Call"}));
        for (const auto& box : w.ws.boxes)
            QCOMPARE(box.defaultButton, DefaultButton::Second);  // Enter keeps the entry
        QCOMPARE(w.stored(QStringLiteral("First Time")), QStringLiteral("False"));
        // Nothing of the run is left behind.
        QCOMPARE(count(QStringLiteral("MainForm")) + count(QStringLiteral("Username")), 0);
    }

    // The login's Exit, confirmed, ends the program at once with status 0.
    void exitFromTheLogin() {
        Workstation w;
        QVERIFY(w.created);
        const int status = run(w, [&] {
            QTRY_VERIFY(shown(QStringLiteral("Username")));
            w.ws.answer(Answer::No);
            control<QPushButton>(shown(QStringLiteral("Username")), "btnExit")->click();
            settle();
            QVERIFY(!w.ctx->ended);
            QVERIFY(shown(QStringLiteral("Username")));
            w.ws.answer(Answer::Yes);
            control<QPushButton>(shown(QStringLiteral("Username")), "btnExit")->click();
        });
        QCOMPARE(status, 0);
        QCOMPARE(w.ws.titles(), (QStringList{"Exit", "Exit"}));
    }
};

QTEST_MAIN(TestWalkthrough)
#include "test_walkthrough.moc"
