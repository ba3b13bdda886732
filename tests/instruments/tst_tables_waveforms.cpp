/*
 * Checks the table of standard waveforms and its conversion from a list of points (harmonic,
 * amplitude, phase) to arrays indexed by harmonic number. getStdWaveform finds a waveform by its
 * exact name; toHarmonics spreads its points over 51 entries and toHarmonics100 over 100, with
 * harmonics that have no point left at zero. Single values are tested by data rows, while loops
 * over stdWaveforms() test rules that hold for the whole table.
 */
#include "instruments/tables/StdWaveform.h"
#include "support/TestMain.h"

#include <QtTest>

class TestTablesWaveforms : public QObject
{
    Q_OBJECT

private slots:
    void harmonics_data();
    void harmonics();
    void zeroEntries();
    void ninetyDegreeCurrent();
    void misses_data();
    void misses();
    void lists();
    void oddOnes();
};

// Rows mix harmonics that are present with gaps, such as Quad_V 9 and index 0, which must read as
// zero. No row goes above 50, the last index of the smaller table, because harmonics() uses the
// same index for both tables.
void TestTablesWaveforms::harmonics_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("harmonic");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("phase");
    QTest::newRow("Quad_V 1") << "Quad_V.ansi" << 1 << 100.0 << 0.0;
    QTest::newRow("Quad_V 3") << "Quad_V.ansi" << 3 << 3.8 << 180.0;
    QTest::newRow("Quad_V 13") << "Quad_V.ansi" << 13 << 0.8 << 180.0;
    QTest::newRow("Quad_V 9") << "Quad_V.ansi" << 9 << 0.0 << 0.0;
    QTest::newRow("Quad_V 0") << "Quad_V.ansi" << 0 << 0.0 << 0.0;
    QTest::newRow("Pulse_V 9") << "Pulse_V.ansi" << 9 << 1.5 << 0.0;
    QTest::newRow("Pulse_V 19") << "Pulse_V.ansi" << 19 << 0.3 << 0.0;
    QTest::newRow("Pulse_I 15") << "Pulse_I.ansi" << 15 << 2.0 << 180.0;
    QTest::newRow("Pulse_I 19") << "Pulse_I.ansi" << 19 << 0.5 << 180.0;
    QTest::newRow("Peaked_V 5") << "Peaked_V.ansi" << 5 << 2.4 << 180.0;
    QTest::newRow("Peaked_I 11") << "Peaked_I.ansi" << 11 << 9.0 << 180.0;
    QTest::newRow("MZCV_V 7") << "MZCV_V.ansi" << 7 << 25.0 << 155.0;
    QTest::newRow("MZCC_I 2") << "MZCC_I.ansi" << 2 << 5.0 << 90.0;
    QTest::newRow("MZCC_I 3") << "MZCC_I.ansi" << 3 << 18.0 << 200.0;
    QTest::newRow("MZCC_I 5") << "MZCC_I.ansi" << 5 << 66.0 << 130.0;
    QTest::newRow("90_deg_I 1") << "90_deg_I.ansi" << 1 << 2.095594139 << 32.48163659;
    // From here the odd harmonics come in pairs 4k+1 and 4k+3 that share the divisor 2k+1, with
    // phase 90 for the first and -90 for the second. For k = 7 that gives 29 and 31 with divisor
    // 15, hence 0.07502636 in the row for 31. The fundamental has its own values.
    QTest::newRow("90_deg_I 3") << "90_deg_I.ansi" << 3 << 1.125395395 << -90.0;
    // 1.125395395 / 3, 1.125395395 / 15, 1.125395395 / 23 and / 25, to nine decimals
    QTest::newRow("90_deg_I 5") << "90_deg_I.ansi" << 5 << 0.375131798 << 90.0;
    QTest::newRow("90_deg_I 7") << "90_deg_I.ansi" << 7 << 0.375131798 << -90.0;
    QTest::newRow("90_deg_I 31") << "90_deg_I.ansi" << 31 << 0.07502636 << -90.0;
    QTest::newRow("90_deg_I 47") << "90_deg_I.ansi" << 47 << 0.048930235 << -90.0;
    QTest::newRow("90_deg_I 49") << "90_deg_I.ansi" << 49 << 0.045015816 << 90.0;
    QTest::newRow("90_deg_I 50") << "90_deg_I.ansi" << 50 << 0.0 << 0.0;
}

void TestTablesWaveforms::harmonics()
{
    QFETCH(QString, name);
    QFETCH(int, harmonic);
    QFETCH(double, amplitude);
    QFETCH(double, phase);
    const JArray<Complex, 51> table = getStdWaveform(name).toHarmonics();
    QCOMPARE(table[harmonic], Complex(amplitude, phase));
    // Both conversions must agree wherever their ranges overlap.
    QCOMPARE(getStdWaveform(name).toHarmonics100()[harmonic], Complex(amplitude, phase));
}

void TestTablesWaveforms::zeroEntries()
{
    // The harmonics that Quad_V does contain. The loop checks the other 45 of the 51 entries, so a
    // point stored one index off would be caught.
    const QVector<int> quadHarmonics{1, 3, 5, 7, 11, 13};
    const JArray<Complex, 51> quad = getStdWaveform("Quad_V.ansi").toHarmonics();
    for (int n = 0; n < 51; ++n) {
        if (!quadHarmonics.contains(n))
            QCOMPARE(quad[n], Complex());
    }
    // No waveform has a constant part, so index 0 stays at its default.
    for (const StdWaveform& w : stdWaveforms())
        QCOMPARE(w.toHarmonics()[0], Complex());
}

