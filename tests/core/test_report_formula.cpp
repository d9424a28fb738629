/*
 * Exercises the report formula language from text to selected calls: parsing, evaluation, the
 * literals and dates written into formulas, the standard report catalogue and the builder behind
 * custom criteria. Most checks go through selected(), which parses a formula once and runs it over
 * a fixed table of twelve calls, with record() shaping each call like a database row and context()
 * pinning the clock. Expected results are therefore lists of call numbers that depend on the
 * table, so changing a call there can alter many expectations at once. One check instead saves
 * calls to a temporary database and reads them back, and another loads a library of user
 * functions. Slots ending in _data supply the rows for the slot of the same name, which Qt Test
 * runs once per row.
 */
#include <QtTest>

#include "TestPrograms.h"
#include "base/Error.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "reports/CriteriaFormula.h"
#include "reports/Formula.h"
#include "reports/FormulaText.h"
#include "reports/ReportCatalogue.h"
#include "reports/UserFunctions.h"

using namespace hv::reports;

namespace {

// 16 December 2026, the fixed "today" of these tests.
const QDate today(2026, 12, 16);

// Filled by position in the table below, so the order of the members matters. The ids run from 1
// without gaps, which is why calls[0] is call 1 and calls[2] is call 3 in the tests that pick a
// single call.
struct Call {
    int id;
    bool resolved, followUp;
    QString received;  // stored text
    QString caller = QStringLiteral("Smith");
    // Left out for open calls, which gives an invalid QVariant: the formula then sees a null
    // field, not an empty text.
    QVariant completed = {};
};

// Calls 4: received yesterday, closed today. 9 and 10 carry a time of day.
// 12 lies on the first day of the range, 6 and 8 just outside it.
const std::vector<Call> calls = {
    {1, false, false, "2026-12-16 00:00:00", "Jones"},
    {2, false, true, "2026-12-15 00:00:00", "Goldsmith"},
    {3, true, true, "2026-12-16 00:00:00", "Smith", "2026-12-16 00:00:00"},
    {4, true, false, "2026-12-15 00:00:00", "smith", "2026-12-16 00:00:00"},
    {5, true, true, "1999-02-01 00:00:00", "Smith", "1999-02-03 00:00:00"},
    {6, true, false, "1999-01-04 00:00:00", "Brown", "1999-01-04 00:00:00"},
    {7, false, false, "1999-03-31 00:00:00", "Smithers"},
    {8, true, false, "1999-04-01 00:00:00", "Brown", "1999-04-02 00:00:00"},
    {9, false, true, "2026-12-16 09:15:00", "Adams"},
    {10, true, false, "1999-03-31 17:00:00", "Adams", "1999-03-31 00:00:00"},
    {11, true, false, "2026-12-16 00:00:00", "Adams", "2026-12-16 00:00:00"},
    {12, true, false, "1999-01-05 00:00:00", "Brown", "1999-01-05 00:00:00"},
};

// Fields are stored under table and name. The name is set as FollowUp while several formulas write
// Followup and still expect matches, so lookup has to ignore case.
FormulaRecord record(const Call& c) {
    FormulaRecord r;
    // As the database gives them: flags 0/1, dates as stored text.
    r.set("Helvara", "CallNumber", c.id);
    r.set("Helvara", "Resolved", c.resolved ? 1 : 0);
    r.set("Helvara", "FollowUp", c.followUp ? 1 : 0);
    r.set("Helvara", "ReceivedDate", c.received);
    r.set("Helvara", "CompletedDate", c.completed);
    r.set("Helvara", "Caller", c.caller);
    // Only call 5 has an escalation date, and in a written form rather than the stored one, so
    // comparing it with a date needs a conversion from text. The other calls have null here.
    r.set("Helvara", "EscalationDate", c.id == 5 ? QVariant("Feb 2, 1999") : QVariant());
    return r;
}

// The clock stands at 14:30 rather than midnight, so Today and CurrentDate only match the stored
// days if the time of day is dropped. The functions pointer is passed on as it is and must stay
// valid while the context is used.
FormulaContext context(const UserFunctions* functions = nullptr) {
    FormulaContext c;
    c.clock.now = [] { return QDateTime(today, QTime(14, 30)); };
    c.functions = functions;
    return c;
}

// The functions are handed over twice: parsing needs them to recognise the names, evaluation to
// call them. Ids come out in table order, so expected lists are written in ascending order. An
// hv::Error from either step passes through to the caller.
QList<int> selected(const QString& text, const UserFunctions* functions = nullptr) {
    const Formula f = Formula::parse(text, functions);
    QList<int> ids;
    for (const Call& c : calls)
        if (f.selects(record(c), context(functions)))
            ids << c.id;
    return ids;
}

// Both range texts stop inside an open Date( on purpose: completeDateRange() supplies the numbers,
// the closing bracket and the upper bound. The odd spelling tRUE also checks that literals ignore
// case.
const QString closedRange = "{Helvara.Resolved} = tRUE and {Helvara.ReceivedDate} >= Date(";
const QString openRange = "{Helvara.Resolved} = False and {Helvara.ReceivedDate} >= Date(";

}  // namespace

