/*
 * Drives the options dialog through widgets found by object name and checks the outcome in the
 * widgets, in the settings held in memory and in the store. The Dialog fixture loads the settings,
 * applies a test's changes and only then builds the dialog, so it opens on the changed values.
 * Answers to message boxes are queued on ws before the click that raises them. The dialog deletes
 * itself through a posted event, which a test has to deliver before it can see that the dialog is
 * gone.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

#include "TestEnv.h"
#include "calls/ServiceLevels.h"
#include "data/Database.h"
#include "mail/IntakeOptions.h"
#include "options/Settings.h"

using namespace hv;
using test::TestEnv;

namespace {

// The options dialog over settings read from an empty store (the defaults),
// changed by the test first.
struct Dialog : TestEnv {
    // The order matters: load would overwrite earlier changes, and the dialog must find them in
    // ctx when it is built. before is copied after the changes, so it holds what the dialog opened
    // with.
    explicit Dialog(const QList<std::pair<int, QString>>& changes = {}) {
        ctx->settings.load(*store);
        for (const auto& [cellNo, text] : changes)
            ctx->settings[cellNo] = text;
        before = ctx->settings;
        dialog = new Settings(*ctx);
        dialog->show();
        mailTime = dialog->findChild<QLineEdit*>(QStringLiteral("txtMailTime"));
        ok = dialog->findChild<QPushButton*>(QStringLiteral("btnSave"));
        cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    }
    // Does nothing when the dialog has already deleted itself, since the QPointer is then null.
    // This body runs before the TestEnv base is destroyed, so a dialog left open still has its
    // context while it goes away.
    ~Dialog() { delete dialog; }
    // Joins group and index into the object name, so optKBPrompt with 2 finds optKBPrompt_2. The
    // result is null when no such button exists, and callers use it unchecked.
    QRadioButton* button(const char* group, int index) const {
        return dialog->findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(group).arg(index));
    }
    // The index of the checked button, -1 for none.
    int checked(const char* group) const {
        return dialog->findChild<QButtonGroup*>(QString::fromLatin1(group))->checkedId();
    }
    // Has an effect although it is const: it delivers the pending deletions at once, because a
    // test does not return to the event loop between its steps. Without that the QPointer would
    // still be set right after a successful close.
    bool closed() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !dialog;
    }
    // The fallback text stands for a key that was never written, which keeps that case apart from
    // a key stored with an empty value.
    QString written(const char* key) const {
        return store->read(QStringLiteral("Helvara"), QStringLiteral("Settings"),
                           QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    ProgramSettings before;
    QPointer<Settings> dialog;
    // These three belong to the dialog and dangle once it is deleted, so use them only before
    // closed() returns true.
    QLineEdit* mailTime;
    QPushButton* ok;
    QPushButton* cancel;
};

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Off and untouched, OK writes none of the intake's keys; filled in, the
    // settings and the password (kept apart) come back as typed.
    void mailIntakeTab() {
        {
            Dialog d;
            QVERIFY(
                !d.dialog->findChild<QLineEdit*>(QStringLiteral("txtIntakeServer"))->isEnabled());
            QTest::mouseClick(d.ok, Qt::LeftButton);
            QCOMPARE(d.written("Mail Intake"), QStringLiteral("<none>"));
        }
        Dialog d;
        const auto edit = [&](const char* name) {
            return d.dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        const auto combo = [&](const char* name) {
            return d.dialog->findChild<QComboBox*>(QString::fromLatin1(name));
        };
        auto* on = d.dialog->findChild<QCheckBox*>(QStringLiteral("chkMailIntake"));
        auto* tls = d.dialog->findChild<QCheckBox*>(QStringLiteral("chkIntakeTls"));
        // Checked by default and not touched again, so tlsRequired below comes from this default;
        // the port and the INBOX folder are likewise never typed.
        QVERIFY(tls->isChecked());
        on->click();
        QVERIFY(edit("txtIntakeServer")->isEnabled());
        QTest::keyClicks(edit("txtIntakeServer"), QStringLiteral("imap.example.org"));
        QTest::keyClicks(edit("txtIntakeUser"), QStringLiteral("desk"));
        QTest::keyClicks(edit("txtIntakePassword"), QStringLiteral("pa55word"));
        QCOMPARE(edit("txtIntakePassword")->echoMode(), QLineEdit::Password);
        combo("cboIntakeOpenedBy")->setCurrentText(QStringLiteral("Ann Archer"));
        combo("cboIntakeNature")->setCurrentText(QStringLiteral("Software"));
        d.dialog->findChild<QSpinBox*>(QStringLiteral("txtIntakePoll"))->setValue(2);
        QTest::mouseClick(d.ok, Qt::LeftButton);
        const mail::IntakeOptions o = mail::readIntakeOptions(*d.store);
        QVERIFY(o.enabled);
        QCOMPARE(o.account.server, QStringLiteral("imap.example.org"));
        QCOMPARE(o.account.port, mail::kImapsPort);
        QCOMPARE(o.account.password, QStringLiteral("pa55word"));
        QVERIFY(o.account.tlsRequired);
        QCOMPARE(o.account.folder, QStringLiteral("INBOX"));
        QCOMPARE(o.pollMinutes, 2);
        QCOMPARE(o.defaults.openedBy, QStringLiteral("Ann Archer"));
        QCOMPARE(o.defaults.nature, QStringLiteral("Software"));
        // The password reached o.account above although this key is absent: it does not lie among
        // the plain settings under that name.
        QCOMPARE(d.written("Mail Intake Password"), QStringLiteral("<none>"));
    }

    // The service levels are the desk's: read from and written to the call
    // database, never this workstation's settings; OK writes them only when
    // they were changed on the dialog.
    void serviceLevelsTab() {
        // The Dialog fixture does not fit here, because it builds the dialog before a test could
        // attach a call database. Here the database is created and given its levels first, so that
        // the dialog finds them.
        TestEnv env;
        env.ctx->db.calls = Database::create(env.path(QStringLiteral("calls.db")));
        env.ctx->settings.load(*env.store);
        sla::ServiceLevels stored;
        // Only index 2 is changed from the defaults. The dialog must then show 12 working days for
        // it and the default 24 working hours for index 0, which proves that it reads the
        // database.
        stored.limits[2] = {12, sla::Unit::WorkingDays};
        sla::writeServiceLevels(env.ctx->db.calls, stored);
        QPointer<Settings> dialog = new Settings(*env.ctx);
        dialog->show();
        // Aborts the run on a missing name, so the casts below never get null. They are
        // static_casts and do not check the type, so the name must belong to a widget of the class
        // it is cast to.
        const auto find = [&](const QString& name) {
            QWidget* w = dialog->findChild<QWidget*>(name);
            if (!w)
                qFatal("no control %s", qPrintable(name));
            return w;
        };
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QCOMPARE(tabs->tabText(4), QStringLiteral("Service Levels"));
        QVERIFY(tabs->widget(4)->isEnabled());
        auto* high = static_cast<QSpinBox*>(find(QStringLiteral("txtServiceLevel_0")));
        auto* highUnit = static_cast<QComboBox*>(find(QStringLiteral("cboServiceUnit_0")));
        auto* low = static_cast<QSpinBox*>(find(QStringLiteral("txtServiceLevel_2")));
        auto* lowUnit = static_cast<QComboBox*>(find(QStringLiteral("cboServiceUnit_2")));
        auto* saturday = static_cast<QCheckBox*>(find(QStringLiteral("chkWorkingDay_5")));
        auto* start = static_cast<QTimeEdit*>(find(QStringLiteral("txtWorkStart")));
        auto* end = static_cast<QTimeEdit*>(find(QStringLiteral("txtWorkEnd")));
        QCOMPARE(high->value(), 24);
        QCOMPARE(highUnit->currentText(), QStringLiteral("working hours"));
        QCOMPARE(low->value(), 12);
        QCOMPARE(lowUnit->currentText(), QStringLiteral("working days"));
        QVERIFY(static_cast<QCheckBox*>(find(QStringLiteral("chkWorkingDay_0")))->isChecked());
        QVERIFY(!saturday->isChecked());
        QCOMPARE(start->time(), QTime(8, 0));
        QCOMPARE(end->time(), QTime(17, 0));

        // Typed as a user would.
        tabs->setCurrentIndex(4);
        // The selection makes the typed 4 replace the 24; without it the digit would join the old
        // number.
        high->selectAll();
        QTest::keyClicks(high, QStringLiteral("4"));
        highUnit->setCurrentIndex(1);
        // Aimed at the left edge because a check box reacts only over its indicator and label, and
        // the middle of a wide one may lie outside both.
        QTest::mouseClick(saturday, Qt::LeftButton, {}, QPoint(5, saturday->height() / 2));
        end->setTime(QTime(18, 30));
        dialog->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        // Starting from stored means the untouched values are compared too: limits[2] must still
        // be 12 working days after OK, beside the three changes.
        sla::ServiceLevels expected = stored;
        expected.limits[0] = {4, sla::Unit::WorkingDays};
        expected.hours.days[5] = true;
        expected.hours.end = QTime(18, 30);
        QCOMPARE(sla::readServiceLevels(env.ctx->db.calls), expected);
        QVERIFY(env.ws.boxes.isEmpty());
    }

    void serviceLevelsOffWithoutACallDatabase() {
        Dialog d;
        auto* tabs = d.dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QVERIFY(!tabs->widget(4)->isEnabled());
        d.ok->click();
        QVERIFY(d.closed());
        QVERIFY(d.ws.boxes.isEmpty());
    }

    void layout() {
        Dialog d({{cell::KBPrompt, "2"}, {cell::CheckMailTime, "5"}});
        QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Helvara 9.0 Options"));
        auto* tabs = d.dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QCOMPARE(tabs->count(), 6);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Screen Behaviour"));
        QCOMPARE(tabs->tabText(5), QStringLiteral("Mail Intake"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(d.ok->text(), QStringLiteral("OK"));
        QCOMPARE(d.cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(d.dialog->findChildren<QButtonGroup*>().size(), 15);
        QCOMPARE(d.button("optKBPrompt", 2)->text(), QStringLiteral("Prompt"));
        QCOMPARE(d.checked("optKBPrompt"), 2);
        QCOMPARE(d.checked("optAfterResults"), 0);
        QCOMPARE(d.mailTime->text(), QStringLiteral("5"));
        QVERIFY(d.ws.boxes.isEmpty());
        // Every group stands on the tab of its heading.
        QWidget* behaviour = tabs->widget(1);
        QVERIFY(behaviour->isAncestorOf(d.button("optViewCallClose", 0)));
        bool headed = false;
        for (QLabel* l : behaviour->findChildren<QLabel*>())
            headed |= l->text() == QStringLiteral("When a call is deleted Helvara should: ");
        QVERIFY(headed);
    }

    void clickRunsTheRule() {
        Dialog d;  // "After Results" closes the results by default
        // Button 2 of optViewCallClose conflicts with the checked button 0 of optAfterResults, so
        // the click asks. No leaves the group at 1 and the other group as it was.
        d.ws.answer(Answer::No);
        d.button("optViewCallClose", 2)->click();
        QCOMPARE(d.ws.titles(), QStringList{"Options"});
        QCOMPARE(d.checked("optViewCallClose"), 1);
        QCOMPARE(d.checked("optAfterResults"), 0);

        // Yes keeps the 2 and settles the conflict from the other side, by moving optAfterResults
        // from 0 to 1.
        d.ws.answer(Answer::Yes);
        d.button("optViewCallClose", 2)->click();
        QCOMPARE(d.checked("optViewCallClose"), 2);
        QCOMPARE(d.checked("optAfterResults"), 1);

        // The rule works in both directions: choosing 0 again clashes with the 2 just accepted. No
        // answer is queued this time, yet the group ends at 1. The prompt has index 2 because
        // prompts accumulate over the test.
        d.button("optAfterResults", 0)->click();
        QCOMPARE(d.ws.prompts().size(), 3);
        QVERIFY(d.ws.prompts()[2].contains(QStringLiteral("change the view call option")));
        QCOMPARE(d.checked("optAfterResults"), 1);
    }

    // OK stores the choices and the leading number of the mail time, and
    // writes every setting; no question follows.
    void okWritesAndCloses() {
        Dialog d;
        d.button("optLastData", 1)->click();
        d.mailTime->selectAll();
        QTest::keyClicks(d.mailTime, QStringLiteral("2.5"));
        d.ok->click();
        QVERIFY(d.closed());
        QVERIFY(d.ws.boxes.isEmpty());
        QCOMPARE(d.ctx->settings[cell::LastDataOption], QStringLiteral("1"));
        QCOMPARE(d.ctx->settings[cell::CheckMailTime], QStringLiteral("2.5"));
        QCOMPARE(d.written("Check Mail Time"), QStringLiteral("2.5"));
        QCOMPARE(d.written("Last Data Option"), QStringLiteral("1"));
        // Autoload was not touched, so finding it in the store shows that OK writes unchanged
        // settings as well.
        QCOMPARE(d.written("Autoload"), d.before[cell::Autoload]);
    }

    // Clear-text mail is off until the user checks it, and stays as stored.
    void clearTextMailIsAChoiceOfItsOwn() {
        Dialog d;
        auto* box = d.dialog->findChild<QCheckBox*>(QStringLiteral("chkClearTextMail"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QVERIFY(!box->accessibleName().isEmpty());
        box->click();
        d.ok->click();
        QCOMPARE(d.written("Allow Clear Text Mail"), QStringLiteral("1"));
        // A second dialog on the same context must open with the box checked. It is neither shown
        // nor closed here, so unlike the first one it needs an owner to delete it.
        const std::unique_ptr<Settings> again(new Settings(*d.ctx));
        QVERIFY(again->findChild<QCheckBox*>(QStringLiteral("chkClearTextMail"))->isChecked());
    }

    void lettersInMailTimeStoreZero() {
        Dialog d;
        d.mailTime->setText(QStringLiteral("ten"));
        d.ok->click();
        QCOMPARE(d.written("Check Mail Time"), QStringLiteral("0"));
    }

    // Cancel and the close box ask; only Yes closes, and nothing is written.
    void closingAsks() {
        Dialog d;
        d.button("optKBPrompt", 1)->click();
        d.ws.answer(Answer::No);
        d.cancel->click();
        QVERIFY(!d.closed());
        QCOMPARE(d.checked("optKBPrompt"), 1);
        d.ws.answer(Answer::No);
        d.dialog->close();
        QVERIFY(!d.closed());
        d.ws.answer(Answer::Yes);
        QTest::keyClick(d.dialog, Qt::Key_Escape);
        QVERIFY(d.closed());
        QCOMPARE(d.ws.titles(), (QStringList{"Settings", "Settings", "Settings"}));
        QCOMPARE(d.ctx->settings[cell::KBPrompt], d.before[cell::KBPrompt]);
        QCOMPARE(d.written("KB Prompt"), QStringLiteral("<none>"));
    }

    // A stored value that names no button is reported and the rest of the load
    // is skipped; what was loaded shows, and OK writes back nothing it never
    // loaded.
    void valueOutsideGroupIsReported() {
        // NewCallSaved has no button 5, so loading stops there. ResolutionStats is loaded before
        // it and shows 1; the other three come after it, so their groups stay at -1 and the mail
        // time stays empty.
        Dialog d({{cell::NewCallSaved, "5"},
                  {cell::ResolutionStats, "1"},
                  {cell::KBPrompt, "2"},
                  {cell::CheckMailTime, "7"},
                  {cell::AfterResults, "0"}});
        QCOMPARE(d.ws.titles(), QStringList{"Error Message"});
        QCOMPARE(d.ws.boxes[0].kind, BoxKind::Warning);
        QVERIFY(d.ws.prompts()[0].contains(QStringLiteral("Settings.Form_Load")));
        QCOMPARE(d.checked("optResolutionStats"), 1);
        QCOMPARE(d.checked("optNewCallSaved"), -1);
        QCOMPARE(d.checked("optKBPrompt"), -1);
        QCOMPARE(d.mailTime->text(), QString());
        QCOMPARE(d.checked("optAfterResults"), -1);
        QVERIFY(d.dialog->isVisible());

        d.ok->click();
        QVERIFY(d.closed());
        // These values never reached the widgets, so OK must keep them from the settings. Taking
        // them from the widgets would replace the 2 of KB Prompt with -1, the state of its
        // unchecked group.
        QCOMPARE(d.written("Check Mail Time"), QStringLiteral("7"));
        QCOMPARE(d.written("After Results"), QStringLiteral("0"));
        QCOMPARE(d.written("KB Prompt"), QStringLiteral("2"));
        QCOMPARE(d.written("Resolution Stats"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
