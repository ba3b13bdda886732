/*
 * Drives a real KelmCore through its status loop against fake instruments on loopback addresses,
 * and checks what it polls, stores, fetches and drops. A struct befriended by the core registers
 * drivers, fires a state machine pass or a ping by hand, and feeds in status replies as if an
 * instrument had answered. Cases then compare the core's status, its database, the captured log
 * and the requests the fakes recorded. The database file is made once and shared by the whole run,
 * while the core and its preferences are new for each case. Cases therefore use fresh addresses
 * and, where rows are saved, freshly generated record keys.
 */
#include "app/DeviceId.h"
#include "app/KelmCore.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/instrument/FakeRequests.h"
#include "support/instrument/FakeVorel.h"

#include <QDir>
#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Gives a reference into the live core, so cases can plant a state, such as a flag opposite to
    // the one expected, before the call under test.
    static KelmStatus& status(KelmCore& c) { return c.status; }
    static KelmPreferences_1_0_3& prefs(KelmCore& c) { return c.prefs; }
    static DatabaseHandle& db(KelmCore& c) { return c.db; }
    static ErrorCodeString& initError(KelmCore& c) { return c.initError; }
    // Runs a single pass of the state machine synchronously, so timers and signals can be checked
    // on the next line without an event loop.
    static void tick(KelmCore& c) { c.processStateMachine(); }
    // The outstanding requests are looked up by address alone, not by type or serial, so two ids
    // with the same address would share an entry.
    static bool statusOut(KelmCore& c, const DeviceId& id) { return c.statusRequestsOut.contains(id.deviceIp); }
    static bool fetchOut(KelmCore& c, const DeviceId& id) { return c.fetchesOut.contains(id.deviceIp); }
    static ReconnectBackoff& backoff(KelmCore& c) { return c.floodBackoff; }
    static int receiveLimit() { return KelmCore::receiveLimitBytes; }

    // OMBREL3 has no label of its own here and in the two switches below: it is reached through
    // default. A family added to the enum without a case would silently get the Ombrel3 timer,
    // index or ping.
    static QTimer& pingTimer(KelmCore& c, int type)
    {
        switch (type) {
        case OrvaneDevice::VOREL: return c.vorelPingTimer;
        case OrvaneDevice::FENNICK: return c.fennickPingTimer;
        case OrvaneDevice::TRENNIC: return c.trennicPingTimer;
        case OrvaneDevice::QUIBEX: return c.quibexPingTimer;
        case OrvaneDevice::DALLIX: return c.dallixPingTimer;
        default: return c.ombrel3PingTimer;
        }
    }
    // The index is the position of the board last asked. A ping moves it on first and asks
    // afterwards, as the round-robin case shows.
    static int pingIndex(KelmCore& c, int type)
    {
        switch (type) {
        case OrvaneDevice::VOREL: return c.vorelPingIndex;
        case OrvaneDevice::FENNICK: return c.fennickPingIndex;
        case OrvaneDevice::TRENNIC: return c.trennicPingIndex;
        case OrvaneDevice::QUIBEX: return c.quibexPingIndex;
        case OrvaneDevice::DALLIX: return c.dallixPingIndex;
        default: return c.ombrel3PingIndex;
        }
    }
    // Calls the family's ping handler directly, without waiting for its timer. The handler may
    // start that timer again, so a case that counts requests has to stop the timer after the ping.
    static void ping(KelmCore& c, int type)
    {
        switch (type) {
        case OrvaneDevice::VOREL: c.pingVorel(); break;
        case OrvaneDevice::FENNICK: c.pingFennick(); break;
        case OrvaneDevice::TRENNIC: c.pingTrennic(); break;
        case OrvaneDevice::QUIBEX: c.pingQuibex(); break;
        case OrvaneDevice::DALLIX: c.pingDallix(); break;
        default: c.pingOmbrel3(); break;
        }
    }

    // Hands the core a finished reply with no request behind it, so a case can choose both the
    // error and the status freely, even for a unit that was never connected.
    static void vorelReply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e, const VorelStatus& s)
    {
        c.gotVorelStatus(id, e, s);
    }
    static void fennickReply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e, const FennickStatus& s)
    {
        c.gotFennickStatus(id, e, s);
    }
    static void ombrel3Reply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e, const Ombrel3Status& s)
    {
        c.gotOmbrel3Status(id, e, s);
    }
    // The three plain families get a default status, because their cases look at nothing but the
    // effect of the error code on the connected flag.
    static void trennicReply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e)
    {
        c.gotTrennicStatus(id, e, TrennicStatus());
    }
    static void quibexReply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e)
    {
        c.gotQuibexStatus(id, e, Q9Status());
    }
    static void dallixReply(KelmCore& c, const DeviceId& id, const ErrorCodeString& e)
    {
        c.gotDallixStatus(id, e, DallixStatus());
    }

    // Registers a driver for `ip` as the end of a scan chain would, connected
    // to the fake there when `connect` is set.
    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip, const QString& rev,
                        bool connect, Info info = Info())
    {
        // Nothing here deletes the driver: the core is passed to its constructor, and the pointer
        // is handed over at the end.
        auto* unit = new Driver(ip, &c);
        // A failed connect is logged and the registration goes on with isConnected true. A case
        // that depends on the socket should check the unit itself, as the reconnect case does.
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        info.id = DeviceId(type, QStringLiteral("M"), QStringLiteral("S-") + ip, ip);
        // The revision is more than a label: it decides whether a later ping sends a keep-alive or
        // asks for the status.
        info.softwareRev = Version::fromString(rev);
        info.isConnected = connect;
        // The info has to be complete by now, since id, revision and connected flag are what the
        // core registers the driver under.
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

namespace {

// Counts what the fake has received, not what the core has sent. A request still on its way is
// missing, so callers mostly wait with QTRY macros before they compare.
template <class T>
int statusRequests(FakeOnThread<T>& fake)
{
    return countOf(fake, QStringLiteral("get"), QStringLiteral("systemStatus"));
}

// The start goes through call() so that it runs where the fake lives. Anything the fake must know
// for its first reply can be set in the same kind of call before start().
template <class T>
bool startOnThread(FakeOnThread<T>& fake)
{
    return fake.call([](T& f) { return f.start(); });
}

QString ip(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.64.0.%1").arg(n));
}

// Builds a record the database accepts as it stands. Cases spoil one field of it, for example
// meterKh, to get a refusal, or pass key 0 to get a record the intake skips.
Meter validMeter(const QString& serial, qint64 key)
{
    Meter m;
    m.recordKey = key;
    m.meterSerial = serial;
    m.insertedBy = QStringLiteral("tech");
    // A fixed UTC time keeps two meters built with the same arguments from differing by the moment
    // they were made. The conflict row relies on that: there the notes are meant to be the
    // difference.
    m.insertedDateTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    return m;
}

// Builds a CT whose ratio belongs to it: the ratio carries the record's key, and the default index
// names a ratio that exists.
Ct validCt(const QString& serial, qint64 key)
{
    Ct c;
    c.recordKey = key;
    c.ctSerial = serial;
    // first() needs a non-empty list, so a ratio is appended when the constructor left none.
    if (c.ctRatios.isEmpty())
        c.ctRatios.append(CtRatio());
    c.ctRatios.first().ctKey = key;
    // The index is copied from the ratio itself rather than assumed to be 0, so it stays right
    // whatever a default ratio starts with.
    c.ctDefaultRatioIndex = c.ctRatios.first().ctRatioIndex;
    return c;
}

// The VT counterpart of validCt, with the same two ties between record and ratio. Both must be
// kept when fields are added.
Vt validVt(const QString& serial, qint64 key)
{
    Vt v;
    v.recordKey = key;
    v.vtSerial = serial;
    // Guards the first() calls below in the same way as for the CT.
    if (v.vtRatios.isEmpty())
        v.vtRatios.append(VtRatio());
    v.vtRatios.first().vtKey = key;
    v.vtDefaultRatioIndex = v.vtRatios.first().vtRatioIndex;
    return v;
}

// Builds a run with the given number of tests. Calls with the same key describe the same run with
// other contents, which is how a case sets up a clash with a stored row.
MeterSequenceResult meterRun(qint64 key, const QString& serial, int tests)
{
    MeterSequenceResult r;
    r.recordKey = key;
    // Derived from the key, so key 42 gives "{run-42}" and two runs with one key also share this
    // id.
    r.sequenceResultId = QStringLiteral("{run-%1}").arg(key);
    r.meterKey = 7;
    r.meterSerial = serial;
    r.sequenceName = QStringLiteral("Accuracy");
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.deviceSerial = QStringLiteral("V-1");
    r.deviceModel = QStringLiteral("Vorel");
    r.userName = QStringLiteral("tech");
    // With tests = 2 this gives indexes 0 and 1 and the tags "FL 0" and "FL 1". With 0 the run has
    // no tests at all.
    for (int i = 0; i < tests; ++i) {
        MeterTestResult t;
        // Each test needs a key of its own even when two runs share theirs, and the next line ties
        // it to its run.
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.meterSequenceResultKey = r.recordKey;
        t.testType = TestSetup::MeterAccuracy;
        t.testIndex = i;
        t.tag = QStringLiteral("FL %1").arg(i);
        t.wfgTargetName = QStringLiteral("FL");
        t.targetPulses = 10;
        t.pulses = 10;
        r.results.append(t);
    }
    return r;
}

// Unlike meterRun it generates the run's key itself, so a caller that wants to find the row later
// must keep the returned object and read recordKey from it.
CtSequenceResult ctRun(const QString& serial)
{
    CtSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = QStringLiteral("{ct-%1}").arg(r.recordKey);
    r.ctKey = 3;
    r.ctSerial = serial;
    r.sequenceName = QStringLiteral("Ratio");
    r.deviceSerial = QStringLiteral("O3-1");
    r.deviceModel = QStringLiteral("Ombrel3");
    r.userName = QStringLiteral("tech");
    CtTestResult t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    // The link uses the key generated above, so that has to be set before the test is built.
    t.ctSequenceResultKey = r.recordKey;
    t.testType = TestSetup::CtRatio;
    t.testIndex = 1;
    r.results.append(t);
    return r;
}

using A = KelmCoreTestAccess;

} // namespace

// QtTest calls init() and cleanup() around each slot and around each data row, so no core survives
// from one row to the next. The database does survive: a fixed record key in two cases would make
// one see the other's row.
class TestCoreStatus : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() and cleanup() can end one core and start another within the
    // life of this object.
    std::unique_ptr<KelmCore> core;
    // Never set back between cases, so a number is not asked for twice in a run, and a late packet
    // or a waiting time tied to an old address does not reach a later case.
    int nextHost = 1;
    QString freshIp() { return ip(nextHost++); }

private slots:
    // Runs once before all cases. It leaves an empty, initialised database at the path in the
    // core's data folder, and its own handle is gone before the first core is made.
    void initTestCase()
    {
        // Has to come before any handshake: a fake with another suffix refuses the core's
        // keep-alive, as a later case provokes on purpose.
        FakeInstrument::installTestSuffix();
        // QSignalSpy stores signal arguments as QVariant, and needs the type registered to keep
        // the KelmStatus that the snapshot case reads back.
        qRegisterMetaType<KelmStatus>("KelmStatus");
        // The folder must exist before a database file can be created in it; mkpath also succeeds
        // when it is already there.
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
        const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
        // Rows of an earlier run would otherwise stay. The result is ignored because remove() also
        // returns false when there is no file yet.
        QFile::remove(path);
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase().errorCode, 0);
    }
    // The preferences have to be removed before the constructor runs, so the order of the two
    // statements matters.
    void init()
    {
        // Each case starts from no saved preferences: the previous core
        // wrote its own at destruction.
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        core.reset(new KelmCore());
    }
    // The core has to be destroyed here and not by the reset in init(): there the new core would
    // be constructed first, and the old one's destructor would write its preferences afterwards.
    void cleanup() { core.reset(); }

    // No unit is connected and no fake runs: the timers depend on which families have a device,
    // not on whether it answers. One pass starts the timers of the two families present and leaves
    // the others off.
    void stateMachineStartsPingTimersAtBasePeriod()
    {
        QVERIFY(!A::pingTimer(*core, OrvaneDevice::VOREL).isActive());
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, freshIp(), "1.2.0r", false);
        A::tick(*core);
        QVERIFY(A::pingTimer(*core, OrvaneDevice::VOREL).isActive());
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::VOREL).interval(), 200);
        QVERIFY(A::pingTimer(*core, OrvaneDevice::OMBREL3).isActive());
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::OMBREL3).interval(), 2000);
        QVERIFY(!A::pingTimer(*core, OrvaneDevice::FENNICK).isActive());
        QVERIFY(!A::pingTimer(*core, OrvaneDevice::TRENNIC).isActive());
    }

    // A set slow period takes the place of 2000 ms in the start and in the
    // re-arm of the slow families; the fast ones keep 200 ms.
    void slowPeriodSetOnTheCore()
    {
        // Set before the first pass, because that is what starts the timers with the period then
        // in force.
        core->setSlowStatusPeriodMs(300);
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        A::add<JsonTrennic, TrennicDeviceInfo>(*core, OrvaneDevice::TRENNIC, freshIp(), "1.4.10r", false);
        A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, freshIp(), "1.2.0r", false);
        A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, freshIp(), "1.2.0r", false);
        A::tick(*core);
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::VOREL).interval(), 200);
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::TRENNIC).interval(), 300);
        // Two test sets are registered, yet the first start uses the whole 300 ms. The period is
        // divided among the devices when a ping re-arms the timer.
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::OMBREL3).interval(), 300);
        A::ping(*core, OrvaneDevice::OMBREL3);
        // Re-armed by the ping for two devices: 300 / 2 = 150 ms.
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::OMBREL3).interval(), 150);
    }

    // Checks the order in which boards are asked and the divided interval, with pings made by hand
    // so that timing plays no part.
    void roundRobinOrderAndInterval()
    {
        // Shared pointers, because QVector needs elements it can copy and a unique pointer can't
        // be copied.
        QVector<std::shared_ptr<FakeOnThread<FakeVorel>>> fakes;
        QStringList addresses;
        for (int i = 0; i < 3; ++i)
            addresses.append(freshIp());
        // A claim that gave way to a suite beside this one can come out of
        // order: the fakes are numbered in address order.
        std::sort(addresses.begin(), addresses.end(), [](const QString& a, const QString& b) {
            return DeviceId::ipv4Value(a) < DeviceId::ipv4Value(b);
        });
        for (const QString& address : qAsConst(addresses)) {
            fakes.append(std::make_shared<FakeOnThread<FakeVorel>>(address));
            QVERIFY(startOnThread(*fakes.last()));
        }
        // Registered in reverse; the order asked follows the addresses.
        for (int i = 2; i >= 0; --i)
            A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, addresses[i], "3.2.1r", true);
        QTimer& timer = A::pingTimer(*core, OrvaneDevice::VOREL);
        A::tick(*core);
        // Three boards, but still the whole period: no ping has divided it yet.
        QCOMPARE(timer.interval(), 200);

        // The index starts at 0 and is moved on before the board is asked, so the first ping
        // reaches board 1. After board 2 it wraps to 0.
        const QVector<int> expected{1, 2, 0, 1};
        for (int step = 0; step < expected.size(); ++step) {
            // Keeps the running timer from adding a ping of its own while the macros below process
            // events.
            timer.stop();
            A::ping(*core, OrvaneDevice::VOREL);
            QCOMPARE(A::pingIndex(*core, OrvaneDevice::VOREL), expected[step]);
            // 200 / 3 is no whole number: the timer is started again each tick.
            QVERIFY(timer.isActive());
            // Integer division: 200 / 3 = 66.
            QCOMPARE(timer.interval(), 66);
            timer.stop();
            // Waits for the number of requests this board should have by now. At step 3 the first
            // four entries are 1, 2, 0, 1, so board 1 must have been asked twice.
            QTRY_COMPARE(statusRequests(*fakes[expected[step]]),
                         int(expected.mid(0, step + 1).count(expected[step])));
        }
        // The totals also catch a request that reached the wrong board: one for board 0, two for
        // board 1 and one for board 2.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(statusRequests(*fakes[i]), int(expected.count(i)));
    }

    // The intervals are the base period shared out: 200 / 2 = 100 and 200 / 4 = 50. All three
    // divide evenly, unlike in the round-robin case.
    void pingRateOverTime_data()
    {
        QTest::addColumn<int>("boards");
        QTest::addColumn<int>("interval");
        QTest::newRow("one board keeps 200 ms") << 1 << 200;
        QTest::newRow("two boards share it") << 2 << 100;
        QTest::newRow("four boards") << 4 << 50;
    }
    // Lets the real timer run for about a second, then bounds the requests of each board from
    // below and from above.
    void pingRateOverTime()
    {
        QFETCH(int, boards);
        QFETCH(int, interval);
        QVector<std::shared_ptr<FakeOnThread<FakeVorel>>> fakes;
        for (int i = 0; i < boards; ++i) {
            const QString address = freshIp();
            fakes.append(std::make_shared<FakeOnThread<FakeVorel>>(address));
            QVERIFY(startOnThread(*fakes.last()));
            A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        }
        QElapsedTimer ran;
        // Started before the pass that starts the timer, so the measured time covers all the
        // requests that can follow.
        ran.start();
        A::tick(*core);
        // Long enough for about five rounds of 200 ms. The checks below ask for no more than
        // three, which leaves room for a slow start.
        QTest::qWait(1050);
        // Every board is asked about every 200 ms, whatever their number:
        // each in turn, and none more often than the time run allows.
        for (const auto& fake : fakes)
            QTRY_VERIFY_WITH_TIMEOUT(statusRequests(*fake) >= 3, 10000);
        QTimer& timer = A::pingTimer(*core, OrvaneDevice::VOREL);
        timer.stop();
        // The upper bound grows with the real time, so waiting longer on a loaded machine doesn't
        // break it. After 1050 ms it is 1050 / 200 + 2 = 7 requests; the 2 allows for the round
        // under way at either end.
        const qint64 most = ran.elapsed() / 200 + 2;
        // A stopped QTimer keeps its interval, so it can still be read here.
        QCOMPARE(timer.interval(), interval);
        // With a single board the index wraps to 0 at each ping.
        if (boards == 1)
            QCOMPARE(A::pingIndex(*core, OrvaneDevice::VOREL), 0);
        for (const auto& fake : fakes) {
            const int asked = statusRequests(*fake);
            QVERIFY2(asked <= most, qPrintable(QString::number(asked)));
        }
    }

    // Walks the timer through its life: started by a first device, stopped by a ping that finds
    // none, and started again by a new one.
    void lastDeviceForgottenStopsTimer()
    {
        const DeviceId a = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        const DeviceId b = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        A::tick(*core);
        A::ping(*core, OrvaneDevice::VOREL);
        // Moves the index off 0, so that the reset checked below can't pass by chance.
        QCOMPARE(A::pingIndex(*core, OrvaneDevice::VOREL), 1);
        core->forgetDevice(a, eLambda());
        core->forgetDevice(b, eLambda());
        // With no board left the ping has nothing to ask; it sets the index back and leaves the
        // timer off. An index still at 1 would point past the single board added next.
        A::ping(*core, OrvaneDevice::VOREL);
        QCOMPARE(A::pingIndex(*core, OrvaneDevice::VOREL), 0);
        QVERIFY(!A::pingTimer(*core, OrvaneDevice::VOREL).isActive());

        // A new board starts the timer again at the base period.
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        // The ping left the timer off, so it takes a state machine pass to start it again.
        A::tick(*core);
        QVERIFY(A::pingTimer(*core, OrvaneDevice::VOREL).isActive());
        QCOMPARE(A::pingTimer(*core, OrvaneDevice::VOREL).interval(), 200);
    }

    // The rows sit on both sides of the limit of each family: 3.0.0 for Vorel and 2.0.0 for
    // Fennick. Below it a ping is a handshake, from it on a status request.
    void keepAliveOrStatusByRevision_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("Vorel 2.9.9r") << int(OrvaneDevice::VOREL) << "2.9.9r" << true;
        QTest::newRow("Vorel 3.0.0A") << int(OrvaneDevice::VOREL) << "3.0.0A" << false;
        QTest::newRow("Fennick 1.9.9r") << int(OrvaneDevice::FENNICK) << "1.9.9r" << true;
        QTest::newRow("Fennick 2.0.0A") << int(OrvaneDevice::FENNICK) << "2.0.0A" << false;
    }
    // Sends one ping and checks two things: which request arrived at the fake, and what the reply
    // did to the connected flag.
    void keepAliveOrStatusByRevision()
    {
        QFETCH(int, type);
        QFETCH(QString, revision);
        QFETCH(bool, keepAlive);
        const QString address = freshIp();
        std::unique_ptr<FakeOnThread<FakeVorel>> vorel;
        std::unique_ptr<FakeOnThread<FakeFennick>> fennick;
        // Runs a function on the listening part of whichever fake there is.
        const auto onFake = [&](auto f) {
            // The two fakes differ in build: FakeVorel holds its listening part and hands it out
            // through instrument(), while FakeFennick is itself a FakeInstrument. The cast gives
            // both branches the same argument type, so one function serves either. Exactly one of
            // the pointers is set when this runs.
            return vorel ? vorel->call([&f](FakeVorel& v) { return f(v.instrument()); })
                         : fennick->call([&f](FakeFennick& v) { return f(static_cast<FakeInstrument&>(v)); });
        };
        DeviceId id;
        if (type == OrvaneDevice::VOREL) {
            vorel = std::make_unique<FakeOnThread<FakeVorel>>(address);
            QVERIFY(startOnThread(*vorel));
            id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, revision, true);
        } else {
            fennick = std::make_unique<FakeOnThread<FakeFennick>>(address);
            // The handshake form is set before start(), so the first connection already meets it.
            QVERIFY(fennick->call([](FakeFennick& f) {
                f.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped);
                return f.start();
            }));
            id = A::add<JsonFennick, FennickDeviceInfo>(*core, OrvaneDevice::FENNICK, address, revision, true);
        }
        // The unit is connected but its flag says no, so a reply that sets the flag can be told
        // from one that leaves it alone.
        A::status(*core).findDeviceInfo(id)->isConnected = false;
        A::ping(*core, type);
        QTRY_VERIFY(onFake([](FakeInstrument& f) { return f.requestCount(); }) >= 1);
        // Takes the whole list once, so both counts below describe the same moment.
        const QVector<QJsonObject> requests = onFake([](FakeInstrument& f) { return f.requests(); });
        QCOMPARE(countOf(requests, QStringLiteral("handshake")), keepAlive ? 1 : 0);
        QCOMPARE(countOf(requests, QStringLiteral("get"), QStringLiteral("systemStatus")), keepAlive ? 0 : 1);
        // For a Vorel keep-alive the flag is expected to stay as it is, which would also hold
        // before any answer. Waiting for the accepted handshake makes the check below mean
        // something.
        if (keepAlive)
            QTRY_COMPARE(onFake([](FakeInstrument& f) { return f.handshakesAccepted(); }), 1);
        // A Fennick keep-alive and every status reply mark the device
        // connected; a Vorel keep-alive changes nothing.
        const bool connectedAfter = !(keepAlive && type == OrvaneDevice::VOREL);
        QTRY_COMPARE(core->currentStatus().getDeviceInfo(id).isConnected, connectedAfter);
        // Where the flag should stay false, the wait above passes at once. The second look after
        // 50 ms catches a change that comes late.
        QTest::qWait(50);
        QCOMPARE(core->currentStatus().getDeviceInfo(id).isConnected, connectedAfter);
    }

    // Both kinds of ping can fail: the status row gets an error reply, the keep-alive row a
    // refused handshake.
    void failedReplyDisconnectsAndNextPingReconnects_data()
    {
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("status") << false;
        QTest::newRow("keep-alive") << true;
    }
    // Follows one board through a failed reply and the ping after it, checking the socket and the
    // flag separately since they can disagree for a while.
    void failedReplyDisconnectsAndNextPingReconnects()
    {
        QFETCH(bool, keepAlive);
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        QVERIFY(fake.call([keepAlive](FakeVorel& f) {
            // The wrong suffix doesn't stop add() from connecting, as the check below confirms; it
            // fails the handshake that the keep-alive sends. The other row leaves handshakes alone
            // and fails the status command instead.
            if (keepAlive)
                f.instrument().setSuffix("not the suffix");
            else
                f.setCommandError(QStringLiteral("get"), QStringLiteral("systemStatus"), 12, QStringLiteral("busy"));
            return f.start();
        }));
        // The revision picks the path: 2.9.9r is below the status limit and gets a keep-alive,
        // 3.2.1r is asked for its status.
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address,
                                                               keepAlive ? "2.9.9r" : "3.2.1r", true);
        // Valid until the core replaces the driver. After that the unit must be looked up again,
        // as the last checks do.
        JsonUnit* unit = core->getUnit(id);
        QVERIFY(unit->isConnected());
        A::ping(*core, OrvaneDevice::VOREL);
        QTRY_VERIFY(!unit->isConnected());
        QVERIFY(!core->currentStatus().getDeviceInfo(id).isConnected);
        // The next ping finds the socket closed: it clears the flag and
        // reconnects, which replaces the old driver by a new one. The fake
        // answers again, so that the pings the first one's timer goes on
        // with keep the new driver connected.
        QPointer<JsonUnit> oldUnit(unit);
        // Both faults are lifted whichever row runs, since clearing the one that was never set
        // changes nothing for this case.
        fake.call([](FakeVorel& f) {
            f.instrument().setSuffix(FakeInstrument::testSuffix());
            f.clearCommandError(QStringLiteral("get"), QStringLiteral("systemStatus"));
        });
        // Set by hand to disagree with the closed socket; otherwise the flag would already be
        // false and the ping's clearing of it could not be seen.
        A::status(*core).findDeviceInfo(id)->isConnected = true;
        A::ping(*core, OrvaneDevice::VOREL);
        // Checked with no wait: the flag falls inside the ping itself, before the reconnect has
        // had a chance to run.
        QVERIFY(!core->currentStatus().getDeviceInfo(id).isConnected);
        // A QPointer turns null when its object is destroyed, which shows that the old driver was
        // deleted and not just set aside.
        QTRY_VERIFY(oldUnit.isNull());
        QVERIFY(core->getUnit(id));
        QVERIFY(core->getUnit(id)->isConnected());
        QVERIFY(core->currentStatus().getDeviceInfo(id).isConnected);
    }

    // Two rows for each of the three families that have no change test here: a good reply and one
    // with an error code.
    void plainFamiliesStoreOrDisconnect_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        for (int type : {int(OrvaneDevice::TRENNIC), int(OrvaneDevice::QUIBEX), int(OrvaneDevice::DALLIX)}) {
            QTest::addRow("%s ok", qPrintable(deviceTypeNames().value(type)))
                << type << 0;
            QTest::addRow("%s time-out", qPrintable(deviceTypeNames().value(type)))
                << type << 307;
        }
    }
    // The replies are handed in directly, so no fake is needed and the units stay unconnected.
    void plainFamiliesStoreOrDisconnect()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        DeviceId id;
        const QString address = freshIp();
        if (type == OrvaneDevice::TRENNIC)
            id = A::add<JsonTrennic, TrennicDeviceInfo>(*core, OrvaneDevice::TRENNIC, address, "1.5.0r", false);
        else if (type == OrvaneDevice::QUIBEX)
            id = A::add<JsonQuibex, QuibexDeviceInfo>(*core, OrvaneDevice::QUIBEX, address, "1.5.0r", false);
        else
            id = A::add<JsonDallix, DallixDeviceInfo>(*core, OrvaneDevice::DALLIX, address, "1.5.0r", false);
        // Starts from the opposite of what the row expects. Code 0 begins with false and must end
        // true; code 307 begins with true and must end false.
        A::status(*core).findDeviceInfo(id)->isConnected = code != 0;
        const ErrorCodeString err = code ? ErrorCodeString(code, QStringLiteral("Timed out")) : ErrorCodeString();
        const auto reply = [&](const ErrorCodeString& e) {
            if (type == OrvaneDevice::TRENNIC)
                A::trennicReply(*core, id, e);
            else if (type == OrvaneDevice::QUIBEX)
                A::quibexReply(*core, id, e);
            else
                A::dallixReply(*core, id, e);
        };
        reply(err);
        QCOMPARE(core->currentStatus().getDeviceInfo(id).isConnected, code == 0);

        // A reply for a device that is gone is dropped.
        core->forgetDevice(id, eLambda());
        // A good reply, which for a known device would store a status. It must not bring the
        // forgotten entry back.
        reply(ErrorCodeString());
        QVERIFY(!A::status(*core).findDeviceInfo(id));
    }

    // Each row is one way a reported meter can go, from saved to refused; the kind also becomes
    // part of the serial, so rows don't share one.
    void vorelMeterIntake_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unknown meter is saved") << "new";
        QTest::newRow("same key, other row: warned only") << "conflict";
        QTest::newRow("key 0 skipped") << "keyless";
        QTest::newRow("instrument not saved") << "unsaved";
        QTest::newRow("invalid record refused") << "invalid";
    }
    // Feeds in a status with a single meter and looks at the row in the database and at the log
    // line that explains it. The second half repeats the reply with the same meter already stored.
    void vorelMeterIntake()
    {
        QFETCH(QString, kind);
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
        DatabaseHandle& db = A::db(*core);
        // Key 0 marks a record without a key, which the intake passes over without a log line.
        const qint64 key = kind == QLatin1String("keyless") ? 0 : DatabaseHandle::generateRecordKey();
        const QString serial = QStringLiteral("MTR-") + kind;
        Meter reported = validMeter(serial, key);
        // A zero meterKh is enough for the database to refuse the record, while its key and serial
        // stay usable for the lookup.
        if (kind == QLatin1String("invalid"))
            reported.meterKh = 0;
        // The same key and serial as the reported meter, with notes the report lacks, so it is
        // visible which of the two survives.
        Meter existing = validMeter(serial, key);
        existing.meterNotes = QStringLiteral("kept by the database");
        if (kind == QLatin1String("conflict"))
            QCOMPARE(db.saveMeter(existing).errorCode, 0);
        // Takes the board off the saved units after add(), so the core still knows it but may not
        // store what it reports.
        if (kind == QLatin1String("unsaved"))
            A::prefs(*core).savedUnits.clear();

        VorelStatus next;
        next.meterInfos = {reported};
        // Made right before the reply, so log lines from the set-up can't satisfy the checks.
        LogCapture log;
        A::vorelReply(*core, id, ErrorCodeString(), next);

        // A missing row comes back with recordKey 0, which is what the branches below test for.
        const Meter stored = db.getMeter(key, false);
        if (kind == QLatin1String("new")) {
            QCOMPARE(stored.recordKey, key);
            QCOMPARE(stored.meterSerial, serial);
        } else if (kind == QLatin1String("conflict")) {
            QCOMPARE(stored.meterNotes, existing.meterNotes);
            QVERIFY(log.contains(QStringLiteral("Meter Info in the device differs from KELM")));
        } else if (kind == QLatin1String("keyless")) {
            // A lookup by key 0 can't tell a missing row from a stored one, so this branch
            // searches the serials instead.
            QVERIFY(!db.getAllMeterSerials().contains(serial));
            QVERIFY(!log.contains(QStringLiteral("Meter")));
        } else if (kind == QLatin1String("unsaved")) {
            QCOMPARE(stored.recordKey, qint64(0));
            QVERIFY(log.contains(QStringLiteral("not saved")));
        } else {
            QCOMPARE(stored.recordKey, qint64(0));
            QVERIFY(log.contains(QStringLiteral("Failed to save meters from vorel unit")));
        }

        // A meter equal to the stored status's is not looked at again.
        A::status(*core).vorelDevices[id].status = next;
        // The new status was put in place by hand, because a changed meter makes the core fetch
        // first and this unconnected unit can't answer. The log is emptied so that just the second
        // reply can add to it.
        log.clear();
        A::vorelReply(*core, id, ErrorCodeString(), next);
        QVERIFY(!log.contains(QStringLiteral("Meter")));
    }

    // While the start's error stands the database is not open: what a saved
    // instrument reports is neither looked up nor saved, and the log says so.
    void nothingStoredWhileTheDatabaseIsNotOpen_data()
    {
        // One row for each kind of record that has a path of its own into the database.
        QTest::addColumn<QString>("kind");
        QTest::newRow("Vorel meter") << "meter";
        QTest::newRow("Fennick CT") << "fennick ct";
        QTest::newRow("Fennick VT") << "fennick vt";
        QTest::newRow("Ombrel3 CT") << "ombrel3 ct";
        QTest::newRow("Vorel sequence results") << "results";
    }
    // The branches report a record each in their own way, and all end in the same checks: no row
    // was stored, and the log gives the reason.
    void nothingStoredWhileTheDatabaseIsNotOpen()
    {
        QFETCH(QString, kind);
        // Only the error is planted. The database underneath is really open, so a record the core
        // did store would be found by the lookups below.
        A::initError(*core) = ErrorCodeString(103, QStringLiteral("Cannot read the database: another program holds it"));
        DatabaseHandle& db = A::db(*core);
        const qint64 key = DatabaseHandle::generateRecordKey();
        const QString serial = QStringLiteral("NOT-OPEN-") + kind;
        LogCapture log;
        // Starts at a value that no check accepts, so a branch that forgot to look its record up
        // would fail instead of passing as not stored.
        qint64 found = -1;
        if (kind == QLatin1String("meter")) {
            const DeviceId id =
                A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, freshIp(), "3.2.1r", false);
            VorelStatus next;
            next.meterInfos = {validMeter(serial, key)};
            A::vorelReply(*core, id, ErrorCodeString(), next);
            found = db.getMeter(key, false).recordKey;
        } else if (kind.startsWith(QLatin1String("fennick"))) {
            // The comparator type has to be in the info before add(), because it decides which of
            // the two records the core looks at.
            FennickDeviceInfo info;
            const bool vt = kind.endsWith(QLatin1String("vt"));
            info.fixedConfig.comparatorDevInfo.m_ombrelType =
                vt ? ComparatorDevInfo::VoltageComparator : ComparatorDevInfo::CurrentComparator;
            const DeviceId id =
                A::add<JsonFennick, FennickDeviceInfo>(*core, OrvaneDevice::FENNICK, freshIp(), "2.1.0r", false, info);
            FennickStatus next;
            if (vt)
                next.vtInfo = validVt(serial, key);
            else
                next.ctInfo = validCt(serial, key);
            A::fennickReply(*core, id, ErrorCodeString(), next);
            // Asks for the kind that was reported. The other lookup would give 0 in any case and
            // prove nothing.
            found = vt ? db.getVt(key, false).recordKey : db.getCt(key, false).recordKey;
        } else if (kind == QLatin1String("ombrel3 ct")) {
            const DeviceId id =
                A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, freshIp(), "1.2.0r", false);
            Ombrel3Status next;
            // Any of the slots may hold a CT; a slot past the first shows that more than slot 0 is
            // looked at.
            next.ctInfo[2] = validCt(serial, key);
            A::ombrel3Reply(*core, id, ErrorCodeString(), next);
            found = db.getCt(key, false).recordKey;
        } else {
            // Sequence results don't come with the status but by a fetch, so this branch needs a
            // fake that answers on a real connection.
            const QString address = freshIp();
            FakeOnThread<FakeVorel> fake(address);
            QVERIFY(startOnThread(fake));
            const MeterSequenceResult run = meterRun(key, serial, 1);
            fake.call([&](FakeVorel& f) { f.setSequenceResults(QJsonArray{run.toJsonValue()}); });
            const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
            VorelStatus next;
            // Entering sequence mode is the change that starts the fetch.
            next.operatingMode = VorelStatus::OpSequence;
            A::vorelReply(*core, id, ErrorCodeString(), next);
            // The fetch goes on: the results stay on the instrument and in the status.
            QTRY_COMPARE(core->currentStatus().vorelDevices.value(id).sequenceResults.size(), 1);
            // Looked up after the results have reached the status, when the core has had its
            // chance to save them.
            found = db.getMeterSequenceResult(key).recordKey;
        }
        QCOMPARE(found, qint64(0));
        // The message carries the code and text of the planted error, which ties the refusal to
        // the start's failure.
        QVERIFY(log.contains(QStringLiteral("are not stored: the database is not open (103: Cannot read the database")));
        // This text would mean that a save was tried and went wrong, rather than left out.
        QVERIFY(!log.contains(QStringLiteral("Failed to save")));
    }

    // One row for each comparator type; the enum goes through int because the test data column is
    // declared as int.
    void fennickComparesOnlyItsKind_data()
    {
        QTest::addColumn<int>("comparatorType");
        QTest::newRow("CT comparator") << int(ComparatorDevInfo::CurrentComparator);
        QTest::newRow("VT comparator") << int(ComparatorDevInfo::VoltageComparator);
    }
    // The status carries both a CT and a VT, and the database must end up with the one that fits
    // the comparator.
    void fennickComparesOnlyItsKind()
    {
        QFETCH(int, comparatorType);
        FennickDeviceInfo info;
        info.fixedConfig.comparatorDevInfo.m_ombrelType = ComparatorDevInfo::COMPARATOR_TYPE(comparatorType);
        const DeviceId id =
            A::add<JsonFennick, FennickDeviceInfo>(*core, OrvaneDevice::FENNICK, freshIp(), "2.1.0r", false, info);
        FennickStatus next;
        // Both records are valid and have new keys, so the missing one is missing because of its
        // kind and not because it was refused.
        next.ctInfo = validCt(QStringLiteral("CT-%1").arg(comparatorType), DatabaseHandle::generateRecordKey());
        next.vtInfo = validVt(QStringLiteral("VT-%1").arg(comparatorType), DatabaseHandle::generateRecordKey());
        A::fennickReply(*core, id, ErrorCodeString(), next);
        // Relies on CurrentComparator having the value 0; a nonzero type is the VT row.
        const bool vtKind = comparatorType != 0;
        // Where nothing should be stored the expected key is 0, the value a failed lookup returns.
        QCOMPARE(A::db(*core).getCt(next.ctInfo.recordKey, false).recordKey, vtKind ? 0 : next.ctInfo.recordKey);
        QCOMPARE(A::db(*core).getVt(next.vtInfo.recordKey, false).recordKey, vtKind ? next.vtInfo.recordKey : 0);
        QVERIFY(core->currentStatus().getDeviceInfo(id).isConnected);
        // The choice by kind concerns the database alone: the status keeps the CT as reported,
        // even for a VT comparator.
        QCOMPARE(core->currentStatus().fennickDevices.value(id).status.ctInfo.ctSerial, next.ctInfo.ctSerial);
    }

    // The first two rows store the status at once. The others change a single thing that makes the
    // core fetch the sequence and its results first.
    void vorelChangeTest_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fetch");
        QTest::newRow("nothing") << "none" << false;
        QTest::newRow("field outside the test") << "other" << false;
        QTest::newRow("first meter") << "meter" << true;
        QTest::newRow("socket status") << "socket" << true;
        QTest::newRow("socket count") << "socketCount" << true;
        QTest::newRow("test index") << "index" << true;
        QTest::newRow("test iteration") << "iteration" << true;
        QTest::newRow("enters sequence") << "enter" << true;
        QTest::newRow("leaves sequence") << "leave" << true;
    }
    // Plants a previous status, sends one that differs as the row says, and checks either the
    // direct store or the fetch with its delayed store.
    void vorelChangeTest()
    {
        QFETCH(QString, change);
        QFETCH(bool, fetch);
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        Sequence boardSequence;
        // A name unlike the cached one below, so the stored name tells whether it came from the
        // board or from the core's own copy.
        boardSequence.sequenceName = QStringLiteral("from the board");
        const MeterSequenceResult run = meterRun(DatabaseHandle::generateRecordKey(), QStringLiteral("SR-") + change, 1);
        QVERIFY(fake.call([&](FakeVorel& f) {
            f.setActiveSequence(boardSequence.toJson());
            f.setSequenceResults(QJsonArray{run.toJsonValue()});
            return f.start();
        }));
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);

        // A reference to the core's live entry: the lines below write the previous state straight
        // into it.
        VorelDeviceInfo& info = A::status(*core).vorelDevices[id];
        MeterTestResult test;
        test.testIndex = 2;
        test.testIteration = 1;
        VorelStatus previous;
        // The leave row has to start in sequence mode, because a change of mode is what it tests.
        // The others start idle.
        previous.operatingMode = change == QLatin1String("leave") ? VorelStatus::OpSequence : VorelStatus::OpIdle;
        previous.socketMeterStatus = {MeterInserted, NoMeter};
        previous.activeTestResults = {test};
        info.status = previous;
        // Lies beside the status, not in it. A status stored without a fetch must pick this name
        // up.
        info.activeSequence.sequenceName = QStringLiteral("cached");

        VorelStatus next = previous;
        // Set in all rows but "none", so even the rows that fetch carry a difference that would
        // not start a fetch alone. The meter row uses key 0, so its meter is not saved.
        next.unitTooHot = true; // outside the change test
        if (change == QLatin1String("none"))
            next = previous;
        else if (change == QLatin1String("meter"))
            next.meterInfos = {validMeter(QStringLiteral("first"), 0)};
        else if (change == QLatin1String("socket"))
            next.socketMeterStatus[1] = MeterInserted;
        else if (change == QLatin1String("socketCount"))
            next.socketMeterStatus.append(NoMeter);
        else if (change == QLatin1String("index"))
            next.activeTestResults[0].testIndex = 3;
        else if (change == QLatin1String("iteration"))
            next.activeTestResults[0].testIteration = 2;
        else if (change == QLatin1String("enter"))
            next.operatingMode = VorelStatus::OpSequence;
        else if (change == QLatin1String("leave"))
            next.operatingMode = VorelStatus::OpIdle;
        // Cleared so that the connected flag seen at the end must have been set by the reply or by
        // the fetch.
        info.isConnected = false;

        A::vorelReply(*core, id, ErrorCodeString(), next);
        // Reads the status anew at each call, which the waiting macros need to notice a change.
        const auto stored = [&]() { return core->currentStatus().vorelDevices.value(id); };
        if (!fetch) {
            QCOMPARE(stored().status.unitTooHot, next.unitTooHot);
            // The reply itself has no sequence name, so this one was copied from the cached
            // sequence when the status was stored.
            QCOMPARE(stored().status.activeSequence.sequenceName, QStringLiteral("cached"));
            QVERIFY(stored().isConnected);
            // A request sent by mistake would need a moment to reach the fake; counting at once
            // would miss it.
            QTest::qWait(50);
            QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("activeSequence")), 0);
            return;
        }
        // The previous status stays until the fetch has ended.
        QVERIFY(stored().status == previous);
        // Once the board's sequence shows, the fetch has ended and the rest was stored with it, so
        // the checks below need no wait.
        QTRY_COMPARE(stored().activeSequence.sequenceName, boardSequence.sequenceName);
        QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("activeSequence")), 1);
        QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("sequenceResults")), 1);
        QCOMPARE(stored().status.operatingMode, next.operatingMode);
        QCOMPARE(stored().status.socketMeterStatus, next.socketMeterStatus);
        // The fetched sequence is kept in two places, in the device entry and in its status, and
        // both must agree.
        QCOMPARE(stored().status.activeSequence.sequenceName, boardSequence.sequenceName);
        QCOMPARE(stored().sequenceResults.size(), 1);
        QVERIFY(stored().isConnected);
        QCOMPARE(A::db(*core).getMeterSequenceResult(run.recordKey).recordKey, run.recordKey);
    }

    // Fails the first request of a fetch and checks that the status that started it is dropped and
    // the connection closed.
    void fetchErrorKeepsPreviousStatus()
    {
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        QVERIFY(fake.call([](FakeVorel& f) {
            // The status reply is handed in by the case and succeeds; the error comes with the
            // sequence asked for after it.
            f.setCommandError(QStringLiteral("get"), QStringLiteral("activeSequence"), 307, QStringLiteral("Timed out"));
            return f.start();
        }));
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        VorelStatus next;
        next.operatingMode = VorelStatus::OpSequence;
        A::vorelReply(*core, id, ErrorCodeString(), next);
        QTRY_VERIFY(!core->getUnit(id)->isConnected());
        // A new entry begins idle, so OpIdle shows that the sequence mode of the failed round was
        // not stored.
        QCOMPARE(core->currentStatus().vorelDevices.value(id).status.operatingMode, VorelStatus::OpIdle);
        QVERIFY(!core->currentStatus().getDeviceInfo(id).isConnected);
    }

    // Offers the core one run that clashes with a stored row and one the database refuses. Neither
    // may reach the database, yet both must show in the status.
    void sequenceResultsNeverOverwriteARow()
    {
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        QVERIFY(startOnThread(fake));
        const qint64 key = DatabaseHandle::generateRecordKey();
        const MeterSequenceResult kept = meterRun(key, QStringLiteral("KEPT"), 1);
        QCOMPARE(A::db(*core).saveMeterSequenceResult(kept).errorCode, 0);
        // The same key with another serial and two tests instead of one, so an overwrite would
        // show in either field, and a partial one in the number of tests.
        const MeterSequenceResult other = meterRun(key, QStringLiteral("OTHER"), 2);
        MeterSequenceResult invalid = meterRun(DatabaseHandle::generateRecordKey(), QStringLiteral("INVALID"), 1);
        // An empty sequence name is what makes the database refuse this run.
        invalid.sequenceName.clear();
        fake.call([&](FakeVorel& f) { f.setSequenceResults(QJsonArray{other.toJsonValue(), invalid.toJsonValue()}); });
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        LogCapture log;
        VorelStatus next;
        next.operatingMode = VorelStatus::OpSequence;
        A::vorelReply(*core, id, ErrorCodeString(), next);
        // Both runs count here: the status takes what the board reports, whatever the database
        // does with it.
        QTRY_COMPARE(core->currentStatus().vorelDevices.value(id).sequenceResults.size(), 2);
        const MeterSequenceResult stored = A::db(*core).getMeterSequenceResult(key);
        QCOMPARE(stored.meterSerial, QStringLiteral("KEPT"));
        QCOMPARE(stored.results.size(), 1);
        QVERIFY(log.contains(QStringLiteral("differs from KELM; not saved")));
        // The clash before it in the list must not hide this run: it is judged for itself and logs
        // its own message.
        QCOMPARE(A::db(*core).getMeterSequenceResult(invalid.recordKey).recordKey, qint64(0));
        QVERIFY(log.contains(QStringLiteral("Failed to save meter sequence results from vorel unit")));
    }

    // The Ombrel3 counterpart of the Vorel change test. Its CT information takes the place of the
    // meter and socket rows.
    void ombrel3ChangeTest_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fetch");
        QTest::newRow("field outside the test") << "other" << false;
        QTest::newRow("CT information") << "ct" << true;
        QTest::newRow("test index") << "index" << true;
        QTest::newRow("test iteration") << "iteration" << true;
        QTest::newRow("enters sequence") << "enter" << true;
    }
    // The previous status is the default one, so each row just sets the field it changes.
    void ombrel3ChangeTest()
    {
        QFETCH(QString, change);
        QFETCH(bool, fetch);
        const QString address = freshIp();
        FakeOnThread<FakeOmbrel3> fake(address);
        Sequence boardSequence;
        boardSequence.sequenceName = QStringLiteral("o3 board");
        const CtSequenceResult run = ctRun(QStringLiteral("O3-") + change);
        QVERIFY(fake.call([&](FakeOmbrel3& f) {
            f.setActiveSequence(boardSequence.toJson());
            // The test set reports five places. The run fills the first, and the other four are
            // empty results with key 0.
            f.setSequenceResults(QJsonArray{run.toJsonValue(), CtSequenceResult().toJsonValue(),
                                            CtSequenceResult().toJsonValue(), CtSequenceResult().toJsonValue(),
                                            CtSequenceResult().toJsonValue()});
            return f.start();
        }));
        const DeviceId id =
            A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, address, "1.2.0r", true);
        Ombrel3Status next;
        // Set in all rows. It starts no fetch, and it shows below whether the new status has been
        // stored yet.
        next.unitTooHot = true;
        // Built for every row but put into the status in the "ct" row alone.
        const Ct ct = validCt(QStringLiteral("O3CT-") + change, DatabaseHandle::generateRecordKey());
        if (change == QLatin1String("ct"))
            next.ctInfo[2] = ct;
        else if (change == QLatin1String("index"))
            next.activeTestResult.testIndex = 4;
        else if (change == QLatin1String("iteration"))
            next.activeTestResult.testIteration = 1;
        else if (change == QLatin1String("enter"))
            next.operatingMode = Ombrel3Status::sequence;
        A::ombrel3Reply(*core, id, ErrorCodeString(), next);
        const auto stored = [&]() { return core->currentStatus().ombrel3Devices.value(id); };
        if (!fetch) {
            QCOMPARE(stored().status.unitTooHot, true);
            QVERIFY(stored().isConnected);
            QTest::qWait(50);
            QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("activeSequence")), 0);
            return;
        }
        // Read before any event is processed, so the fetch can't have ended: the old status must
        // still be there.
        QCOMPARE(stored().status.unitTooHot, false);
        QTRY_COMPARE(stored().activeSequence.sequenceName, boardSequence.sequenceName);
        QCOMPARE(stored().status.unitTooHot, true);
        // The results keep their places, so the run is found at index 0, where the fake listed it.
        QCOMPARE(stored().sequenceResults[0].recordKey, run.recordKey);
        QCOMPARE(A::db(*core).getCtSequenceResult(run.recordKey).recordKey, run.recordKey);
        if (change == QLatin1String("ct"))
            QCOMPARE(A::db(*core).getCt(ct.recordKey, false).recordKey, ct.recordKey);
    }

    // A board whose test iteration moves at every poll is asked for its
    // sequence and results at every poll while the connection's budget
    // holds them at their bounds. Documents of real size then wait for the
    // budget to refill, and the board stays connected; documents past their
    // bound are refused, and the peer that sends them is cut. The budget's
    // clock stands still until the test moves it, and the status loop waits
    // as long as a loaded fake may take, so only the path under test acts.
    void statusChangeFetchBudget_data()
    {
        QTest::addColumn<int>("documentBytes");
        QTest::addColumn<bool>("cut");
        QTest::newRow("3 MiB documents") << 3 * 1024 * 1024 << false;
        // 256 KiB over the bound for a sequence reply, so it is the bound of this request that is
        // broken and not the larger limit for a frame.
        QTest::newRow("documents just past their bound") << int(JsonUnit::sequenceReplyBytes) + 256 * 1024 << true;
        // Stays 4096 bytes below the receive limit to leave room for the rest of the reply, so the
        // frame itself is still accepted.
        QTest::newRow("16 MiB documents, past their bound") << A::receiveLimit() - 4096 << true;
    }
    // Runs the whole path with the core's own timers: connect, poll, fetch, and then either the
    // cut or the wait for the budget.
    void statusChangeFetchBudget()
    {
        QFETCH(int, documentBytes);
        QFETCH(bool, cut);
        qint64 now = 0;
        // The back-off reads this variable, which stays 0 throughout. Remaining times are
        // therefore exact and can be compared for equality.
        A::backoff(*core).setClock([&now]() { return now; });
        core->setStatusTimeoutMs(120000);
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        // Valid documents, made long by a member no reader knows.
        Sequence sequence;
        sequence.sequenceName = QStringLiteral("long");
        QJsonObject sequenceJson = sequence.toJson();
        // One Latin-1 letter is one byte in the JSON text, so the document grows by just
        // documentBytes.
        sequenceJson.insert(QStringLiteral("padding"), QString(documentBytes, QLatin1Char('s')));
        // Key 0: the result is read and not saved.
        QJsonObject resultJson = meterRun(0, QStringLiteral("LONG-") + address, 1).toJsonValue().toObject();
        resultJson.insert(QStringLiteral("padding"), QString(documentBytes, QLatin1Char('r')));
        QVERIFY(fake.call([&](FakeVorel& f) {
            f.setActiveSequence(sequenceJson);
            f.setSequenceResults(QJsonArray{resultJson});
            // Makes each poll look like a change, so each one gives the core a reason to fetch.
            f.setIterationMovesEveryPoll(true);
            return f.start();
        }));
        // Connected by the status loop, as any saved board is.
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", false);
        // Counts the requests for the results, which follow the sequence within a fetch. A fetch
        // cut at its sequence therefore counts as 0.
        const auto fetches = [&]() { return countOf(fake, QStringLiteral("get"), QStringLiteral("sequenceResults")); };
        A::tick(*core);
        QTRY_VERIFY_WITH_TIMEOUT(core->getUnit(id) && core->getUnit(id)->isConnected(), 10000);
        JsonUnit* unit = core->getUnit(id);
        // The clock starts from the unit's own steady time, so the budget sees no jump when it is
        // swapped in. The lambda shares ownership of the value, so it stays valid for as long as
        // the unit keeps the clock.
        const auto unitNs = std::make_shared<qint64>(JsonUnit::steadyNs());
        unit->setClock([unitNs]() { return *unitNs; });
        unit->setDropInterval(120000); // a loaded fake may pause inside a frame
        // No event loop runs between the connect seen above and this line, so the signal can't
        // have been sent before the spy exists.
        QSignalSpy cutSpy(unit, &JsonUnit::floodDetected);
        if (cut) {
            QVERIFY(cutSpy.wait(60000));
            QVERIFY(cutSpy.first().first().toString().contains(QLatin1String("over their requests' bounds")));
            QVERIFY(!unit->isConnected());
            // The first cut costs a wait of 5 s. With the clock at 0 all of it remains.
            QCOMPARE(A::backoff(*core).remainingMs(address), qint64(5000));
            // Cut at the sequence, before its results were asked for.
            QCOMPARE(fetches(), 0);
            return;
        }
        // Two fetches spend the burst below what a third may bring: the
        // polls go on, and the changes they show wait.
        QTRY_COMPARE_WITH_TIMEOUT(fetches(), 2, 60000);
        // By now two fetches of two documents of 3 MiB each have come in, about 12 MiB. The count
        // of polls is the base for seeing that polling goes on.
        const int polled = statusRequests(fake);
        QTRY_VERIFY_WITH_TIMEOUT(statusRequests(fake) >= polled + 3, 60000);
        // At least three polls with a moved iteration have passed, and none of them has started a
        // third fetch.
        QCOMPARE(fetches(), 2);
        QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("activeSequence")), 2);
        // What the user asks meanwhile is answered on the same connection.
        ErrorCodeString asked(-1, QString());
        // The error starts at -1, so the wait for 0 ends only when the callback has run with
        // success.
        unit->asyncGetSoftwareRev(120000, [&asked](ErrorCodeString err, Version) { asked = err; });
        QTRY_COMPARE_WITH_TIMEOUT(asked.errorCode, 0, 60000);
        // Once the budget has refilled enough, the next change is fetched.
        *unitNs += qint64(4) * 1000 * 1000 * 1000;
        // The clock was moved by 4 s, written in nanoseconds; the qint64 cast is needed because
        // 4,000,000,000 doesn't fit a 32-bit int.
        QTRY_COMPARE_WITH_TIMEOUT(fetches(), 3, 60000);
        QCOMPARE(cutSpy.count(), 0);
        QVERIFY(unit->isConnected());
        // No cut was counted against the address either, so holding a fetch back is not treated as
        // a flood.
        QCOMPARE(A::backoff(*core).remainingMs(address), qint64(0));
        QTRY_COMPARE(core->currentStatus().vorelDevices.value(id).activeSequence.sequenceName, QStringLiteral("long"));
    }

    // Pings a board that is slow to answer and checks that the pings don't pile up requests.
    void oneStatusRequestAndOneFetchInFlight()
    {
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        QVERIFY(startOnThread(fake));
        // Far longer than the pings below take, within the status time-out.
        fake.call([](FakeVorel& f) { f.instrument().setReplyDelay(2000); });
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        QTimer& timer = A::pingTimer(*core, OrvaneDevice::VOREL);
        // Four pings take about 80 ms, far below the reply delay of 2000, so the last three find
        // the first request still out.
        for (int i = 0; i < 4; ++i) {
            A::ping(*core, OrvaneDevice::VOREL);
            QTest::qWait(20);
        }
        // Only the pings of this test ask: each starts the timer again.
        timer.stop();
        // Gives a second request, had there been one, the time to arrive before the count.
        QTest::qWait(100);
        QCOMPARE(statusRequests(fake), 1);
        // Once the reply is in, the next ping asks again.
        QTRY_VERIFY_WITH_TIMEOUT(!A::statusOut(*core, id), 10000);
        // Must come after the entry for this address has been cleared; an earlier ping would be
        // swallowed like those above.
        A::ping(*core, OrvaneDevice::VOREL);
        timer.stop();
        QTRY_COMPARE(statusRequests(fake), 2);
    }

    // The same rule one level up: a change seen during a fetch must not start another.
    void oneFetchInFlight()
    {
        const QString address = freshIp();
        FakeOnThread<FakeVorel> fake(address);
        QVERIFY(fake.call([](FakeVorel& f) {
            // Applied to the replies of the fetch, this keeps it open well past the 100 ms wait
            // below.
            f.instrument().setReplyDelay(300);
            return f.start();
        }));
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        // Changed statuses while the first fetch is out start no second one.
        VorelStatus next;
        next.operatingMode = VorelStatus::OpSequence;
        A::vorelReply(*core, id, ErrorCodeString(), next);
        QTest::qWait(100);
        // The stored status is still the idle one, so this reply counts as a change too. What
        // holds it back is the fetch already out.
        A::vorelReply(*core, id, ErrorCodeString(), next);
        QTRY_COMPARE(core->currentStatus().vorelDevices.value(id).status.operatingMode, VorelStatus::OpSequence);
        QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("activeSequence")), 1);
        QCOMPARE(countOf(fake, QStringLiteral("get"), QStringLiteral("sequenceResults")), 1);
    }

    // A fetch that ends after a newer status was stored directly leaves that
    // status (and its cached sequence data) in place; its results are saved.
    void fetchKeepsANewerStoredStatus_data()
    {
        QTest::addColumn<bool>("vorel");
        QTest::newRow("Vorel board") << true;
        QTest::newRow("Ombrel3 test set") << false;
    }
    // Makes a fetch and a direct store overlap and checks which data wins, then runs a plain fetch
    // to show that the rule doesn't stick.
    void fetchKeepsANewerStoredStatus()
    {
        QFETCH(bool, vorel);
        const QString address = freshIp();
        Sequence boardSequence;
        boardSequence.sequenceName = QStringLiteral("fetched");
        const MeterSequenceResult meterResult =
            meterRun(DatabaseHandle::generateRecordKey(), QStringLiteral("NEWER-") + address, 1);
        const CtSequenceResult ctResult = ctRun(QStringLiteral("NEWER-") + address);
        // Just one of the fakes is made, depending on the row; the other pointer stays null.
        std::unique_ptr<FakeOnThread<FakeVorel>> vorelFake;
        std::unique_ptr<FakeOnThread<FakeOmbrel3>> ombrel3Fake;
        DeviceId id;
        if (vorel) {
            vorelFake = std::make_unique<FakeOnThread<FakeVorel>>(address);
            QVERIFY(vorelFake->call([&](FakeVorel& f) {
                f.setActiveSequence(boardSequence.toJson());
                f.setSequenceResults(QJsonArray{meterResult.toJsonValue()});
                return f.start();
            }));
            id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, address, "3.2.1r", true);
        } else {
            ombrel3Fake = std::make_unique<FakeOnThread<FakeOmbrel3>>(address);
            QVERIFY(ombrel3Fake->call([&](FakeOmbrel3& f) {
                f.setActiveSequence(boardSequence.toJson());
                // Five places as in the change test, with the real run first.
                f.setSequenceResults(QJsonArray{ctResult.toJsonValue(), CtSequenceResult().toJsonValue(),
                                                CtSequenceResult().toJsonValue(), CtSequenceResult().toJsonValue(),
                                                CtSequenceResult().toJsonValue()});
                return f.start();
            }));
            id = A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, address, "1.2.0r", true);
        }

        // S1 enters sequence mode and starts the fetch; S2, back to idle, is
        // stored directly before the fetch's replies are taken in.
        if (vorel) {
            VorelStatus entered;
            entered.operatingMode = VorelStatus::OpSequence;
            VorelStatus idle;
            // Marks S2. A default status is idle as well, so without the flag a stored S2 would
            // look just like nothing stored.
            idle.unitTooHot = true;
            A::vorelReply(*core, id, ErrorCodeString(), entered);
            QVERIFY(A::fetchOut(*core, id));
            // Follows S1 with no event loop in between, so no reply of the fetch can slip in.
            // Compared with the stored idle status S2 shows no tested change, so it is stored at
            // once.
            A::vorelReply(*core, id, ErrorCodeString(), idle);
        } else {
            Ombrel3Status entered;
            entered.operatingMode = Ombrel3Status::sequence;
            Ombrel3Status idle;
            idle.unitTooHot = true;
            A::ombrel3Reply(*core, id, ErrorCodeString(), entered);
            // The same order as for the Vorel: S1 starts the fetch, this check proves that it is
            // out, and S2 is stored past it.
            QVERIFY(A::fetchOut(*core, id));
            A::ombrel3Reply(*core, id, ErrorCodeString(), idle);
        }
        // The entry goes when the fetch has ended, whether or not its status was kept, so this is
        // the one sign that fits both rows.
        QTRY_VERIFY(!A::fetchOut(*core, id));
        QVERIFY(core->getUnit(id)->isConnected());

        const KelmStatus now = core->currentStatus();
        if (vorel) {
            const VorelDeviceInfo info = now.vorelDevices.value(id);
            QCOMPARE(info.status.operatingMode, VorelStatus::OpIdle);
            QVERIFY(info.status.unitTooHot);
            // "fetched" would appear here and in the status if the late fetch had stored its
            // sequence after all.
            QVERIFY(info.activeSequence.sequenceName.isEmpty());
            QVERIFY(info.status.activeSequence.sequenceName.isEmpty());
            QVERIFY(info.sequenceResults.isEmpty());
            // Results are saved for their own sake: a run that was completed stays valid although
            // the status moved on.
            QCOMPARE(A::db(*core).getMeterSequenceResult(meterResult.recordKey).recordKey, meterResult.recordKey);
        } else {
            const Ombrel3DeviceInfo info = now.ombrel3Devices.value(id);
            QVERIFY(info.status.operatingMode != Ombrel3Status::sequence);
            QVERIFY(info.status.unitTooHot);
            QVERIFY(info.activeSequence.sequenceName.isEmpty());
            QVERIFY(info.status.activeSequence.sequenceName.isEmpty());
            // The places always exist, so an untouched one is known by its key 0 rather than by an
            // empty list.
            QCOMPARE(info.sequenceResults[0].recordKey, qint64(0));
            QCOMPARE(A::db(*core).getCtSequenceResult(ctResult.recordKey).recordKey, ctResult.recordKey);
        }
        QVERIFY(now.getDeviceInfo(id).isConnected);

        // Without a status in between, the next fetch stores its own.
        if (vorel) {
            // The stored status is S2, which is idle, so entering sequence mode is a change once
            // more and starts a new fetch.
            VorelStatus entered;
            entered.operatingMode = VorelStatus::OpSequence;
            A::vorelReply(*core, id, ErrorCodeString(), entered);
            QTRY_COMPARE(core->currentStatus().vorelDevices.value(id).status.operatingMode, VorelStatus::OpSequence);
            QCOMPARE(core->currentStatus().vorelDevices.value(id).activeSequence.sequenceName,
                     boardSequence.sequenceName);
        } else {
            Ombrel3Status entered;
            entered.operatingMode = Ombrel3Status::sequence;
            A::ombrel3Reply(*core, id, ErrorCodeString(), entered);
            QTRY_COMPARE(core->currentStatus().ombrel3Devices.value(id).status.operatingMode,
                         Ombrel3Status::sequence);
            QCOMPARE(core->currentStatus().ombrel3Devices.value(id).activeSequence.sequenceName,
                     boardSequence.sequenceName);
        }
    }

    // A board that floods its connection is cut off and tried again only
    // after a wait that grows, while the other board's status keeps coming.
    void flooderIsCutAndRetriedLater_data()
    {
        QTest::addColumn<int>("unasked");
        QTest::addColumn<int>("oversized");
        QTest::addColumn<int>("bigFrames"); // unasked, 31 a second
        // Three ways to flood: many small frames, one frame of twice the limit, and frames 1024
        // bytes below the limit, each acceptable by its size but too much together. A row sets one
        // of the columns and leaves the others 0.
        QTest::newRow("frames nobody asked for") << 5000 << 0 << 0;
        QTest::newRow("frame over the limit") << 0 << 2 * A::receiveLimit() << 0;
        QTest::newRow("big frames nobody asked for") << 0 << 0 << A::receiveLimit() - 1024;
    }
    // Uses two boards on one core. The flooder goes through cut, waiting time, second cut and
    // recovery, while the request times of the good board show whether the core was held up.
    void flooderIsCutAndRetriedLater()
    {
        QFETCH(int, unasked);
        QFETCH(int, oversized);
        QFETCH(int, bigFrames);
        qint64 now = 0;
        // The case moves this variable by hand, so the waits of 5 and 10 s cost no real time.
        A::backoff(*core).setClock([&now]() { return now; });
        // The good board's status requests, stamped on its thread as they
        // arrive; made before the boards so that they outlive them.
        QMutex stampsLock;
        // Written on the fake's thread and read on the test's, so both sides take the lock.
        QVector<qint64> seen;
        QElapsedTimer clock;
        const QString goodAddress = freshIp();
        const QString flooderAddress = freshIp();
        FakeOnThread<FakeVorel> good(goodAddress);
        FakeOnThread<FakeVorel> flooder(flooderAddress);
        QVERIFY(startOnThread(good));
        QVERIFY(startOnThread(flooder));
        const auto onFlooder = [&flooder](auto f) {
            return flooder.call([&f](FakeVorel& v) { return f(v.instrument()); });
        };
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, goodAddress, "3.2.1r", true);
        // Known but not connected: the status loop connects it as it would
        // any saved board.
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, flooderAddress, "3.2.1r", false);
        const auto flooderConnected = [&]() {
            // Looked up by address each time, because a reconnect gives the core a new driver and
            // an old pointer would not follow.
            JsonUnit* unit = core->getUnit(core->findDevIdByIp(flooderAddress));
            // An open socket is not enough: the board must also have been asked for its status.
            // Once the recorded requests are cleared further down, this asks for a new one.
            return unit && unit->isConnected() && statusRequests(flooder) > 0;
        };
        A::tick(*core);
        QTRY_VERIFY_WITH_TIMEOUT(flooderConnected(), 10000);

        // Started before the slot that reads it is connected; that slot runs on the other thread.
        clock.start();
        good.call([&](FakeVorel& f) {
            FakeInstrument* instrument = &f.instrument();
            // The instrument is both sender and context, and both live on the fake's thread. The
            // slot therefore runs there as soon as a request arrives, and its stamp doesn't depend
            // on how busy the core's thread is.
            connect(instrument, &FakeInstrument::requestReceived, instrument, [&](const QJsonObject& r) {
                if (r.value(QStringLiteral("type")).toString() == QLatin1String("systemStatus")) {
                    QMutexLocker lock(&stampsLock);
                    seen.append(clock.elapsed());
                }
            });
        });
        onFlooder([&](FakeInstrument& f) {
            // Set after the flooder has connected and answered normally, so what is cut is a board
            // in working use.
            f.setUnaskedFlood(unasked);
            f.setOversizedReplies(oversized);
            // One frame per 32 ms gives 1000 / 32, or about 31 a second.
            f.setBigUnaskedFlood(bigFrames, 32);
        });
        // A frame past the limit is read up to the limit first: on a loaded
        // machine that takes seconds.
        QTRY_COMPARE_WITH_TIMEOUT(A::backoff(*core).remainingMs(flooderAddress), qint64(5000), 60000);
        // The flooder's own count confirms the cut from the far end: the connection was really
        // closed, not just marked so.
        QTRY_COMPARE(onFlooder([](FakeInstrument& f) { return f.connectionCount(); }), 0);
        // Counted from the cut: on a slow machine a request can time out
        // while a huge reply is on its way, and the core's reconnect after
        // that time-out comes before the flood is seen.
        const int handshakes = onFlooder([](FakeInstrument& f) { return f.handshakesAccepted(); });

        // While the clock stands, the flooder stays cut off; the good board
        // is asked every 200 ms or so all along.
        const auto stampsSoFar = [&]() {
            // Returns a copy made under the lock, so the caller can go through it while the other
            // thread goes on appending.
            QMutexLocker lock(&stampsLock);
            return seen;
        };
        // At about 200 ms a round, ten requests span some two seconds during which the flooder
        // must stay away.
        QTRY_VERIFY_WITH_TIMEOUT(stampsSoFar().size() >= 10, 10000);
        QVector<qint64> stamps = stampsSoFar();
        // The clock's start counts as a stamp, so a long silence before the first request is
        // measured as a gap as well.
        stamps.prepend(0);
        qint64 longestGap = 0;
        for (int i = 1; i < stamps.size(); ++i)
            longestGap = qMax(longestGap, stamps[i] - stamps[i - 1]);
        // A core held up by the flood misses the good board's status for
        // seconds. Quiet, the longest gap is a round or two of the status
        // loop (200 to 450 ms); the bound gives a loaded machine ten times that.
        QVERIFY2(longestGap < 5000, qPrintable(QString::number(longestGap)));
        // Compared after those two seconds of status rounds: an attempt to reconnect would have
        // raised the count.
        QCOMPARE(onFlooder([](FakeInstrument& f) { return f.handshakesAccepted(); }), handshakes);
        QCOMPARE(onFlooder([](FakeInstrument& f) { return f.connectionCount(); }), 0);

        // After the wait it is tried again; flooding once more doubles it.
        now = 5000;
        // The clock has reached the end of the first wait, and the flood settings are still on, so
        // this try is bound to be cut again.
        QTRY_VERIFY_WITH_TIMEOUT(onFlooder([](FakeInstrument& f) { return f.handshakesAccepted(); }) > handshakes, 10000);
        // The second wait is 2 * 5000 = 10000, counted from the clock's 5000, so it ends at 15000.
        QTRY_COMPARE_WITH_TIMEOUT(A::backoff(*core).remainingMs(flooderAddress), qint64(10000), 10000);

        // Once it behaves, the next try after the longer wait keeps it.
        onFlooder([](FakeInstrument& f) {
            // All three floods are switched off whichever row runs. The requests are cleared so
            // that the check below can't pass on those from before the cut.
            f.setUnaskedFlood(0);
            f.setOversizedReplies(0);
            f.setBigUnaskedFlood(0, 0);
            f.clearRequests();
        });
        // Just the end of the second wait: 5000 + 10000.
        now = 15000;
        QTRY_VERIFY_WITH_TIMEOUT(flooderConnected(), 10000);
        QVERIFY(core->currentStatus().getDeviceInfo(core->findDevIdByIp(goodAddress)).isConnected);
    }

    // Checks that one snapshot is out at a time: changes made before it is acknowledged are held
    // and go out together.
    void snapshotsAreCoalesced()
    {
        QSignalSpy spy(core.get(), &KelmCore::systemStatusChanged);
        A::tick(*core);
        QCOMPARE(spy.count(), 1);
        // Changes the status while the first snapshot is still unacknowledged, so neither of the
        // two passes below may send it.
        A::status(*core).scanProgress = 12.5;
        A::tick(*core);
        A::tick(*core);
        QCOMPARE(spy.count(), 1);
        // Plays the receiver's part. Without this call the core would hold back all further
        // snapshots.
        core->snapshotDelivered();
        A::status(*core).scanProgress = 25.0;
        A::tick(*core);
        QCOMPARE(spy.count(), 2);
        // The snapshot carries the state at the time of sending. The value 12.5, set and replaced
        // while the first was out, is never sent.
        QCOMPARE(spy.last().first().value<KelmStatus>().scanProgress, 25.0);
        // Nothing has changed since and the second snapshot is not acknowledged, so another pass
        // stays silent.
        A::tick(*core);
        QCOMPARE(spy.count(), 2);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file,
// where its meta-object code must see the full class.
KELM_TEST_GUILESS_MAIN(TestCoreStatus)
#include "tst_core_status.moc"
