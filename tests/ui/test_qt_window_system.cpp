/*
 * Checks QtWindowSystem against real Qt widgets: message boxes, the input box, file dialogs, the
 * busy pointer, the clipboard and the help window. The dialog calls block until they are answered,
 * so a test first queues a check with whenShown and then makes the call. The check runs inside the
 * dialog's own event loop, inspects the window and answers it, and the test compares the returned
 * value. One whenShown serves one dialog, so it is called again before each further one.
 */
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "TestEnv.h"
#include "widgets/QtWindowSystem.h"

using namespace hv;

// Test columns are stored in QVariant, so addColumn and QFETCH need both enums as metatypes; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(hv::BoxKind)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Runs check on the next modal window once it is up; a window that a failed
// check left open is closed, so the test goes on.
template <class W>
void whenShown(std::function<void(W*)> check) {
    // The zero timer fires only once an event loop runs, here the one started by the blocking
    // dialog call. Queued after that call, it would leave the dialog with nothing to answer it.
    QTimer::singleShot(0, [check] {
        QTRY_VERIFY(qobject_cast<W*>(QApplication::activeModalWidget()));
        // The check usually closes the window, which may delete it; QPointer then turns null
        // instead of dangling. A failing macro returns only from check, so control comes back here
        // after a failure too.
        QPointer<W> window = qobject_cast<W*>(QApplication::activeModalWidget());
        check(window);
        if (window && window->isVisible())
            window->close();
    });
}

}  // namespace

