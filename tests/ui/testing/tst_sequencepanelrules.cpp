/*
 * Checks the sequence panel's rules through direct calls: parsing and building test labels,
 * choosing which sequence names a board is offered, and filling the waveform combo. Two small
 * helpers set just the fields of a device info or waveform that these checks need. The label and
 * offer checks are table driven, with Qt Test calling the slot once for each row added by its
 * _data partner. The slots share no state, so a new one can be added in any position.
 */
#include "instruments/vorel/VorelDeviceInfo.h"
#include "support/TestMain.h"
#include "ui/testing/SequenceOffer.h"
#include "ui/testing/SequencePanelRows.h"
#include "ui/testing/WaveformComboItems.h"

#include <QtTest>

namespace {
// Takes the synth type as an int so that table rows can hold plain numbers, including 0 for no
// synth. The default is a single socket with an inserted meter, a state that does not restrict the
// offer.
VorelDeviceInfo board(int synth, bool accuracy, QVector<VorelMeterState> sockets = {MeterInserted})
{
    VorelDeviceInfo info;
    info.config.synthType = static_cast<VR_SYNTH_TYPE>(synth);
    info.config.accuracyCapable = accuracy;
    info.status.socketMeterStatus = sockets;
    return info;
}

SynthWaveform stored(const QString& name, SynthWaveform::ChannelType type)
{
    SynthWaveform w;
    w.setWaveformName(name);
    w.waveformChannelType = type;
    return w;
}
} // namespace

// addColumn and QFETCH pass the socket list through Qt's meta-type system, which needs the type
// declared. The macro specialises a Qt template, so it must stand outside the anonymous namespace
// and ahead of its first use.
Q_DECLARE_METATYPE(QVector<VorelMeterState>)

