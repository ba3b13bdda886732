/*
 * Checks how Complex is read from and written to a two-entry JSON array, alone and as the element
 * of a QVector or a JArray. The container cases go through the free functions fromJsonValue and
 * toJsonValue, and the text case through fromJsonString and toJsonString. The two containers treat
 * bad input differently: a QVector keeps its content when the value is not an array, while a
 * JArray goes back to zeros when the length or the text is wrong.
 */
#include "core/JArray.h"
#include "core/JsonConverters.h"
#include "instruments/types/Complex.h"
#include "support/TestMain.h"

#include <QtTest>

class TestComplex : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write();
    void equality();
    void vector();
    void fixedArray();
    void fixedArrayText();
};

void TestComplex::read_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::newRow("pair") << QJsonValue(QJsonArray{1.5, -2}) << 1.5 << -2.0;
    // Any count other than two gives 0, 0, so the valid 1.5 is lost here as well.
    QTest::newRow("one entry") << QJsonValue(QJsonArray{1.5}) << 0.0 << 0.0;
    QTest::newRow("three entries") << QJsonValue(QJsonArray{1.5, -2, 0}) << 0.0 << 0.0;
    // With two entries each part is converted by itself: "x" gives 0 and the 3 is kept.
    QTest::newRow("string entry") << QJsonValue(QJsonArray{"x", 3}) << 0.0 << 3.0;
    QTest::newRow("null entry") << QJsonValue(QJsonArray{2, QJsonValue()}) << 2.0 << 0.0;
    QTest::newRow("empty array") << QJsonValue(QJsonArray{}) << 0.0 << 0.0;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"real", 1}, {"imag", 2}}) << 0.0 << 0.0;
    QTest::newRow("number") << QJsonValue(4) << 0.0 << 0.0;
    QTest::newRow("string") << QJsonValue("[1,2]") << 0.0 << 0.0;
    QTest::newRow("null") << QJsonValue() << 0.0 << 0.0;
}

void TestComplex::read()
{
    QFETCH(QJsonValue, json);
    QFETCH(double, re);
    QFETCH(double, im);
    QCOMPARE(Complex::fromJson(json), Complex(re, im));
    const Complex c(json);
    QCOMPARE(c.real, re);
    QCOMPARE(c.imag, im);
}

void TestComplex::write()
{
    QCOMPARE(Complex(1.5, -2).toJson(), (QJsonArray{1.5, -2}));
    QCOMPARE(Complex().toJsonValue(), QJsonValue(QJsonArray{0, 0}));
    QCOMPARE(::toJsonValue(Complex(3, 4)), QJsonValue(QJsonArray{3, 4}));
}

void TestComplex::equality()
{
    QVERIFY(Complex(1, 2) == Complex(1, 2));
    QVERIFY(Complex(1, 2) != Complex(1, -2));
    QVERIFY(Complex(1, 2) != Complex(2, 2));
    // Parts are compared by value, not by their bits, so the sign of zero does not matter.
    QVERIFY(Complex(-0.0, 0) == Complex(0, 0));
    const Complex nan(qQNaN(), 0);
    QVERIFY(!(nan == nan));
    QVERIFY(nan != nan);
    QVERIFY(!(Complex(0, qQNaN()) == Complex(0, qQNaN())));
}

void TestComplex::vector()
{
    // The old element 9, 9 must be gone after the read, which shows that the list is replaced and
    // not appended to.
    QVector<Complex> list{Complex(9, 9)};
    // An unusable entry becomes 0, 0 instead of being skipped, so four entries give four elements
    // and positions are kept.
    fromJsonValue(QJsonValue(QJsonArray{QJsonArray{1, 2}, 5, QJsonArray{3}, QJsonArray{"a", -4}}), list);
    QCOMPARE(list, (QVector<Complex>{Complex(1, 2), Complex(), Complex(), Complex(0, -4)}));
    QCOMPARE(toJsonValue(list).toArray(),
             (QJsonArray{QJsonArray{1, 2}, QJsonArray{0, 0}, QJsonArray{0, 0}, QJsonArray{0, -4}}));

    // Anything but an array keeps the list.
    fromJsonValue(QJsonValue(QJsonObject{}), list);
    QCOMPARE(list.size(), 4);
    // An empty array is still an array, so it clears the list.
    fromJsonValue(QJsonValue(QJsonArray{}), list);
    QVERIFY(list.isEmpty());
}

void TestComplex::fixedArray()
{
    JArray<Complex, 51> harms;
    QJsonArray json;
    for (int i = 0; i < 51; ++i)
        json.append(QJsonArray{i, -i * 0.5});
    fromJsonValue(QJsonValue(json), harms);
    QCOMPARE(harms[0], Complex(0, 0));
    QCOMPARE(harms[50], Complex(50, -25));
    QCOMPARE(toJsonValue(harms).toArray(), json);

    // Another length gives 51 zeros.
    json.removeLast();
    fromJsonValue(QJsonValue(json), harms);
    for (const Complex& c : harms)
        QCOMPARE(c, Complex());
}

void TestComplex::fixedArrayText()
{
    JArray<Complex, 51> harms;
    harms[1] = Complex(120.5, -30.25);
    const QString text = toJsonString(harms);
    JArray<Complex, 51> back;
    fromJsonString(text, back);
    QCOMPARE(back, harms);
    // The array still holds the values of harms here, so the zeros prove that unreadable text
    // resets it.
    fromJsonString(QStringLiteral("not json"), back);
    QCOMPARE(back, (JArray<Complex, 51>()));
}

KELM_TEST_GUILESS_MAIN(TestComplex)
#include "tst_complex.moc"
