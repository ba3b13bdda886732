/*
 * Checks the calibration job of a metering unit against a reference standard at two levels. The
 * handler's static functions are called directly with hand-worked numbers, while the job tests run
 * a real handler against a fake unit and a fake REF. In a job test init() builds the fakes,
 * start() creates the handler, playPoint() feeds it the snapshots a unit would send, and the
 * emitted statuses collect in a list that the wait helpers poll. The fakes share a few atomics
 * with the test, such as the REF current and the count of started sequences. cleanup() must end
 * and destroy the handler before the fakes go.
 */
#include "bench/RdFloat.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/vorel/VorelToRdCalibrationHandler.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"
#include "support/instrument/FakeVorel.h"
#include "support/instrument/FakeWithMetrology.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

// Lets QTest carry a test point as a data column, as validate_data() does. The macro specialises a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(VorelToRdCalibrationParams::TestPoint)

namespace {

using Cal = MetCalibration_4_0_0;
using Point = VorelToRdCalibrationParams::TestPoint;
using H = VorelToRdCalibrationHandler;

// The defaults of 15 seconds and 1 iteration are the lowest values validate() accepts, so a point
// made from voltage and current alone is valid if the grid holds it.
Point point(double v, double i, int seconds = 15, int iterations = 1, QChar element = QLatin1Char('S'))
{
    Point p;
    p.voltage = v;
    p.current = i;
    p.seconds = seconds;
    p.iterations = iterations;
    p.element = element;
    return p;
}

// Voltage channels 0-2: a row at 120 V with points at 5 and 10 A; current
// channels 3-5: rows at 5 and 10 A with a point at 120 V.
Cal grid()
{
    // The two kinds of channel are indexed the other way round: the 10 A point is pwlPts[0][1] on
    // a voltage channel but pwlPts[1][0] on a current channel. Corrections are left at their
    // defaults, an amplCorr of 1 and a phaseCorr of 0, which the golden run relies on.
    Cal cal;
    cal.model = QStringLiteral("VPA");
    cal.serialNo = QStringLiteral("V-1");
    for (int h = 0; h < 6; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? MetChanVoltage : MetChanCurrent;
        Cal::MetRangeCalibration range;
        const QVector<double> xs = h < 3 ? QVector<double>{120.0} : QVector<double>{5.0, 10.0};
        for (double x : xs) {
            QVector<Cal::MetCalPoint> row;
            for (double y : h < 3 ? QVector<double>{5.0, 10.0} : QVector<double>{120.0}) {
                Cal::MetCalPoint p;
                p.rmsX = x;
                p.rmsY = y;
                row.append(p);
            }
            range.pwlPts.append(row);
        }
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal;
}

// Encodes a number in the REF's own 4-byte format, which is not IEEE 754: 1.0 is four zero bytes
// and 120 is 06 70 00 00. The rows of rdEntries_data() check the decoding with literal bytes,
// independent of this encoder.
QByteArray rdBytes(float value)
{
    const RdFloat f(value);
    return QByteArray(reinterpret_cast<const char*>(f.bytes.data()), 4);
}

// 16 RD numbers, all reading 0, with entries set.
QByteArray instantReply(const QMap<int, QByteArray>& entries)
{
    // The reply is 64 bytes long. A number missing from the map gets the exponent byte 0x80, which
    // decodes to 0, whereas four zero bytes would decode to 1.0.
    QByteArray reply;
    for (int n = 0; n < 16; ++n)
        reply += entries.value(n, QByteArray::fromHex("80000000"));
    return reply;
}

// Index 0 is the warm-up test of a sequence and index 1 the calibration test. A pulse count of -1
// stands for a test that has started but has not given a pulse yet.
MeterTestResult unitResult(int index, int iteration, TestSetup::TestType type, int pulses)
{
    MeterTestResult r;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = type;
    r.pulses = pulses;
    return r;
}

VorelStatus unitStatus(VorelStatus::VR_OPERATING_MODE mode, const QVector<MeterTestResult>& active = {})
{
    VorelStatus s;
    s.operatingMode = mode;
    s.activeTestResults = active;
    return s;
}

// The unit reads 0.1 % high on voltage and current (120.12 for 120, 5.005 for 5). Against the
// REF's angles its voltage angles are 0.1 degree high and its current angles 0.1 degree low. The
// corrections expected in the golden run follow from these offsets: 1/1.001 and +0.1 degree.
MetrologyResult dutMeasured(double current)
{
    MetrologyResult m;
    m.rmsVa = m.rmsVb = m.rmsVc = 120.12;
    m.rmsIa = m.rmsIb = m.rmsIc = current * 1.001;
    m.phaseVb = 120.1;
    m.phaseVc = 240.1;
    m.phaseIa = 29.9;
    m.phaseIb = 149.9;
    m.phaseIc = 269.9;
    return m;
}

} // namespace

// The test object lives in the main test thread, the fake unit in another, and calls to the
// handler are queued so that they run in whichever thread it belongs to. Data shared with the
// fakes is therefore atomic, locked, or set before the fakes start.
class TestVorelRdCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rdEntries_data();
    void rdEntries();
    void khAndWarmup_data();
    void khAndWarmup();
    void validate_data();
    void validate();
    void sequenceOfAPoint();
    void averagesAndAngles();
    void csvRow();
    void correctionsTable_data();
    void correctionsTable();

    void goldenRunAppliesCorrections();
    void retryAfterMissedPulseStaysAligned();
    void unitChecks_data();
    void unitChecks();
    void stopDuringWait();
    void modelStaysInOutputFolder();

private:
    // Plays the unit's side of one test point: the snapshots of a warm-up
    // and a calibration test, with a sample of the REF in every iteration.
    // `lastPulse` below seconds - 1 misses the end of the last iteration.
    bool playPoint(int sequenceNumber, const Point& p, int lastPulse);
    void feed(const VorelStatus& s);
    // Takes the handler as an argument because the unit's thread calls it too, and that thread may
    // use `fed` under its lock but not the unguarded `handler`.
    static void feed(H* h, const VorelStatus& s);
    int rdCount(quint8 type) const;
    bool waitForAnswer(const QString& question);
    // Gives an empty string for no file as well as for several, so a check for a non-empty result
    // also proves that exactly one CSV was written.
    QString onlyCsv(const QString& folder) const;
    VorelToRdCalibrationParams params(const QVector<Point>& points) const;
    void start(const VorelToRdCalibrationParams& p);
    bool waitEnded(int ms = 30000);

    // The output folder is a subfolder of this one, so that anything written beside it shows up in
    // the listing of the base folder.
    std::unique_ptr<QTemporaryDir> base;
    QString out;
    // The unit answers from a thread of its own.
    using Unit = FakeWithMetrology<FakeVorel>;
    std::unique_ptr<FakeOnThread<Unit>> unit;
    QString unitAddress;
    std::unique_ptr<FakeRdStandard> ref;
    // Owned by the test but released with deleteLater() in cleanup(). It stays null in tests that
    // only call static functions, and cleanup() then skips the shutdown.
    H* handler = nullptr;
    // The job the unit's idleMode handler feeds, while it is there.
    std::mutex fedLock;
    // Points to the same object as `handler`. The test's thread writes it and the unit's thread
    // reads it, so both must hold fedLock.
    H* fed = nullptr;
    // Filled through a connection with the test object as context, so it needs no lock. A status
    // emitted from another thread arrives here only while the test processes events, for example
    // in qWaitFor().
    QVector<VorelToRdCalibrationStatus> statuses;
    std::atomic<int> sequencesStarted{0};
    // The current the REF reports from now on. Set it before feeding the pulse whose sample should
    // see it.
    std::atomic<double> refCurrent{5.0};
    // How many of the next instant-metrics requests the REF answers with an error. It counts
    // itself down to 0.
    std::atomic<int> failInstant{0};
    QVector<double> dutCurrents;
};