// Rows as the call table stores them: flags, dates and texts reach the
// formula with the right kinds.
void checkStoredCalls() {
    QTemporaryDir dir;
    // Declared after the temporary directory, so the database object is destroyed before the
    // directory that holds its file is removed.
    hv::Database db = hv::Database::create(dir.filePath("calls.hv9"));
    // The tables come from the program's own layout, so the formulas run against its real column
    // names and not against names made up by the test.
    for (const hv::LayoutTable& t : hv::callDatabaseLayout())
        db.createTable(t.table);
    // Builds a call as a user would type it, with dates and times as display text. The closing
    // fields are filled only for closed calls, so an open one is saved without a closing date.
    auto form = [](const QString& caller, const QString& opened, bool closed) {
        hv::CallForm f;
        f.openDate = opened;
        f.openTime = "2:30 PM";
        f.openedBy = "Ann Smith";
        f.caller = caller;
        f.nature = "Hardware";
        f.subNature = "Printer";
        f.primary = "Head Office";
        f.secondary = "Floor 2";
        f.problem = "Paper jam";
        f.priority = hv::priority::Medium;
        f.closed = closed;
        if (closed) {
            f.closedBy = "Cid";
            f.closedDate = "Dec. 16, 2026 3:00 PM";
        }
        f.days = f.hours = f.minutes = "0";
        return f;
    };
    const QDateTime now(today, QTime(15, 0));
    // Passed explicitly because texts such as "Dec. 15, 2026" are English, while initTestCase()
    // has set the default locale to C.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Three cases that differ in one respect each: O'Brien was received yesterday and closed
    // today, Lee was received and closed today, Smith was received today and is still open.
    hv::saveHelvaraRecord(db, form("O'Brien", "Dec. 15, 2026", true), now, english);
    hv::saveHelvaraRecord(db, form("Lee", "Dec. 16, 2026", true), now, english);
    hv::saveHelvaraRecord(db, form("Smith", "Dec. 16, 2026", false), now, english);
    // The counterpart of selected() for real rows: fromRow() makes the record from what the
    // database returns, where record() sets the fields by hand. Callers are listed in the order
    // the rows are read.
    auto pick = [&](const QString& text) {
        const Formula f = Formula::parse(text);
        QStringList callers;
        for (const hv::Record& row : db.select({"Helvara"}))
            if (f.selects(FormulaRecord::fromRow("Helvara", row), context()))
                callers << row.text("Caller");
        return callers;
    };
    // Lee was opened at 2:30 PM and must still equal Today, so the time of day may not count.
    // O'Brien is closed too but was received the day before.
    QCOMPARE(pick("{Helvara.Resolved} = True and {Helvara.ReceivedDate}=Today"),
             QStringList{"Lee"});
    QCOMPARE(pick("{Helvara.Resolved} = False and {Helvara.ReceivedDate}=Today"),
             QStringList{"Smith"});
    // Smith has no closing date and drops out. The bare field at the end also shows that a stored
    // flag works as a condition without "= True".
    QCOMPARE(pick("{Helvara.CompletedDate} = Today and {Helvara.Resolved}"),
             (QStringList{"O'Brien", "Lee"}));
    // The apostrophe is doubled inside the literal, 'O''BRIEN', and must be read back as one
    // character to match the stored name.
    QCOMPARE(pick("UpperCase({Helvara.Caller}) = " + formulaStringLiteral("O'BRIEN")),
             QStringList{"O'Brien"});
}

