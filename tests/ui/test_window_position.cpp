/*
 * Checks how window places are saved to the settings store and restored from it, for windows
 * inside an MDI area and for windows of their own. Places are stored as text in units of 15 to the
 * pixel, under the form's name. Each test has its own TestEnv, whose store holds the values and
 * whose recorded boxes show whether an error was reported.
 */
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>

#include "TestEnv.h"
#include "widgets/WindowPos.h"

using namespace hv;

class TestWindowPosition : public QObject {
    Q_OBJECT

private slots:
    void childWindowComesBackWhereItWas() {
        test::TestEnv env;
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        auto* screen = new QWidget;
        // The area wraps the screen in a subwindow and owns both. The functions under test get the
        // inner widget, but the place saved and restored is the subwindow's.
        QMdiSubWindow* sub = area.addSubWindow(screen);
        sub->show();
        sub->setGeometry(30, 40, 320, 240);
        COTWSaveWindowPos(*env.ctx, "AddRec", screen);
        // 30 pixels times 15 gives 450; likewise 40 gives 600, 320 gives 4800 and 240 gives 3600.
        QCOMPARE(env.store->read("Helvara", "AddRec", "Left"), QString("450"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Top"), QString("600"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Width"), QString("4800"));
        QCOMPARE(env.store->read("Helvara", "AddRec", "Height"), QString("3600"));

        // Moved away first, so that only a working restore can bring the old geometry back.
        sub->setGeometry(0, 0, 100, 100);
        COTWRestoreWindowsPos(*env.ctx, "AddRec", screen);
        QCOMPARE(sub->geometry(), QRect(30, 40, 320, 240));
        QVERIFY(env.ws.boxes.isEmpty());
    }

    // Places remembered on a larger screen: a child window stays in the work
    // area, a window of its own on its screen.
    void rememberedPlaceBeyondTheAreaIsKeptOnIt() {
        test::TestEnv env;
        for (const char* form : {"UpdtRec", "MtNat1"}) {
            env.store->write("Helvara", form, "Top", "15000");   // 1000 pixels down
            env.store->write("Helvara", form, "Left", "30000");  // 2000 across
            env.store->write("Helvara", form, "Width", "4800");
            env.store->write("Helvara", form, "Height", "3600");
        }
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        auto* screen = new QWidget;
        QMdiSubWindow* sub = area.addSubWindow(screen);
        sub->show();
        COTWRestoreWindowsPos(*env.ctx, "UpdtRec", screen);
        const QRect room = area.viewport()->rect();
        // The size is kept and the place pulled back to the bottom right corner: a viewport of 900
        // by 700 would give 580, 460.
        QCOMPARE(sub->geometry(), QRect(room.width() - 320, room.height() - 240, 320, 240));

        QWidget own;
        COTWRestoreWindowsPos(*env.ctx, "MtNat1", &own);
        QVERIFY(own.screen()->availableGeometry().contains(QRect(own.pos(), own.size())));
        QCOMPARE(own.size(), QSize(320, 240));
        QVERIFY(env.ws.boxes.isEmpty());
    }

    void valueThatIsNotANumberIsReported() {
        test::TestEnv env;
        // 750 is 50 pixels, unlike the starting 20, so an applied Top can be told from an
        // untouched one.
        env.store->write("Helvara", "Search", "Top", "750");
        env.store->write("Helvara", "Search", "Left", "wide");
        QWidget w;
        w.setGeometry(10, 20, 200, 150);
        COTWRestoreWindowsPos(*env.ctx, "Search", &w);
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].title, QString("Error Message"));
        QVERIFY(env.ws.boxes[0].prompt.endsWith("Proc.COTWRestoreWindowsPos (13)"));
        QCOMPARE(w.pos().y(), 50);  // the key before the failure is applied
        // No Width or Height was stored, and the size is unchanged.
        QCOMPARE(w.size(), QSize(200, 150));
    }
};

QTEST_MAIN(TestWindowPosition)
#include "test_window_position.moc"