void TestVorelRdCalibration::initTestCase()
{
    FakeInstrument::installTestSuffix();
    // Done before the first job starts, because queued signals need their argument types known to
    // Qt.
    H::registerMetaTypes();
    BlockingJobWorker::setDefaultWaitScale(0.05);
}

void TestVorelRdCalibration::init()
{
    // init() runs once per data row, not just once per test function. The counter gives each run a
    // loopback address of its own; it fills the last octet, so one process can hold at most 255
    // runs.
    static int host = 0;
    base = std::make_unique<QTemporaryDir>();
    out = QDir(base->path()).filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    statuses.clear();
    sequencesStarted = 0;
    refCurrent = 5.0;
    failInstant = 0;
    dutCurrents = {5.0, 10.0};

    unitAddress = LoopbackClaim::claim(QStringLiteral("127.85.1.%1").arg(++host));
    unit = std::make_unique<FakeOnThread<Unit>>(unitAddress);
    // The fake is fully configured inside this call and started last, so the job cannot meet a
    // half-configured unit.
    QVERIFY(unit->call([this](Unit& u) {
        FakeVorel* v = &u.fake;
        // 3.1.9r is the revision the job accepts; unitChecks() tries one below and one above it.
        // The fixed configuration repeats it as the main board's revision, so both sources agree.
        v->setSoftwareRev(QStringLiteral("3.1.9r"));
        QJsonObject fixed = FakeVorel::defaultFixedConfig();
        fixed.insert(QStringLiteral("mainBoardSoftwareRev"), QStringLiteral("3.1.9r"));
        v->setFixedConfig(fixed);
        QJsonObject prefs = FakeVorel::defaultUserPreferences();
        // Notes start switched on, so that a run which turns them off and forgets to restore them
        // can be told from one that leaves them alone.
        prefs.insert(QStringLiteral("captureTestNotes"), true);
        v->setUserPreferences(prefs);
        // Each sequence leaves results for its point: the warm-up (never
        // counted) and one result per iteration.
        v->instrument().setHandler("run", "sequenceMode", [this, v](const QJsonObject& request) {
            // The second setup is the calibration test, the first being the warm-up, so the number
            // of results follows the iterations the job asked for.
            const QJsonArray setups = request.value("sequence").toObject().value("setups").toArray();
            const int iterations = setups.at(1).toObject().value("testIterations").toInt();
            // The first sequence is point 1 and any later one point 2. A retried point 2 is the
            // third sequence and still gets 10 A.
            const double current = dutCurrents.value(sequencesStarted == 0 ? 0 : 1);
            MeterSequenceResult seq;
            MeterTestResult warm = unitResult(0, 0, TestSetup::MeterDrive, 8);
            // An absurd voltage as a marker: if the warm-up were averaged in, the mean would be
            // far from the expected 120.12 V.
            warm.metrologyResult.rmsVa = 999.0;
            seq.results.append(warm);
            for (int it = 0; it < iterations; ++it) {
                MeterTestResult r = unitResult(1, it, TestSetup::MeterAccuracy, 15);
                r.metrologyResult = dutMeasured(current);
                seq.results.append(r);
            }
            v->setSequenceResults(QJsonArray{seq.toJson()});
            // Counted last, because playPoint() wakes on this number and the results must be in
            // place by then.
            ++sequencesStarted;
            return QJsonObject();
        });
        // After idleMode the next snapshot shows the unit idle.
        v->instrument().setHandler("run", "idleMode", [this](const QJsonObject&) {
            // The lock is held across the check and the feed. cleanup() clears `fed` under the
            // same lock before it deletes the handler, so no call is posted to a destroyed object.
            std::lock_guard<std::mutex> guard(fedLock);
            if (fed)
                feed(fed, unitStatus(VorelStatus::OpIdle));
            return QJsonObject();
        });
        u.metrology.setCalibration(grid().toJson());
        return v->start();
    }));

    ref = std::make_unique<FakeRdStandard>();
    QVERIFY(ref->open());
    // Answers by request type. Types with no case here, such as 50 for Kh and 29 for the pulse
    // output, just get an acknowledgement and are checked later through the request log.
    ref->setHandler([this](const FakeRdStandard::Request& r) -> QByteArray {
        switch (r.type) {
        case 2: {
            // Comma-separated identity, padded with zero bytes to 45. The golden run expects the
            // first, second and fourth fields as Ref Model, Ref Serial and Ref Sw Rev in the CSV,
            // so the padding must not leak into the revision.
            QByteArray id("RD-33,123456,X,1.2.3");
            id.append(QByteArray(45 - id.size(), '\0'));
            return FakeRdStandard::data(2, id);
        }
        case 13: {
            if (failInstant > 0) {
                --failInstant;
                return FakeRdStandard::error(13, 0, 1);
            }
            // Phase A at 0, B at 120 and C at 240 degrees (entry 9 is 360 - angle).
            const float angle = r.start == 0xB6 ? 0.0f : r.start == 0xC6 ? 240.0f : 120.0f;
            return FakeRdStandard::data(
                13, instantReply({{0, rdBytes(120.0f)}, {1, rdBytes(float(refCurrent))}, {9, rdBytes(angle)}}));
        }
        case 47: {
            // VARh 0.5 and VAh 1: 30 degrees on every phase.
            const float v = r.payload.size() > 1 && r.payload.at(1) == 1 ? 0.5f : 1.0f;
            // Five numbers per reply, of which the first three are phases A, B and C.
            return FakeRdStandard::data(47, rdBytes(v) + rdBytes(v) + rdBytes(v) + rdBytes(0) + rdBytes(0));
        }
        default:
            return FakeRdStandard::ack(r.type);
        }
    });
}

void TestVorelRdCalibration::cleanup()
{
    if (handler) {
        // The job ends and goes before its fakes do.
        {
            // Once this block is left, the unit's thread can post no more snapshots to the
            // handler, even if the job still sends idleMode while it stops.
            std::lock_guard<std::mutex> guard(fedLock);
            fed = nullptr;
        }
        // Shared ownership keeps the flag alive for the lambda if the wait below times out and
        // this function returns first.
        auto gone = std::make_shared<std::atomic<bool>>(false);
        // A direct connection runs the lambda in the thread that destroys the handler, which is
        // why the flag is atomic. A queued call could not be delivered to an object that is going
        // away.
        connect(handler, &QObject::destroyed, handler, [gone]() { *gone = true; }, Qt::DirectConnection);
        // A timeout of 0 just asks whether the job has already ended. Tests that ran to their end
        // skip the stop request.
        if (!waitEnded(0))
            QMetaObject::invokeMethod(handler, [h = handler]() { h->stopCal(eLambda()); }, Qt::QueuedConnection);
        waitEnded(10000);
        handler->deleteLater();
        handler = nullptr;
        // deleteLater() only schedules the deletion. The fakes below may go once the destructor
        // has really run, since the job holds the unit's address and the REF's port until then.
        QVERIFY(QTest::qWaitFor([gone]() { return gone->load(); }, 10000));
    }
    unit.reset();
    ref.reset();
    base.reset();
}