class TestQtWindowSystem : public QObject {
    Q_OBJECT

private slots:
    void boxKinds_data() {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("announced");  // the name a screen reader reads
        // Values follow the order in which the columns were added. The first entry of buttons
        // matters: boxKinds expects it to be the default and derives the answer from it.
        QTest::newRow("plain") << BoxKind::Plain << QMessageBox::NoIcon << QStringList{"OK"}
                               << "Helvara 9.0";
        QTest::newRow("stop") << BoxKind::Stop << QMessageBox::Critical << QStringList{"OK"}
                              << "Error: Helvara 9.0";
        QTest::newRow("question icon") << BoxKind::QuestionIcon << QMessageBox::Question
                                       << QStringList{"OK"} << "Question: Helvara 9.0";
        QTest::newRow("warning") << BoxKind::Warning << QMessageBox::Warning << QStringList{"OK"}
                                 << "Warning: Helvara 9.0";
        QTest::newRow("information") << BoxKind::Information << QMessageBox::Information
                                     << QStringList{"OK"} << "Information: Helvara 9.0";
        QTest::newRow("yes no") << BoxKind::YesNo << QMessageBox::Question
                                << QStringList{"Yes", "No"} << "Question: Helvara 9.0";
        QTest::newRow("stop yes no") << BoxKind::StopYesNo << QMessageBox::Critical
                                     << QStringList{"Yes", "No"} << "Error: Helvara 9.0";
    }
    void boxKinds() {
        QFETCH(BoxKind, kind);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, announced);
        QtWindowSystem ws("Helvara 9.0");
        // The captured references stay valid because this check runs during the messageBox call
        // below, while the row's values are in scope.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->icon(), icon);
            QStringList texts;
            for (QAbstractButton* b : box->buttons())
                texts << b->text().remove('&');
            // Platform styles order buttons differently, so sorted copies are compared; the
            // unsorted list is still needed for the default button.
            texts.sort(Qt::CaseInsensitive);
            QStringList want = buttons;
            want.sort(Qt::CaseInsensitive);
            QCOMPARE(texts, want);
            // The first button is the default: Enter answers it.
            QCOMPARE(box->defaultButton()->text().remove('&'), buttons.first());
            QCOMPARE(box->windowTitle(), QString("Helvara 9.0"));
            // The message goes in with a lone CR and a CR LF pair; each becomes a single line
            // feed, so three lines remain with no blank one between.
            QCOMPARE(box->text(), QString("one\ntwo\nthree"));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(read->text(QAccessible::Name), announced);
            QCOMPARE(read->text(QAccessible::Description), box->text());
            QTest::keyClick(box, Qt::Key_Return);
        });
        const Answer a = ws.messageBox("one\rtwo\r\nthree", kind);
        QCOMPARE(a, buttons.first() == "Yes" ? Answer::Yes : Answer::Ok);
    }

    void closingAQuestionIsNotYes() {
        QtWindowSystem ws("Helvara 9.0");
        whenShown<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QString("Exit"));
            box->close();
        });
        // Only Yes is ruled out; which other answer a dismissed question gives is left open.
        QVERIFY(!isYes(ws.messageBox("Are you sure?", BoxKind::YesNo, "Exit")));
        whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QVERIFY(!isYes(ws.messageBox("Are you sure?", BoxKind::StopYesNo, "Exit")));
    }

    void aQuestionThatDestroysDataDefaultsToNo() {
        QtWindowSystem ws("Helvara 9.0");
        for (BoxKind kind : {BoxKind::YesNo, BoxKind::StopYesNo}) {
            whenShown<QMessageBox>([](QMessageBox* box) {
                QCOMPARE(box->defaultButton()->text().remove('&'), QString("No"));
                QTest::keyClick(box, Qt::Key_Return);
            });
            // DefaultButton::Second moves Return to No, the second button, whereas in boxKinds the
            // same key answers Yes.
            QCOMPARE(ws.messageBox("Overwrite?", kind, "Overwrite File?", DefaultButton::Second),
                     Answer::No);
        }
    }

    void inputBoxGivesTextOrEmpty() {
        QtWindowSystem ws("Helvara 9.0");
        whenShown<QDialog>([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Recover"));
            auto* edit = d->findChild<QLineEdit*>();
            QCOMPARE(edit->text(), QString("7"));
            // The prompt names the box for a screen reader.
            QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                     QString("User ID?"));
            // This is not a number, yet it must come back whole: inputBox does not validate.
            edit->setText("12 abc");
            d->accept();
        });
        QCOMPARE(ws.inputBox("User ID?", "Recover", "7"), QString("12 abc"));
        whenShown<QDialog>([](QDialog* d) { d->reject(); });
        // A null and an empty QString compare equal, so either would pass; what matters is that
        // the preset 7 is not returned on cancel.
        QCOMPARE(ws.inputBox("User ID?", "", "7"), QString());
    }

    void filterPairsBecomeNameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("label with pattern")
            << "Helvara Database (*.mdb)|*.mdb" << QStringList{"Helvara Database (*.mdb)"};
        QTest::newRow("label without pattern")
            << "Profiles|*.hvp" << QStringList{"Profiles (*.hvp)"};
        // Bars separate label from pattern and also pair from pair. Semicolons become the spaces
        // Qt expects, so *.rpt;*.RPT turns into (*.rpt *.RPT), while a label that already carries
        // its pattern is left alone.
        QTest::newRow("two pairs, several patterns")
            << "Reports|*.rpt;*.RPT|All Files (*.*)|*.*"
            << QStringList{"Reports (*.rpt *.RPT)", "All Files (*.*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filterPairsBecomeNameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(QtWindowSystem::nameFilters(filter), nameFilters);
    }

    void openDialogHonoursTheRequest() {
        test::TestEnv env;
        QFile f(env.path("hv9.mdb"));
        // An empty file is enough, but it has to exist: ExistingFile mode does not accept a
        // missing name.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtWindowSystem ws("Helvara 9.0");
        FileDialogRequest request;
        request.title = "Locate your Helvara Database";
        request.filter = "Helvara Database (*.mdb)|*.mdb";
        request.initialDir = env.dir.path();
        whenShown<QFileDialog>([&](QFileDialog* d) {
            QCOMPARE(d->windowTitle(), request.title);
            QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(d->nameFilters(), QStringList{"Helvara Database (*.mdb)"});
            d->selectFile(env.path("hv9.mdb"));
            // QFileDialog::accept is protected, so the call goes through QDialog, where it is
            // public; being virtual, it still runs the file dialog's version.
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(ws.fileDialog(request), std::optional<QString>(env.path("hv9.mdb")));

        request.save = true;
        // The flags are replaced, not added to: with kPathMustExist alone, Qt's own overwrite
        // question must stay off. Title, filter and folder carry over from the first request.
        request.flags = kPathMustExist;
        whenShown<QFileDialog>([](QFileDialog* d) {
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
            d->reject();
        });
        QCOMPARE(ws.fileDialog(request), std::nullopt);
    }

    void busyPointerAndClipboard() {
        QtWindowSystem ws("Helvara 9.0");
        ws.setBusy(true);
        // overrideCursor returns null when no override is set, so this check also guards the
        // dereference that follows.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ws.setBusy(false);
        ws.setBusy(false);  // one too many does no harm
        QVERIFY(!QApplication::overrideCursor());
        ws.setClipboardText("Müller\r\n42");
        QCOMPARE(ws.clipboardText(), QString("Müller\r\n42"));
    }

    void helpShowsTheGuideOrFails() {
        test::TestEnv env;
        QtWindowSystem ws("Helvara 9.0");
        try {
            ws.showHelp(env.path("program/missing.md"));
            QFAIL("no failure");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::FileNotFoundOs);
        }
        QFile guide(env.path("program/helvara9-help.md"));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write(
            "# Helvara Guide\n\n[Users, passwords](#users-passwords)\n\nStarting "
            "Helvara.\n\n## Users, passwords\n\nThe administrator.\n");
        // Closing flushes the text to disk before showHelp reads the file.
        guide.close();
        ws.showHelp(guide.fileName());
        QWidget* help = nullptr;
        // showHelp does not block and hands back no window, so the window is looked up by object
        // name among the visible top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpWindow" && w->isVisible())
                help = w;
        QVERIFY(help);
        auto* browser = help->findChild<QTextBrowser*>("txtHelp");
        QVERIFY(browser->toPlainText().contains("Starting Helvara."));
        // The contents' links lead to their headings.
        emit browser->anchorClicked(QUrl("#users-passwords"));
        QCOMPARE(browser->textCursor().block().text(), QString("Users, passwords"));
    }
};

// QTEST_MAIN creates the QApplication these widgets need. The moc include is required because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestQtWindowSystem)
#include "test_qt_window_system.moc"
