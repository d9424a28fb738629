#include <QtTest>

#include "base/NumberText.h"

using namespace hv;

// The two readings of typed numbers: the port box (whole text) and the ID
// answers of Delete User and Recover Password (leading number).
class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void wholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "25" << true << 25.0;
        QTest::newRow("leading zeros") << "0025" << true << 25.0;
        QTest::newRow("blanks around") << "  25 " << true << 25.0;
        QTest::newRow("sign") << "-7" << true << -7.0;
        QTest::newRow("fraction") << "25.5" << true << 25.5;
        QTest::newRow("point first") << ".5" << true << 0.5;
        // The exponent is applied: 2.5 times 10 gives 25.
        QTest::newRow("exponent") << "2.5E1" << true << 25.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        // From here on the value column is a filler, since a rejected text has no number to
        // compare.
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("trailing letters") << "25x" << false << 0.0;
        QTest::newRow("blank inside") << "2 5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
    }
    void wholeText() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> n = readNumber(text);
        QCOMPARE(n.has_value(), isNumber);
        // A rejected text leaves the optional empty, and it must not be dereferenced then.
        if (n)
            QCOMPARE(*n, value);
    }

    void leading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "3" << 3.0;
        QTest::newRow("then letters") << "3abc" << 3.0;
        QTest::newRow("leading blanks") << "  12 x" << 12.0;
        // Text without a leading number gives 0, so a caller cannot tell it from a typed 0.
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("letters first") << "x3" << 0.0;
        QTest::newRow("point then letters") << "4.x" << 4.0;
        QTest::newRow("fraction") << "4.5" << 4.5;
        // An exponent mark without digits is dropped, and the 3 before it still counts.
        QTest::newRow("open exponent") << "3e" << 3.0;
        QTest::newRow("sign") << "-2" << -2.0;
    }
    void leading() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(leadingNumber(text), value);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