void TestVorelRdCalibration::feed(const VorelStatus& s)
{
    feed(handler, s);
}

void TestVorelRdCalibration::feed(H* h, const VorelStatus& s)
{
    // The status is copied into the lambda and handled later in the handler's thread. Calls posted
    // from one thread keep their order, so snapshots arrive as the unit would have sent them.
    QMetaObject::invokeMethod(h, [h, s]() { h->newVorelStatus(s); }, Qt::QueuedConnection);
}

// Counts from the creation of the REF in init(), so callers that care about one step take the
// count before it and compare afterwards.
int TestVorelRdCalibration::rdCount(quint8 type) const
{
    int n = 0;
    for (const auto& r : ref->requests())
        n += r.type == type ? 1 : 0;
    return n;
}

VorelToRdCalibrationParams TestVorelRdCalibration::params(const QVector<Point>& points) const
{
    VorelToRdCalibrationParams p;
    p.technician = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appSwRev = Version(2, 1, 3, 'r');
    // Model and serial match grid(), and the standard's model and serial below match the identity
    // the fake REF reports. applyAdjustments keeps its default, under which nothing is sent to the
    // unit.
    p.dutId = DeviceId(OrvaneDevice::VOREL, QStringLiteral("VPA"), QStringLiteral("V-1"), unitAddress);
    p.stdComPort = ref->portPath();
    p.stdModel = QStringLiteral("RD-33");
    p.stdSerial = QStringLiteral("123456");
    p.testPoints = points;
    p.outputDir = out;
    p.temperature = 23.5;
    p.humidity = 41.0;
    return p;
}

void TestVorelRdCalibration::start(const VorelToRdCalibrationParams& p)
{
    handler = new H(p);
    // Connected before the worker starts, so that the first status is not lost.
    connect(handler, &H::statusChanged, this, [this](const VorelToRdCalibrationStatus& s) { statuses.append(s); });
    handler->startWorker(false);
    std::lock_guard<std::mutex> guard(fedLock);
    fed = handler;
}

// The job counts as ended when its latest status is idle. An empty list means that it has not
// reported yet, not that it is done.
bool TestVorelRdCalibration::waitEnded(int ms)
{
    return QTest::qWaitFor(
        [this]() {
            return !statuses.isEmpty() && statuses.last().operatingMode == VorelToRdCalibrationStatus::idle;
        },
        ms);
}

// Looks at the latest status alone and needs both the question state and the exact text, so a
// different question runs into the 20 second timeout and gives false.
bool TestVorelRdCalibration::waitForAnswer(const QString& question)
{
    return QTest::qWaitFor(
        [this, question]() {
            return !statuses.isEmpty() && statuses.last().userInputState == VorelToRdCalibrationStatus::errorQuestion
                   && statuses.last().userInputStateMsg == question;
        },
        20000);
}

// Returns false as soon as one of its waits times out. With 15 seconds a full iteration is pulses
// 0 to 14, so a lastPulse of 14 is complete and 13 leaves out the final pulse. Iterations before
// the last are always played in full.
bool TestVorelRdCalibration::playPoint(int sequenceNumber, const Point& p, int lastPulse)
{
    // The sequence number counts across the whole test and includes retries. Snapshots fed before
    // the unit got its sequence would not belong to this point.
    if (!QTest::qWaitFor([&]() { return sequencesStarted >= sequenceNumber; }, 20000))
        return false;
    feed(unitStatus(VorelStatus::OpSequence, {unitResult(0, 0, TestSetup::MeterDrive, -1)}));
    feed(unitStatus(VorelStatus::OpSequence, {unitResult(1, 0, TestSetup::MeterAccuracy, -1)}));
    for (int it = 0; it < p.iterations; ++it) {
        const bool last = it + 1 == p.iterations;
        for (int pulse = 0; pulse <= (last ? lastPulse : p.seconds - 1); ++pulse) {
            // Both counts are taken before the snapshot is fed, otherwise a quick job could send
            // its requests before the baseline is read.
            const int samplesBefore = rdCount(13);
            const int readsBefore = rdCount(47);
            feed(unitStatus(VorelStatus::OpSequence, {unitResult(1, it, TestSetup::MeterAccuracy, pulse)}));
            // Pulse 0 makes the job sample the REF, with one request per phase. Waiting for all
            // three keeps later snapshots from piling up behind the read, and lets the caller
            // change refCurrent after this function returns.
            if (pulse == 0 && !QTest::qWaitFor([&]() { return rdCount(13) >= samplesBefore + 3; }, 10000))
                return false;
            // The final pulse makes the job read the accumulated VARh and VAh, which takes two
            // requests. With a lastPulse below seconds - 1 this condition is never met.
            if (last && pulse == p.seconds - 1 && !QTest::qWaitFor([&]() { return rdCount(47) >= readsBefore + 2; }, 10000))
                return false;
        }
    }
    feed(unitStatus(VorelStatus::OpListening));
    return true;
}

QString TestVorelRdCalibration::onlyCsv(const QString& folder) const
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
    return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

// ---- the REF's numbers as the worker reads them ----

void TestVorelRdCalibration::rdEntries_data()
{
    QTest::addColumn<QByteArray>("entry0");
    QTest::addColumn<QByteArray>("entry9");
    QTest::addColumn<double>("rms");
    QTest::addColumn<double>("phase");

    // The first byte is a signed exponent, here 6, and the rest a fraction: 0x700000 / 0x800000 =
    // 0.875, so 1.875 x 64 = 120. Entry 9 runs the other way round, so 240 becomes a phase of 120.
    QTest::newRow("120, angle 240") << QByteArray::fromHex("06700000") << rdBytes(240.0f) << 120.0 << 120.0;
    QTest::newRow("240, angle 0") << QByteArray::fromHex("07700000") << rdBytes(0.0f) << 240.0 << 0.0;
    // The exponent 0xFF is -1, giving 1.0 x 0.5. An angle of 360 must come out as 0, just like the
    // angle 0 in the row above, which must not become 360.
    QTest::newRow("0.5, angle 360") << QByteArray::fromHex("FF000000") << rdBytes(360.0f) << 0.5 << 0.0;
    QTest::newRow("1.0") << QByteArray::fromHex("00000000") << rdBytes(0.0f) << 1.0 << 0.0;
    // With the sign bit set the value is (-2 + fraction) x 2^exponent, not a negated magnitude: a
    // fraction of 0.5 gives -1.5, and in the next row a fraction of 0 gives -2.0.
    QTest::newRow("-1.5") << QByteArray::fromHex("00C00000") << rdBytes(0.0f) << -1.5 << 0.0;
    QTest::newRow("-2.0") << QByteArray::fromHex("00800000") << rdBytes(0.0f) << -2.0 << 0.0;
    // An exponent of 0x80 means zero whatever the remaining bytes hold.
    QTest::newRow("exponent 0x80") << QByteArray::fromHex("80123456") << rdBytes(0.0f) << 0.0 << 0.0;
    // This would be 2^-127, smaller than the smallest normal float, and is expected to read as
    // exactly 0.
    QTest::newRow("exponent 0x81") << QByteArray::fromHex("81000000") << rdBytes(0.0f) << 0.0 << 0.0;
    QTest::newRow("largest") << QByteArray::fromHex("7F7FFFFF") << rdBytes(0.0f)
                             << double(std::numeric_limits<float>::max()) << 0.0;
    // The format reaches -2 x 2^127, which a float cannot hold, so the value is expected to stop
    // at the largest negative float instead of infinity.
    QTest::newRow("most negative") << QByteArray::fromHex("7F800000") << rdBytes(0.0f)
                                   << -double(std::numeric_limits<float>::max()) << 0.0;
    QTest::newRow("entries left unfilled") << QByteArray::fromHex("80000000") << QByteArray::fromHex("80000000")
                                           << 0.0 << 0.0;
}

