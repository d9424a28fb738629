/*
 * Takes time spent from the text fields of a call form to the whole numbers that are stored. The
 * carry cases run one form through prepareTimeSpent and then carryTimeSpent; the message cases end
 * at the refusal prepareTimeSpent returns. Parsing, formatting and the floor on write are called
 * directly on single texts. Rows come from the function of the same name ending in _data.
 */
#include <QtTest>

#include "base/Error.h"
#include "calls/CallChecks.h"
#include "calls/CallForm.h"
#include "calls/TimeSpent.h"

using namespace hv;

// Time spent ("Resolution Stats"): the number check, the carry and the floor
// on write.
class TestTimeSpent : public QObject {
    Q_OBJECT

    static CallForm withTime(const QString& d, const QString& h, const QString& m) {
        CallForm f;
        f.days = d;
        f.hours = h;
        f.minutes = m;
        return f;
    }

private slots:
    // The rows write fractions with a point, so the default locale is fixed before the first test;
    // the German cases pass their own locale instead.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void carry_data() {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QStringList>("in");  // days, hours, minutes
        QTest::addColumn<QStringList>("out");
        auto row = [](const char* name, const char* stats, QStringList in, QStringList out) {
            QTest::newRow(name) << QString::fromLatin1(stats) << in << out;
        };
        // A half goes to the even neighbour: 90 minutes give 1 h 30, where rounding half up would
        // give 91 and so 1 h 31.
        row("90.5 rounds to the even 90", "1", {"0", "0", "90.5"}, {"0", "1", "30"});
        row("91.5 rounds to 92", "1", {"0", "0", "91.5"}, {"0", "1", "32"});
        // Rounding comes before the split into hours: 119.5 becomes 120, which is exactly 2 h.
        row("119.5 loses no hour", "1", {"0", "0", "119.5"}, {"0", "2", "0"});
        // Both carries in one go: 150 min are 2 h 30, and 23 + 2 = 25 h are 1 day and 1 h.
        row("23 h 150 min", "1", {"0", "23", "150"}, {"1", "1", "30"});
        // Hours above 24 become days only when minutes were carried; 10 minutes start nothing.
        row("hours alone are not carried", "1", {"0", "30", "10"}, {"0", "30", "10"});
        row("59 minutes stay", "1", {"0", "0", "59"}, {"0", "0", "59"});
        row("60 minutes are an hour", "1", {"0", "0", "60"}, {"0", "1", "0"});
        // 46.6 + 1 = 47.6 hours, rounded to 48 and so two full days; without the rounding only one
        // day would be complete.
        row("47.6 hours round to 48 first", "1", {"0", "46.6", "60"}, {"2", "0", "0"});
        row("48.6 hours round to 49", "1", {"0", "47.6", "60"}, {"2", "1", "0"});
        // 1.5 + 1 = 2.5 hours is below 24, so the hours are not rounded and the days keep their
        // fraction.
        row("fractions of hours stay below 24", "1", {"1.5", "1.5", "60"}, {"1.5", "2.5", "0"});
        row("empty fields become 0", "1", {"", "", ""}, {"0", "0", "0"});
        row("negatives pass", "1", {"-1", "-2", "-3"}, {"-1", "-2", "-3"});
        row("no carry with 0", "0", {"0", "0", "500"}, {"0", "0", "500"});
        // Of the values tried here only "1" turns the carry on; "2" acts like "0".
        row("no carry with other values", "2", {"0", "0", "500"}, {"0", "0", "500"});
    }
    void carry() {
        QFETCH(QString, stats);
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        CallForm f = withTime(in[0], in[1], in[2]);
        // An empty result means that all three fields passed; the carry then changes the same form
        // in place.
        QVERIFY(!prepareTimeSpent(f));
        carryTimeSpent(f, stats);
        QCOMPARE((QStringList{f.days, f.hours, f.minutes}), out);
    }

    void resolutionStatsOffStoresRawMinutes() {
        CallForm f = withTime("", "", "500");
        f.problem = "p";
        QVERIFY(!checkUpdatedCall(f, "0"));
        // With the carry off, 500 minutes stay 500 instead of becoming 8 h 20.
        QCOMPARE(storedTimeValue(f.minutes), 500);
    }

    void numberMessagesInFieldOrder_data() {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QString>("text");
        const QString prefix = "You must use a numeric value for the number of ";
        // All three fields are wrong here, yet only the first one is reported.
        QTest::newRow("days first") << QStringList{"x", "y", "z"} << prefix + "days";
        // The group separator is refused even though the default locale uses it.
        QTest::newRow("hours") << QStringList{"1", "1,000", "z"} << prefix + "hours";
        QTest::newRow("minutes") << QStringList{"1", "2", "1e3"} << prefix + "minutes";
        // A sign needs a digit after it, while the empty fields beside it are accepted.
        QTest::newRow("sign alone") << QStringList{"-", "", ""} << prefix + "days";
        QTest::newRow("point alone") << QStringList{"", ".", ""} << prefix + "hours";
        QTest::newRow("currency") << QStringList{"", "", "$5"} << prefix + "minutes";
    }
    void numberMessagesInFieldOrder() {
        QFETCH(QStringList, in);
        QFETCH(QString, text);
        CallForm f = withTime(in[0], in[1], in[2]);
        const auto m = prepareTimeSpent(f);
        QVERIFY(m);
        QCOMPARE(m->title, QStringLiteral("Numeric Value"));
        QCOMPARE(m->text, text);
        QCOMPARE(m->kind, BoxKind::QuestionIcon);
        QVERIFY(m->focus.isEmpty());  // the focus stays where it was
    }

    void notation() {
        for (const char* ok : {" 5 ", "+5", "-1.5", ".5", "5.", "007"})
            QVERIFY2(parseTimeNumber(QString::fromLatin1(ok)), ok);
        QCOMPARE(*parseTimeNumber("-1.5"), -1.5);
        const QLocale de(QLocale::German, QLocale::Germany);
        QCOMPARE(*parseTimeNumber("1,5", de), 1.5);
        QVERIFY(!parseTimeNumber("1.5", de));
        QCOMPARE(formatTimeNumber(2.5, de), QStringLiteral("2,5"));
    }

    void floorOnWrite_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::newRow("1.9") << "1.9" << 1;
        // The floor goes towards minus infinity; cutting off the fraction would give -1.
        QTest::newRow("-1.5") << "-1.5" << -2;
        QTest::newRow("empty") << "" << 0;
        // The range applies to the floored number: 32767.9 still fits a signed 16-bit column.
        QTest::newRow("largest") << "32767.9" << 32767;
        QTest::newRow("smallest") << "-32768" << -32768;
    }
    void floorOnWrite() {
        QFETCH(QString, field);
        QFETCH(int, stored);
        QCOMPARE(storedTimeValue(field), stored);
    }

    void outsideTheColumnIsRefused() {
        // -32768.5 is floored to -32769, one below the smallest value that fits.
        for (const char* t : {"32768", "-32768.5", "100000"}) {
            try {
                storedTimeValue(QString::fromLatin1(t));
                QFAIL(t);
            } catch (const Error& e) {
                QCOMPARE(e.number(), err::NumericOverflow);
            }
        }
        try {
            storedTimeValue("abc");
            QFAIL("no number");
        } catch (const Error& e) {
            // Text that is no number fails with a different error than a number out of range.
            QCOMPARE(e.number(), err::TypeConversion);
        }
    }
};

QTEST_GUILESS_MAIN(TestTimeSpent)
#include "test_time_spent.moc"
