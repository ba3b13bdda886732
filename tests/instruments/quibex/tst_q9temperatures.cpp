/*
 * Checks Q9Temperatures in three ways: JSON in and out, the values taken when input is absent or
 * misshapen, and the two limit queries. A reading of -273.15 stands for a temperature that was not
 * given.
 */
#include "instruments/quibex/Q9Temperatures.h"
#include "support/TestMain.h"

#include <QJsonArray>

#include <cmath>

class TestQ9Temperatures : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaultsAndShapes();
    void limits();
};

void TestQ9Temperatures::goldenRoundTrip()
{
    const QJsonObject object{{"som", 45}, {"pfc", 51.5}, {"flyBack", 48}, {"outDiode", 60.25},
                             {"wfg", QJsonArray{40, 41, 42.5}}, {"metB", 39}, {"wfgAmbient", 31.5}};
    const Q9Temperatures t(object);
    QCOMPARE(t.pfc, 51.5);
    QCOMPARE(t.flyBack, 48.0);
    QCOMPARE(t.outDiode, 60.25);
    QCOMPARE(t.wfg[2], 42.5);
    QCOMPARE(t.metB, 39.0);
    QCOMPARE(t.getWfgAmbient(), 31.5);
    QCOMPARE(t.toJson(), object);
    QCOMPARE(Q9Temperatures(t.toJsonValue()), t);
}

void TestQ9Temperatures::defaultsAndShapes()
{
    const Q9Temperatures d;
    QCOMPARE(d.toJson().size(), 7);
    // A missing wfg gives three entries of -273.15, while the two-element wfg below gives three
    // zeros.
    QCOMPARE(d.toJson().value("wfg").toArray(), (QJsonArray{-273.15, -273.15, -273.15}));
    QCOMPARE(Q9Temperatures(QJsonValue(12)), d);
    const Q9Temperatures two(QJsonObject{{"wfg", QJsonArray{1, 2}}});
    QCOMPARE(two.wfg[0], 0.0);
    QCOMPARE(two.wfg[1], 0.0);
    QCOMPARE(two.wfg[2], 0.0);
    QCOMPARE(two.som, -273.15);
    QCOMPARE(two.wfgAmbient, -273.15);
}

void TestQ9Temperatures::limits()
{
    Q9Temperatures t;
    QCOMPARE(t.isAnyAbove(80.0), false);
    QCOMPARE(t.isAllBelow(80.0), true);
    t.setWfgAmbient(85.0);
    QCOMPARE(t.wfgAmbient, 85.0);
    QCOMPARE(t.isAnyAbove(80.0), true);
    QCOMPARE(t.isAllBelow(80.0), false);
    t.setWfgAmbient(20.0);
    // NaN compares false with every number, so both queries answer false here: isAllBelow() is not
    // the negation of isAnyAbove().
    t.wfg[1] = std::nan("");
    QCOMPARE(t.isAnyAbove(80.0), false);
    QCOMPARE(t.isAllBelow(80.0), false);
    Q9Temperatures u = t;
    // The copy differs from its source because NaN is unequal to itself.
    QVERIFY(u != t);
}

KELM_TEST_GUILESS_MAIN(TestQ9Temperatures)
#include "tst_q9temperatures.moc"
