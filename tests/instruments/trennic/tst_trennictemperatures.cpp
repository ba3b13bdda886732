/*
 * Checks how TrennicTemperatures moves its readings in and out of JSON, tests them against a limit
 * and compares two objects. Cases build an object from JSON, then look at its fields, at toJson or
 * at operator==. The golden readings all differ, so a swapped key shows up. Only the limit cases
 * run from a data table.
 */
#include "instruments/trennic/TrennicTemperatures.h"
#include "support/TestMain.h"

#include <QJsonArray>

#include <cmath>

class TestTrennicTemperatures : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaultsAndShapes();
    void limits_data();
    void limits();
    void nanIsNeverEqual();
};

void TestTrennicTemperatures::goldenRoundTrip()
{
    const QJsonObject object{{"som", 41.5}, {"burden", 38.25}, {"battery", 30},
                             {"adc0", 35.5}, {"adc1", 36}, {"gps", 29.75},
                             {"ct", QJsonArray{33, 34.5, 35}}};
    const TrennicTemperatures t(object);
    QCOMPARE(t.som, 41.5);
    QCOMPARE(t.burden, 38.25);
    QCOMPARE(t.battery, 30.0);
    QCOMPARE(t.adc0, 35.5);
    QCOMPARE(t.adc1, 36.0);
    QCOMPARE(t.gps, 29.75);
    QCOMPARE(t.ct[0], 33.0);
    QCOMPARE(t.ct[1], 34.5);
    QCOMPARE(t.ct[2], 35.0);
    QCOMPARE(t.toJson(), object);
    QCOMPARE(TrennicTemperatures(t.toJsonValue()), t);
}

void TestTrennicTemperatures::defaultsAndShapes()
{
    const TrennicTemperatures d;
    QCOMPARE(d.toJson(), (QJsonObject{{"som", -273.15}, {"burden", -273.15}, {"battery", -273.15},
                                      {"adc0", -273.15}, {"adc1", -273.15}, {"gps", -273.15},
                                      {"ct", QJsonArray{-273.15, -273.15, -273.15}}}));
    QCOMPARE(TrennicTemperatures(QJsonValue("hot")), d);

    // An array of the wrong length is dropped as a whole: even ct[0] reads 0, not 1. Those zeros
    // differ from the -273.15 that an absent key leaves in som and gps.
    const TrennicTemperatures shortCt(QJsonObject{{"ct", QJsonArray{1, 2}}});
    QCOMPARE(shortCt.ct[0], 0.0);
    QCOMPARE(shortCt.ct[2], 0.0);
    QCOMPARE(shortCt.som, -273.15);
    QCOMPARE(shortCt.gps, -273.15);

    // With three entries each is converted by itself, so "2" gives 0 and its neighbours survive.
    const TrennicTemperatures mixedCt(QJsonObject{{"ct", QJsonArray{1, "2", 3}}, {"som", "40"}});
    QCOMPARE(mixedCt.ct[0], 1.0);
    QCOMPARE(mixedCt.ct[1], 0.0);
    QCOMPARE(mixedCt.ct[2], 3.0);
    QCOMPARE(mixedCt.som, -273.15);
}

void TestTrennicTemperatures::limits_data()
{
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("anyAbove");
    QTest::addColumn<bool>("allBelow");
    QTest::newRow("defaults") << -273.15 << 80.0 << false << true;
    QTest::newRow("one hot") << 81.0 << 80.0 << true << false;
    // Both tests are strict: 80 against a limit of 80 is neither above nor below.
    QTest::newRow("at the limit") << 80.0 << 80.0 << false << false;
    // NaN fails both tests, so isAllBelow is not the negation of isAnyAbove.
    QTest::newRow("NaN") << std::nan("") << 80.0 << false << false;
}

void TestTrennicTemperatures::limits()
{
    QFETCH(double, reading);
    QFETCH(double, limit);
    QFETCH(bool, anyAbove);
    QFETCH(bool, allBelow);
    // The reading goes in each place in turn.
    for (int slot = 0; slot < 9; ++slot) {
        // A fresh object keeps the other eight places at -273.15, below the limit, so the result
        // hangs on this one place.
        TrennicTemperatures t;
        double* places[] = {&t.som, &t.burden, &t.battery, &t.adc0, &t.adc1, &t.gps,
                            &t.ct[0], &t.ct[1], &t.ct[2]};
        *places[slot] = reading;
        QCOMPARE(t.isAnyAbove(limit), anyAbove);
        QCOMPARE(t.isAllBelow(limit), allBelow);
    }
}

void TestTrennicTemperatures::nanIsNeverEqual()
{
    TrennicTemperatures a;
    TrennicTemperatures b;
    QVERIFY(a == b);
    // One NaN among nine readings is enough to make two otherwise equal objects differ.
    a.ct[1] = b.ct[1] = std::nan("");
    QVERIFY(a != b);
}

KELM_TEST_GUILESS_MAIN(TestTrennicTemperatures)
#include "tst_trennictemperatures.moc"
