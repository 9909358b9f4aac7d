/*
 * Tests the conversions between text and double: how leniently textToNumber parses, the format
 * numberToText writes, and that converting a number to text and back gives the identical double.
 * Each data function lists named rows that QTest runs one by one through the matching test
 * function.
 */
#include "core/numbertext.h"

#include <QTest>

#include <cfloat>
#include <limits>

// QCOMPARE on doubles is fuzzy; these conversions must be exact, so the tests compare with ==.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void textToNumber_data();
    void textToNumber();
    void numberToText_data();
    void numberToText();
    void roundTrip_data();
    void roundTrip();
};

void TestNumberText::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("leading blank") << " 1" << 1.0;
    QTest::newRow("trailing letters") << "2abc" << 2.0;
    // Blanks, tabs and line feeds are skipped anywhere, even between digits and after the sign,
    // but a carriage return stops parsing before any digit and gives 0.
    QTest::newRow("blanks inside") << " 1 2" << 12.0;
    QTest::newRow("tab and line feed") << "\t-\n1" << -1.0;
    QTest::newRow("carriage return is not skipped") << "\r1" << 0.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("decimal point") << "150.5" << 150.5;
    QTest::newRow("point first") << "-.25" << -0.25;
    QTest::newRow("point last") << "5." << 5.0;
    // Text with no digit before parsing stops gives 0.
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone sign") << "-" << 0.0;
    // Parsing stops at the first character that cannot continue the number and keeps what was read
    // so far.
    QTest::newRow("comma is no decimal point") << "1,5" << 1.0;
    QTest::newRow("exponent") << "1.5E2" << 150.0;
    QTest::newRow("lower-case exponent with sign") << "25e-1" << 2.5;
    QTest::newRow("blanks in exponent") << "1 e + 2" << 100.0;
    // An exponent marker with no digits after it is ignored rather than treated as an error.
    QTest::newRow("exponent without digits") << "2E" << 2.0;
    QTest::newRow("exponent sign without digits") << "2e+x" << 2.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("leading zeros") << "0100" << 100.0;
    QTest::newRow("infinity is no number") << "inf" << 0.0;
    QTest::newRow("nan is no number") << "nan" << 0.0;
    QTest::newRow("hexadecimal is no number") << "0x10" << 0.0;
    // Overflow saturates at ±DBL_MAX rather than producing infinity.
    QTest::newRow("too large") << "1e400" << DBL_MAX;
    QTest::newRow("too large, negative") << "-1e400" << -DBL_MAX;
    QTest::newRow("too many digits") << QString(400, u'9') << DBL_MAX;
    QTest::newRow("huge exponent") << "1e99999999999999999999" << DBL_MAX;
    // Values below the smallest subnormal give 0.
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("too small, many zeros") << "0." + QString(400, u'0') + "1" << 0.0;
    // Digit count and exponent are combined before range checks: about 1e300 × 1e-700 = 1e-400
    // underflows to 0, while the next row's about 1e400 × 1e-50 = 1e350 still overflows.
    QTest::newRow("too small despite many digits") << QString(300, u'9') + "e-700" << 0.0;
    QTest::newRow("large despite a negative exponent") << QString(400, u'9') + "e-50" << DBL_MAX;
    QTest::newRow("subnormal") << "5e-324" << 5e-324;
    QTest::newRow("largest double") << "1.7976931348623157e308" << DBL_MAX;
}

void TestNumberText::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    const double result = ::textToNumber(text);
    // The failure message prints the result with 17 significant digits, enough to tell any two
    // doubles apart.
    QVERIFY2(result == number, qPrintable(QString::number(result, 'g', 17)));
}

void TestNumberText::numberToText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    // Non-negative numbers, negative zero included, get a leading blank where a minus sign would
    // go.
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("size mode") << 2.0 << " 2";
    QTest::newRow("whole number") << 2560.0 << " 2560";
    QTest::newRow("negative") << -1.0 << "-1";
    QTest::newRow("fraction") << 1.5 << " 1.5";
    QTest::newRow("negative fraction") << -0.5 << "-0.5";
    // Large values are written out in full, with no exponent.
    QTest::newRow("large whole number has no point") << 1e20 << " 100000000000000000000";
}

void TestNumberText::numberToText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(::numberToText(number), text);
}

void TestNumberText::roundTrip_data()
{
    QTest::addColumn<double>("number");

    QTest::newRow("seven") << 7.0;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("tenth") << 0.1;
    QTest::newRow("negative tiny") << -2.5e-300;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest") << DBL_MAX;
    QTest::newRow("most negative") << -DBL_MAX;
    // Above 2^53 neighbouring doubles are 2 apart, so this value round-trips only if every digit
    // is written.
    QTest::newRow("2^53 + 2") << 9007199254740994.0;
}

void TestNumberText::roundTrip()
{
    QFETCH(double, number);
    const QString text = ::numberToText(number);
    QVERIFY2(::textToNumber(text) == number, qPrintable(text));
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