void TestTablesWaveforms::ninetyDegreeCurrent()
{
    const StdWaveform w = getStdWaveform("90_deg_I.ansi");
    QVERIFY(!w.isVoltage);
    // 50 points cover the odd harmonics 1 to 99, so the point at index i has harmonic 2i + 1:
    // index 48 is 97 and index 49 is 99.
    QCOMPARE(w.points.size(), 50);
    QCOMPARE(w.points.last().harmonic, 99);
    // The table holds the quotient rounded to nine decimals. QCOMPARE's tolerance is far tighter
    // than that rounding, so replacing the entry with the full quotient would fail here.
    QCOMPARE(w.points.last().amplitude, 0.022967253); // 1.125395395 / 49
    QCOMPARE(w.points.last().phase, -90.0);
    QCOMPARE(w.points.at(48).harmonic, 97);
    QCOMPARE(w.points.at(48).phase, 90.0);

    const JArray<Complex, 51> table = w.toHarmonics();
    for (int n = 0; n < 51; n += 2)
        QCOMPARE(table[n], Complex());
    // All 25 odd harmonics up to 49 must be filled, which the few data rows for this waveform do
    // not show.
    for (int n = 1; n < 51; n += 2)
        QVERIFY(table[n].real > 0.0);

    // Harmonics above 50 reach only the 100-entry table.
    const JArray<Complex, 100> wide = w.toHarmonics100();
    // 99 is the last index of the wide table, so this also covers its upper limit.
    QCOMPARE(wide[99], Complex(0.022967253, -90.0));
    QCOMPARE(wide[97], Complex(0.022967253, 90.0));
    QCOMPARE(wide[98], Complex());
}

// The extension and the case are both part of the name.
void TestTablesWaveforms::misses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "Quad_V";
    QTest::newRow("lower case") << "quad_v.ansi";
    QTest::newRow("empty") << "";
}

void TestTablesWaveforms::misses()
{
    QFETCH(QString, name);
    const StdWaveform w = getStdWaveform(name);
    QCOMPARE(w, StdWaveform());
    QVERIFY(w.name.isEmpty());
    // False is also what every current waveform reports, so this flag alone cannot reveal a miss;
    // callers have to look at the name or the points.
    QVERIFY(!w.isVoltage);
    QVERIFY(w.points.isEmpty());
    // The extra parentheses keep the comma between the template arguments from splitting the macro
    // call into three arguments.
    QCOMPARE(w.toHarmonics(), (JArray<Complex, 51>()));
}

void TestTablesWaveforms::lists()
{
    // Order matters in these lists. The voltage and current lists are the full list split in two,
    // each keeping the relative order.
    QCOMPARE(stdWaveformNames(),
             (QStringList{"Quad_V.ansi", "Quad_I.ansi", "Pulse_V.ansi", "Pulse_I.ansi",
                          "Peaked_V.ansi", "Peaked_I.ansi", "MZCV_V.ansi", "MZCV_I.ansi",
                          "MZCC_V.ansi", "MZCC_I.ansi", "90_deg_V.ansi", "90_deg_I.ansi"}));
    QCOMPARE(stdVoltageWaveformNames(),
             (QStringList{"Quad_V.ansi", "Pulse_V.ansi", "Peaked_V.ansi", "MZCV_V.ansi",
                          "MZCC_V.ansi", "90_deg_V.ansi"}));
    QCOMPARE(stdCurrentWaveformNames(),
             (QStringList{"Quad_I.ansi", "Pulse_I.ansi", "Peaked_I.ansi", "MZCV_I.ansi",
                          "MZCC_I.ansi", "90_deg_I.ansi"}));
    for (const StdWaveform& w : stdWaveforms()) {
        // Ties the flag to the name suffix, so a new entry has to set both alike.
        QCOMPARE(w.isVoltage, w.name.endsWith("_V.ansi"));
        // Looking each entry up by its own name also catches two different waveforms stored under
        // one name, since at most one of them could be returned.
        QCOMPARE(getStdWaveform(w.name), w);
        for (int k = 1; k < w.points.size(); ++k)
            QVERIFY(w.points.at(k).harmonic > w.points.at(k - 1).harmonic);
    }
}

void TestTablesWaveforms::oddOnes()
{
    // MZCC_I is the only waveform with even harmonics or a phase above 180.
    for (const StdWaveform& w : stdWaveforms()) {
        // "odd" means unusual here, not an odd number: it turns true at an even harmonic or a
        // phase above 180. MZCC_I has both, with harmonic 2 and a phase of 200 at harmonic 3.
        bool odd = false;
        for (const StdWaveformPoint& p : w.points)
            odd = odd || p.harmonic % 2 == 0 || p.phase > 180.0;
        QCOMPARE(odd, w.name == QLatin1String("MZCC_I.ansi"));
    }
    // Every waveform but 90_deg_I has its fundamental at 100.
    for (const StdWaveform& w : stdWaveforms()) {
        // first() needs a non-empty list, so each entry in the table must have at least one point,
        // and that point must be the fundamental.
        QCOMPARE(w.points.first().harmonic, 1);
        if (w.name != QLatin1String("90_deg_I.ansi"))
            QCOMPARE(w.points.first().amplitude, 100.0);
    }
}

KELM_TEST_GUILESS_MAIN(TestTablesWaveforms)
#include "tst_tables_waveforms.moc"
