/*
 * Drives the parser and formatters of DateText.h with fixed texts and values, then feeds the
 * formatters' output back to the parser. The accepted, refused and format tables are filled by the
 * _data slots, and Qt Test runs the slot of the same name once for each row. Expected texts are
 * en_US unless a call passes its own locale, so initTestCase has to set the default first. The
 * last test repeats the round trip in four other locales.
 */
#include <QtTest>

#include "base/DateText.h"

using namespace hv;

namespace {
// The day a value carries when its text holds only a time. generalDateTime leaves this day out,
// while DateFormat::Date prints it as any other.
const QDate kZero(1899, 12, 30);
const QDateTime kJan5(QDate(1999, 1, 5), QTime(15, 7));
}  // namespace

// The date parser and the text formats of the call screens.
class TestDateText : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. Without it the machine's locale would decide whether
    // 5/1/99 is May 1 or January 5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void parsesAcceptedTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");  // invalid: no date part
        QTest::addColumn<QTime>("time");  // invalid: no time part
        const QDate jan5(1999, 1, 5), may1(1999, 5, 1);
        const QTime none, pm(15, 7);
        QTest::newRow("mmm d, yyyy") << "Jan 5, 1999" << jan5 << none;
        QTest::newRow("mmm. d, yyyy") << "Jan. 5, 1999" << jan5 << none;
        QTest::newRow("mmmm d, yyyy") << "January 5, 1999" << jan5 << none;
        QTest::newRow("letter case, no comma") << "JANUARY 5 1999" << jan5 << none;
        QTest::newRow("day first") << "5 Jan 1999" << jan5 << none;
        QTest::newRow("dashes, short year") << "5-Jan-99" << jan5 << none;
        QTest::newRow("year first") << "1999 Jan 5" << jan5 << none;
        QTest::newRow("start of a name") << "Sept 5, 1999" << QDate(1999, 9, 5) << none;
        QTest::newRow("en_US month first") << "5/1/99" << may1 << none;
        QTest::newRow("four-digit year") << "5/1/1999" << may1 << none;
        QTest::newRow("dashes") << "5-1-1999" << may1 << none;
        QTest::newRow("ISO order") << "1999-05-01" << may1 << none;
        // Two-digit years turn at 30: 00 to 29 fall in the 2000s, 30 to 99 in the 1900s. This row
        // and the next hold both sides of the edge.
        QTest::newRow("29 is 2029") << "12/31/29" << QDate(2029, 12, 31) << none;
        QTest::newRow("30 is 1930") << "1/1/30" << QDate(1930, 1, 1) << none;
        // 2000 is a leap year and 1900 is not, so the wrong century would make this day invalid.
        QTest::newRow("00 is 2000") << "2/29/00" << QDate(2000, 2, 29) << none;
        QTest::newRow("h:nn AM/PM") << "3:07 PM" << QDate() << pm;
        // DateFormat::AutoTime writes these six blanks, so the parser has to take them back.
        QTest::newRow("six blanks after") << "3:07 PM      " << QDate() << pm;
        QTest::newRow("no blank, lower case") << "3:07pm" << QDate() << pm;
        QTest::newRow("hour and mark") << "3 PM" << QDate() << QTime(15, 0);
        QTest::newRow("24-hour") << "15:07" << QDate() << pm;
        QTest::newRow("seconds") << "3:07:30 PM" << QDate() << QTime(15, 7, 30);
        // Hour 12 is the special case of the 12-hour clock: 12 AM becomes hour 0, while 12 PM
        // stays 12.
        QTest::newRow("midnight") << "12:00 AM" << QDate() << QTime(0, 0);
        QTest::newRow("noon") << "12:30 PM" << QDate() << QTime(12, 30);
        QTest::newRow("closed date") << "Jan. 5, 1999 3:07 PM" << jan5 << pm;
        QTest::newRow("display text") << "Jan 5, 1999 3:07 PM" << jan5 << pm;
        QTest::newRow("general text") << "1/5/1999 3:07:00 PM" << jan5 << pm;
        QTest::newRow("time first") << "3:07 PM Jan 5, 1999" << jan5 << pm;
        QTest::newRow("blanks around") << "  Jan 5, 1999  " << jan5 << none;
        QTest::newRow("tabs and line ends") << "\tJan\r\n5,\v1999\f3:07\tPM" << jan5 << pm;
        // Around a month name, a run of mixed separators counts as one. An all-number date is
        // stricter: 5/1-1999 is among the refused texts.
        QTest::newRow("separators in a row") << "5 -/, Jan ,, 1999" << jan5 << none;
    }
    void parsesAcceptedTexts() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const auto p = parseDateTime(text);
        // QVERIFY leaves the slot on failure, so the lines below never dereference an empty
        // result.
        QVERIFY(p);
        // A missing part becomes an invalid date, equal to the one in the row. A part the parser
        // made up would therefore fail too.
        QCOMPARE(p->date.value_or(QDate()), date);
        QCOMPARE(p->time.value_or(QTime()), time);
    }

    void refusesOtherTexts_data() {
        QTest::addColumn<QString>("text");
        // Near misses of accepted forms. 13/1/99 must not fall back to day first, 13:00
        // contradicts its PM, and Ju could begin June or July, whereas Sept fits one month.
        for (const char* t : {"", "   ", "abc", "13/1/99", "2/30/1999", "Jan 32, 1999", "Jan 5",
                              "5", "1999", "25:00", "3:60 PM", "13:00 PM", "5/1-1999",
                              "Foo 5, 1999", "Jan 5, 1999 3:07 XM", "Ju 5, 1999", "1/5/99999"})
            QTest::newRow(t) << QString::fromLatin1(t);
        // Only the blanks of the keyboard separate; a no-break space does not.
        QTest::newRow("no-break space") << QStringLiteral("Jan\u00a05,\u00a01999");
        QTest::newRow("a word more") << QStringLiteral("Jan 5, 1999 3:07 PM x");
        // 20 characters repeated 500 times give 10,000. The text starts with a valid date and
        // time, so a parser that stopped at the first match would wrongly accept it.
        QTest::newRow("a pasted paragraph") << QStringLiteral("Jan 5, 1999 3:07 PM ").repeated(500);
    }
    void refusesOtherTexts() {
        QFETCH(QString, text);
        QVERIFY(!parseDateTime(text));
    }

    void valueOfEachKind() {
        // value() fills the part the text lacks: midnight for a missing time, kZero for a missing
        // date.
        QCOMPARE(parseDateTime("Jan 5, 1999")->value(), QDateTime(QDate(1999, 1, 5), QTime(0, 0)));
        QCOMPARE(parseDateTime("3:07 PM")->value(), QDateTime(kZero, QTime(15, 7)));
        QCOMPARE(parseDateTime("Jan. 5, 1999 3:07 PM")->value(), kJan5);
    }

    void formats_data() {
        QTest::addColumn<QDateTime>("value");
        // The enum travels as an int, which needs no metatype registration, and formats() casts it
        // back.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("mmm d, yyyy") << kJan5 << int(DateFormat::Date) << "Jan 5, 1999";
        QTest::newRow("mmm. d, yyyy") << kJan5 << int(DateFormat::DotDate) << "Jan. 5, 1999";
        QTest::newRow("mmmm d, yyyy") << kJan5 << int(DateFormat::LongDate) << "January 5, 1999";
        QTest::newRow("h:nn AM/PM") << kJan5 << int(DateFormat::Time) << "3:07 PM";
        QTest::newRow("automatic time") << kJan5 << int(DateFormat::AutoTime) << "3:07 PM      ";
        QTest::newRow("closed date")
            << kJan5 << int(DateFormat::DotDateTime) << "Jan. 5, 1999 3:07 PM";
        const QDate d(2026, 12, 16);
        QTest::newRow("midnight") << QDateTime(d, QTime(0, 5)) << int(DateFormat::Time)
                                  << "12:05 AM";
        QTest::newRow("noon") << QDateTime(d, QTime(12, 0)) << int(DateFormat::Time) << "12:00 PM";
        QTest::newRow("two-digit day") << QDateTime(d, QTime(9, 30)) << int(DateFormat::DotDateTime)
                                       << "Dec. 16, 2026 9:30 AM";
        QTest::newRow("zero date")
            << QDateTime(kZero, QTime(15, 7)) << int(DateFormat::Date) << "Dec 30, 1899";
    }
    void formats() {
        QFETCH(QDateTime, value);
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(formatDateTime(value, DateFormat(format)), text);
    }

    void callNumber() {
        // Five digits are a minimum width: 42 gains three zeros, while 123456 keeps its six
        // digits.
        QCOMPARE(formatCallNumber(42), QStringLiteral("00042"));
        QCOMPARE(formatCallNumber(0), QStringLiteral("00000"));
        QCOMPARE(formatCallNumber(123456), QStringLiteral("123456"));
    }

    void reformatting() {
        // The dot follows the short month name even for May, which is not shortened.
        QCOMPARE(reformat("5/1/99", DateFormat::DotDate), QStringLiteral("May. 1, 1999"));
        QCOMPARE(reformat("15:07", DateFormat::Time), QStringLiteral("3:07 PM"));
        // An unreadable text gives no result here, while reformatOrKeep returns it unchanged.
        QVERIFY(!reformat("soon", DateFormat::Date));
        QCOMPARE(reformatOrKeep("soon", DateFormat::Date), QStringLiteral("soon"));
    }

    void generalText() {
        QCOMPARE(generalDateTime(kJan5), QStringLiteral("1/5/1999 3:07:00 PM"));
        // A midnight time is left out, just as the kZero date is in the next check.
        QCOMPARE(generalDateTime(QDateTime(QDate(1999, 1, 5), QTime(0, 0))),
                 QStringLiteral("1/5/1999"));
        QCOMPARE(generalDateTime(QDateTime(kZero, QTime(15, 7))), QStringLiteral("3:07:00 PM"));
        QCOMPARE(parseDateTime(generalDateTime(kJan5))->value(), kJan5);
    }

    void combinedDisplay() {
        // The date comes from the first value and the time from the second; the midnight and the
        // kZero day that fill them up do not show.
        QCOMPARE(combinedDateTime(QDateTime(QDate(1999, 1, 5), QTime(0, 0)),
                                  QDateTime(kZero, QTime(15, 7))),
                 QStringLiteral("Jan 5, 1999 3:07 PM"));
        // The blank between the two halves stays even when one or both are empty.
        QCOMPARE(combinedDateTime(QVariant(), QVariant()), QStringLiteral(" "));
        QCOMPARE(combinedDateTime(QStringLiteral("Jan 5, 1999"), QVariant()),
                 QStringLiteral("Jan 5, 1999 "));
        QCOMPARE(combinedDateTime(QStringLiteral("01/05/1999"), QStringLiteral("15:07")),
                 QStringLiteral("Jan 5, 1999 3:07 PM"));
        // An escalation text that is no date is shown as it is.
        QCOMPARE(combinedDateTime(QStringLiteral("yesterday"), QVariant()),
                 QStringLiteral("yesterday "));
    }

    // Other desktops: day-first numbers and the locale's month names, which the
    // parser reads back from every format.
    void otherLocales() {
        const QLocale de(QLocale::German, QLocale::Germany);
        // The locale is passed in each call, so the en_US default stays in force for the other
        // tests.
        QCOMPARE(parseDateTime("5.1.1999", de)->date, QDate(1999, 1, 5));
        QCOMPARE(parseDateTime("5/1/99", de)->date, QDate(1999, 1, 5));
        QCOMPARE(parseDateTime("5. Januar 1999", de)->date, QDate(1999, 1, 5));
        QCOMPARE(parseDateTime("März 5, 1999", de)->date, QDate(1999, 3, 5));
        QCOMPARE(formatDateTime(kJan5, DateFormat::DotDate, de), QStringLiteral("Jan. 5, 1999"));
        QCOMPARE(formatDateTime(kJan5, DateFormat::LongDate, de), QStringLiteral("Januar 5, 1999"));
        // The language alone does not settle the order: this is English too, yet 5/1/99 is January
        // 5 here.
        QCOMPARE(parseDateTime("5/1/99", QLocale(QLocale::English, QLocale::UnitedKingdom))->date,
                 QDate(1999, 1, 5));

        const QLocale locales[] = {de, QLocale(QLocale::French, QLocale::France),
                                   QLocale(QLocale::English, QLocale::UnitedKingdom),
                                   QLocale(QLocale::Japanese, QLocale::Japan)};
        for (const QLocale& l : locales) {
            for (int m = 1; m <= 12; ++m) {
                // Day 28 exists in every month and cannot be a month number, so swapped day and
                // month cannot pass unnoticed.
                const QDateTime v(QDate(2024, m, 28), QTime(23, 59));
                // Only formats that contain a date are listed, since the check below compares
                // dates. DotDateTime's time is not compared.
                for (DateFormat f : {DateFormat::Date, DateFormat::DotDate, DateFormat::LongDate,
                                     DateFormat::DotDateTime}) {
                    const QString text = formatDateTime(v, f, l);
                    const auto p = parseDateTime(text, l);
                    // There are no data rows here, so the message names the locale and text that
                    // failed.
                    QVERIFY2(p && p->date == v.date(), qPrintable(l.name() + ": " + text));
                }
                const QString general = generalDateTime(v, l);
                // The general text must bring back the whole value, time included; 23:59 has no
                // seconds to lose.
                QVERIFY2(parseDateTime(general, l) && parseDateTime(general, l)->value() == v,
                         qPrintable(l.name() + ": " + general));
            }
        }
    }
};

// Runs without a GUI application, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDateText)
#include "test_date_text.moc"
