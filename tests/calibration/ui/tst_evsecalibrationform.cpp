/*
 * Checks the rules behind the calibration dialogs on the form object alone, without widgets,
 * threads or a tester. Most tests are tables with one or more rows per kind, AC or DC, and compare
 * which testers, standards, port types and test points the form picks from a status or
 * calibration. The last test follows one form through its states: a good reply fills the start
 * record, and a failed one empties it again.
 */
#include "EvseCalibrationFixtures.h"
#include "calibration/evse/ui/EvseCalibrationForm.h"
#include "instruments/types/NetworkInfo.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace EvseCalibrationFixtures;
using Kind = EvseCalibrationForm::Kind;

// Lets Qt Test carry the enum in data columns. It has to stand at global scope, ahead of the first
// addColumn<Kind>() and QFETCH that use it.
Q_DECLARE_METATYPE(EvseCalibrationForm::Kind)

class TestEvseCalibrationForm : public QObject
{
    Q_OBJECT

    static KelmStatus fleet()
    {
        // Each entry probes one limit of the filters, so changing a version, flag or model here
        // changes what the lists() rows prove.
        KelmStatus s;
        add(s, tester("A140", "127.118.0.1", Version(1, 4, 0, 'r'), {EvsePortCcs1Ac}));
        // The only tester with the update flag set: AC drops it, while DC keeps it for its 1.4
        // software.
        add(s, tester("A14U", "127.118.0.2", Version(1, 4, 12, 'a'), {EvsePortCcs1Ac}, true));
        add(s, tester("A150", "127.118.0.3", Version(1, 5, 0, 'r'), {EvsePortCcs1Ac}));
        // Has the same minor number as the 1.4 testers but another major one, so DC must compare
        // both parts to leave it out.
        add(s, tester("A240", "127.118.0.4", Version(2, 4, 0, 'r'), {EvsePortCcs1Ac}));
        add(s, standard("R1", "127.118.0.11", QStringLiteral("ROLV100")));
        add(s, standard("S1", "127.118.0.12", QStringLiteral("SARN350")));
        add(s, standard("S2", "127.118.0.13", QStringLiteral("SARN200")));
        // Begins with "ROLV100" but is another model, so a match by prefix would wrongly list it
        // for AC.
        add(s, standard("X1", "127.118.0.14", QStringLiteral("ROLV1000")));
        return s;
    }

private slots:
    void lists_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("duts");
        QTest::addColumn<QStringList>("standards");
        // AC: the update flags decide; DC: software 1.4.x decides, flags not read.
        QTest::newRow("AC") << Kind::Ac << QStringList{"A140", "A150", "A240"} << QStringList{"R1"};
        QTest::newRow("DC") << Kind::Dc << QStringList{"A140", "A14U"} << QStringList{"S1", "S2"};
    }

    void lists()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, duts);
        QFETCH(QStringList, standards);
        const EvseCalibrationForm form(kind);
        const KelmStatus s = fleet();
        QCOMPARE(form.dutSerials(s), duts);
        QCOMPARE(form.standardSerials(s), standards);
        // AC takes a listed serial only of a Rolv; DC by its serial alone.
        QCOMPARE(form.findStandard(s, QStringLiteral("S1")).has_value(), kind == Kind::Dc);
    }

    void portTypes_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("names");
        // The tester in portTypes() also has a CHAdeMO port, which appears in neither list.
        QTest::newRow("AC") << Kind::Ac << QStringList{"CCS1_AC", "Tesla_AC"};
        QTest::newRow("DC") << Kind::Dc << QStringList{"CCS1_DC", "Tesla_DC"};
    }

    void portTypes()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, names);
        const DallixDeviceInfo dut = tester("T", "127.118.0.1", Version(1, 4, 11, 'r'),
                                            {EvsePortCcs1Ac, EvsePortCcs1Dc, EvsePortTeslaAc, EvsePortTeslaDc,
                                             EvsePortChademo});
        QCOMPARE(EvseCalibrationForm(kind).portTypeNames(dut), names);
    }

    // AC rows come from the first channel, DC rows from the seventh; a DC
    // calibration with fewer channels shows what it has, never nothing.
    void rows_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QStringList>("voltages");
        QTest::newRow("AC") << Kind::Ac << 7 << QStringList{"240", "120"};
        QTest::newRow("DC seven channels") << Kind::Dc << 7 << QStringList{"500"};
        // With no seventh channel the filter falls away: three rows come out, against the two that
        // AC takes from the first channel.
        QTest::newRow("DC two channels") << Kind::Dc << 2 << QStringList{"240", "1", "120"};
    }

    void rows()
    {
        QFETCH(Kind, kind);
        QFETCH(int, channels);
        QFETCH(QStringList, voltages);
        const Cal cal = calibration(channels);
        const EvseCalibrationForm form(kind);
        QStringList got;
        // The options are made from the same calibration as the rows, because the channel to show
        // depends on how many there are.
        for (const auto& row : CalibrationTestPointTable::rowsFrom(cal, form.tableOptions(cal)))
            got << row.voltageText;
        QCOMPARE(got, voltages);
    }

    // A failed read forgets the tester and calibration read before; the
    // record then carries no tester and the exact doubles of the points.
    void keptTesterAndRecord()
    {
        EvseCalibrationForm form(Kind::Dc);
        const DallixDeviceInfo dut = tester("T", "127.118.0.7", Version(1, 4, 11, 'r'), {EvsePortCcs1Dc});
        // Only a reply without an error is kept; its tester supplies the address in the record
        // below.
        QVERIFY(form.takeCalibrationReply(ErrorCodeString(), dut, calibration()));
        form.setStandard(standard("S1", "127.118.0.12", QStringLiteral("SARN350")));
        QVERIFY(form.setPortType(QStringLiteral("CCS1_DC")));
        EvseCalibrationForm::Inputs in;
        in.userName = QStringLiteral("tech");
        in.outputDir = QStringLiteral("  /tmp/out ");
        in.lambdaPort = QStringLiteral("ttyL");
        in.applyCorrection = true;
        // The points go in as numbers and not as table text. That makes the exact == checks below
        // meaningful, where a fuzzy QCOMPARE would let a rounded 0.3 pass.
        const EvseSarnCalibrationParams p = form.sarnParams(in, {{0.1 + 0.2, 2.54321, 10, 3}});
        QCOMPARE(ipToString(p.dutAddress), QStringLiteral("127.118.0.7"));
        QCOMPARE(ipToString(p.standardAddress), QStringLiteral("127.118.0.12"));
        QCOMPARE(p.lambdaPort, QStringLiteral("ttyL"));
        QCOMPARE(p.outputDir, QStringLiteral("/tmp/out"));
        QCOMPARE(p.portType, int32_t(EvsePortCcs1Dc));
        QCOMPARE(p.technician, QStringLiteral("tech"));
        QVERIFY(p.applyCorrection);
        QVERIFY(p.testPoints.at(0).voltage == 0.1 + 0.2);
        QVERIFY(p.testPoints.at(0).current == 2.54321);

        // The failed reply brings a complete tester and calibration along, which shows that the
        // error code decides and that neither the new nor the old data is kept.
        QVERIFY(!form.takeCalibrationReply(ErrorCodeString(4, QStringLiteral("Unknown devId")), dut, calibration()));
        QVERIFY(form.calibration().chan.isEmpty());
        QCOMPARE(ipToString(form.rolvParams(in, {}).dutAddress), QStringLiteral("0.0.0.0"));
        // "CCS1" is only the start of a valid name. The failed call also drops the port type set
        // earlier, leaving -1 instead of the old choice.
        QVERIFY(!form.setPortType(QStringLiteral("CCS1")));
        QCOMPARE(form.portType(), -1);
    }
};

KELM_TEST_GUILESS_MAIN(TestEvseCalibrationForm)
#include "tst_evsecalibrationform.moc"