void TestVorelRdCalibration::rdEntries()
{
    QFETCH(QByteArray, entry0);
    QFETCH(QByteArray, entry9);
    QFETCH(double, rms);
    QFETCH(double, phase);

    const QByteArray reply = instantReply({{0, entry0}, {1, entry0}, {9, entry9}});
    MetrologyResult sample;
    H::readPhaseSample(1, reinterpret_cast<const quint8*>(reply.constData()), sample);
    // QCOMPARE on doubles allows a relative difference, so an expected 0.0 matches nothing but a
    // true zero.
    QCOMPARE(sample.rmsVb, rms);
    QCOMPARE(sample.rmsIb, rms);
    QCOMPARE(sample.phaseVb, phase);
    // Phase A has no angle of its own; phase C fills its own fields only.
    MetrologyResult a;
    H::readPhaseSample(0, reinterpret_cast<const quint8*>(reply.constData()), a);
    QCOMPARE(a.rmsVa, rms);
    QCOMPARE(a.phaseVb, 0.0);
    MetrologyResult c;
    H::readPhaseSample(2, reinterpret_cast<const quint8*>(reply.constData()), c);
    QCOMPARE(c.phaseVc, phase);
    QCOMPARE(c.rmsVa, 0.0);
}

void TestVorelRdCalibration::khAndWarmup_data()
{
    QTest::addColumn<double>("voltage");
    QTest::addColumn<double>("current");
    QTest::addColumn<QChar>("element");
    QTest::addColumn<double>("kh");
    QTest::addColumn<int>("warmup");

    // Kh is the energy of one second: volts x amps x elements / 3600. For S, which drives three
    // elements, 120 x 5 x 3 / 3600 = 0.5 Wh.
    QTest::newRow("120 V 5 A S") << 120.0 << 5.0 << QChar('S') << 0.5 << 8;
    // Here the energy of a second is about 0.00003 Wh, yet Kh comes out as 0.01 and not 0. The
    // warm-up is 8 seconds at 0.01 A just as at 5 A.
    QTest::newRow("10 V 0.01 A A") << 10.0 << 0.01 << QChar('A') << 0.01 << 8;
    // The element letter works in lower case as well: 240 x 30 x 3 / 3600 = 6.0.
    QTest::newRow("240 V 30 A s") << 240.0 << 30.0 << QChar('s') << 6.0 << 23;
    QTest::newRow("120 V 15 A B") << 120.0 << 15.0 << QChar('B') << 0.5 << 11;
    QTest::newRow("120 V 21 A C") << 120.0 << 21.0 << QChar('C') << 0.7 << 15;
    // One element gives 120 x 50 / 3600 = 1.666..., reported with two decimals as 1.67.
    QTest::newRow("120 V 50 A A") << 120.0 << 50.0 << QChar('A') << 1.67 << 38;
}

void TestVorelRdCalibration::khAndWarmup()
{
    QFETCH(double, voltage);
    QFETCH(double, current);
    QFETCH(QChar, element);
    QFETCH(double, kh);
    QFETCH(int, warmup);

    const Point p = point(voltage, current, 15, 1, element);
    QCOMPARE(H::calculateKh(p), kh);
    QCOMPARE(H::warmupSeconds(current), warmup);
}

void TestVorelRdCalibration::validate_data()
{
    QTest::addColumn<Point>("testPoint");
    QTest::addColumn<QString>("error");

    QTest::newRow("valid") << point(120, 5) << QString();
    // Point and grid are compared at three significant digits: 120.04 becomes 120 and 4.996
    // becomes 5.00, so both find their entry.
    QTest::newRow("near the grid at 3 digits") << point(120.04, 4.996) << QString();
    QTest::newRow("14 seconds") << point(120, 5, 14) << "Seconds must be 15 or more";
    QTest::newRow("0 iterations") << point(120, 5, 15, 0) << "Iterations must be 1 or more";
    QTest::newRow("element x") << point(120, 5, 15, 1, QLatin1Char('x')) << "Invalid element";
    // A voltage of 0 is not in the grid either, so this row also fixes the order: the energy check
    // speaks before the grid check.
    QTest::newRow("voltage 0") << point(0, 5) << "Cannot run a test with 0 or negative Wh";
    QTest::newRow("not in the grid") << point(121, 5) << "Test point is not in CAL struct";
}

void TestVorelRdCalibration::validate()
{
    QFETCH(Point, testPoint);
    QFETCH(QString, error);

    VorelToRdCalibrationParams p;
    // The address and port are filled in so that nothing but the test point can be refused in the
    // first check.
    p.dutId.deviceIp = QStringLiteral("127.85.9.1");
    p.stdComPort = QStringLiteral("/dev/null");
    p.testPoints = {testPoint};
    const ErrorCodeString result = p.validate(grid());
    QCOMPARE(result.errorString, error);
    // Each kind of refusal in the table carries the same code 4, so the text is what tells them
    // apart.
    QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);

    // Request-level checks come first.
    p.stdComPort.clear();
    QCOMPARE(p.validate(grid()).errorString, QStringLiteral("COM port should not be empty"));
    p.stdComPort = QStringLiteral("/dev/null");
    p.testPoints.clear();
    QCOMPARE(p.validate(grid()).errorString, QStringLiteral("Test points must be provided"));
    p.testPoints = {point(120, 5)};
    // A valid point is still refused when the calibration is empty, as there is no grid to find it
    // in.
    QCOMPARE(p.validate(Cal()).errorCode, 4);
}

