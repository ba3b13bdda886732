/*
 * Checks the lookup tables for current ranges, accuracy classes and burdens against expected
 * values written out here. Data slots try lookups by name or number, including near misses and
 * NaN, to pin down what a failed lookup returns. The list slots then check size, order and the
 * relations between the fields of an entry.
 */
#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "instruments/tables/CurrentRange.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

// Lets a Burden be stored in a QVariant, which addColumn and QFETCH need. It has to stand at
// global scope, before the first use as a column type.
Q_DECLARE_METATYPE(Burden)

namespace {
// Equal to nothing, itself included, so a lookup that tests for equality cannot find it.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
}

class TestTablesRatings : public QObject
{
    Q_OBJECT

private slots:
    void rangeByName_data();
    void rangeByName();
    void rangeByValue_data();
    void rangeByValue();
    void classForTestAmps_data();
    void classForTestAmps();
    void rangeLists();

    void accuracyLimit_data();
    void accuracyLimit();
    void accuracyLists();

    void burdenLookup_data();
    void burdenLookup();
    void burdenLists();
};

void TestTablesRatings::rangeByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVector<double>>("expected"); // class, test, light load; empty = blank
    QTest::newRow("2") << "2" << QVector<double>{2.0, 0.25, 0.025};
    QTest::newRow("10") << "10" << QVector<double>{10.0, 2.5, 0.25};
    QTest::newRow("20") << "20" << QVector<double>{20.0, 2.5, 0.25};
    QTest::newRow("100") << "100" << QVector<double>{100.0, 15.0, 1.5};
    QTest::newRow("200") << "200" << QVector<double>{200.0, 30.0, 3.0};
    QTest::newRow("320") << "320" << QVector<double>{320.0, 50.0, 5.0};
    QTest::newRow("480") << "480" << QVector<double>{480.0, 50.0, 5.0};
    // Names are matched as text, not as numbers: " 200" and "200.0" both miss the entry "200".
    QTest::newRow("leading blank") << " 200" << QVector<double>{};
    QTest::newRow("decimal") << "200.0" << QVector<double>{};
    QTest::newRow("empty") << "" << QVector<double>{};
}

void TestTablesRatings::rangeByName()
{
    QFETCH(QString, name);
    QFETCH(QVector<double>, expected);
    const CurrentRange r = getRangeByName(name);
    // An empty vector stands for a failed lookup, which gives a range with no name and a class of
    // 0. Returning here skips the checks that need three values.
    if (expected.isEmpty()) {
        QCOMPARE(r, CurrentRange());
        QVERIFY(r.name.isEmpty());
        QCOMPARE(r.classAmps, 0.0);
        return;
    }
    QCOMPARE(r.name, name);
    QCOMPARE((QVector<double>{r.classAmps, r.testAmps, r.lightLoadAmps}), expected);
}

void TestTablesRatings::rangeByValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("480") << 480.0 << "480";
    QTest::newRow("2") << 2.0 << "2";
    QTest::newRow("test current, not a class") << 50.0 << "";
    QTest::newRow("notANumber") << notANumber << "";
}

void TestTablesRatings::rangeByValue()
{
    QFETCH(double, value);
    QFETCH(QString, name);
    QCOMPARE(getRangeByValue(value).name, name);
}

void TestTablesRatings::classForTestAmps_data()
{
    QTest::addColumn<double>("testAmps");
    QTest::addColumn<int>("classAmps");
    // The answer is not read straight from the range table: 0.5, 5 and 10 give class 20, whose
    // listed test current is 2.5.
    QTest::newRow("0.5") << 0.5 << 20;
    QTest::newRow("2.5 gives 20, not 10") << 2.5 << 20;
    QTest::newRow("5") << 5.0 << 20;
    QTest::newRow("10") << 10.0 << 20;
    QTest::newRow("15") << 15.0 << 100;
    QTest::newRow("30") << 30.0 << 200;
    QTest::newRow("45") << 45.0 << 200;
    QTest::newRow("50 gives 320, not 480") << 50.0 << 320;
    QTest::newRow("80") << 80.0 << 320;
    // This row and the two below fall back to 200, even though 0.25 is the listed test current of
    // class 2.
    QTest::newRow("0.25") << 0.25 << 200;
    QTest::newRow("12.5") << 12.5 << 200;
    QTest::newRow("notANumber") << notANumber << 200;
}

