/*
 * Feeds plain values to the one-test sequence builder, the output-button state function and the
 * location-code comparison, and compares what they return. Each function ending in _data fills a
 * table, and the function of the same base name runs once per row and fetches the columns by name,
 * so a column and its QFETCH have to change together. For the location cases an in-memory SiteBook
 * stands in for the database: it supplies the lookup functions and counts serial reads, which lets
 * a case prove that nothing was looked up.
 */
#include "instruments/vorel/VorelDeviceInfo.h"
#include "records/TestSetup.h"
#include "support/TestMain.h"
#include "ui/testing/LocationCodeCheck.h"
#include "ui/testing/ManualTestSequence.h"
#include "ui/testing/OutputButtonStates.h"

#include <QApplication>
#include <QtTest>

namespace {

// Stations and sites held in memory: serial -> station id -> site.
struct SiteBook
{
    // Keys match exactly and values come back with their blanks. A station id stored as " ST-2 "
    // therefore leads to the site of "ST-2" only if the comparison trims it between the two
    // lookups.
    QMap<QString, QString> stationOfSerial;
    QMap<QString, QString> siteOfStation;
    QMap<QString, QString> codeOfSite;
    // Counts calls of stationIdOf alone; the station and site lookups leave it unchanged.
    int reads = 0;

    // The three functions capture this, so the book has to stay alive, and at the same address,
    // for as long as the returned Lookup is used.
    LocationCodeCheck::Lookup lookup()
    {
        LocationCodeCheck::Lookup l;
        l.stationIdOf = [this](const QString& serial) {
            ++reads;
            return stationOfSerial.value(serial);
        };
        l.station = [this](const QString& id) {
            // Filled in only for a known id. For an unknown one the caller gets a
            // default-constructed station and has to recognise it as a miss.
            MeterStation s;
            if (siteOfStation.contains(id)) {
                s.recordKey = 1;
                s.meterStationId = id;
                s.site.siteName = siteOfStation.value(id);
            }
            return s;
        };
        l.site = [this](const QString& name) {
            // Same convention as for stations: a name without a code gives back a
            // default-constructed site, with recordKey left as it was constructed.
            Site s;
            if (codeOfSite.contains(name)) {
                s.recordKey = 2;
                s.siteName = name;
                s.siteLocationCode = codeOfSite.value(name);
            }
            return s;
        };
        return l;
    }
};

Meter meter(const QString& serial)
{
    Meter m;
    m.meterSerial = serial;
    return m;
}

} // namespace