void TestVorelRdCalibration::sequenceOfAPoint()
{
    // A lower-case element, an index of 1 out of 4 and three iterations, so that letter case, the
    // one-based numbering in the tags and the iteration count are all checked with one point.
    const Point b = point(120, 5, 20, 3, QLatin1Char('b'));
    const Sequence three = H::calibrationSequence(b, 1, 4, ThreePhaseUnit);
    QCOMPARE(three.service, QStringLiteral("4-Wire, Wye"));
    QCOMPARE(three.deviceType, Sequence::VorelThreePhase);
    QCOMPARE(three.setups.size(), 2);
    const TestSetup& warm = three.setups[0];
    const TestSetup& test = three.setups[1];
    QCOMPARE(warm.testType, TestSetup::MeterDrive);
    QCOMPARE(warm.mtTag, QStringLiteral("Calibration Test Warmup2 / 4"));
    QCOMPARE(warm.mtTargetSeconds, 8.0);
    // The warm-up runs once, however many iterations the point asks for.
    QCOMPARE(warm.testIterations, 1);
    QCOMPARE(test.mtTag, QStringLiteral("Calibration Test 2 / 4"));
    QCOMPARE(test.testIterations, 3);
    // The target in pulses equals the point's seconds, because Kh is the energy of one second and
    // so the unit gives one pulse per second.
    QCOMPARE(test.mtTargetPulses, 20);
    const WfgSetup& w = test.wfgSetup;
    QCOMPARE(w.rmsVb, 120.0);
    QCOMPARE(w.phaseVb, 120.0);
    QCOMPARE(w.rmsIb, 5.0);
    QCOMPARE(w.phaseIb, 120.0);
    // A single-element point on B must leave phases A and C without voltage and current.
    QCOMPARE(w.rmsVa + w.rmsVc + w.rmsIa + w.rmsIc, 0.0);

    // On a series-parallel unit the voltage is supplied through phase A even for element B, while
    // the current stays on B. The voltage angle of B therefore falls back to 0.
    const WfgSetup sp = H::calibrationSequence(b, 0, 1, SeriesParallelUnit).setups[1].wfgSetup;
    QCOMPARE(sp.rmsVa, 120.0);
    QCOMPARE(sp.rmsVb, 0.0);
    QCOMPARE(sp.rmsIb, 5.0);
    QCOMPARE(sp.phaseVb, 0.0);

    const Meter m = H::calibrationMeter(0.5);
    QCOMPARE(m.meterKh, 0.5);
    QCOMPARE(m.meterKt, 0.5);
    QCOMPARE(m.meterClass, 320);
}

void TestVorelRdCalibration::averagesAndAngles()
{
    MetrologyResult a, b, c;
    a.rmsVa = 1.0;
    b.rmsVa = 2.0;
    c.rmsVa = 3.0;
    // Three samples lose the first and the last, two lose the first, and a single one is kept, so
    // trimming does not leave an empty list when there was a sample.
    QCOMPARE(H::trimSamples({a, b, c}).size(), 1);
    QCOMPARE(H::trimSamples({a, b, c}).first().rmsVa, 2.0);
    QCOMPARE(H::trimSamples({a, b}).first().rmsVa, 2.0);
    QCOMPARE(H::trimSamples({a}).first().rmsVa, 1.0);

    MetrologyResult x, y;
    // A plain mean of 359 and 1 would be 180, the opposite direction. The average has to go round
    // the circle and give 0, and wrap180() also accepts a result just below 360.
    x.phaseVb = 359.0;
    y.phaseVb = 1.0;
    x.rmsVa = 119.9;
    y.rmsVa = 120.1;
    const MetrologyResult avg = H::averageMetrologyResults({x, y});
    QVERIFY(std::fabs(H::wrap180(avg.phaseVb)) < 1e-9);
    QVERIFY(std::fabs(avg.rmsVa - 120.0) < 1e-12);
    // An empty list gives zeros, not a division by zero.
    QCOMPARE(H::averageMetrologyResults({}).rmsVa, 0.0);

    const QByteArray varh = rdBytes(0.5f) + rdBytes(0.5f) + rdBytes(-0.5f) + rdBytes(0) + rdBytes(0);
    const QByteArray vah = rdBytes(1.0f) + rdBytes(1.0f) + rdBytes(1.0f) + rdBytes(0) + rdBytes(0);
    const H::PhaseAngles angles = H::phaseAngles(reinterpret_cast<const quint8*>(varh.constData()),
                                                 reinterpret_cast<const quint8*>(vah.constData()));
    QVERIFY(std::fabs(angles[0] - 30.0) < 1e-9);
    QVERIFY(std::fabs(angles[2] + 30.0) < 1e-9);
    MetrologyResult sample;
    sample.phaseVb = 120.0;
    sample.phaseVc = 240.0;
    // The current angle is the phase's voltage angle plus the measured angle, brought into 0 to
    // 360: A gives 0 - 30 = 330, B 120 + 30 = 150 and C 240 + 30 = 270.
    const MetrologyResult refAvg = H::refAverage({sample}, {-30.0, 30.0, 30.0});
    QVERIFY(std::fabs(refAvg.phaseIa - 330.0) < 1e-9);
    QVERIFY(std::fabs(refAvg.phaseIb - 150.0) < 1e-9);
    QVERIFY(std::fabs(refAvg.phaseIc - 270.0) < 1e-9);
    // A VAh of 0 (a failed read) gives no angle.
    const QByteArray zero = rdBytes(0) + rdBytes(0) + rdBytes(0) + rdBytes(0) + rdBytes(0);
    // In applyCorrections() a NaN angle from the REF marks the point as having no valid value, so
    // it is reported and left uncorrected.
    QVERIFY(std::isnan(H::phaseAngles(reinterpret_cast<const quint8*>(varh.constData()),
                                      reinterpret_cast<const quint8*>(zero.constData()))[0]));

    MeterSequenceResult seq;
    MeterTestResult warm = unitResult(0, 0, TestSetup::MeterDrive, 8);
    warm.metrologyResult.rmsVa = 999.0;
    MeterTestResult r1 = unitResult(1, 0, TestSetup::MeterAccuracy, 15);
    r1.metrologyResult.rmsVa = 240.0;
    MeterTestResult r2 = unitResult(1, 1, TestSetup::MeterAccuracy, 15);
    r2.metrologyResult.rmsVa = 240.2;
    seq.results = {warm, r1, r2};
    // The mean of 240.0 and 240.2. With the warm-up included it would be about 493.
    QVERIFY(std::fabs(H::dutAverage(seq).rmsVa - 240.1) < 1e-9);
}

void TestVorelRdCalibration::csvRow()
{
    MetrologyResult ref, dut;
    ref.rmsVa = 100.0;
    dut.rmsVa = 100.5;
    ref.phaseVb = 10.0;
    dut.phaseVb = 350.0;
    ref.phaseVc = 350.0;
    dut.phaseVc = 10.0;
    ref.phaseIa = 0.0;
    dut.phaseIa = 180.0;
    const QStringList cells = H::buildCsvRow(point(120, 5), ref, dut).split(QLatin1Char(','));
    // The split gives 59 parts because the last comma is followed by the line end. The heading has
    // no such trailing comma and splits into 58.
    QCOMPARE(cells.size(), 59); // 58 cells, each followed by a comma
    QCOMPARE(cells.last(), QStringLiteral("\n"));
    QCOMPARE(cells.mid(0, 5), (QStringList{"120", "5", "15", "1", ""}));
    // The amplitude error is (DUT - REF) / REF: 0.5 / 100 is 0.5 percent or 5000 ppm.
    QCOMPARE(cells.mid(5, 4), (QStringList{"100", "100.5", "0.5", "5000"}));
    // A REF value of 0 (no current on a phase) gives no number.
    QCOMPARE(cells.mid(10, 4), (QStringList{"0", "0", "nan", "nan"}));
    QCOMPARE(cells.mid(35, 3), (QStringList{"0", "0", "0"}));
    // The phase error has the opposite sense, REF - DUT, wrapped to the short way round: 10 - 350
    // = -340 becomes 20, and the next one 350 - 10 = 340 becomes -20. A difference of exactly half
    // a turn stays at -180.
    QCOMPARE(cells.at(41), QStringLiteral("20"));
    QCOMPARE(cells.at(45), QStringLiteral("-20"));
    QCOMPARE(cells.at(49), QStringLiteral("-180"));
    QCOMPARE(H::columnLine().split(QLatin1Char(',')).size(), 58);
    QCOMPARE(H::jsonFileName(QStringLiteral("/o/M-S/M-S-240101-010203.csv")),
             QStringLiteral("/o/M-S/M-S-240101-010203_CAL.json"));
}