void TestTablesRatings::classForTestAmps()
{
    QFETCH(double, testAmps);
    QFETCH(int, classAmps);
    QCOMPARE(classAmpsForTestAmps(testAmps), classAmps);
}

void TestTablesRatings::rangeLists()
{
    QCOMPARE(meterClassNames(), (QStringList{"2", "10", "20", "100", "200", "320", "480"}));
    QCOMPARE(currentRanges().size(), 7);
    for (const CurrentRange& r : currentRanges()) {
        QCOMPARE(r.name.toDouble(), r.classAmps);
        // The light load is a tenth of the test current, such as 0.025 for 0.25. QCOMPARE on
        // doubles tolerates the rounding of the product.
        QCOMPARE(r.lightLoadAmps * 10.0, r.testAmps);
    }
}

void TestTablesRatings::accuracyLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("limit");
    QTest::newRow("0.3 at 0.1") << "0.3" << 0.1 << 0.6;
    // The step lies at 1.0: at 0.999 class 0.3 still allows twice its limit, 0.6, and at 1.0 it
    // allows 0.3. NaN is treated as rated.
    QTest::newRow("0.3 at 0.999") << "0.3" << 0.999 << 0.6;
    QTest::newRow("0.3 at rated") << "0.3" << 1.0 << 0.3;
    QTest::newRow("0.3 at 1.2") << "0.3" << 1.2 << 0.3;
    QTest::newRow("0.3 at notANumber") << "0.3" << notANumber << 0.3;
    QTest::newRow("2.4 below") << "2.4" << 0.5 << 4.8;
    QTest::newRow("1.2 below") << "1.2" << 0.5 << 2.4;
    QTest::newRow("0.6 below") << "0.6" << 0.5 << 1.2;
    QTest::newRow("0.15 below") << "0.15" << 0.5 << 0.3;
    QTest::newRow("0.15 rated") << "0.15" << 1.0 << 0.15;
    // For the S and E classes in these rows the limit is the same below and above rated current,
    // without the doubling.
    QTest::newRow("0.15S below") << "0.15S" << 0.05 << 0.15;
    QTest::newRow("0.15S above") << "0.15S" << 2.0 << 0.15;
    QTest::newRow("0.3E below") << "0.3E" << 0.01 << 0.3;
    QTest::newRow("0.3E above") << "0.3E" << 1.5 << 0.3;
    QTest::newRow("0.15E below") << "0.15E" << 0.5 << 0.15;
    // A limit of 0.0 means that the class is unknown, not that no error is allowed. Case counts,
    // so "0.3s" is unknown.
    QTest::newRow("lower-case s") << "0.3s" << 0.5 << 0.0;
    QTest::newRow("unknown at rated") << "0.2" << 1.0 << 0.0;
}

void TestTablesRatings::accuracyLimit()
{
    QFETCH(QString, name);
    QFETCH(double, ratio);
    QFETCH(double, limit);
    QCOMPARE(getAccuracyClassLimit(name, ratio), limit);
}

void TestTablesRatings::accuracyLists()
{
    QCOMPARE(accuracyClassNames(),
             (QStringList{"2.4", "1.2", "0.6", "0.3", "0.3S", "0.3E", "0.15", "0.15S", "0.15E"}));
    QCOMPARE(accuracyClasses().size(), 9);
    QCOMPARE(getAccuracyClass("0.3S"), AccuracyClass("0.3S", 0.05, 0.3, 0.3));
    QCOMPARE(getAccuracyClass("0.15E"), AccuracyClass("0.15E", 0.01, 0.15, 0.15));
    QCOMPARE(getAccuracyClass("1.2"), AccuracyClass::C1_2());
    QCOMPARE(getAccuracyClass("0.3s"), AccuracyClass());
    QVERIFY(getAccuracyClass("0.3s").name.isEmpty());
    // The limit at rated current is the number in the designation.
    for (const AccuracyClass& c : accuracyClasses())
        QCOMPARE(c.limitAtRated, QString(c.name).remove('S').remove('E').toDouble());
}

