/*
 * Each test puts an address into the HelpLocation setting of a fresh TestEnv, calls openWebSite
 * with a stubbed program finder, and then reads from env.ws which boxes were shown and which
 * programs were started. The finder decides whether an opener exists, the setting whether the
 * address is acceptable, and startSucceeds whether the launch works, so each way to fail is
 * provoked separately.
 */
#include <QtTest>

#include "TestEnv.h"
#include "app/WebSite.h"

using namespace hv;

// The web-site command: only http and https addresses reach the desktop's
// opener, as one argument; everything else is refused with the failure box.
class TestWebSite : public QObject {
    Q_OBJECT

    static ProgramFinder opener(const QString& path) {
        // The path is captured by value because the returned finder outlives this call. A name
        // other than xdg-open yields an empty string, the same answer noOpenerFound uses for a
        // missing program.
        return [path](const QString& name) {
            return name == QLatin1String("xdg-open") ? path : QString();
        };
    }

private slots:
    void noOpenerFound() {
        test::TestEnv env;
        env.ctx->settings[cell::HelpLocation] = ProgramSettings::defaultHelpLocation();
        openWebSite(*env.ctx, opener(QString()));
        QCOMPARE(env.ws.prompts(), QStringList{"Could not find associated browser"});
        QCOMPARE(env.ws.titles(), QStringList{"Browser Not Found"});
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::Warning);
        QVERIFY(env.ws.started.isEmpty());
        // Nothing is left in the program folder.
        QVERIFY(QDir(env.ctx->info.programFolder).isEmpty());
    }

    void address_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("handedOver");  // empty: refused with "URL Failed"
        QTest::newRow("default page") << ProgramSettings::defaultHelpLocation()
                                      << "http://www.morvane.example/default-prg.htm";
        // The outer blanks go, scheme and host become lower case, and the inner space becomes %20;
        // the path and query are otherwise kept.
        QTest::newRow("https, blanks around") << "  HTTPS://Help.Morvane.example/a page?q=1  "
                                              << "https://help.morvane.example/a%20page?q=1";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("bare path") << "/usr/bin/xterm"
                                   << "";
        QTest::newRow("option-like") << "--help"
                                     << "";
        QTest::newRow("other scheme") << "ftp://ftp.morvane.example/"
                                      << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        // An accepted scheme is not enough: without a host the address is refused too.
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void address() {
        QFETCH(QString, location);
        QFETCH(QString, handedOver);
        test::TestEnv env;
        env.ctx->settings[cell::HelpLocation] = location;
        openWebSite(*env.ctx, opener(QStringLiteral("/usr/bin/xdg-open")));
        if (handedOver.isEmpty()) {
            QVERIFY(env.ws.started.isEmpty());
            QCOMPARE(env.ws.prompts(), QStringList{"Morvane Website not opened"});
            QCOMPARE(env.ws.titles(), QStringList{"URL Failed"});
            QCOMPARE(env.ws.boxes[0].kind, BoxKind::Warning);
        } else {
            QVERIFY(env.ws.boxes.isEmpty());
            QCOMPARE(env.ws.started.size(), 1);
            QCOMPARE(env.ws.started[0].program, QStringLiteral("/usr/bin/xdg-open"));
            QCOMPARE(env.ws.started[0].arguments, QStringList{handedOver});
        }
    }

    void openerCannotStart() {
        test::TestEnv env;
        env.ctx->settings[cell::HelpLocation] = ProgramSettings::defaultHelpLocation();
        env.ws.startSucceeds = false;
        openWebSite(*env.ctx, opener(QStringLiteral("/usr/bin/xdg-open")));
        // The attempt is recorded even though it fails, so one started entry and the failure box
        // are expected together.
        QCOMPARE(env.ws.started.size(), 1);
        QCOMPARE(env.ws.prompts(), QStringList{"Morvane Website not opened"});
        QCOMPARE(env.ws.titles(), QStringList{"URL Failed"});
    }
};

QTEST_GUILESS_MAIN(TestWebSite)
#include "test_website.moc"