void TestVorelRdCalibration::correctionsTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("rmsX");
    QTest::addColumn<double>("phaseCorr");
    QTest::addColumn<double>("refValue");
    QTest::addColumn<double>("dutValue");
    QTest::addColumn<double>("refAngle");
    QTest::addColumn<double>("dutAngle");
    QTest::addColumn<double>("newAmpl");
    QTest::addColumn<double>("newPhase");
    QTest::addColumn<QString>("named");

    // Initial amplCorr 1.002 throughout.
    QTest::newRow("voltage B") << "VPA3" << 1 << 240.0 << 0.3 << 240.24 << 240.0 << 120.2 << 120.0 << 1.003002 << 0.5
                               << QString();
    QTest::newRow("0.1 % high gives x 1/1.001") << "VPA3" << 0 << 240.0 << 0.0 << 240.0 << 240.24 << 0.0 << 0.0
                                               << 1.002 / 1.001 << 0.0 << QString();
    // 179 + (245 - 240) = 184, which is stored as -176.
    QTest::newRow("phase wraps at +180") << "VPA3" << 2 << 240.0 << 179.0 << 240.0 << 240.0 << 245.0 << 240.0
                                         << 1.002 << -176.0 << QString();
    QTest::newRow("current A, 2.54321 A row") << "VPA1" << 3 << 2.54321 << 0.0 << 2.5 << 2.5 << 30.0 << 29.5 << 1.002
                                             << 0.5 << QString();
    // The row differs from the point's 240 V far behind the decimal point, as a value may after
    // being stored and read back, and must still be found.
    QTest::newRow("row 120.0000001 found") << "VPA3" << 0 << 240.0000001 << 0.0 << 240.0 << 240.24 << 0.0 << 0.0
                                          << 1.002 / 1.001 << 0.0 << QString();
    // Dividing by a DUT mean of 0 would give infinity, so both corrections keep their old values
    // and the message names the point and channel. Points are numbered from 1 in these messages.
    QTest::newRow("zero DUT mean untouched") << "VPA3" << 1 << 240.0 << 0.3 << 240.0 << 0.0 << 120.0 << 120.0 << 1.002
                                             << 0.3 << "point 1 (240 V, 2.54321 A) channel 1: no valid REF or DUT value";
    QTest::newRow("failed read untouched") << "VPA3" << 4 << 2.54321 << 0.3 << 2.5 << 2.5 << qQNaN() << 0.0 << 1.002
                                           << 0.3 << "point 1 (240 V, 2.54321 A) channel 4: no valid REF or DUT value";
    // A 4 % error is offered here on purpose: a model with no channels to correct must keep its
    // calibration whatever was measured.
    QTest::newRow("model outside the table") << "RMP-6531" << 0 << 240.0 << 0.3 << 240.0 << 250.0 << 0.0 << 0.0
                                             << 1.002 << 0.3 << "model RMP-6531: no channels to correct";
    QTest::newRow("point not in the grid") << "VPA3" << 0 << 241.0 << 0.3 << 240.0 << 250.0 << 0.0 << 0.0 << 1.002
                                           << 0.3 << "point 1 (240 V, 2.54321 A) channel 0: not in the calibration grid";
}

void TestVorelRdCalibration::correctionsTable()
{
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(double, rmsX);
    QFETCH(double, phaseCorr);
    QFETCH(double, refValue);
    QFETCH(double, dutValue);
    QFETCH(double, refAngle);
    QFETCH(double, dutAngle);
    QFETCH(double, newAmpl);
    QFETCH(double, newPhase);
    QFETCH(QString, named);

    // One point per channel; channel 5 is missing from the calibration.
    const Point p = point(240.0, 2.54321);
    Cal cal;
    // Channels 0 to 4 hold one point each. The channel under test gets the values of the data row,
    // the others a matching grid entry and a phase correction of 0.
    for (int h = 0; h < 5; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? MetChanVoltage : MetChanCurrent;
        Cal::MetCalPoint cp;
        cp.rmsX = h == channel ? rmsX : (h < 3 ? 240.0 : 2.54321);
        cp.rmsY = h < 3 ? 2.54321 : 240.0;
        cp.amplCorr = 1.002;
        cp.phaseCorr = h == channel ? phaseCorr : 0.0;
        Cal::MetRangeCalibration range;
        range.pwlPts = {{cp}};
        chan.chanCalRange = {range};
        cal.chan.append(chan);
    }
    // Every other quantity reads the same on both sides.
    MetrologyResult ref = dutMeasured(2.5);
    // Equal readings mean a factor of 1 and a phase step of 0, so a change in the channel under
    // test can come only from the values set below.
    MetrologyResult dut = ref;
    const int phase = channel % 3;
    double* refRms[6] = {&ref.rmsVa, &ref.rmsVb, &ref.rmsVc, &ref.rmsIa, &ref.rmsIb, &ref.rmsIc};
    double* dutRms[6] = {&dut.rmsVa, &dut.rmsVb, &dut.rmsVc, &dut.rmsIa, &dut.rmsIb, &dut.rmsIc};
    // Phase A voltage is the zero point of all angles and has no field of its own, hence the null
    // entry and the check before writing through it.
    double* refAng[6] = {nullptr, &ref.phaseVb, &ref.phaseVc, &ref.phaseIa, &ref.phaseIb, &ref.phaseIc};
    double* dutAng[6] = {nullptr, &dut.phaseVb, &dut.phaseVc, &dut.phaseIa, &dut.phaseIb, &dut.phaseIc};
    const int q = channel < 3 ? phase : 3 + phase;
    *refRms[q] = refValue;
    *dutRms[q] = dutValue;
    if (refAng[q]) {
        *refAng[q] = refAngle;
        *dutAng[q] = dutAngle;
    }

    QStringList skipped;
    // Both maps are keyed by the zero-based index of the point in the list.
    H::applyCorrections(cal, model, {p}, {{0, ref}}, {{0, dut}}, skipped);
    const Cal::MetCalPoint& corrected = cal.chan[channel].chanCalRange[0].pwlPts[0][0];
    QVERIFY2(std::fabs(corrected.amplCorr - newAmpl) < 1e-12, qPrintable(QString::number(corrected.amplCorr, 'g', 17)));
    QVERIFY2(std::fabs(corrected.phaseCorr - newPhase) < 1e-9, qPrintable(QString::number(corrected.phaseCorr, 'g', 17)));
    // A row with an expected message must produce exactly that text. The others must not mention
    // their channel at all, so a correction that was silently skipped and one wrongly reported
    // both fail.
    if (!named.isEmpty())
        QVERIFY2(skipped.contains(named), qPrintable(skipped.join(" | ")));
    else
        QVERIFY2(!skipped.join(" ").contains(QStringLiteral("channel %1:").arg(channel)), qPrintable(skipped.join(" | ")));
    // A channel that the model corrects but the calibration lacks must be reported, not passed
    // over.
    if (H::correctionChannels(model).contains(5))
        QVERIFY(skipped.contains(QStringLiteral("channel 5: not in the calibration")));
}

// ---- the job against the fakes ----