// The sequence panel's rows and offers, and the waveform combo items.
class TestSequencePanelRules : public QObject
{
    Q_OBJECT

private slots:
    void rowLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("iteration");
        // Labels count from 1 while the parsed numbers count from 0, so "3-2" means index 2 and
        // iteration 1.
        QTest::newRow("3-2") << "3-2" << true << 2 << 1;
        QTest::newRow("1-1") << "1-1" << true << 0 << 0;
        // Subtracting 1 from a zero would give -1, so the result is held at 0.
        QTest::newRow("0-0 raised") << "0-0" << true << 0 << 0;
        QTest::newRow("12-10") << "12-10" << true << 11 << 9;
        QTest::newRow("summary") << "Weighted AVG" << false << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("blank around") << " 3-2" << false << 0 << 0;
        QTest::newRow("three parts") << "3-2-1" << false << 0 << 0;
        QTest::newRow("negative") << "-3-2" << false << 0 << 0;
        // The number does not fit a 32-bit int, and the label is refused instead of yielding some
        // other index.
        QTest::newRow("overflow") << "99999999999-1" << false << 0 << 0;
    }
    void rowLabels()
    {
        QFETCH(QString, label);
        QFETCH(bool, isTest);
        QFETCH(int, index);
        QFETCH(int, iteration);
        SequencePanelRows::TestRef test;
        QCOMPARE(SequencePanelRows::testOfLabel(label, test), isTest);
        QCOMPARE(test.index, index);
        QCOMPARE(test.iteration, iteration);
        // "0-0" and "1-1" both parse to 0 and 0, so the label cannot always be rebuilt from the
        // numbers. The round trip is therefore checked only from the second test on.
        if (isTest && index > 0)
            QCOMPARE(SequencePanelRows::labelOfTest(index, iteration), label);
    }

    void offerKinds_data()
    {
        QTest::addColumn<int>("synth");
        QTest::addColumn<bool>("accuracy");
        QTest::addColumn<QVector<VorelMeterState>>("sockets");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("driveOnly");
        const QVector<VorelMeterState> in{MeterInserted, NoMeter};
        const int sp = Sequence::VorelSeriesParallel;
        const int three = Sequence::VorelThreePhase;
        QTest::newRow("series-parallel test board") << 2 << true << in << sp << false;
        // Three conditions each limit the offer to drive sequences: synth type 1, a board without
        // accuracy capability, and a bypassed meter in a socket. An empty or disconnected socket
        // does not.
        QTest::newRow("single phase") << 1 << true << in << sp << true;
        QTest::newRow("three phase") << 3 << true << in << three << false;
        QTest::newRow("no synth") << 0 << true << in << three << false;
        QTest::newRow("qualification board") << 3 << false << in << three << true;
        QTest::newRow("bypassed meter") << 3 << true << QVector<VorelMeterState>{MeterInserted, MeterBypassed}
                                        << three << true;
        QTest::newRow("disconnected socket") << 2 << true << QVector<VorelMeterState>{MeterSocketDisconnected}
                                             << sp << false;
    }
    void offerKinds()
    {
        QFETCH(int, synth);
        QFETCH(bool, accuracy);
        QFETCH(QVector<VorelMeterState>, sockets);
        QFETCH(int, type);
        QFETCH(bool, driveOnly);
        const VorelDeviceInfo info = board(synth, accuracy, sockets);
        QCOMPARE(int(SequenceOffer::deviceTypeFor(synth)), type);
        QCOMPARE(SequenceOffer::driveOnly(info), driveOnly);

        // The names come from the matching query, for the service and Universal.
        QStringList calls;
        // The inner lambda runs after the outer one has returned, so it holds its own copy of
        // kind. The call log is captured by reference so that both queries append to the same
        // list.
        const auto query = [&calls](const QString& kind) {
            return [&calls, kind](const QString& service, Sequence::SEQUENCE_DEVICE_TYPE t) {
                calls << QStringLiteral("%1 %2 %3").arg(kind, service).arg(int(t));
                return QStringList{kind + " " + service};
            };
        };
        const QStringList names = SequenceOffer::names("4-Wire, Wye", info, query("all"), query("drive"));
        const QString kind = driveOnly ? "drive" : "all";
        // Comparing the whole log also proves that the other query is not called and that the
        // service is asked before Universal.
        QCOMPARE(calls, (QStringList{QStringLiteral("%1 4-Wire, Wye %2").arg(kind).arg(type),
                                     QStringLiteral("%1 Universal %2").arg(kind).arg(type)}));
        QCOMPARE(names, (QStringList{kind + " 4-Wire, Wye", kind + " Universal"}));
    }

    // Joined without removing doubles, ordered by the lower-case names.
    void offerOrder()
    {
        const auto all = [](const QString& service, Sequence::SEQUENCE_DEVICE_TYPE) {
            return service == QLatin1String("Universal") ? QStringList{"gamma", "Both"}
                                                         : QStringList{"beta", "Alpha", "Both"};
        };
        const QStringList names = SequenceOffer::names("x", board(3, true), all, all);
        // Plain character order would put "Both" ahead of "beta", because capitals sort first.
        QCOMPARE(names, (QStringList{"Alpha", "beta", "Both", "Both", "gamma"}));
    }

    void waveformItems()
    {
        const WaveformComboItems::Library lib = WaveformComboItems::groupLibrary(
            {stored("OldV", SynthWaveform::Voltage), stored("OldI", SynthWaveform::Current),
             stored("", SynthWaveform::Voltage), stored("NewV", SynthWaveform::Voltage),
             stored("Odd", SynthWaveform::ChannelTypeUnknown)});
        // The entry without a name and the one of unknown channel type land in neither list. NewV
        // precedes OldV although it was stored later.
        QCOMPARE(lib.voltage, (QStringList{"NewV", "OldV"}));
        QCOMPARE(lib.current, QStringList{"OldI"});
        const QStringList voltage = WaveformComboItems::items(true, lib);
        QCOMPARE(voltage, (QStringList{"SINUSOIDAL", "Quad_V.ansi", "Pulse_V.ansi", "Peaked_V.ansi", "MZCV_V.ansi",
                                       "MZCC_V.ansi", "90_deg_V.ansi", "NewV", "OldV"}));
        const QStringList current = WaveformComboItems::items(false, lib);
        QVERIFY(current.contains("Quad_I.ansi"));
        QVERIFY(!current.contains("Quad_V.ansi"));
        QCOMPARE(current.last(), QStringLiteral("OldI"));

        // The seven fixed entries take positions 0 to 6, so NewV is at 7 and OldV at 8. A name
        // that is gone, empty or in different case falls back to 0, and an empty list gives -1,
        // which QComboBox uses for no selection.
        QCOMPARE(WaveformComboItems::selectionAfterRebuild(voltage, "OldV"), 8);
        QCOMPARE(WaveformComboItems::selectionAfterRebuild(voltage, "Removed"), 0);
        QCOMPARE(WaveformComboItems::selectionAfterRebuild(voltage, "oldv"), 0);
        QCOMPARE(WaveformComboItems::selectionAfterRebuild(voltage, ""), 0);
        QCOMPARE(WaveformComboItems::selectionAfterRebuild({}, "OldV"), -1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
KELM_TEST_GUILESS_MAIN(TestSequencePanelRules)
#include "tst_sequencepanelrules.moc"
