/*
 * Drives the attachment controls of the update, modify and view screens against databases built
 * afresh for each test. A test scripts the next dialog answer, clicks a control found by its
 * object name, then compares two views of the files: what the screen's list shows and what the
 * database holds. The gap between the two is the main subject, since additions and removals stay
 * on the screen until the call is saved. Answers have to be queued before the click that raises
 * the dialog, and the context has to be filled in before a screen is built.
 */
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "CallDatabases.h"
#include "SampleCall.h"
#include "TestEnv.h"
#include "attachments/AttachmentRules.h"
#include "attachments/Attachments.h"
#include "calls/AttachmentPanel.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "calls/ModRec.h"
#include "calls/UpdtRec.h"
#include "calls/ViewRec.h"

using namespace hv;

// The files of a call on the update, modify and view screens, driven by the
// controls' names with the scripted window system answering the dialogs.
class TestAttachmentPanel : public QObject {
    Q_OBJECT

private:
    // Owns the context, the databases and the scripted window system, so a screen must be gone
    // before it is reset. The tests keep their screens in local pointers, which end before cleanup
    // runs.
    std::unique_ptr<test::TestEnv> env;
    // The call saved by init. stored() and open() both read it, so they work on the same call
    // without being told which.
    qint64 number = 0;

    AppContext& ctx() { return *env->ctx; }
    ScriptedWindowSystem& ws() { return env->ws; }

    // A missing control ends the whole run through qFatal, so callers use the returned pointer
    // without testing it.
    template <class W>
    static W* get(QWidget* screen, const char* name) {
        W* w = screen->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static QPushButton* button(QWidget* s, const char* name) { return get<QPushButton>(s, name); }
    static QTreeView* list(QWidget* s) { return get<QTreeView>(s, "lstAttachments"); }
    // Reads the names from the list's model, so pending additions and removals count here although
    // the database does not have them yet.
    static QStringList shown(QWidget* s) {
        QStringList names;
        const QAbstractItemModel* m = list(s)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, 0).data().toString();
        return names;
    }
    // The file is closed when the local QFile goes out of scope, so the bytes are written out
    // before the screen under test reads the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(env->path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // The counterpart of shown(): it asks the database and so tells what has really been saved.
    QStringList stored(const Database& db) {
        QStringList names;
        for (const AttachmentInfo& a : listAttachments(db, number))
            names << a.fileName;
        return names;
    }
    template <class Screen>
    std::unique_ptr<Screen> open() {
        // The constructor receives nothing but the context, so the call number must be in there
        // first.
        ctx().selectedCallNumber = qint32(number);
        auto s = std::make_unique<Screen>(ctx());
        s->show();
        return s;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        env = std::make_unique<test::TestEnv>();
        test::openCallDatabases(*env);
        ctx().settings[cell::CurrentUserFullName] = QStringLiteral("Ann Archer");
        // A call every screen's checks pass: the fixture's lists throughout.
        CallForm call = test::sampleCall("Bob");
        call.subNature = QStringLiteral("Printer");
        call.secondary = QStringLiteral("Floor 1");
        number = saveHelvaraRecord(ctx().db.calls, call, env->now);
    }
    void cleanup() { env.reset(); }

    void addSaveAsAndSaveWithTheCall() {
        attachments::setLimitMegabytes(*env->store, 1);
        auto s = open<UpdtRec>();
        QVERIFY(!button(s.get(), "btnOpenAttachment")->isEnabled());  // nothing chosen

        // The answer is queued before the click, because the file dialog is asked for while
        // click() is still running.
        ws().answerFile(writeFile("shot.png", "\x89PNG\r\n\x1a\n"));
        button(s.get(), "btnAddAttachment")->click();
        QCOMPARE(ws().fileDialogs.last().save, false);
        QCOMPARE(shown(s.get()), QStringList{"shot.png"});
        QVERIFY(stored(ctx().db.calls).isEmpty());  // not before the call is saved

        // Over the limit: told, and the list stays as it was.
        ws().answerFile(writeFile("big.iso", QByteArray(attachments::bytesOf(1) + 1, 'x')));
        // The file is one byte longer than the limit of 1 megabyte set above, the smallest size
        // that must be refused.
        button(s.get(), "btnAddAttachment")->click();
        QCOMPARE(ws().boxes.last().kind, BoxKind::Warning);
        QVERIFY(ws().boxes.last().prompt.contains("big.iso"));
        QCOMPARE(shown(s.get()), QStringList{"shot.png"});

        // Save As writes the bytes of a file not stored yet.
        const QString copy = env->path("copy.png");
        ws().answerFile(copy);
        button(s.get(), "btnSaveAttachment")->click();
        QCOMPARE(ws().fileDialogs.last().save, true);
        QVERIFY(ws().fileDialogs.last().fileName.endsWith("shot.png"));
        QFile saved(copy);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("\x89PNG\r\n\x1a\n"));

