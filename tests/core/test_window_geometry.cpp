#include <QtTest>

#include "TestEnv.h"
#include "app/WindowGeometry.h"

using namespace hv;

class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    void savedInTwips() {
        test::TestEnv env;
        saveWindowGeometry(*env.store, "AddRec", {10, 20, 300, 200, 2});
        QCOMPARE(env.store->read("Helvara", "AddRec", "Top"), QString("150"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Left"), QString("300"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Width"), QString("4500"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Height"), QString("3000"));
        QVERIFY(!env.store->contains("Helvara", "AddRec", "WindowState"));

        saveWindowGeometry(*env.store, "MainForm", {1, 2, 3, 4, 2});
        QCOMPARE(env.store->read("Helvara", "MainForm", "WindowState"), QString("2"));
    }

    void firstOpeningKeepsTheDesignGeometry() {
        test::TestEnv env;
        WindowGeometry g{5, 6, 400, 300, 0};
        restoreWindowGeometry(*env.store, "MtNat1", g);
        QCOMPARE(g.top, 5);
        QCOMPARE(g.left, 6);
        QCOMPARE(g.width, 400);
        QCOMPARE(g.height, 300);
    }

    void restoredFromTwips() {
        test::TestEnv env;
        env.store->write("Helvara", "Search", "Top", "1500");
        env.store->write("Helvara", "Search", "Left", "22");  // not a whole pixel
        env.store->write("Helvara", "Search", "Width", "6000");
        WindowGeometry g{0, 0, 100, 80, 0};
        restoreWindowGeometry(*env.store, "Search", g);
        QCOMPARE(g.top, 100);
        QCOMPARE(g.left, 1);
        QCOMPARE(g.width, 400);
        QCOMPARE(g.height, 80);
    }

    void mainFormStateComesFirst() {
        test::TestEnv env;
        saveWindowGeometry(*env.store, "MainForm", {10, 10, 500, 400, 2});
        WindowGeometry g{0, 0, 50, 50, 0};
        restoreWindowGeometry(*env.store, "MainForm", g);
        QCOMPARE(g.windowState, 2);
        QCOMPARE(g.width, 50);  // not normal: the size stays

        env.store->write("Helvara", "MainForm", "WindowState", "0");
        restoreWindowGeometry(*env.store, "MainForm", g);
        QCOMPARE(g.width, 500);
        QCOMPARE(g.top, 10);
    }

    void notANumberFailsAtThatKey_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("text") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("trailing text") << "150px";
    }
    void notANumberFailsAtThatKey() {
        QFETCH(QString, value);
        test::TestEnv env;
        env.store->write("Helvara", "ViewRec", "Top", "300");
        env.store->write("Helvara", "ViewRec", "Left", value);
        env.store->write("Helvara", "ViewRec", "Width", "3000");
        WindowGeometry g{1, 2, 3, 4, 0};
        try {
            restoreWindowGeometry(*env.store, "ViewRec", g);
            QFAIL("no failure");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::TypeMismatch);
        }
        QCOMPARE(g.top, 20);  // applied before the failing key
        QCOMPARE(g.left, 2);
        QCOMPARE(g.width, 3);
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