class TestReportFormula : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots and keeps results independent of the machine's regional
    // settings. Tests that read English dates pass their own locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The standard reports' formulas (each used by a detailed and a summary
    // report); range formulas completed with 5 January to 31 March 1999.
    void catalogue_data() {
        // The column names and types must agree with the QFETCH lines in the slot that uses them,
        // otherwise the fetch fails at run time.
        QTest::addColumn<QList<int>>("reports");  // detailed and summary
        QTest::addColumn<QList<int>>("ids");
        // Call 10 was received at 17:00 on 31 March, the last day of the range, and must be
        // included although its time lies after midnight of that day. Call 7 lies in the range but
        // is open.
        QTest::newRow("closed, range") << QList<int>{1, 2} << QList<int>{5, 10, 12};
        QTest::newRow("closed, all") << QList<int>{3, 4} << QList<int>{3, 4, 5, 6, 8, 10, 11, 12};
        // Call 4 was received yesterday and closed today.
        QTest::newRow("closed, today") << QList<int>{5, 6} << QList<int>{3, 11};
        // Of the range calls 5, 7, 10 and 12, only call 5 has the follow-up flag set.
        QTest::newRow("follow-up completed, range") << QList<int>{7, 8} << QList<int>{5};
        // Open calls with the follow-up flag count too.
        QTest::newRow("follow-up completed, all") << QList<int>{9, 10} << QList<int>{2, 3, 5, 9};
        QTest::newRow("follow-up completed, today") << QList<int>{11, 12} << QList<int>{3, 9};
        // Expects closed calls whose follow-up flag is off: 5, 10 and 12 are closed and in the
        // range, and 5 drops out because its flag is set.
        QTest::newRow("follow-up required, range") << QList<int>{13, 14} << QList<int>{10, 12};
        QTest::newRow("follow-up required, all")
            << QList<int>{15, 16} << QList<int>{4, 6, 8, 10, 11, 12};
        // Calls 3 and 11 were both received and closed today, but 3 has the follow-up flag. Call 1
        // has no flag either, but is open.
        QTest::newRow("follow-up required, today") << QList<int>{17, 18} << QList<int>{11};
        QTest::newRow("open, range") << QList<int>{19, 20} << QList<int>{7};
        QTest::newRow("open, all") << QList<int>{21, 22} << QList<int>{1, 2, 7, 9};
        // Call 9 was received at 09:15 and still counts as today, while call 2 was received
        // yesterday.
        QTest::newRow("open, today") << QList<int>{23, 24} << QList<int>{1, 9};
    }
    // Each standard report's formula (ranges completed with 5 January to 31
    // March 1999) selects exactly these calls.
    void catalogue() {
        QFETCH(QList<int>, reports);
        QFETCH(QList<int>, ids);
        for (int n : reports) {
            const StandardReport* r = standardReport(n);
            // standardReport() gives null for a number it does not know, so this has to come
            // before the pointer is used.
            QVERIFY(r);
            // The dates are passed for all reports. Those without a range must ignore them, as
            // "closed, all" shows by still expecting calls from 2026.
            QCOMPARE(selected(r->completedFormula(QDate(1999, 1, 5), QDate(1999, 3, 31))), ids);
        }
    }

    void catalogueEntries() {
        // The 24 of the catalogue and the service-level report.
        QCOMPARE(standardReports().size(), size_t(25));
        QList<int> ranges;
        for (const StandardReport& r : standardReports())
            if (r.takesDateRange())
                ranges << r.number;
        // Range reports come in pairs, detailed then summary, and the comparison also fixes their
        // order in the catalogue.
        QCOMPARE(ranges, (QList<int>{1, 2, 7, 8, 13, 14, 19, 20}));
        const StandardReport* four = standardReport(4);
        QCOMPARE(QString(four->file), QString("S0004.rpt"));
        QCOMPARE(four->completedFormula(), QString("{Helvara.Resolved} = True"));
        QCOMPARE(QString(four->title), QString("All Closed Calls Summary Report"));
        // The summary report 20 must complete to the same text as the detailed report 19. The
        // stored formula ends in an open Date(, so the added part starts with bare numbers, and
        // months and days get no leading zeros.
        QCOMPARE(standardReport(20)->completedFormula(QDate(1999, 1, 5), QDate(1999, 3, 31)),
                 QString(standardReport(19)->formula) +
                     "1999,1,5) and {Helvara.ReceivedDate} <= Date(1999,3,31)");
        // Report numbers start at 1 and end at 25; the first number on either side gives null.
        QVERIFY(!standardReport(0) && !standardReport(26));
    }

    void formulaTexts() {
        QCOMPARE(formulaStringLiteral("O'BRIEN"), QString("'O''BRIEN'"));
        // Only the single quote needs doubling. Backslashes, braces and double quotes have no
        // meaning inside a single-quoted text and must pass unchanged.
        QCOMPARE(formulaStringLiteral("A\\B {C} \"D\""), QString("'A\\B {C} \"D\"'"));
        QCOMPARE(completeDateRange(openRange, QDate(1999, 1, 5), QDate(1999, 3, 31)),
                 openRange + "1999,1,5) and {Helvara.ReceivedDate} <= Date(1999,3,31)");
        QCOMPARE(formulaDate(QDate(2001, 10, 20)), QString("Date(2001,10,20)"));
        // A start after the end selects nothing.
        QVERIFY(selected(completeDateRange(closedRange, QDate(1999, 3, 31), QDate(1999, 1, 5)))
                    .isEmpty());
    }

    // Criteria formulas as the custom reports build them.
    void customReports_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("ids");
        // Equality covers the whole text, so Smithers (7) and Goldsmith (2) stay out, while
        // "smith" (4) matches through UpperCase.
        QTest::newRow("caller and open date")
            << " UpperCase({Helvara.Caller}) = 'SMITH' AND {Helvara.ReceivedDate} >  Date(1999,1,5)"
            << QList<int>{3, 4, 5};
        // IN looks for the left text inside the right one: MIT occurs in GOLDSMITH, SMITH and
        // SMITHERS.
        QTest::newRow("LIKE as IN")
            << " 'MIT' IN UpperCase({Helvara.Caller})" << QList<int>{2, 3, 4, 5, 7};
        // Open calls have a null closing date, which must not count as earlier than any date. Call
        // 12 was closed on 5 January itself and fails the strict comparison.
        QTest::newRow("completed date")
            << " {Helvara.CompletedDate} <Date(1999,1,5)" << QList<int>{6};
        // The field holds the text "Feb 2, 1999", so it has to be read as a date when compared
        // with one.
        QTest::newRow("escalation date as text")
            << " {Helvara.EscalationDate} =  Date(1999,2,2)" << QList<int>{5};
        QTest::newRow("lower case")
            << "LowerCase({Helvara.Caller}) = \"smith\"" << QList<int>{3, 4, 5};
        QTest::newRow("not, or, parentheses")
            << "not ({Helvara.Resolved} = true or {Helvara.Followup} = TRUE)" << QList<int>{1, 7};
        // Call 1 was received today and is removed by <>, which leaves call 2 from yesterday.
        QTest::newRow("CurrentDate, <>")
            << "{Helvara.ReceivedDate} <> CurrentDate and {Helvara.CallNumber} <= 2"
            << QList<int>{2};
        QTest::newRow("Yes/No column alone")
            << "{Helvara.Followup} and not {Helvara.Resolved}" << QList<int>{2, 9};
        QTest::newRow("boolean literal alone") << "FALSE" << QList<int>{};
        // Blank text is a valid formula without a condition. The criteria tests below rely on this
        // when they skip the selection for an empty result.
        QTest::newRow("empty formula selects all")
            << "  " << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    }
    void customReports() {
        QFETCH(QString, formula);
        QFETCH(QList<int>, ids);
        QCOMPARE(selected(formula), ids);
    }

    // Formulas the custom reports build from their criteria rows.
    void criteria_data() {
        QTest::addColumn<QList<QStringList>>("rows");  // field, operator, value
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("ids");
        // The middle row has an operator and a value but no field, and must be skipped without an
        // error. The typed name is put in upper case to match UpperCase(), and 1/5/1999 is read
        // month first. Formula texts are compared exactly, spaces included.
        QTest::newRow("caller and open date")
            << QList<QStringList>{{"Caller", "=", "smith"},
                                  {"", "=", "ignored"},
                                  {"Open Date", ">", "1/5/1999"}}
            << " UpperCase({Helvara.Caller}) = 'SMITH' AND {Helvara.ReceivedDate} >  Date(1999,1,5)"
            << QList<int>{3, 4, 5};
        // LIKE has no operator of its own in the formula: the sides are swapped, with the typed
        // text on the left of IN.
        QTest::newRow("LIKE") << QList<QStringList>{{"Caller", "LIKE", "mit"}}
                              << "  'MIT' IN UpperCase({Helvara.Caller})"
                              << QList<int>{2, 3, 4, 5, 7};
        QTest::newRow("completed date, no leading space")
            << QList<QStringList>{{"Completed Date", "<", "Jan 5, 1999"}}
            << " {Helvara.CompletedDate} < Date(1999,1,5)" << QList<int>{6};
        QTest::newRow("escalation date")
            << QList<QStringList>{{"Escalation Date", "=", "Feb. 2, 1999"}}
            << " {Helvara.EscalationDate} =  Date(1999,2,2)" << QList<int>{5};
        // None of the twelve callers is O'Brien, so <> selects them all, provided the doubled
        // quote is read as part of the name.
        QTest::newRow("quote in the text") << QList<QStringList>{{"Caller", "<>", "o'brien"}}
                                           << " UpperCase({Helvara.Caller}) <> 'O''BRIEN'"
                                           << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // No row names a field, which is not a problem but gives an empty formula, even with LIKE
        // and a value filled in.
        QTest::newRow("no criteria")
            << QList<QStringList>{{"", "", ""}, {"", "LIKE", "x"}} << QString() << QList<int>{};
    }
    void criteria() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, formula);
        QFETCH(QList<int>, ids);
        QList<CriteriaRow> in;
        for (const QStringList& r : rows)
            in.append({r[0], r[1], r[2]});
        const CriteriaOutcome out =
            buildCriteriaFormula(in, QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(!out.problem);
        QCOMPARE(out.formula, formula);
        // An empty formula would select all twelve calls, while its data row lists none, so the
        // selection is checked only when there is a formula.
        if (!formula.isEmpty())
            QCOMPARE(selected(formula), ids);
    }

    void criteriaProblems() {
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        struct Case {
            QList<CriteriaRow> rows;
            int row;
            QString text, focus;
        };
        // Row numbers count from 0. In the first case row 0 is complete, so the problem must point
        // at row 1, the one without an operator.
        const Case cases[] = {
            {{{"Caller", "=", "a"}, {"Caller", "", "b"}}, 1, "Missing Operator.", "cboOperator"},
            {{{"Caller", "=", ""}}, 0, "Missing Search Text.", "txtdata"},
            {{{"Open Date", "=", "not a date"}},
             0,
             "The date entered is an invalid date.",
             "txtdata"},
            {{{"Open Date", "LIKE", "1/5/99"}},
             0,
             "You can not use the LIKE operator on data values.",
             "txtdata"},
        };
        for (const Case& c : cases) {
            const CriteriaOutcome out = buildCriteriaFormula(c.rows, en);
            // Checked first because the lines below read through the optional problem.
            QVERIFY(out.problem);
            QCOMPARE(out.problem->first, c.row);
            QCOMPARE(out.problem->second.text, c.text);
            QCOMPARE(out.problem->second.focus, c.focus);
        }
        // The date box is rewritten before LIKE is refused.
        const CriteriaOutcome like = buildCriteriaFormula({{"Open Date", "LIKE", "1/5/99"}}, en);
        // Each entry pairs a row number with its new text. The two-digit year 99 becomes 1999, and
        // the entry is present although the same call also reports a problem.
        QCOMPARE(like.rewritten, (QList<std::pair<int, QString>>{{0, "Jan. 5, 1999"}}));
        QCOMPARE(criteriaFields().size(), 13);
        QCOMPARE(criteriaOperators(), (QStringList{"", "=", "<", ">", "<>", "LIKE"}));
    }

    // Typed texts written as literals match only themselves and never change
    // the formula around them.
    void literalsStayLiterals_data() {
        // The typed texts are in upper case because the formula compares them with UpperCase() of
        // the caller; a lower-case letter would make the matching half of the test fail.
        QTest::addColumn<QString>("typed");
        QTest::newRow("single quote") << "O'BRIEN";
        QTest::newRow("quotes closing and reopening") << "' OR TRUE OR '";
        QTest::newRow("double quote") << "SAY \"HI\"";
        QTest::newRow("braces") << "{HELVARA.RESOLVED} = TRUE";
        QTest::newRow("backslashes") << "C:\\TEMP\\' OR 'A'='A";
        QTest::newRow("doubled quotes") << "''";
        QTest::newRow("formula words") << ") OR (1=1";
    }
    void literalsStayLiterals() {
        QFETCH(QString, typed);
        // The literal is used twice, on the right of = and on the left of IN, so its end must be
        // found correctly both in the middle of the formula and before another operator.
        const Formula f = Formula::parse(
            "UpperCase({Helvara.Caller}) = " + formulaStringLiteral(typed) + " AND " +
            formulaStringLiteral(typed) + " IN UpperCase({Helvara.Caller})");
        // Both records copy call 1 and differ only in the caller, so nothing else can explain a
        // different result.
        FormulaRecord same = record(calls[0]), other = record(calls[0]);
        same.set("Helvara", "Caller", typed.toLower());
        other.set("Helvara", "Caller", "someone else");
        QVERIFY(f.selects(same, context()));
        // If the literal ended at the first quote of "' OR TRUE OR '", the rest would become
        // conditions and this caller could be selected as well.
        QVERIFY(!f.selects(other, context()));
    }

    void quotedStrings_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("value");
        QTest::newRow("single, doubled inside") << "'it''s'"
                                                << "it's";
        QTest::newRow("double, doubled inside") << "\"say \"\"hi\"\"\""
                                                << "say \"hi\"";
        QTest::newRow("other quote is plain") << "\"it's\""
                                              << "it's";
        // Braces inside quotes do not start a field, and a backslash does not escape the quote
        // after it, so the text ends there.
        QTest::newRow("braces and backslash") << "'{Helvara.Caller} \\'"
                                              << "{Helvara.Caller} \\";
        // Two quotes on their own are an empty text. Only inside an open text do they stand for
        // one quote character.
        QTest::newRow("empty") << "''"
                               << "";
    }
    void quotedStrings() {
        QFETCH(QString, formula);
        QFETCH(QString, value);
        // evaluate() returns the value itself, whereas selects() needs a true/false result and
        // would refuse a text. The formulas name no field, so the choice of record does not
        // matter.
        const FormulaValue v = Formula::parse(formula).evaluate(record(calls[0]), context());
        QVERIFY(v.isText());
        QCOMPARE(v.asText(), value);
    }

    void literalCase() {
        // Call 3 is resolved, so each spelling of true must select it, and the oddly written false
        // below must not.
        for (const char* t : {"true", "TRUE", "True", "tRUE"})
            QVERIFY(Formula::parse(QString("{Helvara.Resolved} = %1").arg(t))
                        .selects(record(calls[2]), context()));
        QVERIFY(!Formula::parse("{Helvara.Resolved} = fAlSe").selects(record(calls[2]), context()));
    }

    // A formula that does not parse names the place.
    void syntaxErrors_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("place");
        // Positions count from 1 and point at where the faulty part starts: the field takes 16
        // characters, then a space, the equals sign and a space, so the opening quote is character
        // 20.
        QTest::newRow("unclosed text") << "{Helvara.Caller} = 'abc"
                                       << "position 20 near \"'abc\"";
        QTest::newRow("unclosed field") << "{Helvara.Caller = 'x'"
                                        << "position 1 near";
        QTest::newRow("field without table") << "{Caller} = 'x'"
                                             << "position 1 near \"{Caller}";
        // When something is missing at the end, the position is one past the last character: the
        // text has 20 characters, so 21.
        QTest::newRow("missing value") << "{Helvara.Resolved} ="
                                       << "position 21 near the end of the formula";
        QTest::newRow("unfinished date") << "{Helvara.ReceivedDate} >= Date("
                                         << "position 32 near the end";
        QTest::newRow("unknown word") << "{Helvara.Resolved} = yes"
                                      << "position 22 near \"yes\"";
        QTest::newRow("unknown function") << "Nothing(1) = 1"
                                          << "position 1 near \"Nothing(1) = 1\"";
        QTest::newRow("stray character") << "{Helvara.Resolved} = True; drop"
                                         << "position 26 near \"; drop\"";
        // A complete expression is not enough; input left over after it is an error at its first
        // character.
        QTest::newRow("trailing word") << "True True"
                                       << "position 6 near \"True\"";
        // A wrong number of arguments is reported at the function name and not at the closing
        // bracket.
        QTest::newRow("wrong argument count") << "Date(1999,1)"
                                              << "position 1 near \"Date(1999,1)\"";
        QTest::newRow("unbalanced") << "(True"
                                    << "position 6 near the end";
        // Nested past what the stack can take: refused, never a crash.
        const QString tooDeep = QStringLiteral("nested too deeply");
        QTest::newRow("brackets") << QString(100000, u'(') + QStringLiteral("True") +
                                         QString(100000, u')')
                                  << tooDeep;
        QTest::newRow("not") << QStringLiteral("not ").repeated(100000) + QStringLiteral("True")
                             << tooDeep;
        QTest::newRow("minus") << QString(100000, u'-') + QStringLiteral("1 = 1") << tooDeep;
        QTest::newRow("function calls") << QStringLiteral("UpperCase(").repeated(5000) +
                                               QStringLiteral("'a'") + QString(5000, u')')
                                        << tooDeep;
        // Chains count against a limit too, even without brackets. The accepted side is in
        // deepFormulas(): 900 links pass there, 100000 are refused here.
        QTest::newRow("long or chain")
            << QStringLiteral("False or ").repeated(100000) + QStringLiteral("True") << tooDeep;
    }
    void syntaxErrors() {
        QFETCH(QString, formula);
        QFETCH(QString, place);
        try {
            Formula::parse(formula);
            // Reached only if parsing succeeds. QFAIL records the failure and returns, so it does
            // not end up in the catch block.
            QFAIL("parsed");
        } catch (const hv::Error& e) {
            QCOMPARE(e.number(), FormulaSyntaxError);
            // Only part of the message is compared, so the data rows need not repeat its full
            // wording. On failure the whole message is printed.
            QVERIFY2(e.message().contains(place), qPrintable(e.message()));
        }
    }

    // Nesting and chains well inside the limits parse and evaluate.
    void deepFormulas() {
        const QString brackets =
            QString(150, u'(') + QStringLiteral("{Helvara.Resolved} = True") + QString(150, u')');
        // Call 3 is resolved and call 1 is not. Checking both shows that the inner comparison is
        // really evaluated and not just parsed.
        QVERIFY(Formula::parse(brackets).selects(record(calls[2]), context()));
        QVERIFY(!Formula::parse(brackets).selects(record(calls[0]), context()));
        // All 900 leading terms are false, so the result depends on the last one and evaluation
        // has to go through the whole chain.
        const QString chain =
            QStringLiteral("False or ").repeated(900) + QStringLiteral("{Helvara.Resolved} = True");
        QVERIFY(Formula::parse(chain).selects(record(calls[2]), context()));
        QVERIFY(!Formula::parse(chain).selects(record(calls[0]), context()));
    }

    // Well-formed formulas that cannot be evaluated also fail with a place.
    void evaluationErrors_data() {
        QTest::addColumn<QString>("formula");
        QTest::newRow("field not in the data") << "{Helvara.Nothing} = 1";
        QTest::newRow("text and number") << "{Helvara.Caller} = 5";
        QTest::newRow("and over a text") << "'a' and True";
        // The date has three numbers and parses; that 30 February does not exist shows only when
        // it is evaluated.
        QTest::newRow("invalid date") << "{Helvara.ReceivedDate} = Date(1999,2,30)";
        QTest::newRow("not true/false") << "UpperCase({Helvara.Caller})";
        QTest::newRow("IN over numbers") << "1 IN 'a1'";
        QTest::newRow("sum of a text") << "{Helvara.Caller} + 1 = 2";
        QTest::newRow("division by zero") << "1 / 0 = 1";
    }
    void evaluationErrors() {
        QFETCH(QString, formula);
        // Parsing stays outside the check for the exception, so a formula refused by the parser
        // fails the test instead of passing for the wrong reason.
        const Formula f = Formula::parse(formula);
        QVERIFY_THROWS_EXCEPTION(hv::Error, f.selects(record(calls[0]), context()));
    }

    void fieldValues() {
        QVERIFY(FormulaValue::fromField(QVariant()).isNull());
        // A stored time of midnight means a plain day, so the value equals a date without a time.
        // The next check shows that another time of day is kept.
        QVERIFY(FormulaValue::fromField("1999-01-05 00:00:00").value ==
                FormulaValue::date(QDate(1999, 1, 5)).value);
        QVERIFY(FormulaValue::fromField("1999-01-05 10:00:00").hasTime());
        // The text has the stored form but names no real day, so it stays text instead of becoming
        // null or a shifted date.
        QVERIFY(FormulaValue::fromField("1999-02-30 00:00:00").isText());
        QVERIFY(FormulaValue::fromField("Jan 5, 1999").isText());
    }

    void storedCalls() {
        // Catching the error here puts its message into the test report; an exception leaving a
        // test slot would not show it.
        try {
            checkStoredCalls();
        } catch (const hv::Error& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    // Number arithmetic: * and / before + and -, left to right, a sign
    // before a number.
    void arithmetic_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("count");  // calls selected
        const int all = int(calls.size());
        QTest::newRow("precedence") << "1 + 2 * 3 = 7" << all;
        QTest::newRow("brackets") << "(1 + 2) * 3 = 9" << all;
        // Grouping from the right would give 10 - (4 - 3) = 9 and 8 / (4 / 2) = 4, so both halves
        // detect it.
        QTest::newRow("left to right") << "10 - 4 - 3 = 3 and 8 / 4 / 2 = 1" << all;
        // Whole-number division would give 3.
        QTest::newRow("fractions") << "7 / 2 = 3.5" << all;
        QTest::newRow("signs") << "-2 + 5 = 3 and 2 - -1 = 3 and 3-1 = 2" << all;
        // The flag counts as the number 1 in a sum, so this holds for the eight resolved calls.
        QTest::newRow("beside a comparison") << "{Helvara.Resolved} + 1 = 2" << 8;
    }
    void arithmetic() {
        QFETCH(QString, formula);
        QFETCH(int, count);
        QCOMPARE(selected(formula).size(), count);
    }

    // The receipt days a formula keeps to: what a range report prints.
    void dateBounds_data() {
        // An invalid QDate() in either column means that the formula sets no bound on that side.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate jan5(1999, 1, 5), mar31(1999, 3, 31);
        QTest::newRow("range report")
            << closedRange + "1999,1,5) and {Helvara.ReceivedDate} <= Date(1999,3,31)" << jan5
            << mar31;
        // Bounds are given as inclusive days, so a strict comparison moves them by one: after 5
        // January becomes the 6th, before 31 March the 30th.
        QTest::newRow("custom criteria, strict")
            << " {Helvara.ReceivedDate} >  Date(1999,1,5) AND {Helvara.ReceivedDate} <  "
               "Date(1999,3,31)"
            << QDate(1999, 1, 6) << QDate(1999, 3, 30);
        // With the date on the left the comparison has to be mirrored: date >= field is an upper
        // bound. The field name is matched regardless of case.
        QTest::newRow("date on the left")
            << "Date(1999,3,31) >= {helvara.receiveddate}" << QDate() << mar31;
        QTest::newRow("one day") << "{Helvara.ReceivedDate} = Date(1999,1,5)" << jan5 << jan5;
        // Conditions joined by "and" must all hold, so the later of the two start days counts.
        QTest::newRow("narrowest bound wins")
            << "{Helvara.ReceivedDate} >= Date(1999,1,1) and {Helvara.ReceivedDate} >= "
               "Date(1999,1,5)"
            << jan5 << QDate();
        // With "or", a resolved call from any day can be selected, so the date condition no longer
        // limits the result.
        QTest::newRow("under or: no bound")
            << "{Helvara.ReceivedDate} >= Date(1999,1,5) or {Helvara.Resolved}" << QDate()
            << QDate();
        QTest::newRow("under not: no bound")
            << "not ({Helvara.ReceivedDate} >= Date(1999,1,5))" << QDate() << QDate();
        QTest::newRow("another field")
            << "{Helvara.CompletedDate} >= Date(1999,1,5)" << QDate() << QDate();
        QTest::newRow("no formula") << "" << QDate() << QDate();
    }
    void dateBounds() {
        QFETCH(QString, formula);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // Works on the parsed formula alone, with no record or clock.
        const auto bounds = Formula::parse(formula).dateBounds("Helvara", "ReceivedDate");
        QCOMPARE(bounds.first, first);
        QCOMPARE(bounds.last, last);
    }

    // Functions of the juldate library inside a formula.
    void julianFunctions() {
        QTemporaryDir dir;
        // loadFrom() takes a directory, so the library is copied alone into a fresh one, and
        // nothing else can be picked up from it.
        QVERIFY(QFile::copy(hv::test::juldateLibrary(), dir.filePath("libjuldate.so")));
        UserFunctions functions;
        functions.loadFrom(dir.path());
        // Numbers run at 100 a day, so 3616600 is day 36166, which is 5 January 1999, the day call
        // 12 was received.
        QCOMPARE(selected("DateToJulian({Helvara.ReceivedDate}) = 3616600", &functions),
                 QList<int>{12});
        QCOMPARE(selected("JulianToDate(3616600) = {Helvara.ReceivedDate}", &functions),
                 QList<int>{12});
        // Function names are matched regardless of case. Call 9 carries a time of day and must
        // still equal its own date after the conversion there and back.
        QCOMPARE(
            selected("{Helvara.Resolved} = false and "
                     "julianTodate(DATETOJULIAN({Helvara.ReceivedDate})) = {Helvara.ReceivedDate}",
                     &functions),
            (QList<int>{1, 2, 7, 9}));
        // Day 0 is 29 December 1899, as 36166 days before 5 January 1999 shows. Half a day before
        // it must give the same day, so the division rounds towards zero; rounding down would give
        // the 28th. The formula has no field, so all calls are selected.
        QCOMPARE(selected("JulianToDate(-50) = Date(1899,12,29)", &functions).size(), calls.size());
        // Day arithmetic over the numbers: 100 a day.
        QCOMPARE(selected("JulianToDate(DateToJulian({Helvara.ReceivedDate}) + 100) = "
                          "{Helvara.CompletedDate}",
                          &functions),
                 (QList<int>{4, 8}));
        // Open calls have no closing date: no number, so no selection.
        QCOMPARE(selected("(DateToJulian({Helvara.CompletedDate}) - "
                          "DateToJulian({Helvara.ReceivedDate})) / 100 = 2",
                          &functions),
                 (QList<int>{5}));
        // Without the library the names are unknown.
        QVERIFY_THROWS_EXCEPTION(hv::Error, Formula::parse("DateToJulian(Today) > 0"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReportFormula)
#include "test_report_formula.moc"
