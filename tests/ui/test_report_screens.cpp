/*
 * Drives the report screens of a real main window by commands, clicks and keys, and checks what
 * reaches the report engine. The engine is replaced by a hook that appends each file, title and
 * formula to a list, so a test compares that list with what it expects. One base fixture sets up
 * the window and the reports folder. Two further fixtures build on it, open the date-range or the
 * custom report screen by its command and look up its controls. Message boxes and dialogs are read
 * back from the environment's record, and answers to dialogs must be set before the click that
 * opens them.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "TestEnv.h"
#include "app/MainForm.h"
#include "reports/AdvDate.h"
#include "reports/AdvRpt.h"
#include "reports/CriteriaFormula.h"
#include "reports/Formula.h"
#include "reports/ReportCatalogue.h"
#include "widgets/ChildFrame.h"

using namespace hv;

namespace {

// One call of the report engine as the recorder saw it. The defaulted comparison covers all three
// strings, which lets a test compare whole lists of runs in one step.
struct Run {
    QString file;
    QString title;
    QString formula;
    bool operator==(const Run&) const = default;
};

// Declared ahead of its definition so that the comparison macros below find it by the argument's
// type and can print a run when a check fails.
char* toString(const Run&);

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // On failure this check marks the test as failed and returns from this helper only; the
    // calling test goes on. It also needs the helper to return void.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that can't be opened reads as empty bytes, so a test that must tell an absent file
    // from an empty one has to ask QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void settle() {
    // The checks of a box that was left run once the focus has moved on.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Finds a control by type and object name at any depth below the widget. A wrong name ends the
// whole test program, so callers use the result without a null check.
template <class T>
T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// A logged-in main window (not loaded: no databases are needed) whose report
// engine is a recorder, and a program folder with its reports folder.
struct Desk : test::TestEnv {
    // The order matters: the reports folder exists before any screen reads or writes in it, and
    // the recorder is in place before a command can run a report.
    Desk() {
        QDir(ctx->info.programFolder).mkpath(QStringLiteral("reports"));
        reports = QDir(ctx->info.programFolder).filePath(QStringLiteral("reports"));
        form = new MainForm(*ctx, Navigator{});
        // The hook keeps a pointer to this fixture, so the fixture must stay at its address for as
        // long as the form can call it.
        form->hooks().displayReport = [this](const QString& f, const QString& t, const QString& x) {
            runs.append({f, t, x});
        };
        form->show();
        // Focus checks need an active window, because Qt reports no focus widget otherwise. It
        // only warns here, as many tests don't look at the focus.
        if (!QTest::qWaitForWindowActive(form))
            qWarning("main window not active");
    }
    // The form goes first, while the run list its hook writes to and the context it was built on
    // still exist; members and base are destroyed after this body. If the form is already gone the
    // pointer is null and the delete does nothing.
    ~Desk() { delete form; }

    QString inReports(const QString& name) const { return QDir(reports).filePath(name); }
    void writeList(const QByteArray& bytes) const {
        writeFile(inReports(QStringLiteral("RptType.Txt")), bytes);
    }
    QByteArray list() const { return readFile(inReports(QStringLiteral("RptType.Txt"))); }

    // Gives the open screen of the wanted type, or null both for none and for more than one.
    // Comparing the result with a known window therefore also proves that no second one was
    // opened.
    template <class S>
    S* screen() const {
        S* found = nullptr;
        int count = 0;
        for (QMdiSubWindow* sub : form->mdiArea()->subWindowList())
            if (auto* s = qobject_cast<S*>(screenOf(sub))) {
                found = s;
                ++count;
            }
        return count == 1 ? found : nullptr;
    }
    // Looks at the last box only, so call it before anything else can show a message. The locator
    // may be any part of the prompt, which is why tests also use it for the error's text.
    bool errorShown(const char* locator) const {
        return !ws.boxes.isEmpty() && ws.boxes.last().title == QStringLiteral("Error Message") &&
               ws.boxes.last().prompt.contains(QString::fromLatin1(locator));
    }

    QString reports;
    QPointer<MainForm> form;
    QList<Run> runs;
};

// The date-range window opened by a range command.
struct Dates : Desk {
    // The base fixture is complete and its window shown before the command is sent. Which command
    // opens the window decides the report it serves.
    explicit Dates(const char* command = "ID_SummaryRPTOpenCallAdvanced") {
        form->toolClick(QString::fromLatin1(command));
        window = screen<AdvDate>();
        if (!window)
            qFatal("no date-range window");
        // These are plain pointers to children of the window and dangle once it is deleted. After
        // a test closes the window, only the guarded window pointer may be looked at.
        start = child<QLineEdit>(window, QStringLiteral("txtStartDate"));
        end = child<QLineEdit>(window, QStringLiteral("txtEndDate"));
        preview = child<QPushButton>(window, QStringLiteral("btnPreview"));
        cancel = child<QPushButton>(window, QStringLiteral("btnCancel"));
    }
    // With an empty box both texts are empty, so the check then proves the focus alone.
    bool focusedAndSelected(QLineEdit* box) const {
        return QApplication::focusWidget() == box && box->selectedText() == box->text();
    }
    // Types into a box and leaves it for the other one.
    void typeAndLeave(QLineEdit* box, const QString& text) {
        // The box must hold the focus first, since only a box that has it can lose it, and losing
        // it is what starts the date check.
        box->setFocus(Qt::TabFocusReason);
        box->setText(text);
        (box == start ? end : start)->setFocus(Qt::TabFocusReason);
        // Lets the check finish, including any message and any return of the focus, before the
        // test looks.
        settle();
    }
    QPointer<AdvDate> window;
    QLineEdit* start;
    QLineEdit* end;
    QPushButton* preview;
    QPushButton* cancel;
};

// The custom report screen over a list file.
struct Custom : Desk {
    // The list file is written before the command because the screen reads it while opening.
    // Passing false for the second argument leaves the file out, and the first argument is then
    // ignored.
    explicit Custom(const QByteArray& listFile = "Calls,Calls by Nature\r\nSales,Monthly Sales\r\n",
                    bool withList = true) {
        if (withList)
            writeList(listFile);
        form->toolClick(QStringLiteral("ID_Advanced"));
        window = screen<AdvRpt>();
        if (!window)
            qFatal("no custom report screen");
        styles = child<QListWidget>(window, QStringLiteral("lstReportList"));
        ok = child<QPushButton>(window, QStringLiteral("bntOK"));
    }
    // Rows are counted from 0 and the index is part of the control's name, as in "cboField(3)" for
    // the fourth row.
    QComboBox* field(int i) const {
        return child<QComboBox>(window, QStringLiteral("cboField(%1)").arg(i));
    }
    QComboBox* op(int i) const {
        return child<QComboBox>(window, QStringLiteral("cboOperator(%1)").arg(i));
    }
    QLineEdit* data(int i) const {
        return child<QLineEdit>(window, QStringLiteral("txtdata(%1)").arg(i));
    }
    // Fills one criteria row as a user would. A text that a list doesn't offer is found at -1,
    // which leaves that list without a choice instead of failing here.
    void row(int i, const QString& f, const QString& o, const QString& value) const {
        field(i)->setCurrentIndex(field(i)->findText(f));
        op(i)->setCurrentIndex(op(i)->findText(o));
        data(i)->setText(value);
    }
    // The match is exact, letters' case included, and must be unique. If it isn't, the check
    // returns before the selection changes, and the test carries on as failed.
    void choose(const QString& style) const {
        const auto items = styles->findItems(style, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        styles->setCurrentItem(items.first());
    }
    QStringList shownStyles() const {
        QStringList names;
        for (int i = 0; i < styles->count(); ++i)
            names << styles->item(i)->text();
        return names;
    }
    void click(const char* name) const {
        child<QPushButton>(window, QString::fromLatin1(name))->click();
    }
    QPointer<AdvRpt> window;
    QListWidget* styles;
    QPushButton* ok;
};

// The text is copied into a new character array, which the test framework frees after printing.
char* toString(const Run& r) {
    return QTest::toString(r.file + QStringLiteral(" | ") + r.title + QStringLiteral(" | ") +
                           r.formula);
}

}  // namespace

// Qt Test runs each private slot as one test. Every slot builds its own fixture, so none relies on
// windows, runs or messages left by another.
class TestReportScreens : public QObject {
    Q_OBJECT

private slots:
    void reportListHoldsTheCatalogue() {
        Desk d;
        QComboBox* list = d.form->reportList();
        // Entry 0 is the prompt and not a report, so a report's number is also its index in the
        // list. The loop below rests on that.
        QCOMPARE(list->count(), 26);
        QCOMPARE(list->itemText(0), QStringLiteral("<Select a Report>"));
        for (const auto& r : reports::standardReports()) {
            QCOMPARE(list->itemText(r.number), QString::fromLatin1(r.listEntry));
            QVERIFY(d.form->commands().contains(QString::fromLatin1(r.command)));
        }
    }

    // Every report without a range runs at once, from its command and from
    // its entry of the toolbar list, with its file, title and formula.
    void reportsWithoutRangeRunAtOnce() {
        Desk d;
        for (const auto& r : reports::standardReports()) {
            // These reports open the date window instead of running, so the recorder would stay
            // empty for them.
            if (r.takesDateRange())
                continue;
            const Run expected{d.inReports(QString::fromLatin1(r.file)),
                               QString::fromLatin1(r.title), QString::fromLatin1(r.formula)};
            // Emptied for each report so that exactly two runs are expected: one from the command
            // and one from Preview. A third would show that merely selecting the entry had started
            // the report.
            d.runs.clear();
            d.form->toolClick(QString::fromLatin1(r.command));
            d.form->reportList()->setCurrentIndex(r.number);
            d.form->toolClick(QStringLiteral("ID_Preview"));
            QCOMPARE(d.runs, (QList<Run>{expected, expected}));
        }
        QVERIFY(d.ws.boxes.isEmpty());
        QVERIFY(d.form->mdiArea()->subWindowList().isEmpty());
        // The loop takes its expected values from the catalogue itself and can't notice a wrong
        // entry there. This run is compared with texts written out in full.
        d.runs.clear();
        d.form->toolClick(QStringLiteral("ID_SummaryRPTClosedCallAll"));
        QCOMPARE(d.runs, (QList<Run>{{d.inReports(QStringLiteral("S0004.rpt")),
                                      QStringLiteral("All Closed Calls Summary Report"),
                                      QStringLiteral("{Helvara.Resolved} = True")}}));
    }

    void previewOfTheFirstEntryRunsNothing() {
        Desk d;
        // Index 0 is the prompt, so there is no report behind it. Both Preview and the list's own
        // command have to accept that without a run, a message or a window.
        d.form->reportList()->setCurrentIndex(0);
        d.form->toolClick(QStringLiteral("ID_Preview"));
        d.form->toolClick(QStringLiteral("ID_ReportList"));
        QVERIFY(d.runs.isEmpty());
        QVERIFY(d.ws.boxes.isEmpty());
        QVERIFY(d.form->mdiArea()->subWindowList().isEmpty());
    }

    // Without an engine the user is told so; nothing fails.
    void withoutEngineTheUserIsTold() {
        Desk d;
        // The hook is emptied after the form is built, so the form has to look at it when the
        // report is asked for.
        d.form->hooks().displayReport = nullptr;
        d.form->toolClick(QStringLiteral("ID_Detailed-RPTOpenCallAll"));
        QCOMPARE(d.ws.prompts(), QStringList{"Reports are not available yet."});
        QCOMPARE(d.ws.boxes.first().kind, BoxKind::Information);
    }

    // A range command opens one date-range window for its number; another
    // range report brings the same window forward with the new number.
    void rangeReportsOpenOneDateWindow() {
        Dates d("ID_SummaryRPTOpenCallAdvanced");
        QCOMPARE(windowFrame(d.window)->windowTitle(), QStringLiteral("Advanced Dates"));
        // The label is hidden from the user but holds the number of the report that the window
        // currently serves, which makes it the way to see a change of report.
        auto* number = child<QLabel>(d.window, QStringLiteral("lblRptNum"));
        QVERIFY(!number->isVisible());
        QCOMPARE(number->text(), QStringLiteral("20"));
        QCOMPARE(child<QLabel>(d.window, QStringLiteral("Label1"))->text(),
                 QStringLiteral("Select a date range to report on."));
        QCOMPARE(d.preview->text(), QStringLiteral("&Preview"));
        QCOMPARE(d.cancel->text(), QStringLiteral("&Cancel"));
        QVERIFY(d.runs.isEmpty());
        d.form->toolClick(QStringLiteral("ID_DetailedRPTClosedCallsAdvanced"));
        // Equality shows two things: the first window was kept, and no second one is open, as the
        // lookup would then give null.
        QCOMPARE(d.screen<AdvDate>(), d.window.data());
        QCOMPARE(number->text(), QStringLiteral("1"));
        // Here the request comes by the toolbar list, where index 14 is report 14. It has to reach
        // the same window as a command does.
        d.form->reportList()->setCurrentIndex(14);
        d.form->toolClick(QStringLiteral("ID_Preview"));
        QCOMPARE(d.screen<AdvDate>(), d.window.data());
        QCOMPARE(number->text(), QStringLiteral("14"));
        QVERIFY(d.runs.isEmpty());
        // Fixed border: no minimise or maximise button.
        const Qt::WindowFlags flags = windowFrame(d.window)->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void rangeReportHandsOverTheCompletedFormula() {
        Dates d("ID_SummaryRPTOpenCallAdvanced");
        // Leaving the box rewrites an accepted date in one form: "5 January 1999" becomes "Jan. 5,
        // 1999". The formula is later built correctly from that rewritten text.
        d.typeAndLeave(d.start, QStringLiteral("5 January 1999"));
        QCOMPARE(d.start->text(), QStringLiteral("Jan. 5, 1999"));
        d.typeAndLeave(d.end, QStringLiteral("March 31, 1999"));
        QCOMPARE(d.end->text(), QStringLiteral("Mar. 31, 1999"));
        QVERIFY(d.ws.boxes.isEmpty());
        QTest::mouseClick(d.preview, Qt::LeftButton);
        // The report's own condition comes first, then the range is joined on with "and". Both
        // comparisons include their day: Jan. 5 gives >= Date(1999,1,5) and Mar. 31 gives <=
        // Date(1999,3,31).
        QCOMPARE(d.runs,
                 (QList<Run>{{d.inReports(QStringLiteral("S0003.rpt")),
                              QStringLiteral("Open Calls Advanced Summary Report"),
                              QStringLiteral("{Helvara.Resolved} = False and "
                                             "{Helvara.ReceivedDate} >= Date(1999,1,5) and "
                                             "{Helvara.ReceivedDate} <= Date(1999,3,31)")}}));
        // The closed window is deleted through a posted event. Sending that event by hand makes
        // the guarded pointer null before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!d.window);
        QVERIFY(d.store->contains(QStringLiteral("Helvara"), QStringLiteral("AdvDate"),
                                  QStringLiteral("Top")));
        QVERIFY(d.ws.boxes.isEmpty());
    }

    // No check compares the dates: a start after the end still runs.
    void startAfterEndStillRuns() {
        Dates d("ID_DetailedRPTFollowupCompletedAdvanced");
        // The texts are set without leaving the boxes, so Preview has to make sense of the dates
        // as typed, here "Dec 31, 2026" into Date(2026,12,31).
        d.start->setText(QStringLiteral("Dec 31, 2026"));
        d.end->setText(QStringLiteral("Jan 1, 2026"));
        d.preview->click();
        QCOMPARE(d.runs.size(), 1);
        QVERIFY(d.runs[0].file.endsWith(QStringLiteral("/reports/D0012.rpt")));
        QVERIFY(d.runs[0].formula.endsWith(
            QStringLiteral("Date(2026,12,31) and {Helvara.ReceivedDate} <= Date(2026,1,1)")));
    }

    void dateWindowMessages() {
        Dates d;
        // An invalid date is refused as the box is left, and the focus comes back.
        d.typeAndLeave(d.start, QStringLiteral("Febtember 40"));
        QCOMPARE(d.ws.prompts(), QStringList{"The date entered is an invalid date."});
        QCOMPARE(d.ws.titles(), QStringList{"Date Error"});
        QCOMPARE(d.ws.boxes.last().kind, BoxKind::Stop);
        QVERIFY(d.focusedAndSelected(d.start));
        QCOMPARE(d.start->text(), QStringLiteral("Febtember 40"));
        // An empty box is left alone.
        d.ws.clear();
        d.start->clear();
        // Both boxes are left empty in this call: the start box when the end box takes the focus,
        // and the end box when the focus goes back.
        d.typeAndLeave(d.end, QString());
        QVERIFY(d.ws.boxes.isEmpty());

        d.start->clear();
        // A click made by code doesn't move the focus, so no check of a box being left comes first
        // and the message is Preview's own.
        d.preview->click();
        QCOMPARE(d.ws.prompts(), QStringList{"You must enter a starting date."});
        QCOMPARE(d.ws.titles(), QStringList{"Start Date"});
        QCOMPARE(d.ws.boxes.last().kind, BoxKind::QuestionIcon);
        QCOMPARE(QApplication::focusWidget(), d.start);

        d.ws.clear();
        // The starting date is checked before the ending one. Only with a usable start does
        // Preview get as far as the empty end box.
        d.start->setText(QStringLiteral("Jan 5, 1999"));
        d.preview->click();
        QCOMPARE(d.ws.prompts(), QStringList{"You must enter an ending date."});
        QCOMPARE(d.ws.titles(), QStringList{"End Date"});
        QCOMPARE(d.ws.boxes.last().kind, BoxKind::QuestionIcon);
        QCOMPARE(QApplication::focusWidget(), d.end);

        // A text that is no date, with Enter pressed in its box, is refused too.
        d.ws.clear();
        d.end->setText(QStringLiteral("soon"));
        QTest::keyClick(d.end, Qt::Key_Return);
        QCOMPARE(d.ws.prompts(), QStringList{"The date entered is an invalid date."});
        QVERIFY(d.focusedAndSelected(d.end));
        QVERIFY(d.runs.isEmpty());
        // A refusal leaves the window open, so the user can correct the date and try again.
        QVERIFY(d.window);
    }

    void escapeCancelsTheDateWindow() {
        Dates d;
        d.start->setFocus();
        // Both boxes are still empty, which Preview would complain about. Escape has to close the
        // window without any of those messages.
        QTest::keyClick(d.start, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!d.window);
        QVERIFY(d.runs.isEmpty());
        QVERIFY(d.ws.boxes.isEmpty());
    }

    // A window without a report number fails while the entry is set up.
    void setupFailureIsReportedUnderTheCatalogueName() {
        Desk d;
        // Built directly instead of by a range command, so nothing has given this window a report
        // number. It gets its own recorder, since the form's hook isn't passed to it.
        auto* window =
            new AdvDate(*d.ctx, [&d](const QString& f, const QString& t, const QString& x) {
                d.runs.append({f, t, x});
            });
        d.form->addFixedChild(window);
        // Both dates are valid, so Preview gets past its date checks and only the absent number
        // can stop it.
        child<QLineEdit>(window, QStringLiteral("txtStartDate"))
            ->setText(QStringLiteral("Jan 1, 2026"));
        child<QLineEdit>(window, QStringLiteral("txtEndDate"))
            ->setText(QStringLiteral("Jan 2, 2026"));
        child<QPushButton>(window, QStringLiteral("btnPreview"))->click();
        QVERIFY(d.errorShown("MainForm.OpenCalls_All_Detail_Click"));
        QVERIFY(d.runs.isEmpty());
    }

    void customScreenOpensWithItsLists() {
        Custom c("Sales,Monthly Sales\r\nCalls, calls by nature\r\nA,Accounts\r\n");
        QCOMPARE(windowFrame(c.window)->windowTitle(), QStringLiteral("Advanced Reporting"));
        // The space before "calls by nature" is dropped and the order ignores case. By plain
        // character codes the lower-case name would come last, after "Monthly Sales".
        QCOMPARE(c.shownStyles(), (QStringList{"Accounts", "calls by nature", "Monthly Sales"}));
        for (int i = 0; i < AdvRpt::kRows; ++i) {
            QCOMPARE(c.field(i)->count(), reports::criteriaFields().size());
            QCOMPARE(c.field(i)->itemText(1), QStringLiteral("Open Date"));
            QCOMPARE(c.field(i)->currentIndex(), 0);
            // A fixed list means that a criterion can name only the fields offered.
            QVERIFY(!c.field(i)->isEditable());
            QCOMPARE(c.op(i)->itemText(5), QStringLiteral("LIKE"));
        }
        // The style help names no other product: a style is a copied report file.
        const QString help = child<QLabel>(c.window, QStringLiteral("Label5"))->text();
        QVERIFY(help.contains(QStringLiteral("copy a report file")));
        QVERIFY(c.ws.boxes.isEmpty());
        // One screen: the command again brings it forward.
        c.form->toolClick(QStringLiteral("ID_Advanced"));
        QCOMPARE(c.screen<AdvRpt>(), c.window.data());
    }

    // The example of two rows, a LIKE row, and a literal that a formula would
    // otherwise read as syntax.
    void okHandsOverTheCriteriaFormula() {
        Custom c;
        c.choose(QStringLiteral("Monthly Sales"));
        c.row(0, QStringLiteral("Caller"), QStringLiteral("="), QStringLiteral("smith"));
        c.row(3, QStringLiteral("Open Date"), QStringLiteral(">"),
              QStringLiteral("5 January 1999"));
        c.ok->click();
        // No layout lies in the folder yet, so the name is made from the record: "Monthly Sales"
        // belongs to "Sales", which gives "Sales.RPT".
        const QString file = c.inReports(QStringLiteral("Sales.RPT"));
        // Rows 1 and 2 are empty and are skipped, and the used rows are joined with AND. A text is
        // compared in upper case on both sides, so "smith" becomes 'SMITH', while a date becomes
        // Date(1999,1,5) without quotes.
        QCOMPARE(c.runs,
                 (QList<Run>{{file, QStringLiteral("Advanced Searching"),
                              QStringLiteral(" UpperCase({Helvara.Caller}) = 'SMITH' AND "
                                             "{Helvara.ReceivedDate} >  Date(1999,1,5)")}}));
        QCOMPARE(c.data(3)->text(), QStringLiteral("Jan. 5, 1999"));
        QVERIFY(c.window);  // stays open for the next run

        c.runs.clear();
        c.row(0, QStringLiteral("Caller"), QStringLiteral("LIKE"), QStringLiteral("mit"));
        // Row 3 is emptied because the screen stayed open and still holds the earlier date
        // criterion.
        c.row(3, QString(), QString(), QString());
        c.ok->click();
        QCOMPARE(c.runs.size(), 1);
        // The joiner's space and the text value's own one.
        QCOMPARE(c.runs[0].formula, QStringLiteral("  'MIT' IN UpperCase({Helvara.Caller})"));

        // The report file is handed over as it lies in the folder.
        writeFile(c.inReports(QStringLiteral("Sales.rpt")), "x");
        c.runs.clear();
        const QString typed = QStringLiteral("o'brien'} or {x\\\" = \"1");
        c.row(0, QStringLiteral("Caller"), QStringLiteral("="), typed);
        c.ok->click();
        QCOMPARE(c.runs.size(), 1);
        QCOMPARE(c.runs[0].file, c.inReports(QStringLiteral("Sales.rpt")));
        // Each apostrophe in the typed text is doubled, so both stay inside the literal and the
        // closing quote is the last character. Braces, backslash and double quotes need no change.
        QCOMPARE(c.runs[0].formula,
                 QStringLiteral(" UpperCase({Helvara.Caller}) = 'O''BRIEN''} OR {X\\\" = \"1'"));
        // It stays one comparison with the whole typed text.
        const auto formula = reports::Formula::parse(c.runs[0].formula);
        reports::FormulaRecord row;
        row.set(QStringLiteral("Helvara"), QStringLiteral("Caller"), typed);
        QVERIFY(formula.selects(row, {}));
        // A caller other than the typed text must not be selected. It would show that part of the
        // text had been read as a condition of its own.
        row.set(QStringLiteral("Helvara"), QStringLiteral("Caller"), QStringLiteral("x"));
        QVERIFY(!formula.selects(row, {}));
        QVERIFY(c.ws.boxes.isEmpty());
    }

    // Enter chooses the entry of an open Field or Operator list and nothing
    // more; with the list shut, Enter presses OK.
    void enterInAnOpenListOnlyChooses() {
        Custom c;
        for (QComboBox* list : {c.field(0), c.op(0)}) {
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
            const int before = list->currentIndex();
            list->showPopup();
            // The popup appears only after events have run, so the test retries until it is there
            // instead of checking once.
            QTRY_VERIFY(QApplication::activePopupWidget());
            QWidget* popup = QApplication::activePopupWidget();
            // Keys have to go to the widget inside the popup that holds the focus. The popup
            // itself is used only if it names none.
            QWidget* entries = popup->focusWidget() ? popup->focusWidget() : popup;
            QTest::keyClick(entries, Qt::Key_Down);
            QTest::keyClick(entries, Qt::Key_Return);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(list->currentIndex() != before);
            // No style is chosen, so an Enter that reached OK as well would have raised the
            // message about the report type. An empty record proves it stayed in the list.
            QVERIFY2(c.ws.boxes.isEmpty(), qPrintable(c.ws.prompts().join(u'|')));
        }
        QTest::keyClick(c.op(0), Qt::Key_Return);
        QCOMPARE(c.ws.prompts(), QStringList{"You must select a report type."});
    }

    void okMessages() {
        Custom c;
        // Neither a style nor a criterion is given, and the message is about the style, so that is
        // checked first.
        c.ok->click();
        QCOMPARE(c.ws.prompts(), QStringList{"You must select a report type."});
        QCOMPARE(c.ws.titles(), QStringList{"Report Type"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::QuestionIcon);

        // No criteria: nothing at all.
        c.ws.clear();
        c.choose(QStringLiteral("Calls by Nature"));
        c.ok->click();
        QVERIFY(c.ws.boxes.isEmpty());
        QVERIFY(c.runs.isEmpty());

        struct Case {
            const char* field;
            const char* op;
            const char* value;
            const char* title;
            const char* text;
            BoxKind kind;
            const char* focus;
        };
        // Each case spoils one thing in row 2 and names the control that must get the focus: the
        // operator list if no operator is chosen, otherwise the text box.
        const Case cases[] = {
            {"Caller", "", "smith", "Error", "Missing Operator.", BoxKind::QuestionIcon,
             "cboOperator(2)"},
            {"Caller", "=", "", "Error", "Missing Search Text.", BoxKind::QuestionIcon,
             "txtdata(2)"},
            {"Completed Date", "=", "not a date", "Date Error",
             "The date entered is an invalid date.", BoxKind::Stop, "txtdata(2)"},
            {"Escalation Date", "LIKE", "Feb 2, 1999", "Error",
             "You can not use the LIKE operator on data values.", BoxKind::QuestionIcon,
             "txtdata(2)"},
        };
        for (const Case& k : cases) {
            c.ws.clear();
            // Row 0 is valid, so the bad row is not the first one used. One faulty row must stop
            // the whole run, not just be left out.
            c.row(0, QStringLiteral("Caller"), QStringLiteral("="), QStringLiteral("smith"));
            c.row(2, QString::fromLatin1(k.field), QString::fromLatin1(k.op),
                  QString::fromLatin1(k.value));
            c.ok->click();
            QCOMPARE(c.ws.prompts(), QStringList{QString::fromLatin1(k.text)});
            QCOMPARE(c.ws.titles(), QStringList{QString::fromLatin1(k.title)});
            QCOMPARE(c.ws.boxes.last().kind, k.kind);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(k.focus));
            QVERIFY(c.runs.isEmpty());
        }
        // The date row with LIKE was refused only after its box was rewritten.
        QCOMPARE(c.data(2)->text(), QStringLiteral("Feb. 2, 1999"));
        QCOMPARE(c.data(2)->selectedText(), c.data(2)->text());
    }

    // A style whose record went meanwhile never runs another record's file.
    void vanishedStyleStopsTheRun() {
        Custom c;
        c.choose(QStringLiteral("Monthly Sales"));
        // The file changes after the choice, so the screen still shows "Monthly Sales" while its
        // record is gone. Position 1 now holds "Weekly", which a lookup by position would have
        // run.
        c.writeList("Calls,Calls by Nature\r\nOther,Weekly\r\n");
        c.row(0, QStringLiteral("Caller"), QStringLiteral("="), QStringLiteral("smith"));
        c.ok->click();
        QCOMPARE(
            c.ws.prompts(),
            QStringList{"The report style \"Monthly Sales\" is no longer in the report list."});
        QCOMPARE(c.ws.titles(), QStringList{"Report Type"});
        QVERIFY(c.runs.isEmpty());
        // The refusal also reloads the list, so the user sees the styles that can be chosen now.
        QCOMPARE(c.shownStyles(), (QStringList{"Calls by Nature", "Weekly"}));
    }

    void addAndDeleteAStyle() {
        Custom c("Calls,Calls by Nature\r\n");
        QTemporaryDir layouts;
        const QString chosen = layouts.filePath(QStringLiteral("Sales.rpt"));
        writeFile(chosen, "the layout");
        // Both answers are set first because the dialogs open, and are answered, inside the click.
        c.ws.answerFile(chosen);
        c.ws.answerInput(QStringLiteral("Monthly Sales"));
        c.click("btnAddReport");
        QCOMPARE(c.ws.fileDialogs.size(), 1);
        // This refers to an entry inside the recorder's list, so it may be used only until another
        // dialog is recorded.
        const FileDialogRequest& request = c.ws.fileDialogs.first();
        QCOMPARE(request.title, QStringLiteral("Select Report File"));
        QCOMPARE(request.filter, QStringLiteral("Report (*.rpt)|*.rpt"));
        QCOMPARE(request.initialDir, c.reports);
        QCOMPARE(request.flags, kFileMustExist);
        QVERIFY(!request.save);
        QCOMPARE(c.ws.inputPrompts, QList<QString>{"Enter a name for this report."});
        QCOMPARE(c.ws.prompts(), QStringList{"Monthly Sales added."});
        QCOMPARE(c.ws.titles(), QStringList{"Report Added"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::QuestionIcon);
        QCOMPARE(readFile(c.inReports(QStringLiteral("Sales.rpt"))), QByteArray("the layout"));
        // The new record goes at the end as file name without extension, comma, style name and
        // line break. The existing record stays byte for byte.
        QCOMPARE(c.list(), QByteArray("Calls,Calls by Nature\r\nSales,Monthly Sales\r\n"));
        QCOMPARE(c.shownStyles(), (QStringList{"Calls by Nature", "Monthly Sales"}));

        // The same name in other letters is refused; nothing changes.
        c.ws.clear();
        c.ws.answerFile(chosen);
        c.ws.answerInput(QStringLiteral("monthly sales"));
        c.click("btnAddReport");
        QCOMPARE(c.ws.prompts(),
                 QStringList{"You can't use the same name as a report that already exists."});
        QCOMPARE(c.ws.titles(), QStringList{"Report Name"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::Information);
        QCOMPARE(c.list(), QByteArray("Calls,Calls by Nature\r\nSales,Monthly Sales\r\n"));

        // A second style of a file by the same name keeps both files.
        c.ws.clear();
        writeFile(chosen, "another layout");
        c.ws.answerFile(chosen);
        c.ws.answerInput(QStringLiteral("Sales by Week"));
        c.click("btnAddReport");
        QCOMPARE(c.ws.prompts(), QStringList{"Sales by Week added."});
        QCOMPARE(readFile(c.inReports(QStringLiteral("Sales.rpt"))), QByteArray("the layout"));
        // "Sales.rpt" is taken, so the copy gets the first free name, "Sales_2.rpt". The record
        // must carry that new name, or the style would run the older layout.
        QCOMPARE(readFile(c.inReports(QStringLiteral("Sales_2.rpt"))),
                 QByteArray("another layout"));
        QVERIFY(c.list().endsWith("Sales_2,Sales by Week\r\n"));

        // Delete asks first; No keeps everything.
        c.ws.clear();
        // Two records share a name that differs only in case. The screen still shows the list from
        // the last Add, so the choice below finds one entry.
        c.writeList("Calls,Calls by Nature\r\nSales,Monthly Sales\r\nSales_2,MONTHLY SALES\r\n");
        c.choose(QStringLiteral("Monthly Sales"));
        c.ws.answer(Answer::No);
        c.click("btnDeleteReport");
        QCOMPARE(c.ws.prompts(), QStringList{"Delete: Monthly Sales\r\rAre you sure?"});
        QCOMPARE(c.ws.titles(), QStringList{"Delete Report"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::YesNo);
        QCOMPARE(c.ws.boxes.last().defaultButton, DefaultButton::Second);
        QVERIFY(c.list().contains("Sales,Monthly Sales"));
        // Yes removes every record of that name; the files stay.
        c.ws.answer(Answer::Yes);
        // The choice survives the No, so the same style is asked about again without being chosen
        // anew.
        c.click("btnDeleteReport");
        QCOMPARE(c.list(), QByteArray("Calls,Calls by Nature\r\n"));
        QCOMPARE(c.shownStyles(), QStringList{"Calls by Nature"});
        QVERIFY(QFile::exists(c.inReports(QStringLiteral("Sales.rpt"))));
        QVERIFY(!QFile::exists(c.inReports(QStringLiteral("rpttemp.txt"))));
    }

    // A standard report's file is never overwritten by a style of that name.
    void addNeverOverwritesAStandardReport() {
        // The empty text still creates a list file, so the screen opens without an error and
        // merely has no styles.
        Custom c("");
        writeFile(c.inReports(QStringLiteral("S0004.rpt")), "standard");
        QTemporaryDir layouts;
        // The names differ only in case, and on a file system that ignores case they would be one
        // file. The clash must be found all the same, and the copy becomes "s0004_2.rpt".
        writeFile(layouts.filePath(QStringLiteral("s0004.RPT")), "mine");
        c.ws.answerFile(layouts.filePath(QStringLiteral("s0004.RPT")));
        // Spaces around the typed name are dropped before it is stored, as the record and the
        // choice below show.
        c.ws.answerInput(QStringLiteral("  My Summary  "));
        c.click("btnAddReport");
        QCOMPARE(readFile(c.inReports(QStringLiteral("S0004.rpt"))), QByteArray("standard"));
        QCOMPARE(readFile(c.inReports(QStringLiteral("s0004_2.rpt"))), QByteArray("mine"));
        QCOMPARE(c.list(), QByteArray("s0004_2,My Summary\r\n"));
        c.choose(QStringLiteral("My Summary"));
        c.row(0, QStringLiteral("Caller"), QStringLiteral("="), QStringLiteral("x"));
        c.ok->click();
        QCOMPARE(c.runs.size(), 1);
        QCOMPARE(c.runs[0].file, c.inReports(QStringLiteral("s0004_2.rpt")));
    }

    void addRefusals() {
        Custom c;
        // Kept so that the end of the test can prove that none of the refusals touched the list
        // file.
        const QByteArray before = c.list();
        QTemporaryDir layouts;
        const QString outside = layouts.filePath(QStringLiteral("Other.rpt"));
        writeFile(outside, "x");
        writeFile(c.inReports(QStringLiteral("Inside.rpt")), "x");

        // Cancelled dialog, and an empty name: silently nothing.
        c.click("btnAddReport");
        c.ws.answerFile(outside);
        c.ws.answerInput(QStringLiteral("   "));
        c.click("btnAddReport");
        QVERIFY(c.ws.boxes.isEmpty());

        // A file of the reports folder itself, however the folder is spelled.
        c.ws.answerFile(c.reports + QStringLiteral("/./Inside.rpt"));
        c.click("btnAddReport");
        QCOMPARE(c.ws.prompts(),
                 QStringList{"You can't select a report from the Reports directory."});
        QCOMPARE(c.ws.titles(), QStringList{"Existing Report"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::QuestionIcon);
        // The single prompt recorded is the one answered with spaces above.
        QCOMPARE(c.ws.inputPrompts.size(), 1);  // no name was asked for

        // Names the list file cannot hold.
        for (const char* name : {"Sales, North", "The \"Big\" One"}) {
            // Cleared in each round so that the one message expected is this name's. The comma is
            // what separates the two parts of a record, so a name containing one would be split
            // when read back.
            c.ws.clear();
            c.ws.answerFile(outside);
            c.ws.answerInput(QString::fromLatin1(name));
            c.click("btnAddReport");
            QCOMPARE(c.ws.prompts(),
                     QStringList{"A report name can not contain a comma or a double quote."});
            QCOMPARE(c.ws.titles(), QStringList{"Report Name"});
        }
        QCOMPARE(c.list(), before);
        // The layout is copied only once the name is accepted, so a refused name leaves no stray
        // file.
        QVERIFY(!QFile::exists(c.inReports(QStringLiteral("Other.rpt"))));
    }

    void deleteWithoutChoiceIsRefused() {
        Custom c;
        // Nothing is chosen when the screen opens, and the refusal comes in place of the question
        // whether to delete.
        c.click("btnDeleteReport");
        QCOMPARE(c.ws.prompts(), QStringList{"You must select a report before you can delete it."});
        QCOMPARE(c.ws.titles(), QStringList{"Delete Report"});
        QCOMPARE(c.ws.boxes.last().kind, BoxKind::QuestionIcon);
    }

    // A missing list file is an error of the opening, of Add and of Delete;
    // the style list stays empty.
    void missingListFileIsReported() {
        Custom c("", false);
        QVERIFY(c.errorShown("AdvRpt.Form_Load"));
        QVERIFY(c.errorShown("File not found"));
        QCOMPARE(c.styles->count(), 0);
        QTemporaryDir layouts;
        writeFile(layouts.filePath(QStringLiteral("Sales.rpt")), "x");
        c.ws.answerFile(layouts.filePath(QStringLiteral("Sales.rpt")));
        c.ws.answerInput(QStringLiteral("Monthly Sales"));
        c.click("btnAddReport");
        QVERIFY(c.errorShown("AdvRpt_btnAddReport_Click"));
        // A failed Add must not leave the layout behind, since no record would point to it.
        QVERIFY(!QFile::exists(c.inReports(QStringLiteral("Sales.rpt"))));

        Custom d;
        d.choose(QStringLiteral("Monthly Sales"));
        // The file is removed only after the screen has opened and a style is chosen. Delete then
        // gets past its own check for a choice and fails at the list file.
        QFile::remove(d.inReports(QStringLiteral("RptType.Txt")));
        d.ws.answer(Answer::Yes);
        d.click("btnDeleteReport");
        QVERIFY(d.errorShown("AdvRpt.btnDeleteReport"));
        // The failed Delete must not create a new, empty list file, which would hide the loss at
        // the next opening.
        QVERIFY(!QFile::exists(d.inReports(QStringLiteral("RptType.Txt"))));
    }

    void closingSavesThePosition() {
        Custom c;
        c.click("btnClose");
        // As with the date window, the pending deletion is carried out here so that the guarded
        // pointer can show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c.window);
        QVERIFY(c.store->contains(QStringLiteral("Helvara"), QStringLiteral("AdvRpt"),
                                  QStringLiteral("Top")));
    }
};

// Supplies the main function, with the QApplication that widgets need, and runs every test slot.
// The include after it brings in the generated meta-object code, needed because the class with
// Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestReportScreens)
#include "test_report_screens.moc"
