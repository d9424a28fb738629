/*
 * Drives the administration window and the login in front of it through real widgets, checking
 * both what the screen shows and what reaches the database. Each test starts with its own TestEnv
 * and opens the call database in it before a window is built, because the window reads that
 * database while it is being constructed. Most tests then go through AdminScreen, which finds
 * widgets by object name and clicks or fills them. Message boxes and input prompts go through
 * env.ws, which supplies prepared answers and keeps titles and texts for checking.
 */
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "TestEnv.h"
#include "UsersFixture.h"
#include "users/Admin.h"
#include "users/AdminAccount.h"
#include "users/UserScreens.h"
#include "users/Username.h"

using namespace hv;
using test::TestEnv;

namespace {

// Owns one shown Admin window and shortcuts to its widgets. The showLogin callback captures this,
// so an instance must stay where it was built and not be copied or moved. The env passed in has to
// outlive it.
struct AdminScreen {
    AdminScreen(TestEnv& env) {
        Navigator nav;
        nav.showLogin = [this] { ++loginShown; };
        window = std::make_unique<Admin>(*env.ctx, nav);
        window->show();
        grid = child<QTableWidget>("UserGrid");
        panel = child<QFrame>("UsersPanel");
    }
    template <class T>
    T* child(const char* name) const {
        // findChild matches on both type and object name and gives null when either differs. click
        // and the callers of box use the result directly, so the names must be exact.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    void click(const char* name) const { child<QPushButton>(name)->click(); }
    // A cell without an item reads as an empty string, so a blank row compares equal to kEmptyRow
    // whether or not its items exist.
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }

    int loginShown = 0;
    // Declared after loginShown, so the window is destroyed first and a late callback still finds
    // the counter. grid and panel point into this window and are valid only as long as it is.
    std::unique_ptr<Admin> window;
    QTableWidget* grid;
    QFrame* panel;
};

const QStringList kEmptyRow(7, QString());

// Hidden windows are skipped, so one that was closed but not yet deleted counts as gone. The
// result is also null when the name matches but the type does not.
template <class T>
T* visibleWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return qobject_cast<T*>(w);
    return nullptr;
}

}  // namespace

