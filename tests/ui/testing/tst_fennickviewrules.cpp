/*
 * Checks the rules behind the Fennick page, from number forms to label texts and the blink colour,
 * by calling static functions and comparing what they return. No page, device or shared state is
 * involved, so the tests do not depend on each other. The functions ending in _data fill the rows
 * that Qt Test feeds one by one to the test of the same name.
 */
#include "support/TestMain.h"
#include "ui/testing/FennickViewRules.h"

#include <QtTest>

// Number forms and label texts of the Fennick page.
class TestFennickViewRules : public QObject
{
    Q_OBJECT

private slots:
    // Degrees are multiplied by pi / 180 x 1000 for mrad and by 60 for minutes, then rounded to
    // the decimals asked for: 1 gives 17.45329 and 0.5 gives 30.00000. The sign is kept.
    void phase_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("degrees") << 0.12345 << 5 << QStringLiteral("\u00B0") << QStringLiteral("0.12345\u00B0");
        QTest::newRow("one degree in mrad") << 1.0 << 5 << "mrad" << "17.45329mrad";
        QTest::newRow("half degree in minutes") << 0.5 << 5 << "'" << "30.00000'";
        QTest::newRow("table column mrad") << 0.1 << 4 << "mrad" << "1.7453mrad";
        QTest::newRow("negative minutes") << -0.25 << 3 << "'" << "-15.000'";
        // A unit that is not known converts nothing, yet its name is still appended.
        QTest::newRow("unknown unit keeps degrees") << 2.0 << 2 << "grad" << "2.00grad";
    }

    void phase()
    {
        QFETCH(double, degrees);
        QFETCH(int, decimals);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(FennickViewRules::formatPhase(degrees, decimals, unit), text);
    }

    void ratioAndAmplitude()
    {
        QCOMPARE(FennickViewRules::formatRcf(1.0001, true), QStringLiteral("1.0001000"));
        // With false the factor is shown as percent away from 1: (1.0001 - 1) x 100 = 0.01, and
        // 0.999 gives -0.1. Both forms have seven decimals.
        QCOMPARE(FennickViewRules::formatRcf(1.0001, false), QStringLiteral("0.0100000"));
        QCOMPARE(FennickViewRules::formatRcf(0.999, false), QStringLiteral("-0.1000000"));
        QCOMPARE(FennickViewRules::percentOfFullScale(5.0, 5.0), 100.0);
        QCOMPARE(FennickViewRules::percentOfFullScale(60.0, 120.0), 50.0);
        QCOMPARE(FennickViewRules::accuracyText(0.3), QStringLiteral("0.3"));
        // Rounded to six significant digits, with no zeros filled in: 0.3 stays 0.3.
        QCOMPARE(FennickViewRules::accuracyText(1.23456789), QStringLiteral("1.23457"));
    }

    void liveFigures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("measured");
        QTest::newRow("normal") << 0 << false;
        QTest::newRow("normal1ARef") << 1 << false;
        // Demag and ratio mismatch are the two modes that show measured figures; the other four
        // rows expect computed ones.
        QTest::newRow("demag") << 2 << true;
        QTest::newRow("ratioMisMatch") << 3 << true;
        QTest::newRow("externalCalibration") << 4 << false;
        QTest::newRow("externalCalibration1A") << 5 << false;
    }

    void liveFigures()
    {
        QFETCH(int, mode);
        QFETCH(bool, measured);
        FennickOmbrel m;
        // Each computed figure is its measured counterpart plus 10, so a base of 0 or 10 tells
        // which set was taken, and a mix of the two fails.
        m.rmsTutMeasured = 1.0;
        m.rcfMeasured = 2.0;
        m.phaseTutMeasured = 3.0;
        m.accClassMeasured = 4.0;
        m.tcfMeasured = 5.0;
        m.rmsTutComputed = 11.0;
        m.rcfComputed = 12.0;
        m.phaseTutComputed = 13.0;
        m.accClassComputed = 14.0;
        m.tcfComputed = 15.0;
        const auto f = FennickViewRules::liveFigures(m, static_cast<FNK_OPERATING_MODE>(mode));
        const double base = measured ? 0.0 : 10.0;
        QCOMPARE(f.tutRms, base + 1.0);
        QCOMPARE(f.rcf, base + 2.0);
        QCOMPARE(f.phase, base + 3.0);
        QCOMPARE(f.accClass, base + 4.0);
        QCOMPARE(f.tcf, base + 5.0);
    }

    void labels()
    {
        QCOMPARE(FennickViewRules::holdAndMeasureText(FNK_HAM_MODE::hamIdle), QString());
        QCOMPARE(FennickViewRules::holdAndMeasureText(FNK_HAM_MODE::hamSettling), QStringLiteral("SETTLING.."));
        QCOMPARE(FennickViewRules::holdAndMeasureText(FNK_HAM_MODE::hamMeasuring), QStringLiteral("AVERAGING.."));
        QCOMPARE(FennickViewRules::holdAndMeasureText(FNK_HAM_MODE::hamHolding), QStringLiteral("HOLDING DATA"));
        // A value outside the enum gives the empty text of the idle mode here; an unknown
        // operating mode below reads as NORMAL.
        QCOMPARE(FennickViewRules::holdAndMeasureText(static_cast<FNK_HAM_MODE>(9)), QString());

        QCOMPARE(FennickViewRules::operatingModeText(FNK_OPERATING_MODE::ratioMisMatch), QStringLiteral("RATIOMISMATCH"));
        QCOMPARE(FennickViewRules::operatingModeText(FNK_OPERATING_MODE::normal1ARef), QStringLiteral("NORMAL1AREF"));
        QCOMPARE(FennickViewRules::operatingModeText(static_cast<FNK_OPERATING_MODE>(42)), QStringLiteral("NORMAL"));

        QCOMPARE(FennickViewRules::transformerTypeText(0), QStringLiteral("Current Comparator"));
        QCOMPARE(FennickViewRules::transformerTypeText(1), QStringLiteral("Voltage Comparator"));
        // 0 is the current comparator; 1 and even -1 count as voltage.
        QCOMPARE(FennickViewRules::transformerTypeText(-1), QStringLiteral("Voltage Comparator"));
    }

    void blinkSheet()
    {
        const QString amber = QStringLiteral("background : #febf09;\nborder : 2px dashed black;");
        // The colour is swapped and the border line stays, so two toggles restore the sheet
        // exactly.
        const QString white = FennickViewRules::toggledBlinkSheet(amber);
        QCOMPARE(white, QStringLiteral("background : white;\nborder : 2px dashed black;"));
        QCOMPARE(FennickViewRules::toggledBlinkSheet(white), amber);
        // Case matters: an upper-case amber is not the blink colour.
        QCOMPARE(FennickViewRules::toggledBlinkSheet(QStringLiteral("background : #FEBF09;")),
                 QStringLiteral("background : #FEBF09;"));
    }
};

KELM_TEST_GUILESS_MAIN(TestFennickViewRules)
#include "tst_fennickviewrules.moc"