void TestTablesRatings::burdenLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Burden>("expected");
    // The second argument is the VA and the last the impedance: 22.5 is 25 times 0.9. In the rows
    // with values the fourth is the third times the last, as in 0.5 * 8.0 = 4.0 for "8.0".
    QTest::newRow("B-0.9") << "B-0.9" << Burden("B-0.9", 22.5, 0.9, 0.81, 1.04, 0.9);
    QTest::newRow("8.0") << "8.0" << Burden("8.0", 200.0, 0.5, 4.0, 18.4, 8.0);
    QTest::newRow("0.1") << "0.1" << Burden("0.1", 2.5, 0.9, 0.09, 0.116, 0.1);
    QTest::newRow("E-0.04") << "E-0.04" << Burden("E-0.04", 1.0, 1.0, 0.04, 0.0, 0.04);
    QTest::newRow("B-1.8") << "B-1.8" << Burden("B-1.8", 45.0, 0.9, 1.62, 2.08, 1.8);
    QTest::newRow("B-8") << "B-8" << Burden("B-8", 200.0, 0.5, 4.0, 18.4, 8.0);
    // An empty name is taken as EXT. EXT, SPECMIN and SPECMAX are found and keep their names
    // although their numbers are 0, so zeros alone do not mean that the lookup failed.
    QTest::newRow("empty gives EXT") << "" << Burden("EXT", 0, 0, 0, 0, 0);
    QTest::newRow("EXT") << "EXT" << Burden("EXT", 0, 0, 0, 0, 0);
    QTest::newRow("SPECMIN") << "SPECMIN" << Burden("SPECMIN", 0, 0, 0, 0, 0);
    QTest::newRow("SPECMAX") << "SPECMAX" << Burden("SPECMAX", 0, 0, 0, 0, 0);
    // DMG and BYP are offered as target names and have their own accessors, yet the lookup by name
    // gives the blank burden for them.
    QTest::newRow("DMG") << "DMG" << Burden();
    QTest::newRow("BYP") << "BYP" << Burden();
    QTest::newRow("ext") << "ext" << Burden();
    QTest::newRow("B-3") << "B-3" << Burden();
}

void TestTablesRatings::burdenLookup()
{
    QFETCH(QString, name);
    QFETCH(Burden, expected);
    QCOMPARE(getBurden(name), expected);
}

void TestTablesRatings::burdenLists()
{
    const QStringList& names = burdenClassNames();
    QCOMPARE(names.size(), 18);
    QCOMPARE(names.mid(0, 2), (QStringList{"8.0", "4.0"}));
    QCOMPARE(names.last(), QStringLiteral("B-8"));
    QCOMPARE(letteredBurdenClassNames(),
             (QStringList{"E-0.04", "E-0.2", "B-0.1", "B-0.2", "B-0.5", "B-0.9", "B-1.8", "B-1",
                          "B-2", "B-4", "B-8"}));
    // The 18 names are 7 plain ones followed by the 11 lettered ones, so this index depends on the
    // plain names staying first.
    QCOMPARE(names.mid(7), letteredBurdenClassNames());
    QCOMPARE(letteredBurdenClasses().size(), 11);
    QCOMPARE(letteredBurdenClasses().first(), Burden::E_0_04());
    const QStringList& targets = targetBurdenNames();
    QCOMPARE(targets.size(), 16);
    QCOMPARE(targets.first(), QStringLiteral("E-0.04"));
    QCOMPARE(targets.mid(11), (QStringList{"EXT", "SPECMIN", "SPECMAX", "BYP", "DMG"}));
    QCOMPARE(maxTestBurdenChoices(),
             (QVector<double>{0.05, 0.1, 0.15, 0.2, 0.35, 0.5, 1.0, 2.0, 4.0, 8.0}));

    // A plain class and its lettered twin carry the same values.
    Burden b1 = getBurden("1.0");
    b1.name = "B-1";
    QCOMPARE(b1, getBurden("B-1"));
    // VA is 25 times the impedance.
    for (const Burden& b : burdenClasses())
        QVERIFY2(qFuzzyCompare(b.va, 25.0 * b.impedance), qPrintable(b.name));

    QCOMPARE(Burden::DMG().name, QStringLiteral("DMG"));
    QCOMPARE(Burden::BYP().impedance, 0.0);
    QCOMPARE(Burden::B_0_1().impedance, 0.1);

    // Equality goes by the field values, so a NaN makes a burden unequal even to itself; a
    // shortcut that compares addresses would fail here.
    Burden n("X", notANumber, 0, 0, 0, 0);
    QVERIFY(!(n == n));
}

KELM_TEST_GUILESS_MAIN(TestTablesRatings)
#include "tst_tables_ratings.moc"
