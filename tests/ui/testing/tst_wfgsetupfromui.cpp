/*
 * Exercises the path from the drive panel's rows to a request for the board: WfgSetupFromUi::build
 * turns six rows, a service and a waveform lookup into a WfgSetup, and WfgLiveUpdate::decide
 * compares such a set-up with the board's status to choose Drive, PulseAlign or None. The build
 * tests share one fixed set of rows and one small lookup, so their expected numbers trace back to
 * those. The decide tests pass the builder in as a callback, and the live-update object remembers
 * what it sent between calls, so the order of calls matters in them.
 */
#include "instruments/tables/Service.h"
#include "instruments/vorel/VorelStatus.h"
#include "instruments/vorel/VorelSynthType.h"
#include "support/TestMain.h"
#include "ui/testing/WfgLiveUpdate.h"
#include "ui/testing/WfgSetupFromUi.h"

#include <QtTest>

#include <limits>

namespace {
using Rows = WfgSetupFromUi::Rows;

// Rows 0 to 2 are the voltages of phases A, B and C, rows 3 to 5 the currents in the same order.
// Each value is distinct, so a swapped channel shows up, and each name takes a different route:
// the plain sine, an ".ansi" name, a library entry and one that resolves to nothing.
Rows wyeRows()
{
    Rows rows;
    rows[0] = {120.0, 33.0, "SINUSOIDAL"};
    rows[1] = {121.0, 120.0, "Quad_V.ansi"};
    rows[2] = {122.0, 240.0, "LibVolt"};
    rows[3] = {2.5, 10.0, "SINUSOIDAL"};
    rows[4] = {2.6, 130.0, "Gone"};
    rows[5] = {2.7, 250.0, "SINUSOIDAL"};
    return rows;
}

// Stands in for the waveform library. A name it does not know gives a default, unnamed waveform,
// which is how the lookup reports a miss.
SynthWaveform library(const QString& name)
{
    SynthWaveform w;
    if (name == QLatin1String("LibVolt")) {
        w.setWaveformName(name);
        w.waveformDataType = SynthWaveform::Harmonic;
        w.waveformChannelType = SynthWaveform::Voltage;
        w.waveformHarmonics[3] = Complex(0.1, 0.0);
    }
    return w;
}
} // namespace

// The set-up read back from the drive panel, and when an edit re-sends it.
class TestWfgSetupFromUi : public QObject
{
    Q_OBJECT

private slots:
    void readsRowsOfUsedChannels()
    {
        QStringList missing;
        const WfgSetup s =
            WfgSetupFromUi::build(getService("4-Wire, Wye (2V2I)"), wyeRows(), ThreePhaseUnit, true, library, &missing);
        QCOMPARE(s.rmsVa, 120.0);
        // Row 0 holds 33 degrees, yet the first channel comes out at 0: the angle typed for Va is
        // not taken over.
        QCOMPARE(s.getChannel(0).phase, 0.0);
        QCOMPARE(s.rmsVb, 0.0); // not used by the service
        QCOMPARE(s.rmsVc, 122.0);
        QCOMPARE(s.phaseVc, 240.0);
        QCOMPARE(s.waveformVc.getWaveformName(), QStringLiteral("LibVolt"));
        QCOMPARE(s.waveformVc.waveformDataType, SynthWaveform::Harmonic);
        QCOMPARE(s.rmsIa, 2.5);
        QCOMPARE(s.phaseIa, 10.0);
        QCOMPARE(s.rmsIc, 2.7);
        QCOMPARE(s.frequency, 60.0);
        // "Gone" sits in the Ib row, which this service does not use, so it is not reported.
        QVERIFY(missing.isEmpty());
    }

    void waveformsByName()
    {
        const WfgSetup s = WfgSetupFromUi::build(getService("4-Wire, Wye"), wyeRows(), ThreePhaseUnit, true, library);
        QCOMPARE(s.waveformVa, SynthWaveform());
        // The lookup above does not know this name, so the name and the Ansi type come from the
        // builder itself.
        QCOMPARE(s.waveformVb.getWaveformName(), QStringLiteral("Quad_V.ansi"));
        QCOMPARE(s.waveformVb.waveformDataType, SynthWaveform::Ansi);
        // Starts as true, so the false checked below must have been written by the call.
        bool found = true;
        QCOMPARE(WfgSetupFromUi::waveformByName("Gone", library, &found), SynthWaveform());
        QVERIFY(!found);
        // Case matters: "sinusoidal" is a library name, not the plain sine.
        WfgSetupFromUi::waveformByName("sinusoidal", library, &found);
        QVERIFY(!found);
        QStringList missing;
        WfgSetupFromUi::build(getService("4-Wire, Wye"), wyeRows(), ThreePhaseUnit, true, library, &missing);
        // This service uses Ib, so the unresolved name is now listed, once, and the ".ansi" name
        // is not.
        QCOMPARE(missing, QStringList{"Gone"});
    }