        button(s.get(), "btnSave")->click();
        QCOMPARE(stored(ctx().db.calls), QStringList{"shot.png"});
    }

    void removeAsksAndWaitsForSave() {
        // Stores two files directly, as additions with no removals, so the screen opens with files
        // that are already saved.
        writeAttachmentChanges(ctx().db.calls, number,
                               {{{"a.txt", "text/plain", "a", "Ann", env->now},
                                 {"b.txt", "text/plain", "b", "Ann", env->now}},
                                {}},
                               10);
        auto s = open<ModRec>();
        QCOMPARE(shown(s.get()), (QStringList{"a.txt", "b.txt"}));
        // No keeps the file; the question defaults to No.
        ws().answer(Answer::No);
        // No row is chosen beforehand: the screen opens with one current, so the button has
        // something to ask about.
        button(s.get(), "btnRemoveAttachment")->click();
        QCOMPARE(ws().boxes.last().defaultButton, DefaultButton::Second);
        QCOMPARE(shown(s.get()).size(), 2);
        // The Delete key in the list asks the same.
        get<QTabWidget>(s.get(), "ModTab")->setCurrentIndex(4);
        // The list's tab page is brought to the front first, since a widget on a hidden page
        // cannot take the focus.
        list(s.get())->setFocus();
        list(s.get())->setCurrentIndex(list(s.get())->model()->index(1, 0));
        ws().answer(Answer::Yes);
        QTest::keyClick(list(s.get()), Qt::Key_Delete);
        QCOMPARE(shown(s.get()), QStringList{"a.txt"});
        // The screen has dropped b.txt while the database still has both files; the removal is
        // carried out by the save below.
        QCOMPARE(stored(ctx().db.calls), (QStringList{"a.txt", "b.txt"}));
        button(s.get(), "btnSave")->click();
        QCOMPARE(stored(ctx().db.calls), QStringList{"a.txt"});
    }

    void openHandsACopyToTheDesktop() {
        writeAttachmentChanges(
            ctx().db.calls, number,
            {{{"notes.txt", "text/plain", "hello", "Ann", env->now},
              {"fix.sh", "application/x-shellscript", "rm -rf ~", "Ann", env->now}},
             {}},
            10);
        ctx().viewSource = ViewSource::CallTable;
        auto s = open<ViewRec>();
        // The view screen only reads.
        QVERIFY(!s->findChild<QPushButton*>("btnAddAttachment"));
        QVERIFY(!s->findChild<QPushButton*>("btnRemoveAttachment"));
        // Opens the row that is current from the start, which the bytes compared below show to be
        // notes.txt.
        button(s.get(), "btnOpenAttachment")->click();
        QCOMPARE(ws().opened.size(), 1);
        QFile copy(ws().opened.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("hello"));
        // The mask covers the execute bits of owner, group and others, so one of them being set is
        // enough to fail.
        QVERIFY(!(copy.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        // A script is never handed to the desktop.
        list(s.get())->setCurrentIndex(list(s.get())->model()->index(1, 0));
        button(s.get(), "btnOpenAttachment")->click();
        // Still the one file from before: the script added nothing to the opened list and raised a
        // warning instead.
        QCOMPARE(ws().opened.size(), 1);
        QCOMPARE(ws().boxes.last().kind, BoxKind::Warning);
    }

    void knowledgeBaseEntryShowsItsOwnFiles() {
        writeAttachmentChanges(ctx().db.calls, number,
                               {{{"call.txt", "text/plain", "c", "Ann", env->now}}, {}}, 10);
        // Both databases get a file under the same number, so the name shown proves which of them
        // the screen read.
        writeAttachmentChanges(ctx().db.knowledgeBase, number,
                               {{{"entry.txt", "text/plain", "e", "Ann", env->now}}, {}}, 10);
        ctx().viewSource = ViewSource::KnowledgeBase;
        saveKnowledgeBase(ctx().db.knowledgeBase, test::closedSampleCall("Bob", "Fixed"), number,
                          env->now);
        auto s = open<ViewRec>();
        QCOMPARE(shown(s.get()), QStringList{"entry.txt"});
    }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestAttachmentPanel)
#include "test_attachment_panel.moc"