class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    // The toolbar stays a narrow strip down the left edge, and the seven
    // columns fit the grid: ID and Port narrow, e-mail and server widest.
    void layoutWithAndWithoutTheUsersPanel() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        auto* toolbar = s.child<QFrame>("pnltoolbar");
        // Geometry is compared only once the window is on screen, when the layout has taken
        // effect.
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        const QRect strip = toolbar->geometry();
        QCOMPARE(strip.left(), 0);
        QCOMPARE(strip.height(), s.window->height());
        QVERIFY(strip.width() * 5 < s.window->width());
        s.click("btnUsers");
        QCOMPARE(toolbar->geometry(), strip);
        // A widget's own geometry is relative to its parent, so the panel's corner is mapped to
        // window coordinates before it is compared with the strip.
        const QRect panel(s.panel->mapTo(s.window.get(), QPoint(0, 0)), s.panel->size());
        // QRect::right() is left + width - 1: a strip 100 wide starting at 0 has right() 99, so
        // the panel must start at 100.
        QCOMPARE(panel.left(), strip.right() + 1);
        QCOMPARE(panel.right(), s.window->width() - 1);

        auto sum = [&] {
            int total = 0;
            for (int c = 0; c < 7; ++c)
                total += s.grid->columnWidth(c);
            return total;
        };
        // The QTRY macros keep running the event loop until the condition holds, as the columns
        // may be sized after the click returns. The widths copied below are read only after that.
        QTRY_VERIFY(s.grid->columnWidth(0) * 3 < s.grid->columnWidth(4));
        QTRY_COMPARE(sum(), s.grid->viewport()->width());
        QList<int> widths;
        for (int c = 0; c < 7; ++c)
            widths << s.grid->columnWidth(c);
        QVERIFY(!s.grid->horizontalScrollBar()->isVisible());
        // Columns 0 and 6 must each be under a third of columns 4 and 5: a 40 pixel ID needs an
        // e-mail column wider than 120.
        for (int narrow : {0, 6})
            for (int wide : {4, 5})
                QVERIFY(widths[narrow] * 3 < widths[wide]);
        for (int c : {1, 2, 3})
            QVERIFY(widths[c] <= widths[4]);
    }

    void opensOnEmptyTable() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Administration Module"));
        QStringList headings;
        for (int c = 0; c < s.grid->columnCount(); ++c)
            headings << s.grid->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, QStringList({"ID", "User Name", "Password", "Full Name", "E-mail",
                                        "SMTP Server", "Port"}));
        // An empty table still shows one row, and it is blank.
        QCOMPARE(s.grid->rowCount(), 1);
        QCOMPARE(s.row(0), kEmptyRow);

        QVERIFY(!s.panel->isVisible());
        s.click("btnUsers");
        QVERIFY(s.panel->isVisible());
        s.click("btnUsers");
        QVERIFY(!s.panel->isVisible());

        QCOMPARE(s.box("txtSmtpPort")->text(), QStringLiteral("25"));
        QVERIFY(!s.box("txtEmailAddress")->text().isEmpty());
        QVERIFY(!s.box("txtSmtpAddress")->text().isEmpty());
        QVERIFY(env.ws.boxes.isEmpty());
    }

    void addThenDeleteThroughTheBoxes() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        s.click("btnUsers");
        s.box("txtName")->setText(QStringLiteral("bob"));
        QTest::keyClick(s.box("txtName"), Qt::Key_Return);  // consumed, nothing else
        QVERIFY(env.ws.boxes.isEmpty());
        s.box("txtFullName")->setText(QStringLiteral("Bob Smith"));
        s.box("txtPassword")->setText(QStringLiteral("pw"));
        s.click("btnAddUser");

        QVERIFY(env.ws.boxes.isEmpty());
        QCOMPARE(s.grid->rowCount(), 1);
        const QStringList row = s.row(0);
        // The name was typed as "bob" and comes back in capitals, and the password appears only as
        // asterisks. mid(1, 4) spans columns 1 to 4; row[4] is matched with itself, which leaves
        // the e-mail default open.
        QCOMPARE(row.mid(1, 4), QStringList({"BOB", "********", "Bob Smith", row[4]}));
        QCOMPARE(row[6], QStringLiteral("25"));
        // A successful add empties the e-mail and server boxes too, rather than restoring the text
        // they opened with. Only the port returns to its default.
        for (const char* b :
             {"txtName", "txtPassword", "txtFullName", "txtEmailAddress", "txtSmtpAddress"})
            QCOMPARE(s.box(b)->text(), QString());
        QCOMPARE(s.box("txtSmtpPort")->text(), QStringLiteral("25"));
        QCOMPARE(s.window->focusWidget(), s.box("txtName"));

        // The answer is queued first because the prompt comes up while click() is still running.
        // The trailing letter is tolerated: for ID 1 the reply "1x" still deletes that user.
        env.ws.answerInput(row[0] + QStringLiteral("x"));
        s.click("cmdDel");
        QCOMPARE(s.grid->rowCount(), 1);
        QCOMPARE(s.row(0), kEmptyRow);
    }

    void refusedAddFocusesTheBox() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        s.box("txtSmtpPort")->setText(QString());
        s.click("btnAddUser");  // no name: but first the empty port becomes "0"
        QCOMPARE(s.box("txtSmtpPort")->text(), QStringLiteral("0"));
        QCOMPARE(env.ws.prompts(), QStringList{"You must specify a username."});
        QCOMPARE(s.window->focusWidget(), s.box("txtName"));

        // The name box is still empty, yet focus now goes to the port, so the port is checked
        // before the name. Its whole text is selected, ready to be overtyped.
        s.box("txtSmtpPort")->setText(QStringLiteral("x25"));
        s.click("btnAddUser");
        QCOMPARE(s.window->focusWidget(), s.box("txtSmtpPort"));
        QCOMPARE(s.box("txtSmtpPort")->selectedText(), QStringLiteral("x25"));
    }

    // A port outside the column is reported and nothing is stored.
    void failureIsReported() {
        TestEnv env;
        Database& db = test::openCallDatabase(env);
        AdminScreen s(env);
        s.box("txtName")->setText(QStringLiteral("bob"));
        s.box("txtFullName")->setText(QStringLiteral("Bob"));
        s.box("txtSmtpPort")->setText(QStringLiteral("99999"));
        s.click("btnAddUser");
        QCOMPARE(env.ws.titles(), QStringList{"Error Message"});
        QVERIFY(env.ws.prompts()[0].contains(QStringLiteral("Admin.btnAddUser_Click")));
        // Looks in the table itself rather than the grid. The typed name stays in its box after
        // the failure.
        QVERIFY(db.isEmpty(users::Table));
        QCOMPARE(s.box("txtName")->text(), QStringLiteral("bob"));
    }

    // The check runs in the window's constructor: ended is already set when AdminScreen has been
    // built, with no click needed.
    void wrongDatabaseEndsProgram() {
        TestEnv env;
        test::openCallDatabase(env, false);
        AdminScreen s(env);
        QVERIFY(env.ctx->ended);
        QCOMPARE(env.ws.titles(), QStringList{"Database Error"});
    }

    // Login as the administration account, EXIT, and the login is back with
    // empty boxes.
    void roundTripThroughTheLogin() {
        TestEnv env;
        test::openCallDatabase(env);
        Navigator nav;
        int mainShown = 0;
        nav.showMainWindow = [&] { ++mainShown; };
        // showLogin is not set here; wireUserScreens supplies it, so the call below must come
        // after.
        wireUserScreens(*env.ctx, nav);
        nav.showLogin();

        auto* login = visibleWindow<Username>("Username");
        QVERIFY(login);
        login->findChild<QLineEdit*>(QStringLiteral("txtUsername"))->setText("korban");
        login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText("MOLTEN");
        login->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        QTRY_VERIFY(!visibleWindow<Username>("Username"));
        auto* admin = visibleWindow<Admin>("Admin");
        QVERIFY(admin);
        // The administration account leads to the Admin window instead of the main one.
        QCOMPARE(mainShown, 0);

        admin->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        QTRY_VERIFY(!visibleWindow<Admin>("Admin"));
        // Looked up afresh, since the earlier pointer may not refer to the window now on screen.
        login = visibleWindow<Username>("Username");
        QVERIFY(login);
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("txtUsername"))->text(), QString());
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text(), QString());
        // Destroyed here while env, which the screens were wired to, still exists.
        delete login;
    }

    // PASSWORD shows the administration password boxes in place of the
    // users; a refused change keeps them for another try, a change (by the
    // button or Enter in the last box) clears them and is what the login
    // asks for from then on.
    void changeTheAdministrationPassword() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        auto* passwordPanel = s.child<QFrame>("AdminPasswordPanel");
        QVERIFY(!passwordPanel->isVisible());
        s.click("btnUsers");
        s.click("btnPassword");
        QVERIFY(passwordPanel->isVisible() && !s.panel->isVisible());
        QCOMPARE(s.window->focusWidget(), s.box("txtOldAdminPassword"));
        QCOMPARE(s.box("txtNewAdminPassword")->echoMode(), QLineEdit::Password);

        s.box("txtOldAdminPassword")->setText(QStringLiteral("molten"));
        s.box("txtNewAdminPassword")->setText(QStringLiteral("granite"));
        // One letter short, so the change is refused. The later confirmation differs from the new
        // password only in case and is accepted, so the comparison ignores case.
        s.box("txtConfirmAdminPassword")->setText(QStringLiteral("granit"));
        s.click("btnChangeAdminPassword");
        QCOMPARE(env.ws.prompts(),
                 QStringList{QStringLiteral("Your new passwords don't match. Please Try Again")});
        // Focus goes to the new password and the old one is kept, so only the mismatched part has
        // to be retyped.
        QCOMPARE(s.window->focusWidget(), s.box("txtNewAdminPassword"));
        QCOMPARE(s.box("txtOldAdminPassword")->text(), QStringLiteral("molten"));

        // Enter in the last box changes it, as the button does.
        s.box("txtConfirmAdminPassword")->setText(QStringLiteral("GRANITE"));
        QTest::keyClick(s.box("txtConfirmAdminPassword"), Qt::Key_Return);
        // last() is needed because the box from the refused attempt is still in the list.
        QCOMPARE(env.ws.titles().last(), QStringLiteral("Password Changed"));
        QVERIFY(!passwordPanel->isVisible());
        for (const char* name :
             {"txtOldAdminPassword", "txtNewAdminPassword", "txtConfirmAdminPassword"})
            QCOMPARE(s.box(name)->text(), QString());
        QVERIFY(adminPasswordPasses(*env.ctx, QStringLiteral("granite")));
        QVERIFY(!adminPasswordPasses(*env.ctx, QStringLiteral("molten")));
    }

    // Before a panel is shown the area beside the toolbar is drawn (a frame
    // and the caption), not left as black as an unpainted window.
    void areaBesideTheToolbarIsDrawn() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        const int left = s.child<QFrame>("pnltoolbar")->geometry().right() + 1;
        const QImage area =
            s.window->grab(QRect(left, 0, s.window->width() - left, s.window->height())).toImage();
        int drawn = 0;
        // Each comparison adds 0 or 1, so drawn counts the pixels with a grey level of 41 or more.
        // Over 100 of them show that something besides a near-black background was painted.
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                drawn += qGray(area.pixel(x, y)) > 40;
        QVERIFY(drawn > 100);
        QVERIFY(s.child<QLabel>("lblAdminHint")->isVisible());
        // The caption gives way to the users panel and returns when the second click hides it.
        s.click("btnUsers");
        QVERIFY(!s.child<QLabel>("lblAdminHint")->isVisible());
        s.click("btnUsers");
        QVERIFY(s.child<QLabel>("lblAdminHint")->isVisible());
    }

    // Closing the window directly, without btnExit, must still lead back to the login, and exactly
    // once.
    void closedFromOutsideShowsLogin() {
        TestEnv env;
        test::openCallDatabase(env);
        AdminScreen s(env);
        s.window->close();
        QCOMPARE(s.loginShown, 1);
    }
};

// QTEST_MAIN supplies main() with a QApplication and runs the private slots. The moc output is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAdmin)
#include "test_admin.moc"