// The start rules of the manual testing page: the one-test sequence, the
// output and start buttons' states and the location-code comparison.
class TestManualTestingStartRules : public QObject
{
    Q_OBJECT

private slots:
    // The column "tests" is the expected number of setups: 2 when a warm-up goes ahead of the
    // chosen test, otherwise 1. The hidden row keeps 90 s in the field to show that a leftover
    // value counts for nothing once the field is not shown.
    void manualSequence_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("warmupShown");
        QTest::addColumn<int>("warmup");
        QTest::addColumn<int>("tests");
        QTest::newRow("accuracy, warm-up 0") << "MeterAccuracy" << true << 0 << 1;
        QTest::newRow("accuracy, warm-up 90 s") << "MeterAccuracy" << true << 90 << 2;
        QTest::newRow("accuracy, warm-up hidden") << "MeterAccuracy" << false << 90 << 1;
        // Same warm-up input as the 90 s accuracy row, so the test type alone brings the count
        // down from 2 to 1.
        QTest::newRow("drive never warms up") << "MeterDrive" << true << 90 << 1;
        QTest::newRow("demand, warm-up 90 s") << "MeterDemand" << true << 90 << 2;
    }
    void manualSequence()
    {
        QFETCH(QString, type);
        QFETCH(bool, warmupShown);
        QFETCH(int, warmup);
        QFETCH(int, tests);
        ManualTestSequence::Fields f;
        f.service = QStringLiteral("2-Wire, 1 Ph");
        f.deviceType = Sequence::VorelThreePhase;
        f.testTypeName = type;
        // Pulses, seconds, interval and sub-interval all get different numbers, so a value copied
        // into the wrong target fails one of the comparisons below.
        f.pulses = 12;
        f.timeSeconds = 75;
        f.intervalSeconds = 900;
        f.subIntervalSeconds = 60;
        f.warmupShown = warmupShown;
        f.warmupSeconds = warmup;
        f.tolerance = 0.3;
        f.iterations = 3;
        f.measureType = 2;
        f.notes = QStringLiteral("bench 4");
        f.setup.rmsIa = 2.5;
        const Sequence seq = ManualTestSequence::build(f);

        QCOMPARE(seq.sequenceName, QStringLiteral("KELM Manual Test"));
        QCOMPARE(seq.testReason, QStringLiteral("MANUAL TEST"));
        QCOMPARE(seq.preTestNotes, QStringLiteral("bench 4"));
        QCOMPARE(seq.deviceType, Sequence::VorelThreePhase);
        QCOMPARE(seq.tolerance, 0.3);
        // The 3 iterations entered belong to the test setup, where they are checked further down;
        // the sequence itself runs once.
        QCOMPARE(seq.iterations, 1);
        QCOMPARE(seq.setups.size(), tests);
        // The warm-up is a MeterDrive setup at index 0, whatever type was chosen, and it takes
        // over the same waveform values, here recognised by the current of 2.5.
        if (tests == 2) {
            const TestSetup& w = seq.setups.first();
            QCOMPARE(w.testIndex, 0);
            QCOMPARE(w.testType, TestSetup::MeterDrive);
            QCOMPARE(w.mtTag, QStringLiteral("Warmup"));
            QCOMPARE(w.mtTargetSeconds, 90.0);
            QCOMPARE(w.wfgSetup.rmsIa, 2.5);
        }
        const TestSetup& t = seq.setups.last();
        // Index 0 when the test stands alone, 1 when the warm-up precedes it.
        QCOMPARE(t.testIndex, tests - 1);
        QCOMPARE(t.testType, stringToTestType(type));
        QCOMPARE(t.testIterations, 3);
        QCOMPARE(t.mtTolerance, 0.3);
        QCOMPARE(int(t.mtMeasureType), 2);
        QCOMPARE(t.wfgSetupName, QStringLiteral("ADV"));
        QCOMPARE(t.wfgSetup.rmsIa, 2.5);
        QCOMPARE(t.mtTag, t.getDefaultTag());
        // Supplies the expected value of targets the chosen type does not use. The 75 s entered
        // must not reach an accuracy or demand setup, nor the 12 pulses a drive setup.
        const TestSetup defaults;
        if (type == QLatin1String("MeterAccuracy")) {
            QCOMPARE(t.mtTargetPulses, 12);
            QCOMPARE(t.mtTargetSeconds, defaults.mtTargetSeconds);
        } else if (type == QLatin1String("MeterDrive")) {
            QCOMPARE(t.mtTargetSeconds, 75.0);
            QCOMPARE(t.mtTargetPulses, defaults.mtTargetPulses);
        } else {
            QCOMPARE(t.mtTargetIntervalSeconds, 900.0);
            QCOMPARE(t.mtTargetSubIntervalSeconds, 60.0);
            QCOMPARE(t.mtTargetSeconds, defaults.mtTargetSeconds);
        }
    }

    void buttonStates_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("socket");
        QTest::addColumn<bool>("accuracy");
        QTest::addColumn<QStringList>("captions"); // voltage, load, pulse align, start
        QTest::addColumn<QString>("enabled");      // one 0/1 per button
        QTest::addColumn<QString>("classes");      // one 0 (on) / 1 (off) per button
        const QStringList idle{"VOLTAGE ON", "LOAD ON", "PULSE ALIGN", "START SEQUENCE"};
        QTest::newRow("idle, inserted") << 0 << 0.0 << 1 << true << idle << "1111" << "0000";
        // Socket value 2 keeps voltage and load usable but disables pulse align and the start
        // button, while the captions stay those of the idle state.
        QTest::newRow("bypassed") << 0 << 0.0 << 2 << true << idle << "1100" << "0000";
        QTest::newRow("no meter") << 0 << 0.0 << 0 << true << idle << "0000" << "0000";
        // A negative number means that no socket entry is added at all, which has to give the same
        // result as socket value 0.
        QTest::newRow("no socket") << 0 << 0.0 << -9 << true << idle << "0000" << "0000";
        QTest::newRow("drive, voltage only") << 2 << 0.0 << 1 << true
                                             << QStringList{"VOLTAGE OFF", "LOAD ON", "PULSE ALIGN", "START SEQUENCE"}
                                             << "1111" << "1000";
        QTest::newRow("drive, load") << 2 << 1.5 << 1 << true
                                     << QStringList{"VOLTAGE OFF", "LOAD OFF", "PULSE ALIGN", "START SEQUENCE"}
                                     << "1111" << "1100";
        QTest::newRow("pulse align") << 3 << 1.5 << 1 << true
                                     << QStringList{"VOLTAGE OFF", "LOAD OFF", "STOP P.A.", "START SEQUENCE"} << "1111"
                                     << "1110";
        // While a sequence runs, only the button that cancels it is enabled. Digits follow the
        // caption order, so "1101" gives the off class to voltage, load and start and leaves pulse
        // align with the on class.
        QTest::newRow("sequence") << 4 << 1.5 << 1 << true
                                  << QStringList{"VOLTAGE OFF", "LOAD OFF", "PULSE ALIGN", "CANCEL SEQUENCE"} << "0001"
                                  << "1101";
        // The one row without accuracy capability: pulse align becomes invisible, yet its caption,
        // enabled flag and class are still expected to be filled in.
        QTest::newRow("listening") << 1 << 0.0 << 1 << false << idle << "1111" << "0000";
    }
    void buttonStates()
    {
        QFETCH(int, mode);
        QFETCH(double, current);
        QFETCH(int, socket);
        QFETCH(bool, accuracy);
        QFETCH(QStringList, captions);
        QFETCH(QString, enabled);
        QFETCH(QString, classes);
        VorelDeviceInfo info;
        info.isConnected = true;
        info.config.accuracyCapable = accuracy;
        info.status.operatingMode = VorelStatus::VR_OPERATING_MODE(mode);
        info.status.activeWfgSetup.rmsVa = 120.0;
        // The current goes into rmsIb while rmsIa is not set, so the "drive, load" row passes only
        // if the load state does not depend on rmsIa alone.
        info.status.activeWfgSetup.rmsIb = current;
        if (socket >= 0)
            info.status.socketMeterStatus = {VorelMeterState(socket)};
        const OutputButtonStates s = OutputButtonStates::of(info);
        const QVector<OutputButtonStates::Button> buttons{s.voltage, s.load, s.pulseAlign, s.startSequence};
        // Captions and the two digit strings are read by button position, so their order has to
        // stay that of the list built above.
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i).caption, captions.at(i));
            QCOMPARE(buttons.at(i).enabled, enabled.at(i) == QLatin1Char('1'));
            QCOMPARE(buttons.at(i).classWord,
                     classes.at(i) == QLatin1Char('1') ? QStringLiteral("offButton") : QStringLiteral("onButton"));
        }
        QCOMPARE(s.pulseAlign.visible, accuracy);
        QVERIFY(s.voltage.visible && s.load.visible && s.startSequence.visible);
        QVERIFY(s.connected);
    }

    void typedComparison_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("deviceMismatch");
        QTest::addColumn<bool>("dbMismatch");
        QTest::addColumn<QString>("tooltip");
        // The tooltips carry 26 blanks before the full stop of their first line, and the
        // comparison is on the whole text, so the count matters.
        const QString blanks(26, QLatin1Char(' '));
        QTest::newRow("empty typed") << "" << "NORTH" << false << false << "";
        QTest::newRow("no board code") << "NORTH" << "" << false << false << "";
        QTest::newRow("equal after trimming") << " NORTH " << "NORTH" << false << false << "";
        // Board comparison is exact; the site "South Yard" holds "north".
        QTest::newRow("case differs from board, matches site")
            << "North" << "NORTH" << true << false
            << "Location Code does not match connected device" + blanks + ".\nEntered: North\nDevice:  NORTH\n\n";
        // Both flags are set, but the tooltip reports just the database conflict, with code and
        // station shown trimmed.
        QTest::newRow("differs from site")
            << "EAST" << "NORTH" << true << true
            << "Location Code does not match DB Site Location" + blanks + ".\nDB: north\nStation: ST-2\nSite: South Yard\n";
    }
    void typedComparison()
    {
        QFETCH(QString, typed);
        QFETCH(QString, device);
        QFETCH(bool, deviceMismatch);
        QFETCH(bool, dbMismatch);
        QFETCH(QString, tooltip);
        SiteBook book;
        // The first meter has no station, the second a station without site,
        // the third the site that conflicts.
        book.stationOfSerial = {{"M-2", "ST-9"}, {"M-3", " ST-2 "}};
        // For "EAST", M-1 gives an empty station id, M-2 gives ST-9, which has no entry here, and
        // M-3 gives ST-2, then South Yard, then "north": a conflict. For "North" the same path
        // ends without one, since case is ignored on this side.
        book.siteOfStation = {{"ST-2", "South Yard"}};
        book.codeOfSite = {{"South Yard", " north "}};
        int listed = 0;
        const auto meters = [&listed](QVector<Meter>& list) {
            ++listed;
            list = {meter(""), meter("M-1"), meter("M-2"), meter("M-3")};
            return true;
        };
        const LocationCodeCheck::Comparison c = LocationCodeCheck::compare(typed, device, meters, book.lookup());
        QCOMPARE(c.deviceMismatch, deviceMismatch);
        QCOMPARE(c.dbMismatch, dbMismatch);
        QCOMPARE(c.tooltip, tooltip);
        // Equal codes read nothing.
        QCOMPARE(listed, deviceMismatch ? 1 : 0);
    }

    // When the meter list cannot be read, the device mismatch is still reported and the database
    // flag stays clear. The zero read count shows that no serial was looked up after the failure.
    void failedMeterListIsDeviceMismatch()
    {
        SiteBook book;
        const LocationCodeCheck::Comparison c = LocationCodeCheck::compare(
            "EAST", "NORTH", [](QVector<Meter>&) { return false; }, book.lookup());
        QVERIFY(c.deviceMismatch);
        QVERIFY(!c.dbMismatch);
        QCOMPARE(book.reads, 0);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingStartRules)
#include "tst_manualtestingstartrules.moc"