    void withoutCurrentsAndSeriesParallel()
    {
        const Service wye = getService("4-Wire, Wye");
        const WfgSetup noLoad = WfgSetupFromUi::build(wye, wyeRows(), ThreePhaseUnit, false, library);
        QCOMPARE(noLoad.rmsIa, 0.0);
        QCOMPARE(noLoad.rmsIb, 0.0);
        QCOMPARE(noLoad.phaseIc, 0.0);
        QCOMPARE(noLoad.waveformIb, SynthWaveform());
        QCOMPARE(noLoad.rmsVb, 121.0);
        // With these two synth types Vb and Vc are zeroed in both size and angle although the
        // service uses them; Va and the currents stay.
        for (int synth : {1, 2}) {
            const WfgSetup sp = WfgSetupFromUi::build(wye, wyeRows(), synth, true, library);
            QCOMPARE(sp.rmsVb, 0.0);
            QCOMPARE(sp.phaseVb, 0.0);
            QCOMPARE(sp.rmsVc, 0.0);
            QCOMPARE(sp.phaseVc, 0.0);
            QCOMPARE(sp.rmsVa, 120.0);
            QCOMPARE(sp.rmsIb, 2.6);
        }
        // An unknown service name yields a default set-up, with nothing taken from the rows.
        const WfgSetup none = WfgSetupFromUi::build(getService("Bogus"), wyeRows(), ThreePhaseUnit, true, library);
        QCOMPARE(none, WfgSetup());
    }

    void finite()
    {
        WfgSetup s;
        QVERIFY(WfgSetupFromUi::isFinite(s));
        // Angles are checked as well as RMS values, and NaN as well as infinity.
        s.phaseIb = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!WfgSetupFromUi::isFinite(s));
        s = WfgSetup();
        s.rmsVa = std::numeric_limits<double>::infinity();
        QVERIFY(!WfgSetupFromUi::isFinite(s));
    }

    // Only drive (2) and pulse align (3) send, each with its own request.
    void liveUpdateModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("request");
        const char* names[] = {"idle", "listening", "drive", "pulseAlign", "sequence",
                               "disconnect", "plc", "extCalibration", "wfgCalibration"};
        for (int mode = 0; mode <= 8; ++mode) {
            const WfgLiveUpdate::Request r = mode == 2   ? WfgLiveUpdate::Request::Drive
                                             : mode == 3 ? WfgLiveUpdate::Request::PulseAlign
                                                         : WfgLiveUpdate::Request::None;
            // The request travels as an int, a type QFETCH can read without registering the enum.
            QTest::newRow(names[mode]) << mode << int(r);
        }
    }
    void liveUpdateModes()
    {
        QFETCH(int, mode);
        QFETCH(int, request);
        VorelStatus status;
        status.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(mode);
        WfgLiveUpdate live;
        // The callback offers 120 V against an untouched active set-up, so there is a change to
        // send and the mode alone decides the outcome.
        const auto d = live.decide(status, [](bool) {
            WfgSetup s;
            s.rmsVa = 120.0;
            return s;
        });
        QCOMPARE(int(d.request), request);
    }

    void liveUpdateOncePerChange()
    {
        VorelStatus status;
        status.operatingMode = VorelStatus::OpDrive;
        status.activeWfgSetup.rmsVa = 120.0;
        status.activeWfgSetup.rmsIa = 0.0; // load off
        const Service wye = getService("4-Wire, Wye");
        Rows rows = wyeRows();
        QList<bool> asked;
        // Captures rows by reference, so a later edit to them is seen by the next decide call, and
        // logs the flag it was asked with.
        const auto fromUi = [&](bool withCurrents) {
            asked << withCurrents;
            return WfgSetupFromUi::build(wye, rows, ThreePhaseUnit, withCurrents, library);
        };
        WfgLiveUpdate live;
        auto d = live.decide(status, fromUi);
        QCOMPARE(d.request, WfgLiveUpdate::Request::Drive);
        QCOMPARE(d.setup.rmsIa, 0.0); // load off: no currents
        QCOMPARE(d.setup.rmsVb, 121.0);
        // The same set-up again, before the board reports it: nothing.
        QCOMPARE(live.decide(status, fromUi).request, WfgLiveUpdate::Request::None);
        // Another change goes out.
        rows[1].rms = 130.0;
        QCOMPARE(live.decide(status, fromUi).request, WfgLiveUpdate::Request::Drive);
        // The board now drives it: equal set-up, nothing.
        status.activeWfgSetup = WfgSetupFromUi::build(wye, rows, ThreePhaseUnit, false, library);
        QCOMPARE(live.decide(status, fromUi).request, WfgLiveUpdate::Request::None);
        // Four decide calls gave four entries: the callback runs even when the answer is None, and
        // the direct build above adds nothing.
        QCOMPARE(asked, (QList<bool>{false, false, false, false}));

        // With the load on the currents go along.
        status.activeWfgSetup.rmsIa = 2.0;
        d = live.decide(status, fromUi);
        QCOMPARE(d.request, WfgLiveUpdate::Request::Drive);
        // The reported Ia of 2.0 turns the currents on, and the value sent is the row's 2.5, not
        // the board's 2.0.
        QCOMPARE(d.setup.rmsIa, 2.5);
        QCOMPARE(asked.last(), true);

        // After a reset (a failed request) the same set-up may go again.
        live.reset();
        // Neither status nor rows changed since the last Drive, so without the reset this would be
        // a repeat and give None.
        QCOMPARE(live.decide(status, fromUi).request, WfgLiveUpdate::Request::Drive);
    }

    void liveUpdateNeverSendsNonFinite()
    {
        VorelStatus status;
        // Pulse align is a mode that sends, so None here is due to the NaN and not to the mode.
        status.operatingMode = VorelStatus::OpPulseAlign;
        WfgLiveUpdate live;
        const auto d = live.decide(status, [](bool) {
            WfgSetup s;
            s.rmsVa = std::numeric_limits<double>::quiet_NaN();
            return s;
        });
        QCOMPARE(d.request, WfgLiveUpdate::Request::None);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
KELM_TEST_GUILESS_MAIN(TestWfgSetupFromUi)
#include "tst_wfgsetupfromui.moc"