void TestVorelRdCalibration::goldenRunAppliesCorrections()
{
    VorelToRdCalibrationParams p = params({point(120, 5), point(120, 10)});
    p.applyAdjustments = true;
    start(p);
    refCurrent = 5.0;
    QVERIFY(playPoint(1, p.testPoints[0], 14));
    // Seeing the second sequence proves that the job has finished with point 1, so the REF's
    // current can change without disturbing its samples.
    QTRY_COMPARE_WITH_TIMEOUT(sequencesStarted.load(), 2, 20000);
    refCurrent = 10.0;
    QVERIFY(playPoint(2, p.testPoints[1], 14));
    QVERIFY(waitEnded());

    // The unit's question-free run: notes off for the run, back at the end.
    QVERIFY(unit->call([&](Unit& u) { return u.fake.currentUserPreferences().value("captureTestNotes").toBool(); }));
    bool notesOff = false;
    for (const QJsonObject& r : unit->call([&](Unit& u) { return u.fake.instrument().requests(); })) {
        // A missing key counts as switched on, so that only an explicit false passes as turning
        // the notes off.
        if (r.value("type").toString() == QLatin1String("userPreferences") && r.value("command") == "set"
            && !r.value("userPreferences").toObject().value("captureTestNotes").toBool(true))
            notesOff = true;
    }
    QVERIFY(notesOff);
    // Kh 0.5 and 1.0 were set, and 0.00001 at the end.
    QCOMPARE(rdCount(50), 3);
    // Resetting the REF's Kh is the last thing the job asks of the REF, after every reading is
    // done.
    QCOMPARE(ref->requests().last().type, quint8(50));

    const QString folder = QDir(out).filePath(QStringLiteral("VPA-V-1"));
    const QString csv = onlyCsv(folder);
    QVERIFY(!csv.isEmpty());
    const QString stamp = QFileInfo(csv).completeBaseName().mid(QStringLiteral("VPA-V-1-").size());
    // The file name carries a two-digit year, so the century is put in front before parsing. The
    // same moment is then expected in the Date and Time columns of the header, which ties the file
    // name to its content.
    const QDateTime created = QDateTime::fromString(QStringLiteral("20") + stamp, QStringLiteral("yyyyMMdd-hhmmss"));
    QVERIFY(created.isValid());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray heading =
        "Voltage,Current,Seconds,Iterations,,REF VA,DUT VA,DUT VA_Err_Percent,DUT VA_Err_PPM,,"
        "REF VB,DUT VB,DUT VB_Err_Percent,DUT VB_Err_PPM,,REF VC,DUT VC,DUT VC_Err_Percent,DUT VC_Err_PPM,,"
        "REF IA,DUT IA,DUT IA_Err_Percent,DUT IA_Err_PPM,,REF IB,DUT IB,DUT IB_Err_Percent,DUT IB_Err_PPM,,"
        "REF IC,DUT IC,DUT IC_Err_Percent,DUT IC_Err_PPM,,REF VA_Phase,DUT VA_Phase,DUT VA_Phase_Err,,"
        "REF VB_Phase,DUT VB_Phase,DUT VB_Phase_Err,,REF VC_Phase,DUT VC_Phase,DUT VC_Phase_Err,,"
        "REF IA_Phase,DUT IA_Phase,DUT IA_Phase_Err,,REF IB_Phase,DUT IB_Phase,DUT IB_Phase_Err,,"
        "REF IC_Phase,DUT IC_Phase,DUT IC_Phase_Err\n";
    // The file is compared byte for byte, including the rounding noise of the double arithmetic.
    // Reordering a calculation can change these last digits even when the result is mathematically
    // the same.
    const QByteArray voltages = "120,120.12,0.1000000000000038,1000.000000000038,,";
    const QByteArray phases = "0,0,0,,120,120.1,-0.09999999999990905,,240,240.0999999999999,-0.09999999999990905,,"
                              "30,29.89999999999998,0.1000000000000227,,150,149.9,0.1000000000000227,,"
                              "270,269.9,0.1000000000000227,\n";
    const QByteArray expected =
        "Tech,Calibration Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,DUT Model,DUT Serial,"
        "DUT Sw Rev,Ref Manufacturer,Ref Model,Ref Serial,Ref Sw Rev,Temperature,Humidity,Date,Time,Applied CAL\n"
        "Ann,Vorel - RD Cal,Orvane,Kelmworks,2.1.3r,Orvane,VPA,V-1,3.1.9r,Radian,RD-33,123456,1.2.3,23.5,41," +
        created.toString("yyyy-MM-dd,hh:mm:ss").toLatin1() + ",Yes\n\n" + heading +
        "120,5,15,1,," + voltages + voltages + voltages +
        "5,5.004999999999999,0.09999999999998009,999.9999999998009,,"
        "5,5.004999999999999,0.09999999999998009,999.9999999998009,,"
        "5,5.004999999999999,0.09999999999998009,999.9999999998009,," + phases +
        "120,10,15,1,," + voltages + voltages + voltages +
        "10,10.01,0.09999999999998009,999.9999999998009,,"
        "10,10.01,0.09999999999998009,999.9999999998009,,"
        "10,10.01,0.09999999999998009,999.9999999998009,," + phases;
    QCOMPARE(file.readAll(), expected);

    // Model VPA corrects channels 0 and 3 only; the unit got the corrected
    // calibration, and the JSON file holds the same.
    QCOMPARE(unit->call([&](Unit& u) { return u.metrology.calibrationsSet(); }), 1);
    const Cal sent(unit->call([&](Unit& u) { return u.metrology.calibration(); }));
    QVERIFY(sent.checkReadIntact().isOk());
    // The voltage channel has one row with two columns and the current channel two rows with one
    // column, so the index moves to the other place for channel 3.
    for (int col = 0; col < 2; ++col) {
        QVERIFY(std::fabs(sent.chan[0].chanCalRange[0].pwlPts[0][col].amplCorr - 120.0 / 120.12) < 1e-12);
        // Phase A voltage is the reference for the angles, so its phase correction stays 0.
        QCOMPARE(sent.chan[0].chanCalRange[0].pwlPts[0][col].phaseCorr, 0.0);
        QVERIFY(std::fabs(sent.chan[3].chanCalRange[0].pwlPts[col][0].amplCorr - 1.0 / 1.001) < 1e-12);
        // The REF reads 30 degrees and the unit 29.9, so 0.1 is added to a correction of 0.
        QVERIFY(std::fabs(sent.chan[3].chanCalRange[0].pwlPts[col][0].phaseCorr - 0.1) < 1e-9);
        QCOMPARE(sent.chan[1].chanCalRange[0].pwlPts[0][col].amplCorr, 1.0);
    }
    QCOMPARE(sent.technician, QStringLiteral("Ann"));
    QCOMPARE(sent.standardModel, QStringLiteral("RD-33"));
    QFile json(H::jsonFileName(csv));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(Cal(QJsonDocument::fromJson(json.readAll()).object()), sent);

    // A run that reaches its end finishes with this message, whereas a stopped or cancelled one
    // ends with "Stopped.".
    QCOMPARE(statuses.last().statusMsg, QStringLiteral("Cleaning Up..."));
}

