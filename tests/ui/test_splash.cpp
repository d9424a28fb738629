/*
 * Checks the splash window that starts the program: what it shows while it is up and which screen
 * it hands over to. Each test builds a World, whose Navigator and StartupJobs only record that
 * they were called, and seeds the settings store where the case needs it. The first test inspects
 * a live splash straight after load(); the others go through World::start(), which comes back once
 * the splash has gone, and then compare the record.
 */
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "TestEnv.h"
#include "app/Splash.h"

using namespace hv;

namespace {

// Which screen start-up handed over to, and how often the databases opened.
struct World {
    test::TestEnv env;
    QStringList shown;
    int loads = 0;
    // The hooks capture this, so the World has to stay in place and outlive the splash that holds
    // them.
    Navigator nav() {
        Navigator n;
        n.showWizard = [this] { shown << "SetWiz1"; };
        n.showLogin = [this] { shown << "Username"; };
        return n;
    }
    StartupJobs jobs() {
        return {[this](AppContext&) { ++loads; }};
    }
    // Runs the start until the splash window has gone.
    void start() {
        // Nothing here deletes the splash: the QPointer turns null when the window is destroyed,
        // and that is what the wait looks for. A timeout leaves only start(), so the caller's own
        // checks still run.
        QPointer<Splash> splash = new Splash(*env.ctx, nav(), jobs());
        splash->load();
        QTRY_VERIFY(!splash);
    }
};

}  // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void showsItsTextsCentredWhileStarting() {
        World w;
        Splash splash(*w.env.ctx, w.nav(), w.jobs());
        splash.load();
        QVERIFY(splash.isVisible());
        QVERIFY(splash.findChild<QFrame*>("fmBorder"));
        QVERIFY(splash.findChild<QLabel*>("picImage"));
        const QList<QPair<QString, QString>> texts{
            {"lblTitle", "Helvara"},
            {"lblOS", "For Windows"},
            {"lblEdition", "Standard Edition"},
            {"lblCompany", "Morvane"},
            {"VersionNumber", "Version 9.0"},
            {"BuildNumber", "Build 0040"},
        };
        for (const auto& [name, text] : texts) {
            auto* label = splash.findChild<QLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), text);
        }
        auto* timer = splash.findChild<QTimer*>("SetInfo");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1);
        QVERIFY(timer->isActive());
        const QRect screen = splash.screen()->geometry();
        // Centres are whole pixels, so an odd and an even width can differ by one even when
        // centred.
        QVERIFY(qAbs(splash.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(splash.frameGeometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(splash.windowFlags().testFlag(Qt::SplashScreen));
    }

    void firstStartShowsTheWizard() {
        World w;
        w.start();
        QCOMPARE(w.shown, QStringList{"SetWiz1"});
        QCOMPARE(w.loads, 0);
        QVERIFY(w.env.ws.fileDialogs.isEmpty());
    }

    void configuredWorkstationShowsTheLoginOnce() {
        World w;
        w.env.store->write("Helvara", "Settings", "First Time", "False");
        w.env.store->write("Helvara", "Settings", "Autoload", "True");
        w.start();
        QTest::qWait(20);  // the step does not run again
        QCOMPARE(w.shown, QStringList{"Username"});
        QCOMPARE(w.loads, 1);
        QVERIFY(w.env.ws.boxes.isEmpty());
    }

    void cancelledPromptShowsNoScreen() {
        World w;
        w.env.store->write("Helvara", "Settings", "First Time", "False");
        // First Time is False but Autoload is not set, so the start asks first. No answer is
        // queued, and the run has to end without a screen.
        w.start();
        QVERIFY(w.shown.isEmpty());
        QVERIFY(w.env.ctx->ended);
        QCOMPARE(w.env.ws.prompts(),
                 QStringList{"Helvara will not load without the Helvara Database."});
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
