/*
 * Exercises report previews from end to end: a report file, a selection formula and a call
 * database go into DisplayReport, and the resulting ReportPreview is checked through its document,
 * buttons and exports. Desk gives each test a program folder, a small call database and a window
 * system (ws) that records boxes, file dialogs and busy states for reading back afterwards. Two
 * tests replace the clock that the run consults, which lets them hold the worker thread while the
 * window's thread goes on. DisplayReport returns null on failure or cancel; with no parent, the
 * test owns the preview it returns.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "CallDatabases.h"
#include "RoleServer.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "app/MainForm.h"
#include "reports/DisplayReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"
#include "users/Login.h"
#include "users/UserAdministration.h"

using namespace hv;

namespace {

// A program folder with the standard reports and a call database of three
// calls (two open, one closed), named in the settings.
struct Desk : test::TestEnv {
    Desk() {
        const QString reports = ctx->info.programFolder + QStringLiteral("/reports");
        QDir().mkpath(reports);
        // An empty name makes reportFile give the folder of the reports itself. The files are
        // copied, so each Desk works on its own set.
        for (const QString& f : QDir(hv::test::reportFile(QString())).entryList(QDir::Files))
            QFile::copy(hv::test::reportFile(f), reports + QLatin1Char('/') + f);
        // The setting is filled before the database is created, because it supplies the path for
        // that and later tells the report run where to read.
        ctx->settings[cell::HelvaraDatabase] = path(QStringLiteral("calls.mdb"));
        Database db = test::createCallDatabase(*ctx, ctx->settings[cell::HelvaraDatabase], false);
        // Tests count on this mix: a formula for open calls finds 2 of these rows, one for closed
        // calls finds 1. Changing it shifts the expected totals and the CSV text in the tests
        // below.
        for (bool resolved : {false, true, false})
            db.insert(QStringLiteral("Helvara"), {{"Priority", 0},
                                                  {"Caller", "Caller"},
                                                  {"ReceivedBy", "Ann"},
                                                  {"NatureCall", "Software"},
                                                  {"TopLevel", "Office"},
                                                  {"ReceivedTime", QTime(10, 0)},
                                                  {"ReceivedDate", QDate(2026, 12, 1)},
                                                  {"Resolved", resolved},
                                                  {"Problem", "x"}});
    }
    // Only joins the path; neither existence nor letter case is checked, so tests can ask for a
    // missing file or for another spelling of a name.
    QString report(const char* file) const {
        return ctx->info.programFolder + QStringLiteral("/reports/") + QLatin1String(file);
    }
};

// A file that cannot be opened gives an empty string, so a check on its content fails instead of
// crashing. PDF files are read as UTF-8 too, which is enough for their plain ASCII start, the only
// part compared.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    // The main window's hook runs the report into a window of its own.
    void previewThroughTheHook() {
        Desk desk;
        // The form is declared after the desk and so destroyed before the context it refers to.
        // The preview is found among the form's children, so the form owns it and the test must
        // not delete it.
        MainForm form(*desk.ctx, Navigator{});
        QVERIFY(form.hooks().displayReport);
        // The catalogue's lower-case file name is found as the file lies.
        form.hooks().displayReport(desk.report("D0001.RPT"),
                                   QStringLiteral("All Open Calls Detailed Report"),
                                   QStringLiteral("{Helvara.Resolved} = False"));
        auto* preview = form.findChild<ReportPreview*>();
        QVERIFY(preview);
        QVERIFY(preview->isWindow());
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("All Open Calls Detailed Report"));
        // Of the three calls in the desk, the formula drops the closed one.
        QCOMPARE(preview->document().data().total, 2);
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPage"))->text(),
                 QStringLiteral("Page 1 of 1"));
        // On a single page there is nowhere to go, so Next has to be disabled.
        QVERIFY(!preview->findChild<QPushButton*>(QStringLiteral("btnNext"))->isEnabled());
        QVERIFY(desk.ws.boxes.isEmpty());
        // Logging off closes the preview with the other windows.
        QVERIFY(form.closeChildren());
    }

    // On a server the run reads the calls as the person logged in: the server
    // lets no one in without a role.
    void serverRunReadsAsTheLogin() {
        // Declared before the desk, so that it is destroyed after it and outlives the context's
        // connections.
        test::RoleServer server;
        HV_ROLE_SERVER(server, QStringLiteral("REPORTADMIN"), QStringLiteral("Admin Pass"));
        Desk desk;
        // These replace the file database set up by Desk and must be in place before the login,
        // which goes to the server.
        desk.ctx->settings[cell::HelvaraDatabase] = server.callsUri();
        desk.ctx->settings[cell::KnowledgeBaseDatabase] = server.kbUri();
        QCOMPARE(login(*desk.ctx, QStringLiteral("REPORTADMIN"), QStringLiteral("Admin Pass")),
                 LoginOutcome::Administration);
        // The process ID keeps the account name apart from those of other runs against the same
        // server.
        const QString name = QStringLiteral("REPORTS%1").arg(QCoreApplication::applicationPid());
        NewAccount a;
        a.name = name;
        a.password = QStringLiteral("pw");
        a.fullName = QStringLiteral("Report Reader");
        desk.ws.answer(Answer::Yes);  // no mail settings
        QVERIFY(admin::addUser(*desk.ctx, a).added);
        // Clears what the account creation recorded, so that the check for boxes further down
        // speaks for the report run alone.
        desk.ws.clear();
        QCOMPARE(login(*desk.ctx, name, QStringLiteral("pw")), LoginOutcome::User);
        // The empty condition removes all calls, so the one inserted next is the only one the
        // report can count; rows left on the server would otherwise change the total of 1.
        desk.ctx->db.calls.remove(QStringLiteral("Helvara"), {});
        desk.ctx->db.calls.insert(QStringLiteral("Helvara"), {{"Priority", 0},
                                                              {"Caller", "Caller"},
                                                              {"ReceivedBy", "Report Reader"},
                                                              {"NatureCall", "Server"},
                                                              {"TopLevel", "Office"},
                                                              {"ReceivedTime", QTime(10, 0)},
                                                              {"ReceivedDate", QDate(2026, 12, 1)},
                                                              {"Resolved", false},
                                                              {"Problem", "x"}});

        QScopedPointer<ReportPreview> preview(
            DisplayReport(*desk.ctx, nullptr, desk.report("S0001.rpt"),
                          QStringLiteral("All Open Calls Summary Report"),
                          QStringLiteral("{Helvara.Resolved} = False")));
        // Checked before the pointer, so that a reported failure shows up as a box and not merely
        // as a missing preview.
        QVERIFY(desk.ws.boxes.isEmpty());
        QVERIFY(preview);
        QCOMPARE(preview->document().data().total, 1);
    }

    void exports() {
        Desk desk;
        ReportPreview* preview = DisplayReport(*desk.ctx, nullptr, desk.report("S0001.rpt"),
                                               QStringLiteral("All Open Calls Summary Report"),
                                               QStringLiteral("{Helvara.Resolved} = False"));
        QVERIFY(preview);
        // The preview was created without a parent, so the test has to delete it, also when a
        // check below fails and returns early.
        QScopedPointer<ReportPreview> owned(preview);
        // No suffix typed: the file gets one.
        desk.ws.answerFile(desk.path(QStringLiteral("summary")));
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnExportCsv")),
                          Qt::LeftButton);
        QFile csv(desk.path(QStringLiteral("summary.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The file begins with the UTF-8 byte order mark (EF BB BF) and ends its lines with CR LF.
        // Both open calls are of the nature Software, hence one group of 2 and a total of 2.
        QCOMPARE(csv.readAll(),
                 QByteArray("\xEF\xBB\xBFNature of Call,Count\r\nSoftware,2\r\nTotal,2\r\n"));
        QVERIFY(desk.ws.fileDialogs.last().save);
        {
            // A home without a documents folder: the proposal is a folder
            // that exists, named after the report.
            QTemporaryDir home;
            // HOME is changed only around the click and put back before the checks, because a
            // failing check returns at once and would leave the later tests with a home folder
            // that no longer exists.
            const QByteArray oldHome = qgetenv("HOME");
            qputenv("HOME", QFile::encodeName(home.path()));
            desk.ws.answerFile(desk.path(QStringLiteral("summary.pdf")));
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnExportPdf")),
                              Qt::LeftButton);
            qputenv("HOME", oldHome);
            // The recorded request holds the name the preview proposed, not the answer given to
            // it, so the two can differ: here the answer is summary.pdf.
            const QFileInfo proposed(desk.ws.fileDialogs.last().fileName);
            QVERIFY2(proposed.dir().exists(), qPrintable(proposed.filePath()));
            QCOMPARE(proposed.fileName(), QStringLiteral("All Open Calls Summary Report.pdf"));
        }
        QVERIFY(
            fileText(desk.path(QStringLiteral("summary.pdf"))).startsWith(QLatin1String("%PDF")));
        // Cancelled dialogs write nothing and show nothing.
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnExportCsv")),
                          Qt::LeftButton);
        QVERIFY(desk.ws.boxes.isEmpty());
        // A folder that cannot be written is reported.
        desk.ws.answerFile(desk.path(QStringLiteral("no/such/folder/x.csv")));
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnExportCsv")),
                          Qt::LeftButton);
        // Exactly one box, as the check above found none before this click. Its text must name the
        // handler in which the failure arose.
        QCOMPARE(desk.ws.boxes.size(), 1);
        QVERIFY(
            desk.ws.boxes[0].prompt.contains(QLatin1String("ReportPreview.btnExportCsv_Click")));
    }

    void failuresReachTheReporter_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("databaseGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing report file") << "X0001.rpt"
                                             << "" << false << "X0001.rpt";
        // The position counts from 1: the field with its braces takes 18 characters, then come a
        // space, the first equals sign at 20, another space, and the second equals sign at 22,
        // where the formula stops making sense.
        QTest::newRow("bad formula") << "S0001.rpt"
                                     << "{Helvara.Resolved} = = False" << false
                                     << "Error in the selection formula at position 22";
        QTest::newRow("database gone") << "S0001.rpt"
                                       << "" << true << "gone.mdb";
    }
    void failuresReachTheReporter() {
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QFETCH(bool, databaseGone);
        QFETCH(QString, message);
        Desk desk;
        // This name is never created in the test folder, so opening it has to fail. The other rows
        // keep the working database, which leaves the file or the formula as the sole cause.
        if (databaseGone)
            desk.ctx->settings[cell::HelvaraDatabase] = desk.path(QStringLiteral("gone.mdb"));
        // The temporary byte array lives until the end of the full expression, long enough for
        // report to build its own string from the pointer.
        QVERIFY(!DisplayReport(*desk.ctx, nullptr, desk.report(file.toLatin1().constData()),
                               QStringLiteral("T"), formula));
        QCOMPARE(desk.ws.boxes.size(), 1);
        QCOMPARE(desk.ws.boxes[0].title, QStringLiteral("Error Message"));
        QVERIFY2(desk.ws.boxes[0].prompt.contains(message), qPrintable(desk.ws.boxes[0].prompt));
        QVERIFY(desk.ws.boxes[0].prompt.contains(QLatin1String("Proc.DisplayReport")));
        // The failure has to reach the log file as well as the message box.
        QVERIFY(fileText(desk.ctx->errors.logPath()).contains(QLatin1String("Proc.DisplayReport")));
        // The busy pointer goes on once and off once, although the run failed. The extra
        // parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(desk.ws.busyStates, (QList<bool>{true, false}));
    }

    // The run reads the calls away from the window's thread; while it takes
    // long, a progress window offers Cancel, and a cancelled run shows and
    // reports nothing.
    void longRunShowsProgressAndCancels() {
        Desk desk;
        // Both variables are atomic because the run's thread and the window's thread share them.
        std::atomic<bool> release{false};
        std::atomic<QThread*> ranOn{nullptr};
        // Read before the clock is replaced; the new function returns this fixed time and so never
        // calls itself.
        const QDateTime now = desk.ctx->clock.now();
        // The run asks the clock first: here it waits until the test lets it go.
        desk.ctx->clock.now = [&] {
            ranOn = QThread::currentThread();
            // Waits at most 3000 times 10 ms, about 30 seconds, so a missing progress window fails
            // the test instead of hanging it. On the window's thread it does not wait at all,
            // since that would block the timer that sets release.
            for (int i = 0; i < 3000 && !release && ranOn != qApp->thread(); ++i)
                QThread::msleep(10);
            return now;
        };
        QString seen;
        QTimer cancelWhenShown;
        cancelWhenShown.setInterval(10);
        // DisplayReport does not return until the run is over, so the dialog has to be found and
        // cancelled from a timer served meanwhile. It polls every 10 ms, because the window
        // appears only after the run has taken some time.
        connect(&cancelWhenShown, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(w);
                if (!dialog || dialog->objectName() != QLatin1String("ReportProgress") ||
                    !dialog->isVisible())
                    continue;
                // The texts are stored before the click, which may close the dialog or change it.
                seen = dialog->windowTitle() + QLatin1Char('|') + dialog->labelText();
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
                cancelWhenShown.stop();
                // Released only after the click: a run let go earlier could finish normally before
                // the cancel reached it.
                release = true;
            }
        });
        cancelWhenShown.start();
        ReportPreview* preview =
            DisplayReport(*desk.ctx, nullptr, desk.report("S0001.rpt"), QStringLiteral("Open"),
                          QStringLiteral("{Helvara.Resolved} = False"));
        // Lets go a run that might still be waiting in the clock, whatever happened to the
        // progress window.
        release = true;
        QVERIFY(ranOn.load() != qApp->thread());
        QCOMPARE(seen, QStringLiteral("Open|Reading the calls..."));
        QVERIFY(!preview);
        QVERIFY(desk.ws.boxes.isEmpty());
        // A cancelled run restores the pointer just as a finished one does.
        QCOMPARE(desk.ws.busyStates, (QList<bool>{true, false}));
    }

    // A detailed report of many long notes: the window's thread goes on
    // serving its timers while the worker reads and lays out the pages (the
    // run waits until a timer has fired), and the preview gets every page.
    void windowKeepsServingWhileAReportRuns() {
        Desk desk;
        {
            Database db = Database::open(desk.ctx->settings[cell::HelvaraDatabase]);
            // 300 times five characters make 1500, used for both problem and solution, so each
            // call takes up a good part of a page.
            const QString note = QStringLiteral("word ").repeated(300);
            // One transaction for all 300 rows avoids a commit for each, which would slow the
            // setup.
            db.transaction([&] {
                for (int i = 0; i < 300; ++i)
                    db.insert(QStringLiteral("Helvara"), {{"Priority", 1},
                                                          {"Caller", QStringLiteral("C%1").arg(i)},
                                                          {"ReceivedBy", "Ann"},
                                                          {"NatureCall", "Hardware"},
                                                          {"TopLevel", "Office"},
                                                          {"ReceivedTime", QTime(9, 0)},
                                                          {"ReceivedDate", QDate(2026, 12, 3)},
                                                          {"Resolved", true},
                                                          {"Problem", note},
                                                          {"Solution", note}});
            });
        }
        std::atomic<int> ticks{0};
        std::atomic<QThread*> ranOn{nullptr};
        const QDateTime now = desk.ctx->clock.now();
        desk.ctx->clock.now = [&] {
            ranOn = QThread::currentThread();
            // The run is held until the first tick. Ticks come only from the window's event loop,
            // so a count above zero shows that the loop was served while the report was running.
            // The limit of about 30 seconds turns a blocked window into a failed check.
            for (int i = 0; i < 3000 && ticks == 0 && ranOn != qApp->thread(); ++i)
                QThread::msleep(10);
            return now;
        };
        QTimer tick;
        tick.setInterval(5);
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start();
        QScopedPointer<ReportPreview> preview(
            DisplayReport(*desk.ctx, nullptr, desk.report("d0004.rpt"), QStringLiteral("Closed"),
                          QStringLiteral("{Helvara.Resolved} = True")));
        tick.stop();
        QVERIFY(preview);
        QVERIFY(ranOn.load() != qApp->thread());
        QVERIFY(ticks > 0);
        // The 300 calls added here plus the single closed one from Desk.
        QCOMPARE(preview->document().data().total, qint64(301));
        QVERIFY(preview->document().pageCount() > 100);
        QVERIFY(desk.ws.boxes.isEmpty());
    }

    // Many pages: navigation by buttons and keys.
    void pages() {
        Desk desk;
        Database db = Database::open(desk.ctx->settings[cell::HelvaraDatabase]);
        // With the three calls from Desk this makes 123 rows, enough to spread a detailed report
        // over several pages.
        db.transaction([&] {
            for (int i = 0; i < 120; ++i)
                db.insert(QStringLiteral("Helvara"), {{"Priority", 2},
                                                      {"Caller", QStringLiteral("C%1").arg(i)},
                                                      {"ReceivedBy", "Ann"},
                                                      {"NatureCall", "Hardware"},
                                                      {"TopLevel", "Office"},
                                                      {"ReceivedTime", QTime(11, 0)},
                                                      {"ReceivedDate", QDate(2026, 12, 2)},
                                                      {"Resolved", false},
                                                      {"Problem", "x"}});
        });
        QScopedPointer<ReportPreview> preview(DisplayReport(
            *desk.ctx, nullptr, desk.report("D0001.rpt"), QStringLiteral("Open"), QString()));
        QVERIFY(preview);
        const int count = preview->document().pageCount();
        // Three pages are the least the steps below need: Page Up from the last page must land on
        // one that is not the first.
        QVERIFY(count >= 3);
        auto* label = preview->findChild<QLabel*>(QStringLiteral("lblPage"));
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnNext")),
                          Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Page 2 of %1").arg(count));
        QTest::keyClick(preview.data(), Qt::Key_End);
        // currentPage counts from 0, the label from 1. With 3 pages, End leads to 2 and Page Up to
        // 1, while the label for the first page reads Page 1 of 3.
        QCOMPARE(preview->currentPage(), count - 1);
        QVERIFY(!preview->findChild<QPushButton*>(QStringLiteral("btnLast"))->isEnabled());
        QTest::keyClick(preview.data(), Qt::Key_PageUp);
        QCOMPARE(preview->currentPage(), count - 2);
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnFirst")),
                          Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Page 1 of %1").arg(count));
        // Printing goes through the chosen printer (here a PDF file).
        const QString printed = desk.path(QStringLiteral("printed.pdf"));
        // Stands in for the choice of a printer; returning true means one was chosen. The .pdf
        // ending of the output name makes QPrinter write a PDF file instead of printing on a
        // device.
        preview->choosePrinter = [&](QPrinter& printer) {
            printer.setOutputFileName(printed);
            return true;
        };
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnPrint")),
                          Qt::LeftButton);
        QVERIFY(fileText(printed).startsWith(QLatin1String("%PDF")));
        QVERIFY(desk.ws.boxes.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
