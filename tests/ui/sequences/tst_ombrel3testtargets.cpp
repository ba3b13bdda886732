/*
 * Checks the conversions in Ombrel3TestTargets without any widgets: a load choice to its stored
 * number, that number back to a load type or label, and a whole TestSetup to its row tag. The
 * numbers run through tables, and targetOf's result is passed on to loadLabel, so storing and
 * labelling are checked as a pair. The default locale is set once before them all, since the tags
 * must not depend on it.
 */
#include "records/TestSetup.h"
#include "support/TestMain.h"
#include "ui/sequences/Ombrel3TestTargets.h"

#include <QLocale>
#include <QtTest>

using T = Ombrel3TestTargets;

class TestOmbrel3TestTargets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A comma locale: the tags must still carry a point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void rowTag_data()
    {
        // target is used twice: as a field of the test for rowTag, and alone for loadTypeOf.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("burden");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QString>("loadType");
        QTest::addColumn<QString>("tag");
        QTest::newRow("FL") << 22 << -1.0 << "B-0.5" << 2 << "FL" << "FL @B-0.5 x2";
        QTest::newRow("LL") << 22 << -0.1 << "B-0.5" << 2 << "LL" << "LL @B-0.5 x2";
        QTest::newRow("RF") << 22 << -99.0 << "E-0.2" << 1 << "RF" << "RF @E-0.2 x1";
        QTest::newRow("2.5A") << 22 << 2.5 << "E-0.2" << 1 << "Custom" << "2.5A @E-0.2 x1";
        // Whole numbers lose their decimals: 5.0 reads "5A", while 0.025 keeps all of its digits.
        QTest::newRow("5A default") << 22 << 5.0 << "E-0.04" << 1 << "Custom" << "5A @E-0.04 x1";
        QTest::newRow("0A") << 22 << 0.0 << "B-1" << 1 << "Custom" << "0A @B-1 x1";
        QTest::newRow("0.025A") << 22 << 0.025 << "B-1" << 1 << "Custom" << "0.025A @B-1 x1";
        QTest::newRow("37.5%FS") << 22 << -0.375 << "SPECMAX" << 4 << "Custom" << "37.5%FS @SPECMAX x4";
        // Percentages above 100 are allowed: -4.0 times -100 gives 400.
        QTest::newRow("400%FS") << 22 << -4.0 << "EXT" << 1 << "Custom" << "400%FS @EXT x1";
        // BYP and DMG leave the burden part of the tag empty, but the "@" and the spaces around it
        // stay.
        QTest::newRow("BYP unknown to lookup") << 22 << -1.0 << "BYP" << 1 << "FL" << "FL @ x1";
        QTest::newRow("DMG unknown to lookup") << 22 << 2.5 << "DMG" << 1 << "Custom" << "2.5A @ x1";
        QTest::newRow("demag") << 23 << -1.0 << "" << 3 << "FL" << "DEMAG x3";
        // The target still counts as Custom for loadTypeOf, which sees only the number, while the
        // tag of a demagnetization uses nothing but the iterations.
        QTest::newRow("demag ignores target") << 23 << 2.5 << "B-2" << 12 << "Custom" << "DEMAG x12";
    }

    void rowTag()
    {
        QFETCH(int, type);
        QFETCH(double, target);
        QFETCH(QString, burden);
        QFETCH(int, iterations);
        QFETCH(QString, loadType);
        QFETCH(QString, tag);
        TestSetup t;
        t.testType = static_cast<TestSetup::TestType>(type);
        t.xfrmTargetSec = target;
        t.xfrmTargetBurden = burden;
        t.testIterations = iterations;
        // A tag built from the fields cannot contain this text, so a rowTag that just returned
        // mtTag would fail.
        t.mtTag = QStringLiteral("stale");
        QCOMPARE(T::rowTag(t), tag);
        QCOMPARE(T::loadTypeOf(target), loadType);
    }

    void otherTypesKeepTheirTag()
    {
        TestSetup t;
        // For a type outside the Ombrel3 tests the stored tag is returned as it is, even though
        // the target of 2.5 could be read as "2.5A".
        t.testType = TestSetup::MeterAccuracy;
        t.mtTag = QStringLiteral("FL ACC");
        t.xfrmTargetSec = 2.5;
        QCOMPARE(T::rowTag(t), QStringLiteral("FL ACC"));
    }

    // Percent of full scale is stored as minus its hundredth, so 100 % and
    // 10 % land exactly on the FL and LL codes.
    void targetOf_data()
    {
        QTest::addColumn<QString>("loadType");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("label");
        // A named load wins over the number and the percent flag; 7 % would otherwise give -0.07.
        QTest::newRow("FL ignores value") << "FL" << 7.0 << true << -1.0 << "FL";
        QTest::newRow("LL") << "LL" << 7.0 << false << -0.1 << "LL";
        QTest::newRow("RF") << "RF" << 7.0 << false << -99.0 << "RF";
        QTest::newRow("100% is FL") << "Custom" << 100.0 << true << -1.0 << "FL";
        QTest::newRow("10% is LL") << "Custom" << 10.0 << true << -0.1 << "LL";
        QTest::newRow("37.5%") << "Custom" << 37.5 << true << -0.375 << "37.5%FS";
        QTest::newRow("0.5%") << "Custom" << 0.5 << true << -0.005 << "0.5%FS";
        QTest::newRow("amps") << "Custom" << 2.5 << false << 2.5 << "2.5A";
        QTest::newRow("20 amps") << "Custom" << 20.0 << false << 20.0 << "20A";
    }

    void targetOf()
    {
        QFETCH(QString, loadType);
        QFETCH(double, value);
        QFETCH(bool, percent);
        QFETCH(double, target);
        QFETCH(QString, label);
        // The label is made from the computed target, not from the table's, so a rounding error in
        // targetOf that missed the FL or LL code would show up as a percent label.
        const double got = T::targetOf(loadType, value, percent);
        QCOMPARE(got, target);
        QCOMPARE(T::loadLabel(got), label);
    }
};

// Only strings and numbers are tested, so no QApplication is needed.
KELM_TEST_GUILESS_MAIN(TestOmbrel3TestTargets)
#include "tst_ombrel3testtargets.moc"