void TestVorelRdCalibration::retryAfterMissedPulseStaysAligned()
{
    VorelToRdCalibrationParams p = params({point(120, 5), point(120, 10)});
    p.dutId.deviceModel = QStringLiteral("RMP-6531"); // no channels to correct
    start(p);
    // Point 1 misses the last pulse: the REF's accumulation is never read.
    refCurrent = 5.0;
    QVERIFY(playPoint(1, p.testPoints[0], 13));
    // Point 2's first sample fails: Retry runs the point again from its Kh.
    QTRY_COMPARE_WITH_TIMEOUT(sequencesStarted.load(), 2, 20000);
    refCurrent = 10.0;
    // Set before pulse 0 is fed, because that snapshot is what makes the job ask for the sample.
    failInstant = 5;
    // Fed by hand up to pulse 0, since the question interrupts the point and the remaining pulses
    // of playPoint() would have no test to belong to.
    feed(unitStatus(VorelStatus::OpSequence, {unitResult(0, 0, TestSetup::MeterDrive, -1)}));
    feed(unitStatus(VorelStatus::OpSequence, {unitResult(1, 0, TestSetup::MeterAccuracy, -1)}));
    feed(unitStatus(VorelStatus::OpSequence, {unitResult(1, 0, TestSetup::MeterAccuracy, 0)}));
    QVERIFY(waitForAnswer(QStringLiteral("Failed to fetch Phase A inst metrics")));
    QCOMPARE(statuses.last().boolReplyButtons, (QStringList{"Cancel", "Retry"}));
    const int khBefore = rdCount(50);
    // True presses Retry; false would cancel the job, as in unitChecks().
    QMetaObject::invokeMethod(handler, [h = handler]() { h->userInput(true, eLambda()); }, Qt::QueuedConnection);
    feed(unitStatus(VorelStatus::OpIdle));
    // The retry makes the unit start a third sequence, although it is still the second point.
    QVERIFY(playPoint(3, p.testPoints[1], 14));
    QVERIFY(waitEnded());
    QCOMPARE(rdCount(50), khBefore + 2); // the point's Kh again, then the clean-up's

    // Two rows: point 1 without current angles, point 2 with its own.
    QFile file(onlyCsv(QDir(out).filePath(QStringLiteral("VPA-V-1"))));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 7); // header, values, empty, heading, two rows, end
    const QList<QByteArray> first = lines[4].split(',');
    const QList<QByteArray> second = lines[5].split(',');
    QCOMPARE(first.value(1), QByteArray("5"));
    // Cell 47 comes after 5 cells for the point, 6 amplitude groups of 5 and 3 phase groups of 4.
    // Point 1 must keep its own gap and not take the angle read for point 2.
    QCOMPARE(first.value(47), QByteArray("0"));    // REF IA_Phase: no angle read
    QCOMPARE(second.value(1), QByteArray("10"));
    QCOMPARE(second.value(20), QByteArray("10"));  // REF IA of its own point
    QCOMPARE(second.value(47), QByteArray("30"));
    QCOMPARE(second.value(51), QByteArray("150"));
    // What was left uncorrected is named.
    QVERIFY(std::any_of(statuses.cbegin(), statuses.cend(), [](const VorelToRdCalibrationStatus& st) {
        return st.statusMsg == QLatin1String("Not corrected: model RMP-6531: no channels to correct");
    }));
    // Nothing was sent without applyAdjustments; the file says so.
    QCOMPARE(unit->call([&](Unit& u) { return u.metrology.calibrationsSet(); }), 0);
    QVERIFY(lines[1].endsWith(",No"));
}

void TestVorelRdCalibration::unitChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("question");

    QTest::newRow("not a Vorel") << "Trennic" << "3.1.9r" << "Unsupported device";
    // Newer and older revisions are refused with the same question, so the wording does not tell
    // which side of the accepted one the unit is on.
    QTest::newRow("newer") << "Vorel" << "3.2.0r" << "DUT has old software. Update then try again";
    QTest::newRow("older") << "Vorel" << "3.1.8r" << "DUT has old software. Update then try again";
}

void TestVorelRdCalibration::unitChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, rev);
    QFETCH(QString, question);

    // Changed after init() has started the fake but before the job connects, so the job sees these
    // values from its first request.
    unit->call([&](Unit& u) { u.fake.setSoftwareName(name); });
    unit->call([&](Unit& u) { u.fake.setSoftwareRev(rev); });
    start(params({point(120, 5)}));
    QVERIFY(waitForAnswer(question));
    // Cancel ends the job.
    QMetaObject::invokeMethod(handler, [h = handler]() { h->userInput(false, eLambda()); }, Qt::QueuedConnection);
    QVERIFY(waitEnded(10000));
    QCOMPARE(statuses.last().statusMsg, QStringLiteral("Stopped."));
    // A job cancelled at this check must not leave a folder or a file behind.
    QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestVorelRdCalibration::stopDuringWait()
{
    // No snapshots are fed here, so the job stays in its wait until it is stopped.
    start(params({point(120, 5)}));
    // The job waits for the unit's sequence, with real 200 ms ticks.
    QVERIFY(QTest::qWaitFor([this]() { return sequencesStarted == 1; }, 20000));
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(handler, [h = handler]() { h->stopCal(eLambda()); }, Qt::QueuedConnection);
    QVERIFY(waitEnded(5000));
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(statuses.last().statusMsg, QStringLiteral("Stopped."));
    QCOMPARE(statuses.last().testIndex, 0);
    // The unit was put idle after its sequence, its notes setting restored
    // and the REF's pulse output reset.
    bool sequenceSeen = false;
    bool idleAfter = false;
    for (const QJsonObject& r : unit->call([&](Unit& u) { return u.fake.instrument().requests(); })) {
        sequenceSeen = sequenceSeen || r.value("mode").toString() == QLatin1String("sequenceMode");
        // An idleMode sent before the sequence does not count; the unit must be put idle again
        // after it was started.
        idleAfter = idleAfter || (sequenceSeen && r.value("mode").toString() == QLatin1String("idleMode"));
    }
    QVERIFY(idleAfter);
    QVERIFY(unit->call([&](Unit& u) { return u.fake.currentUserPreferences().value("captureTestNotes").toBool(); }));
    bool outputReset = false;
    for (const auto& r : ref->requests())
        outputReset = outputReset || (r.type == 29 && r.payload == QByteArray::fromHex("020000"));
    QVERIFY(outputReset);
}

void TestVorelRdCalibration::modelStaysInOutputFolder()
{
    Cal cal = grid();
    // Used as it stands in a path, this model would lead out of the output folder and into the
    // base folder, whose listing is checked below.
    cal.model = QStringLiteral("../x");
    unit->call([&](Unit& u) { u.metrology.setCalibration(cal.toJson()); });
    start(params({point(120, 5)}));
    QVERIFY(QTest::qWaitFor([this]() { return sequencesStarted == 1; }, 20000));
    QMetaObject::invokeMethod(handler, [h = handler]() { h->stopCal(eLambda()); }, Qt::QueuedConnection);
    QVERIFY(waitEnded(10000));
    // Nothing beside the output folder; the result file inside it.
    QCOMPARE(QDir(base->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"out"});
    const QStringList folders = QDir(out).entryList(QDir::NoDotAndDotDot | QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    // A job stopped during its first point has already created its result file, unlike one
    // cancelled at the unit check.
    QVERIFY(!onlyCsv(QDir(out).filePath(folders.first())).isEmpty());
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// after the class.
KELM_TEST_GUILESS_MAIN(TestVorelRdCalibration)
#include "tst_vorelrdcalibration.moc"
