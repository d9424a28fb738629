/*
 * Checks how a window's place is saved, restored and fitted to a screen area. Saving and restoring
 * meet in the settings store of a fresh TestEnv, under "Helvara" and the window's name, with
 * pixels in the program and twips in the store. Fitting is a calculation on plain values without a
 * store, so its cases are table rows.
 */
#include <QtTest>

#include "TestEnv.h"
#include "base/WindowGeometry.h"

using namespace hv;

class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    void savedInTwips() {
        test::TestEnv env;
        // The braces hold top, left, width, height and window state. One pixel is 15 twips, so top
        // 10 is stored as 150 and width 300 as 4500.
        saveWindowGeometry(*env.store, "AddRec", {10, 20, 300, 200, 2});
        QCOMPARE(env.store->read("Helvara", "AddRec", "Top"), QString("150"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Left"), QString("300"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Width"), QString("4500"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Height"), QString("3000"));
        // State 2 was passed in, but for this window it is not written; the main form below does
        // keep it.
        QVERIFY(!env.store->contains("Helvara", "AddRec", "WindowState"));

        saveWindowGeometry(*env.store, "MainForm", {1, 2, 3, 4, 2});
        QCOMPARE(env.store->read("Helvara", "MainForm", "WindowState"), QString("2"));
    }

    void firstOpeningKeepsTheDesignGeometry() {
        test::TestEnv env;
        // The store is still empty, and a missing key leaves the caller's value alone. Four
        // different numbers would show a mix-up of fields.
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
        // 22 / 15 is about 1.47, which gives 1 pixel.
        env.store->write("Helvara", "Search", "Left", "22");  // not a whole pixel
        env.store->write("Helvara", "Search", "Width", "6000");
        // No Height is stored, so 80 remains although the other three values are replaced: each
        // key counts by itself.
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

        // The save above wrote the size despite state 2, so changing only the state to normal is
        // enough to bring 500 and 10 back.
        env.store->write("Helvara", "MainForm", "WindowState", "0");
        restoreWindowGeometry(*env.store, "MainForm", g);
        QCOMPARE(g.width, 500);
        QCOMPARE(g.top, 10);
    }

    void notANumberFailsAtThatKey_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("text") << "abc";
        // A key that is present but empty is an error, unlike a missing key.
        QTest::newRow("empty") << "";
        // The whole text must be a number; the leading 150 is not taken.
        QTest::newRow("trailing text") << "150px";
    }
    void notANumberFailsAtThatKey() {
        QFETCH(QString, value);
        test::TestEnv env;
        env.store->write("Helvara", "ViewRec", "Top", "300");
        // The bad value sits between two good ones, to show what is applied before and after it.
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
        // Width 3000 would give 200, but reading ended at Left, so the old 3 is still there.
        QCOMPARE(g.width, 3);
    }

    // A remembered place from another screen or resolution: the window opens
    // wholly on the area it opens on. Geometries as {top, left, width, height}.
    void keptOnTheArea_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("stored");  // x = left, y = top
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("kept");
        const QRect laptop(0, 0, 1366, 768);
        // As a minimum or frame, none asks for nothing; any as the maximum sets no tighter limit
        // than the program's own.
        const QSize none(0, 0), any(kMaxWindowPixels, kMaxWindowPixels);
        QTest::newRow("fits") << laptop << QRect(100, 50, 400, 300) << 0 << none << any << none
                              << QRect(100, 50, 400, 300);
        // The size fits, so only the place moves: 1366 - 600 = 766 and 768 - 500 = 268.
        QTest::newRow("saved on a larger screen")
            << laptop << QRect(1200, 700, 600, 500) << 0 << none << any << none
            << QRect(766, 268, 600, 500);
        QTest::newRow("above and left") << laptop << QRect(-50, -20, 400, 300) << 0 << none << any
                                        << none << QRect(0, 0, 400, 300);
        // The size is cut to the area first, which leaves 0, 0 as the only place that fits.
        QTest::newRow("larger than the area") << laptop << QRect(30, 40, 1500, 900) << 0 << none
                                              << any << none << QRect(0, 0, 1366, 768);
        // The minimum wins over the area: 1500 x 900 shrinks to 1400 x 800, not 1366 x 768. The
        // window starts at the top left corner and runs over on the right and at the bottom.
        QTest::newRow("minimum beyond the area")
            << laptop << QRect(30, 40, 1500, 900) << 0 << QSize(1400, 800) << any << none
            << QRect(0, 0, 1400, 800);
        // Equal minimum and maximum force 600 x 500, and the place follows from that size; the
        // stored 800 x 600 would have given 566, 168.
        QTest::newRow("fixed size") << laptop << QRect(1000, 600, 800, 600) << 0 << QSize(600, 500)
                                    << QSize(600, 500) << none << QRect(766, 268, 600, 500);
        // The frame takes room beyond the window's size: 1366 - 600 - 10 = 756 and 768 - 500 - 30
        // = 238.
        QTest::newRow("title bar and borders") << laptop << QRect(900, 500, 600, 500) << 0 << none
                                               << any << QSize(10, 30) << QRect(756, 238, 600, 500);
        // The area need not start at 0: left 100 lies before it and moves to 1920, while top 50 is
        // inside and stays.
        QTest::newRow("second screen") << QRect(1920, 0, 1366, 768) << QRect(100, 50, 400, 300) << 0
                                       << none << any << none << QRect(1920, 50, 400, 300);
        // In state 2 the geometry passes through unchanged, even far outside the area.
        QTest::newRow("maximised") << laptop << QRect(3000, 2000, 50, 50) << 2 << none << any
                                   << none << QRect(3000, 2000, 50, 50);
        // An empty area gives nothing to fit to, so the place stays as stored.
        QTest::newRow("no area") << QRect() << QRect(3000, 2000, 50, 50) << 0 << none << any << none
                                 << QRect(3000, 2000, 50, 50);
    }
    void keptOnTheArea() {
        QFETCH(QRect, area);
        QFETCH(QRect, stored);
        QFETCH(int, state);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QFETCH(QSize, frame);
        QFETCH(QRect, kept);
        // WindowGeometry takes top before left, so y goes in ahead of x.
        const WindowGeometry g =
            keepOnArea({stored.y(), stored.x(), stored.width(), stored.height(), state}, area,
                       {minimum, maximum, frame});
        QCOMPARE(QRect(g.left, g.top, g.width, g.height), kept);
        QCOMPARE(g.windowState, state);
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
