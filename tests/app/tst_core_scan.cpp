/*
 * Runs KelmCore against fake instruments on loopback addresses and checks how scans, reconnections
 * and forgetting change its registry, its status and the saved preferences. A typical case builds
 * a fake with makeFake, starts it, sends a request through Requester, then spins the event loop
 * until scanProgress is back at 0 or the list of reconnecting addresses is empty. The fakes answer
 * from other threads, so the test reaches them through calls that run there. init() makes a new
 * core before each case and cleanup() destroys it. A few cases need no instrument and check
 * address lists, software names, revision flags and the clock directly.
 */
#include "app/FamilyRevisionRules.h"
#include "app/InstrumentClock.h"
#include "app/KelmCore.h"
#include "app/KelmPreferencesFile.h"
#include "app/ScanAddressList.h"
#include "app/SoftwareNameTable.h"
#include "instruments/trennic/JsonTrennic.h"
#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/bench/FakeOldBoard.h"
#include "support/instrument/FakeDallix.h"
#include "support/instrument/FakeFennick.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/instrument/FakeQuibex.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeVorel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Reads or plants state of the core that its signals and slots do not offer. The accessors that
// return references show the live core, so a test that compares before and after must copy the
// value first, as reconnectionDuringSync does with the saved units.
struct KelmCoreTestAccess
{
    static const KelmStatus& status(const KelmCore& core) { return core.status; }
    // The pointer is writable: tests plant sync and update progress through it. It leads into the
    // core's own status, so look the device up again after a step that may replace the entry.
    static I_DeviceInfo* info(KelmCore& core, const DeviceId& id) { return core.status.findDeviceInfo(id); }
    static JsonUnit* unit(const KelmCore& core, const DeviceId& id) { return core.getUnit(id); }
    static void reconnect(KelmCore& core, const DeviceId& id) { core.reconnectToUnit(id); }
    static const QVector<QString>& reconnecting(const KelmCore& core) { return core.reconnectingIps; }
    static int probesInFlight(const KelmCore& core) { return core.scanPendingIps.size(); }
    static int maxProbes() { return KelmCore::maxProbesInFlight; }
    static void setInitError(KelmCore& core, const ErrorCodeString& err) { core.initError = err; }
    // Changes the number in the status and nothing else. No probe runs behind it, so a scan
    // planted this way never ends by itself.
    static void setScanProgress(KelmCore& core, double p) { core.status.scanProgress = p; }
    static const QVector<DeviceId>& savedUnits(const KelmCore& core) { return core.prefs.savedUnits; }
};

// Sends the core's requests as the main window does, so replies come back.
class Requester : public QObject
{
    Q_OBJECT
signals:
    // The reply callable receives one ErrorCodeString. For a scan it tells whether the scan was
    // accepted, not that it is finished.
    void scan(QVector<QString> ips, eLambda reply);
    void forget(DeviceId id, eLambda reply);
};

namespace {

// The saved instruments in userPrefs.json now.
QStringList savedIpsOnDisk()
{
    // Reads the file afresh at each call, so it shows what has been written and not what the core
    // holds in memory.
    return KelmPreferencesFile::read(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")))
        .savedUnitIps();
}

// Gives 127.61.block.host, so addr(42, 3) is 127.61.42.3. Cases use different blocks so that one
// case's fakes and registrations cannot meet another's: single cases have fixed blocks from 40 to
// 50 and at 90, while data-driven ones count up from 10, 60 and 80. A new case needs a block
// outside these.
QString addr(int block, int host)
{
    // Tests ask for one address several times and rely on getting the same text back, for example
    // when they build the scan list and later look up the result.
    return LoopbackClaim::claim(QStringLiteral("127.61.%1.%2").arg(block).arg(host));
}

// Any instrument fake: the handlers for the name and the revision, which
// the family fakes leave to the test.
void identify(FakeInstrument& fake, const QString& name, const QString& rev, int nameError = 0)
{
    // A nonzero nameError turns the name reply into an error whose code carries the information:
    // 18 leads the core to the old Vorel board, 402 stands for older Fennick software. The
    // revision handler is installed in either case.
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"), [name, nameError](const QJsonObject&) {
        if (nameError != 0)
            return QJsonObject{{"errorCode", nameError}, {"errorString", "Unknown type"}};
        return QJsonObject{{"softwareName", name}};
    });
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"),
                    [rev](const QJsonObject&) { return QJsonObject{{"softwareRev", rev}}; });
}

// Counts "get" commands alone, so a "set" of the same type, such as the clock's dateTime, does not
// pass for a question.
bool askedFor(const QVector<QJsonObject>& requests, const QString& type)
{
    for (const QJsonObject& r : requests)
        if (r.value("command").toString() == QLatin1String("get") && r.value("type").toString() == type)
            return true;
    return false;
}

// The least a Trennic or Quibex fake needs for a registration with a real model and serial. Tests
// vary the serial to make two hosts look like one instrument or like two.
QJsonObject familyFixedConfig(const QString& model, const QString& serial)
{
    return QJsonObject{{"deviceModel", model}, {"deviceSerial", serial}, {"dbSchemaRev", "1.0.0r"}};
}

// One fake of a family, on its address, with its identity scripted; made,
// used and destroyed in the fake's thread.
struct FakeParts
{
    // The tweak names one deviation from the family's normal fake. A branch ignores a tweak it
    // does not know, so a misspelt one silently gives the normal fake.
    FakeParts(const QString& family, const QString& address, const QString& name, int nameError,
              const QString& rev, const QString& tweak);

    // Owns the family fake through its QObject base, which lets one struct hold any family.
    // onFamily() casts it back to the real class.
    std::unique_ptr<QObject> owner;
    // Not owned: points at the listening part of owner, which is either the family fake itself or
    // an object inside it. It is valid as long as owner is.
    FakeInstrument* fake = nullptr;
    // Set for the "oldBoard" tweaks of Vorel alone. It serves the same address as the main fake,
    // the way the core finds both on one host.
    std::unique_ptr<FakeOldBoard> oldBoard;
};

// Each branch must set both owner and fake, because the last line dereferences fake whatever the
// family was. Nothing listens yet when the constructor returns; AnyFake::start() does that, which
// leaves the test time to change replies.
FakeParts::FakeParts(const QString& family, const QString& address, const QString& name, int nameError,
                     const QString& rev, const QString& tweak)
{
    FakeParts& f = *this;
    if (family == QLatin1String("Vorel")) {
        auto* v = new FakeVorel(address);
        QJsonObject fixed = FakeVorel::defaultFixedConfig();
        if (tweak == QLatin1String("k8800"))
            fixed.insert("mainBoardFpgaName", "K8800");
        v->setFixedConfig(fixed);
        f.owner.reset(v);
        f.fake = &v->instrument();
        // The prefix test catches both "oldBoard" and "oldBoardUnknown"; the two differ in the
        // model name below.
        if (tweak.startsWith(QLatin1String("oldBoard"))) {
            f.oldBoard = std::make_unique<FakeOldBoard>(address);
            // registration() expects exactly 2.4.7 as the software revision when a row gives no
            // revision of its own, so the two places must change together.
            f.oldBoard->setVersion(2, 4, 7);
            const QString model = tweak == QLatin1String("oldBoardUnknown") ? QStringLiteral("XYZ-1")
                                                                           : QStringLiteral("VKB2");
            f.oldBoard->setMasterInfo(FakeOldBoard::makeMasterInfo(model, QStringLiteral("OB-991")));
        }
    } else if (family == QLatin1String("Fennick")) {
        auto* fn = new FakeFennick(address, tweak == QLatin1String("older") ? FakeFennick::Software::Older
                                                                           : FakeFennick::Software::Current);
        f.owner.reset(fn);
        f.fake = fn;
        // Replaces the configuration reply with error 402 while name and revision stay those of
        // current software. The core must then fall back to the older reads.
        if (tweak == QLatin1String("config402"))
            fn->setHandler("get", "configuration",
                           [](const QJsonObject&) { return QJsonObject{{"errorCode", 402}, {"errorString", "No"}}; });
    } else if (family == QLatin1String("Trennic")) {
        auto* t = new FakeTrennic(address);
        t->setDocument("fixedConfig", familyFixedConfig("CAT7281", "T-0042"));
        f.owner.reset(t);
        f.fake = t;
    } else if (family == QLatin1String("Quibex")) {
        auto* q = new FakeQuibex(address);
        q->setDocument("fixedConfig", familyFixedConfig("Q9", "Q-0042"));
        f.owner.reset(q);
        f.fake = q;
    } else if (family == QLatin1String("Dallix")) {
        auto* d = new FakeDallix(address);
        if (tweak == QLatin1String("emptySerial")) {
            QJsonObject fixed = FakeDallix::defaultFixedConfig();
            // The key stays present with an empty value, which is a different case from software
            // too old to be asked for a serial.
            fixed.insert("deviceSerial", "");
            d->setFixedConfig(fixed);
        }
        f.owner.reset(d);
        f.fake = &d->instrument();
    } else {
        // The last branch takes any family name not matched above, so a misspelt family becomes an
        // Ombrel3 fake rather than an error.
        auto* o = new FakeOmbrel3(address);
        f.owner.reset(o);
        f.fake = &o->instrument();
    }
    identify(*f.fake, name, rev, nameError);
}

// The fake answers from a thread of its own: on() runs a function on its
// listening part there, onFamily() on the family fake.
struct AnyFake
{
    // Held by pointer so that a test can end the fake early: parts.reset() destroys it in its
    // thread and stops it listening, after which another fake can take the address.
    std::unique_ptr<FakeOnThread<FakeParts>> parts;

    // f is captured by reference and its result is handed back, so the call has to finish in the
    // fake's thread before this returns. The plain auto return type drops references: requests()
    // yields a copy made over there, not a view of a list the fake is still filling.
    template <class F>
    auto on(F f)
    {
        return parts->call([&f](FakeParts& p) { return f(*p.fake); });
    }
    // The cast is unchecked. Family must be the class that the constructor of FakeParts made for
    // this fake, for example FakeTrennic after makeFake("Trennic", ...).
    template <class Family, class F>
    auto onFamily(F f)
    {
        return parts->call([&f](FakeParts& p) { return f(static_cast<Family&>(*p.owner)); });
    }
    bool start()
    {
        // True when the instrument listens and, if there is an old board, that listens too. The
        // board is not started when the instrument fails.
        return parts->call([](FakeParts& p) { return p.fake->start() && (!p.oldBoard || p.oldBoard->start()); });
    }
    QVector<QJsonObject> requests()
    {
        return on([](FakeInstrument& i) { return i.requests(); });
    }
    int handshakesAccepted()
    {
        return on([](FakeInstrument& i) { return i.handshakesAccepted(); });
    }
    // Works on a running fake. Tests register an instrument first and then silence it, so the
    // fault hits a reconnection or a later request and not the scan.
    void setFault(FakeInstrument::Fault fault)
    {
        on([fault](FakeInstrument& i) { i.setFault(fault); });
    }
};

// Passes its arguments on to the constructor of FakeParts in the new thread. The caller must still
// call start(), and should script anything the first scan will see before that scan begins.
AnyFake makeFake(const QString& family, const QString& address, const QString& name, int nameError,
                 const QString& rev, const QString& tweak)
{
    return AnyFake{std::make_unique<FakeOnThread<FakeParts>>(family, address, name, nameError, rev, tweak)};
}

// Fakes that only listen, all in one thread of their own.
using FakeGroup = FakeOnThread<std::vector<std::unique_ptr<FakeInstrument>>>;

} // namespace

// scan(), scanEnded() and scanOne() are the steps most cases are built from. QtTest runs init()
// and cleanup() around every data row as well, so no registration carries over from row to row.
class TestCoreScan : public QObject
{
    Q_OBJECT

private:
    // Remade by init() for each case. Destroying it also ends its connections to requester, which
    // lives as long as the test object.
    std::unique_ptr<KelmCore> core;
    Requester requester;

    // The reply of one scan request.
    ErrorCodeString scan(const QVector<QString>& ips)
    {
        // The code -1 marks "no answer yet", so a core that never replies cannot be mistaken for
        // success or for one of its own refusals.
        ErrorCodeString result(-1, QString());
        bool answered = false;
        emit requester.scan(ips, [&](ErrorCodeString r) {
            result = r;
            answered = true;
        });
        // Waiting runs the event loop, because the reply need not come during the emit. An
        // accepted scan is still running when this returns; scanEnded() waits for the rest.
        if (!QTest::qWaitFor([&] { return answered; }, 2000))
            return ErrorCodeString(-1, QStringLiteral("no reply"));
        return result;
    }

    // A progress of exactly 0 means that no scan runs. It also reads 0 before a scan starts, so
    // call this only after scan() has reported success, or it returns true at once.
    bool scanEnded(int timeoutMs = 8000)
    {
        return QTest::qWaitFor([&] { return core->currentStatus().scanProgress == 0.0; }, timeoutMs);
    }

    // Scans one fake and returns the registered identity (blank when none).
    DeviceId scanOne(const QString& address)
    {
        // A refused scan, a scan that outlasts the wait and an instrument that was not registered
        // all give a blank id. Callers that need the reason use scan() and scanEnded() themselves.
        if (!scan({address}).isOk() || !scanEnded())
            return DeviceId();
        return core->findDevIdByIp(address);
    }

private slots:
    void initTestCase()
    {
        // The core takes its handshake suffix from the environment and refuses to scan without it,
        // as the "nosuffix" row of scanRefusals shows.
        FakeInstrument::installTestSuffix();
        // As the program makes it at its start.
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
    }

    void init()
    {
        // Each case starts from no saved preferences: the previous core
        // wrote its own at destruction.
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        core = std::make_unique<KelmCore>();
        // Both connections must be made again for each core, since the previous ones ended with
        // the object they led to.
        connect(&requester, &Requester::scan, core.get(), &KelmCore::scanForDevices);
        connect(&requester, &Requester::forget, core.get(), &KelmCore::forgetDevice);
    }

    void cleanup()
    {
        // The core goes first, then the objects it left to deleteLater() are deleted at once.
        // Without the second step they could live on into the next case and act on its event loop.
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void addressList_data()
    {
        QTest::addColumn<QVector<QString>>("input");
        QTest::addColumn<QVector<QString>>("accepted");
        QTest::addColumn<int>("rejected");
        QTest::newRow("valid, in order") << QVector<QString>{"10.0.0.2", "192.168.1.255", "0.0.0.0"}
                                         << QVector<QString>{"10.0.0.2", "192.168.1.255", "0.0.0.0"} << 0;
        // The repeat is dropped without being counted as rejected: three go in, two come out, zero
        // are bad.
        QTest::newRow("repeat kept once") << QVector<QString>{"10.0.0.2", "10.0.0.3", "10.0.0.2"}
                                          << QVector<QString>{"10.0.0.2", "10.0.0.3"} << 0;
        // Fourteen inputs and fourteen rejections. Spaces around an address are not trimmed, and a
        // leading zero, a sign or a prefix length is refused rather than interpreted.
        QTest::newRow("invalid forms")
            << QVector<QString>{"256.1.1.1", "1.2.3", "1.2.3.4.5", "01.2.3.4", "a.b.c.d", " 1.2.3.4", "1.2.3.4 ",
                                "", "::1", "host.local", "1..2.3", "+1.2.3.4", "1.2.3.4/24", "1234.1.1.1"}
            << QVector<QString>{} << 14;
        // Four inputs end as two accepted and one rejected; the missing one is the repeated
        // 1.2.3.4.
        QTest::newRow("mixed") << QVector<QString>{"1.2.3.4", "x", "1.2.3.4", "255.255.255.255"}
                               << QVector<QString>{"1.2.3.4", "255.255.255.255"} << 1;
    }

    void addressList()
    {
        QFETCH(QVector<QString>, input);
        QFETCH(QVector<QString>, accepted);
        QFETCH(int, rejected);
        QVector<QString> bad;
        // The accepted addresses are returned in their original order and the refused ones are
        // collected in bad, so both results of one call are checked.
        QCOMPARE(ScanAddressList::accepted(input, &bad), accepted);
        QCOMPARE(bad.size(), rejected);
    }

    void softwareNames()
    {
        QCOMPARE(SoftwareNameTable::familyOf("Vorel"), OrvaneDevice::VOREL);
        QCOMPARE(SoftwareNameTable::familyOf("Fennick"), OrvaneDevice::FENNICK);
        QCOMPARE(SoftwareNameTable::familyOf("Trennic"), OrvaneDevice::TRENNIC);
        QCOMPARE(SoftwareNameTable::familyOf("Dallix"), OrvaneDevice::DALLIX);
        QCOMPARE(SoftwareNameTable::familyOf("Quibex"), OrvaneDevice::QUIBEX);
        QCOMPARE(SoftwareNameTable::familyOf("OMBREL3"), OrvaneDevice::OMBREL3);
        // Names match exactly, including case and spaces. Ombrel3 is the one family whose name is
        // all capitals, so "Ombrel3" is unknown here.
        for (const char* other : {"vorel", "Ombrel3", "Vorel ", "", "QRWN"})
            QCOMPARE(SoftwareNameTable::familyOf(QLatin1String(other)), OrvaneDevice::UNKNOWN_DEVICE);
        // Old software answers the name request with an error, and the error code tells the
        // family. A code outside the table, such as 4, must give the unknown type and not a
        // default family.
        QCOMPARE(SoftwareNameTable::familyOfOlderSoftwareCode(18), OrvaneDevice::VOREL);
        QCOMPARE(SoftwareNameTable::familyOfOlderSoftwareCode(402), OrvaneDevice::FENNICK);
        QCOMPARE(SoftwareNameTable::familyOfOlderSoftwareCode(4), OrvaneDevice::UNKNOWN_DEVICE);
        QCOMPARE(SoftwareNameTable::softwareNameOf(OrvaneDevice::OMBREL3), QStringLiteral("OMBREL3"));
        // The rows of preferenceFlags number the families from 0 to 5, so 6 is the first number
        // past them and has no name.
        QCOMPARE(SoftwareNameTable::softwareNameOf(6), QString());
    }

    void preferenceFlags_data()
    {
        // Each row gives a family number, its software revision and the schema the device reports.
        // The program's own schema is fixed at 4.1.12r in the test body, so a device schema of
        // 4.1.11r is one step too old.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QString>("deviceSchema");
        QTest::addColumn<bool>("outdated");
        QTest::addColumn<bool>("updateRequired");
        const QString local = QStringLiteral("4.1.12r");
        Q_UNUSED(local)
        QTest::newRow("Vorel 3.0.1r: both, whatever the schema") << 0 << "3.0.1r" << "9.0.0r" << true << true;
        // Together with the next row this pins the limit for Vorel: 3.1.8r is outdated and 3.1.9r
        // is not. The schema is equal here and one step lower there, which shows that the two
        // flags are decided independently.
        QTest::newRow("Vorel 3.1.8r: below sync") << 0 << "3.1.8r" << "4.1.12r" << true << false;
        QTest::newRow("Vorel 3.1.9r, old schema") << 0 << "3.1.9r" << "4.1.11r" << false << true;
        // The schema is as old as can be and still asks for no update, so the schema rule does not
        // apply to Fennick.
        QTest::newRow("Fennick 2.0.1r: never an update") << 1 << "2.0.1r" << "0.0.1r" << true << false;
        QTest::newRow("Trennic 1.4.10r") << 2 << "1.4.10r" << "4.1.12r" << false << false;
        // The limit for Dallix lies between this revision and the 1.4.11r of the next row. Trennic
        // with the same 1.4.10r is not outdated, so limits belong to a family.
        QTest::newRow("Dallix 1.4.10r") << 3 << "1.4.10r" << "4.1.12r" << true << false;
        QTest::newRow("Dallix 1.4.11r") << 3 << "1.4.11r" << "4.1.12r" << false << false;
        QTest::newRow("Quibex 1.0.6r") << 4 << "1.0.6r" << "5.0.0r" << true << false;
        // The reverse of the Quibex row: the software is recent enough, but the schema 4.0.0r is
        // below 4.1.12r, so an update is required.
        QTest::newRow("Ombrel3 1.0.1r") << 5 << "1.0.1r" << "4.0.0r" << false << true;
    }

    void preferenceFlags()
    {
        QFETCH(int, type);
        QFETCH(QString, rev);
        QFETCH(QString, deviceSchema);
        QFETCH(bool, outdated);
        QFETCH(bool, updateRequired);
        I_DeviceInfo info;
        // The flags are written into a fresh info, and both are compared in every row, so a rule
        // that sets one flag too many fails as well.
        FamilyRevisionRules::applyPreferenceFlags(type, Version::fromString(rev), Version::fromString(deviceSchema),
                                                  Version::fromString("4.1.12r"), info);
        QCOMPARE(info.softwareOutdated, outdated);
        QCOMPARE(info.updateRequired, updateRequired);
    }

    void instrumentClock()
    {
        // The offset is 5 hours 30 minutes, so 12:00 here is 06:30 UTC. The half hour would expose
        // a conversion that works in whole hours.
        const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800);
        TimeZoneInfo unmatched;
        // The default zone id stands for a machine whose zone was not matched. The clock is then
        // sent as UTC, whatever offset the given time has.
        unmatched.zoneId = defaultTimeZoneId();
        const QDateTime sent = InstrumentClock::wallTime(unmatched, now);
        QCOMPARE(sent.toString("yyyy-MM-dd HH:mm"), QStringLiteral("2026-03-01 06:30"));
        TimeZoneInfo matched;
        // Takes some zone other than the default, in effect the last in the list. Which one does
        // not matter, because a matched zone gives the machine's local time.
        for (const TimeZoneInfo& z : timeZones())
            if (z.zoneId != defaultTimeZoneId())
                matched = z;
        QVERIFY(!matched.zoneId.isEmpty());
        QCOMPARE(InstrumentClock::wallTime(matched, now), now.toLocalTime());
        // QDateTime compares moments, so the line above would also pass for a UTC value. This
        // check makes sure that the clock face itself is local.
        QCOMPARE(InstrumentClock::wallTime(matched, now).timeSpec(), Qt::LocalTime);
    }

    void scanRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QVector<QString>>("ips");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // The order of refusals matters: the list is empty too, yet the initialization error must
        // be the one reported.
        QTest::newRow("init error first") << "init" << QVector<QString>{} << 3 << "Please fix initialization error";
        QTest::newRow("empty list") << "" << QVector<QString>{} << 4 << "No IPs given to scan";
        // The list holds nothing valid, but a running scan is reported before the addresses are
        // looked at.
        QTest::newRow("running, before none new") << "running" << QVector<QString>{"x"} << 7 << "Scan already in progress";
        QTest::newRow("only invalid") << "" << QVector<QString>{"300.1.1.1", "x"} << 4 << "No new IPs given to scan";
        // The address is valid but already registered. It counts as not new, like an invalid one,
        // and leaves nothing to scan.
        QTest::newRow("only known") << "known" << QVector<QString>{addr(1, 1)} << 4 << "No new IPs given to scan";
        QTest::newRow("no handshake suffix") << "nosuffix" << QVector<QString>{addr(1, 9)} << 3 << "";
    }

    void scanRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QVector<QString>, ips);
        QFETCH(int, code);
        QFETCH(QString, text);

        // Declared outside the branch so that the fake lives until the end of the test and its
        // instrument stays connected during the second scan.
        std::unique_ptr<FakeOnThread<FakeTrennic>> known;
        if (situation == QLatin1String("init"))
            KelmCoreTestAccess::setInitError(*core, ErrorCodeString(103, "Could not create default folders"));
        if (situation == QLatin1String("running"))
            KelmCoreTestAccess::setScanProgress(*core, 0.5);
        if (situation == QLatin1String("known")) {
            known = std::make_unique<FakeOnThread<FakeTrennic>>(addr(1, 1));
            QVERIFY(known->call([](FakeTrennic& t) {
                identify(t, "Trennic", "1.4.10r");
                t.setDocument("fixedConfig", familyFixedConfig("CAT7281", "T-1"));
                return t.start();
            }));
            // This first scan registers the address, which makes the scan under test find nothing
            // new.
            QVERIFY(!scanOne(addr(1, 1)).deviceIp.isEmpty());
        }
        if (situation == QLatin1String("nosuffix"))
            qunsetenv("KELM_HANDSHAKE_SUFFIX");

        const ErrorCodeString result = scan(ips);
        if (situation == QLatin1String("nosuffix")) {
            // Put back before any check of this branch, because a failing QCOMPARE leaves the
            // function and later cases would then be refused for the missing suffix.
            FakeInstrument::installTestSuffix();
            QCOMPARE(core->currentStatus().promptKind, 4);
            QVERIFY(!result.errorString.isEmpty());
        }
        QCOMPARE(result.errorCode, code);
        QVERIFY2(result.errorString.startsWith(text), qPrintable(result.errorString));
        // A refusal must not leave the program looking busy. The "running" row is left out because
        // its planted 0.5 is still there.
        if (situation != QLatin1String("running"))
            QCOMPARE(core->currentStatus().scanProgress, 0.0);
    }

    void registration_data()
    {
        // Each row scripts one fake and tells how far the core gets with it. The two "asked"
        // columns check the path and not just the outcome: which requests reached the instrument.
        // A model of "*" accepts any model that is not empty.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nameError");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QString>("tweak");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("outdated");       // -1: not checked
        QTest::addColumn<int>("updateRequired"); // -1: not checked
        QTest::addColumn<bool>("fixedConfigAsked");
        QTest::addColumn<bool>("prefsAsked");

        QTest::newRow("Vorel 3.1.8r") << "Vorel" << "Vorel" << 0 << "3.1.8r" << "" << true << "RMP-6531"
                                      << "40001-01-0001" << 1 << -1 << true << true;
        QTest::newRow("Vorel 3.0.1r") << "Vorel" << "Vorel" << 0 << "3.0.1r" << "" << true << "RMP-6531"
                                      << "40001-01-0001" << 1 << 1 << true << true;
        // The board name is part of fixedConfig, so the core has to ask for that before it can
        // refuse. It must stop there, without asking for the preferences.
        QTest::newRow("Vorel K8800 board") << "Vorel" << "Vorel" << 0 << "3.2.1r" << "k8800" << false << "" << ""
                                           << -1 << -1 << true << false;
        // The name request fails with code 18, so the core turns to the old board at the same
        // address. Model and serial come from the board, and the JSON requests for them are not
        // sent.
        QTest::newRow("old board, code 18") << "Vorel" << "" << 18 << "" << "oldBoard" << true << "VKB2"
                                            << "OB-991" << 1 << 1 << false << false;
        QTest::newRow("old board, unknown model") << "Vorel" << "" << 18 << "" << "oldBoardUnknown" << false << ""
                                                  << "" << -1 << -1 << false << false;
        // This software is not asked for fixedConfig, so the serial becomes "Unknown" although the
        // fake would have answered T-0042. With 1.3.0A in the next row the question is asked and
        // the real serial appears.
        QTest::newRow("Trennic 1.2.9r") << "Trennic" << "Trennic" << 0 << "1.2.9r" << "" << true << "CAT7281"
                                        << "Unknown" << 1 << -1 << false << true;
        QTest::newRow("Trennic 1.3.0A") << "Trennic" << "Trennic" << 0 << "1.3.0A" << "" << true << "CAT7281"
                                        << "T-0042" << 1 << -1 << true << true;
        // For Dallix this old the core asks for neither fixedConfig nor the preferences, unlike
        // Trennic 1.2.9r, where the preferences are still read.
        QTest::newRow("Dallix 1.2.9r") << "Dallix" << "Dallix" << 0 << "1.2.9r" << "" << true << "W7180"
                                       << "Unknown" << 1 << 1 << false << false;
        QTest::newRow("Dallix 1.4.10r") << "Dallix" << "Dallix" << 0 << "1.4.10r" << "" << true << "W7180"
                                        << "W7-00077" << 1 << -1 << true << true;
        QTest::newRow("Dallix 1.4.11r") << "Dallix" << "Dallix" << 0 << "1.4.11r" << "" << true << "W7180"
                                        << "W7-00077" << 0 << -1 << true << true;
        // An instrument that is asked for its serial and gives an empty one is refused. That
        // differs from the "Unknown" of software that is not asked at all.
        QTest::newRow("Dallix empty serial") << "Dallix" << "Dallix" << 0 << "1.4.11r" << "emptySerial" << false
                                             << "" << "" << -1 << -1 << true << false;
        QTest::newRow("Quibex 0.9.0r") << "Quibex" << "Quibex" << 0 << "0.9.0r" << "" << true << "Quibex"
                                       << "Unknown" << 1 << -1 << false << true;
        QTest::newRow("Quibex 1.0.7r") << "Quibex" << "Quibex" << 0 << "1.0.7r" << "" << true << "Q9" << "Q-0042"
                                       << 0 << -1 << true << true;
        QTest::newRow("Ombrel3 0.9.0r") << "Ombrel3" << "OMBREL3" << 0 << "0.9.0r" << "" << true << "OMBREL3"
                                        << "Unknown" << 1 << -1 << false << true;
        QTest::newRow("Fennick 2.1.0r") << "Fennick" << "Fennick" << 0 << "2.1.0r" << "" << true << "OMBREL-C2X"
                                        << "FNK-00042" << 0 << 0 << true << true;
        // The serial shows which read supplied it: the fake gives FNK-00042 through fixedConfig
        // and FNK-00017 through the older reads.
        QTest::newRow("Fennick 1.9.9r: older reads") << "Fennick" << "Fennick" << 0 << "1.9.9r" << "" << true
                                                     << "*" << "FNK-00017" << 0 << 1 << false << false;
        // The revision alone would allow the newer reads, but the 402 on configuration sends the
        // core to the older ones, with the same result as 1.9.9r.
        QTest::newRow("Fennick 402 on configuration") << "Fennick" << "Fennick" << 0 << "2.1.0r" << "config402"
                                                      << true << "*" << "FNK-00017" << 0 << 1 << false << false;
        // The same code 402 on the name request ends the attempt instead: the family is recognised
        // but the instrument is not registered.
        QTest::newRow("Fennick older software, 402 on name") << "Fennick" << "" << 402 << "" << "" << false << ""
                                                             << "" << -1 << -1 << false << false;
        QTest::newRow("name in lower case") << "Vorel" << "vorel" << 0 << "3.2.1r" << "" << false << "" << ""
                                            << -1 << -1 << false << false;
    }

    void registration()
    {
        QFETCH(QString, family);
        QFETCH(QString, name);
        QFETCH(int, nameError);
        QFETCH(QString, rev);
        QFETCH(QString, tweak);
        QFETCH(bool, registered);
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(int, outdated);
        QFETCH(int, updateRequired);
        QFETCH(bool, fixedConfigAsked);
        QFETCH(bool, prefsAsked);

        // The function runs once per row and the static count gives each row its own block: 19
        // rows take 10 to 28. More than 30 rows would run into block 40 of clockIsSet.
        static int row = 0;
        const QString address = addr(10 + row++, 1);
        AnyFake f = makeFake(family, address, name, nameError, rev, tweak);
        QVERIFY(f.start());

        QVERIFY(scan({address}).isOk());
        QVERIFY(scanEnded());
        const DeviceId id = core->findDevIdByIp(address);
        QCOMPARE(!id.deviceIp.isEmpty(), registered);
        // Copied after the scan has ended, so the list holds everything the core asked in this
        // attempt.
        const QVector<QJsonObject> requests = f.requests();
        QCOMPARE(askedFor(requests, "fixedConfig"), fixedConfigAsked);
        QCOMPARE(askedFor(requests, "userPreferences"), prefsAsked);
        if (!registered) {
            // An instrument that was refused must not be remembered either, or the program would
            // save something it cannot use.
            QVERIFY(KelmCoreTestAccess::savedUnits(*core).isEmpty());
            return;
        }
        // The test names this fake "Ombrel3", while the table knows the family as "OMBREL3"; the
        // other families are spelled alike in both.
        QCOMPARE(int(id.deviceType), int(SoftwareNameTable::familyOf(family == "Ombrel3" ? "OMBREL3" : family)));
        if (model == QLatin1String("*"))
            QVERIFY(!id.deviceModel.isEmpty());
        else
            QCOMPARE(id.deviceModel, model);
        QCOMPARE(id.deviceSerial, serial);
        const I_DeviceInfo& info = core->currentStatus().getDeviceInfo(id);
        QVERIFY(info.isConnected);
        // An empty revision marks the old board row, where the revision comes from the version set
        // on FakeOldBoard and is given the letter r.
        if (!rev.isEmpty())
            QCOMPARE(info.softwareRev, Version::fromString(rev));
        else
            QCOMPARE(info.softwareRev, Version(2, 4, 7, 'r'));
        if (outdated >= 0)
            QCOMPARE(info.softwareOutdated, outdated == 1);
        if (updateRequired >= 0)
            QCOMPARE(info.updateRequired, updateRequired == 1);
        QVERIFY(KelmCoreTestAccess::unit(*core, id));
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 1);
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).first().deviceIp, address);
        // fixedConfig is not requested from this revision, so the core must fill in the revision
        // there itself. The Trennic check below covers the same rule.
        if (family == QLatin1String("Quibex") && rev == QLatin1String("0.9.0r"))
            QCOMPARE(core->currentStatus().quibexDevices.value(id).fixedConfig.softwareRev, Version(0, 9, 0, 'r'));
        if (family == QLatin1String("Trennic") && rev == QLatin1String("1.2.9r"))
            QCOMPARE(core->currentStatus().trennicDevices.value(id).fixedConfig.softwareRev, Version(1, 2, 9, 'r'));
    }

    void clockIsSet()
    {
        const QString address = addr(40, 1);
        AnyFake f = makeFake("Trennic", address, "Trennic", 0, "1.4.10r", "");
        QVERIFY(f.start());
        QVERIFY(!scanOne(address).deviceIp.isEmpty());
        QJsonObject set;
        // Keeps the last matching request, so a clock that was set twice is judged by its final
        // value.
        for (const QJsonObject& r : f.requests())
            if (r.value("command") == "set" && r.value("type") == "dateTime")
                set = r;
        const TimeZoneInfo zone = findSystemTimeZone();
        QCOMPARE(set.value("timeZone").toString(), zone.zoneId);
        const QDateTime sent = QDateTime::fromString(set.value("dateTime").toString(), "yyyy-MM-dd HH:mm:ss.zzz");
        // The text sent carries no offset and is parsed as local time. The expected wall time is
        // rebuilt as local from its date and time, so the two are compared by clock face even when
        // the zone calls for UTC. A minute of difference allows for the duration of the scan.
        const QDateTime expected = InstrumentClock::wallTime(zone, QDateTime::currentDateTime());
        QVERIFY(qAbs(sent.msecsTo(QDateTime(expected.date(), expected.time()))) < 60000);
    }

    void mappedHandshake()
    {
        const QString address = addr(41, 1);
        AnyFake f = makeFake("Ombrel3", address, "OMBREL3", 0, "1.2.0r", "");
        // The fake accepts the mapped form alone. The core tries another form first, is turned
        // down and then sends the mapped one, hence two handshakes seen and one accepted.
        f.on([](FakeInstrument& i) { i.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped); });
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        QCOMPARE(int(id.deviceType), int(OrvaneDevice::OMBREL3));
        int handshakes = 0;
        for (const QJsonObject& r : f.requests())
            handshakes += r.value("command") == "handshake";
        QCOMPARE(handshakes, 2);
        QCOMPARE(f.handshakesAccepted(), 1);
    }

    void progressSequence()
    {
        // One instrument that answers slowly and three that fail their
        // handshakes at distinct times.
        const QString live = addr(42, 1);
        AnyFake f = makeFake("Trennic", live, "Trennic", 0, "1.4.10r", "");
        // A registration needs several replies one after the other, each delayed by 100 ms, which
        // makes this instrument the last to finish.
        f.on([](FakeInstrument& i) { i.setReplyDelay(100); });
        QVERIFY(f.start());
        FakeGroup strangers;
        for (int i = 2; i <= 4; ++i) {
            QVERIFY(strangers.call([i](std::vector<std::unique_ptr<FakeInstrument>>& all) {
                all.push_back(std::make_unique<FakeInstrument>(addr(42, i)));
                // With a different suffix the handshake fails, so these three end without being
                // registered but still count towards the progress.
                all.back()->setSuffix("other");
                // The delays come out as 40, 120 and 200 ms for hosts 2, 3 and 4. If two of them
                // ended together, the poll could miss a step.
                all.back()->setReplyDelay(40 + 80 * (i - 2));
                return all.back()->start();
            }));
        }

        QVector<double> seen;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        connect(&poll, &QTimer::timeout, this, [&] {
            const double p = core->currentStatus().scanProgress;
            // Records changes alone, so the list shows the sequence of values and not how long
            // each one lasted.
            if (seen.isEmpty() || seen.last() != p)
                seen.append(p);
        });
        QVERIFY(scan({live, addr(42, 2), addr(42, 3), addr(42, 4)}).isOk());
        // The start value is one divided by the number of addresses: 1/4 here. It is above 0, so
        // the scan already counts as running before the first probe has ended.
        QCOMPARE(core->currentStatus().scanProgress, 0.25);
        seen.append(0.25);
        poll.start(1);
        QVERIFY(scanEnded());
        poll.stop();
        QStringList text;
        for (double p : seen)
            text << QString::number(p);
        // After the small start value the progress is a percentage: 25 for one of four ended, then
        // 50 and 75. The fourth end shows as 0, not 100, because 0 means that the scan is over.
        QCOMPARE(text.join(' '), QStringLiteral("0.25 25 50 75 0"));
        QVERIFY(!core->findDevIdByIp(live).deviceIp.isEmpty());
    }

    void repeatedAddressesEndTheScan()
    {
        // Four entries hold two distinct valid addresses, so the start value is 1/2. Nothing
        // answers at either, and the scan must end on its own count of two rather than four.
        QVERIFY(scan({addr(43, 1), addr(43, 1), addr(43, 2), "bogus"}).isOk());
        QCOMPARE(core->currentStatus().scanProgress, 0.5);
        QVERIFY(scanEnded(3000));
    }

    void probesInFlightBounded()
    {
        // 70 instruments that accept connections and never answer.
        FakeGroup silent;
        QVector<QString> ips;
        // There must be more instruments than the core's limit, otherwise the limit is never
        // reached. Raising the limit to 70 or more means raising this number too.
        for (int i = 1; i <= 70; ++i) {
            QVERIFY(silent.call([i](std::vector<std::unique_ptr<FakeInstrument>>& all) {
                all.push_back(std::make_unique<FakeInstrument>(addr(44, i)));
                all.back()->setFault(FakeInstrument::Fault::NoReply);
                return all.back()->start();
            }));
            ips.append(addr(44, i));
        }
        // The highest count seen by polling every 2 ms. It must equal the limit at the end: lower
        // means that the limit was not used, higher that it was exceeded.
        int most = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this,
                [&] { most = qMax(most, KelmCoreTestAccess::probesInFlight(*core)); });
        poll.start(2);
        QVERIFY(scan(ips).isOk());
        // The probes start 5 ms apart and each waits 3 s for its handshake.
        QTRY_COMPARE(KelmCoreTestAccess::probesInFlight(*core), KelmCoreTestAccess::maxProbes());
        QVERIFY(scanEnded(30000));
        QCOMPARE(most, KelmCoreTestAccess::maxProbes());
    }

    void reconnectionReplaces()
    {
        const QString address = addr(45, 1);
        AnyFake f = makeFake("Trennic", address, "Trennic", 0, "1.4.10r", "");
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        QVERIFY(!id.deviceIp.isEmpty());
        // QPointer turns null when the unit is deleted, which proves further down that the old
        // unit was destroyed and not merely taken out of the registry.
        QPointer<JsonUnit> old = KelmCoreTestAccess::unit(*core, id);

        LogCapture log;
        KelmCoreTestAccess::reconnect(*core, id);
        KelmCoreTestAccess::reconnect(*core, id); // one reconnection per address
        QCOMPARE(KelmCoreTestAccess::reconnecting(*core), QVector<QString>{address});
        QVERIFY(QTest::qWaitFor([&] { return KelmCoreTestAccess::reconnecting(*core).isEmpty(); }, 5000));
        QVERIFY(old.isNull());
        QVERIFY(KelmCoreTestAccess::unit(*core, id));
        // One handshake for the scan and one for the reconnection. A third would mean that the
        // second reconnect call had started its own attempt.
        QCOMPARE(f.handshakesAccepted(), 2);
        // Replacing a unit must not go through forgetting the device, which would also drop its
        // saved entry.
        QVERIFY(!log.contains("Forgeting"));
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 1);

        // Another instrument found at the address replaces the registered one.
        // The address stays this process's in between: a suite beside this
        // one cannot take it.
        LoopbackClaim::forListening(address);
        f.parts.reset();
        AnyFake other = makeFake("Dallix", address, "Dallix", 0, "1.4.11r", "");
        // The result is kept and checked after the release, because a failing check leaves the
        // function and would keep the address reserved.
        const bool started = other.start();
        LoopbackClaim::release(address);
        QVERIFY(started);
        // The id still describes the Trennic. What matters is the address: the core must take what
        // now answers there, register the Dallix and remove the Trennic from status and saved
        // units.
        KelmCoreTestAccess::reconnect(*core, id);
        QVERIFY(QTest::qWaitFor([&] { return KelmCoreTestAccess::reconnecting(*core).isEmpty(); }, 5000));
        const DeviceId now = core->findDevIdByIp(address);
        QCOMPARE(int(now.deviceType), int(OrvaneDevice::DALLIX));
        QVERIFY(core->currentStatus().trennicDevices.isEmpty());
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 1);
        QCOMPARE(int(KelmCoreTestAccess::savedUnits(*core).first().deviceType), int(OrvaneDevice::DALLIX));
    }

    void reconnectionDuringSync()
    {
        const QString address = addr(46, 1);
        AnyFake f = makeFake("Vorel", address, "Vorel", 0, "3.2.1r", "");
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        QVERIFY(!id.deviceIp.isEmpty());
        I_DeviceInfo* info = KelmCoreTestAccess::info(*core, id);
        // Values a running sync would have left, each different from its default so that a lost
        // one shows up. The connection flag is cleared, so finding it set later must be the work
        // of the reconnection.
        info->syncProgress = 42.0;
        info->syncMsg = "Copying";
        info->fullSyncPopup = true;
        info->tempDbPath = "/tmp/sync.db";
        info->itemKeysOnDevice = {1, 2, 3};
        info->sequenceKeysOnDevice = {7};
        info->isConnected = false;
        const QVector<DeviceId> saved = KelmCoreTestAccess::savedUnits(*core);
        QPointer<JsonUnit> old = KelmCoreTestAccess::unit(*core, id);
        // Created after the scan, whose own save would otherwise be counted. A reconnection to the
        // same instrument changes nothing worth saving.
        QSignalSpy prefsSpy(core.get(), &KelmCore::userPrefChanged);

        KelmCoreTestAccess::reconnect(*core, id);
        QVERIFY(QTest::qWaitFor([&] { return KelmCoreTestAccess::reconnecting(*core).isEmpty(); }, 5000));
        QVERIFY(old.isNull());
        QVERIFY(KelmCoreTestAccess::unit(*core, id));
        // Looked up again rather than read through info, which was taken before the reconnection
        // touched the entry.
        const I_DeviceInfo& now = core->currentStatus().getDeviceInfo(id);
        QVERIFY(now.isConnected);
        QCOMPARE(now.syncProgress, 42.0);
        QCOMPARE(now.syncMsg, QStringLiteral("Copying"));
        QVERIFY(now.fullSyncPopup);
        QCOMPARE(now.tempDbPath, QStringLiteral("/tmp/sync.db"));
        QCOMPARE(now.itemKeysOnDevice, (QVector<qint64>{1, 2, 3}));
        QCOMPARE(now.sequenceKeysOnDevice, QVector<qint64>{7});
        QCOMPARE(core->currentStatus().vorelDevices.size(), 1);
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core), saved);
        QCOMPARE(prefsSpy.count(), 0);
    }

    void failedReconnectionKeepsDevice()
    {
        const QString address = addr(47, 1);
        AnyFake f = makeFake("Quibex", address, "Quibex", 0, "1.0.7r", "");
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        QVERIFY(!id.deviceIp.isEmpty());
        JsonUnit* registered = KelmCoreTestAccess::unit(*core, id);
        // The fake still accepts the connection but no longer answers, so the attempt has to run
        // into its handshake wait of 3 s. The 6 s below leave room for that.
        f.setFault(FakeInstrument::Fault::NoReply);
        KelmCoreTestAccess::reconnect(*core, id);
        QVERIFY(QTest::qWaitFor([&] { return KelmCoreTestAccess::reconnecting(*core).isEmpty(); }, 6000));
        // Compares addresses of objects: the old unit must survive a failed attempt, not be
        // replaced by an equal one.
        QCOMPARE(KelmCoreTestAccess::unit(*core, id), registered);
        QCOMPARE(core->findDevIdByIp(address), id);
    }

    void forgetCancelsReconnection()
    {
        const QString address = addr(48, 1);
        AnyFake f = makeFake("Trennic", address, "Trennic", 0, "1.4.10r", "");
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        QVERIFY(!id.deviceIp.isEmpty());
        // Remembered on disk at once, not only when the core ends.
        QCOMPARE(savedIpsOnDisk(), QStringList{address});
        // With 300 ms per reply the reconnection takes long enough for the forget request to
        // arrive in the middle of it.
        f.on([](FakeInstrument& i) { i.setReplyDelay(300); });
        KelmCoreTestAccess::reconnect(*core, id);
        // The first connection is the scan's and the second belongs to the reconnection. Waiting
        // for it ensures that there is a chain under way to cancel.
        QVERIFY(f.parts->waitFor([](FakeParts& p) { return p.fake->connectionCount() >= 2; }, 3000));

        ErrorCodeString result(-1, QString());
        emit requester.forget(id, [&](ErrorCodeString r) { result = r; });
        QTRY_COMPARE(result, ErrorCodeString());
        QVERIFY(KelmCoreTestAccess::reconnecting(*core).isEmpty());
        // Room for five replies of 300 ms. A chain that was not really cancelled would register
        // the instrument again in this time.
        QTest::qWait(1500); // past every reply of the cancelled chain
        QVERIFY(core->findDevIdByIp(address).deviceIp.isEmpty());
        QVERIFY(KelmCoreTestAccess::savedUnits(*core).isEmpty());
        QVERIFY(savedIpsOnDisk().isEmpty());
    }

    void deletionAnswersPendingRequests()
    {
        const QString address = addr(49, 1);
        AnyFake f = makeFake("Trennic", address, "Trennic", 0, "1.4.10r", "");
        QVERIFY(f.start());
        const DeviceId id = scanOne(address);
        // The request below is sent on the concrete class. The cast also confirms that the core
        // made a Trennic unit, since it gives null for another one.
        auto* unit = qobject_cast<JsonTrennic*>(KelmCoreTestAccess::unit(*core, id));
        QVERIFY(unit);
        // Keeps the request below open: no answer can come from the instrument, so the result must
        // come from the deletion.
        f.setFault(FakeInstrument::Fault::NoReply);
        ErrorCodeString pending(-1, QString());
        unit->asyncGetSoftwareRev(3000, [&](ErrorCodeString r, Version) { pending = r; });
        QCOMPARE(unit->pendingRequestCount(), 1);

        ErrorCodeString forgot(-1, QString());
        emit requester.forget(id, [&](ErrorCodeString r) { forgot = r; });
        // Checked without waiting. Forgetting deletes the unit during the emit, and the caller of
        // the open request must be told then, well before its own 3 s limit. The reply to the
        // forget request itself may come later.
        QCOMPARE(pending.errorCode, 502);
        QTRY_COMPARE(forgot, ErrorCodeString());
    }

    void forgetRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("init error") << "init" << 3 << "Please fix initialization error";
        QTest::newRow("unknown device") << "unknown" << 4 << "Unknown devId";
        // Sync and update are both planted and share code 7, so the text alone shows that the sync
        // is reported first.
        QTest::newRow("sync before update") << "both" << 7 << "Sync is currently in progress";
        QTest::newRow("update") << "update" << 7 << "Device is currently updating";
    }

    void forgetRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, text);
        static int row = 0;
        const QString address = addr(60 + row++, 1);
        AnyFake f = makeFake("Trennic", address, "Trennic", 0, "1.4.10r", "");
        QVERIFY(f.start());
        DeviceId id = scanOne(address);
        QVERIFY(!id.deviceIp.isEmpty());
        I_DeviceInfo* info = KelmCoreTestAccess::info(*core, id);
        if (situation == QLatin1String("init"))
            KelmCoreTestAccess::setInitError(*core, ErrorCodeString(103, "Could not create default folders"));
        // Address, model and serial stay right. The changed type alone makes the id unknown, while
        // the instrument remains registered under its real type.
        if (situation == QLatin1String("unknown"))
            id.deviceType = OrvaneDevice::DALLIX;
        // Barely above 0 on purpose: any progress other than 0 counts as a running sync.
        if (situation == QLatin1String("both"))
            info->syncProgress = 0.001;
        // Applies to the "both" and "update" rows.
        if (situation != QLatin1String("init") && situation != QLatin1String("unknown"))
            info->updateProgress = 10.0;

        ErrorCodeString result(-1, QString());
        emit requester.forget(id, [&](ErrorCodeString r) { result = r; });
        QTRY_COMPARE(result.errorCode, code);
        QVERIFY2(result.errorString.startsWith(text), qPrintable(result.errorString));
        // A refused request must leave the device registered and saved, in the "unknown" row as
        // well, where the lookup goes by address.
        QVERIFY(!core->findDevIdByIp(address).deviceIp.isEmpty());
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 1);
    }

    void mixedFleet()
    {
        // Two instruments of every family in one scan, among silent addresses.
        const QStringList families{"Vorel", "Fennick", "Trennic", "Dallix", "Quibex", "Ombrel3"};
        const QStringList names{"Vorel", "Fennick", "Trennic", "Dallix", "Quibex", "OMBREL3"};
        const QStringList revs{"3.2.1r", "2.1.0r", "1.4.10r", "1.4.11r", "1.0.7r", "1.2.0r"};
        std::vector<AnyFake> fleet;
        QVector<QString> ips;
        // The index modulo 6 picks the family, so fakes 0 to 5 are the first of each and 6 to 11
        // the second. fleet[8], for example, is the second Trennic.
        for (int i = 0; i < 12; ++i) {
            const QString ip = LoopbackClaim::claim(QStringLiteral("127.62.0.%1").arg(10 + i));
            fleet.push_back(makeFake(families[i % 6], ip, names[i % 6], 0, revs[i % 6], ""));
            QVERIFY(fleet.back().start());
            // Each fake is followed by an address where nothing listens, giving 24 addresses for
            // 12 registrations. Claiming the silent ones keeps other test programs from answering
            // there.
            ips << ip << LoopbackClaim::claim(QStringLiteral("127.62.1.%1").arg(10 + i));
        }
        // Serials must differ within a family, or the later host is refused
        // as a second claim to the same instrument.
        fleet[6].onFamily<FakeVorel>([](FakeVorel& v) {
            // The first of each family keeps its default serial. These changes come after start()
            // but before the scan, so the core never sees the old values.
            v.setFixedConfig(QJsonObject{{"deviceModel", "RMP-6531"}, {"deviceSerial", "V-2"}, {"dbSchemaRev", "4.1.12r"}});
        });
        fleet[7].onFamily<FakeFennick>([](FakeFennick& v) {
            v.setFixedConfig(QJsonObject{{"deviceModel", "OMBREL-C2X"}, {"deviceSerial", "F-2"}});
        });
        fleet[8].onFamily<FakeTrennic>(
            [](FakeTrennic& v) { v.setDocument("fixedConfig", familyFixedConfig("CAT7281", "T-2")); });
        fleet[9].onFamily<FakeDallix>(
            [](FakeDallix& v) { v.setFixedConfig(QJsonObject{{"deviceModel", "W7180"}, {"deviceSerial", "W-2"}}); });
        fleet[10].onFamily<FakeQuibex>([](FakeQuibex& v) { v.setDocument("fixedConfig", familyFixedConfig("Q9", "Q-2")); });
        fleet[11].onFamily<FakeOmbrel3>(
            [](FakeOmbrel3& v) { v.setFixedConfig(QJsonObject{{"deviceModel", "OMBREL3"}, {"deviceSerial", "O-2"}}); });

        QVERIFY(scan(ips).isOk());
        QVERIFY(scanEnded());
        const KelmStatus& s = core->currentStatus();
        QCOMPARE(s.vorelDevices.size(), 2);
        QCOMPARE(s.fennickDevices.size(), 2);
        QCOMPARE(s.trennicDevices.size(), 2);
        QCOMPARE(s.dallixDevices.size(), 2);
        QCOMPARE(s.quibexDevices.size(), 2);
        QCOMPARE(s.ombrel3Devices.size(), 2);
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 12);
        for (int i = 0; i < 12; ++i) {
            const DeviceId id = core->findDevIdByIp(LoopbackClaim::claim(QStringLiteral("127.62.0.%1").arg(10 + i)));
            QCOMPARE(int(id.deviceType), int(SoftwareNameTable::familyOf(names[i % 6])));
            QVERIFY(KelmCoreTestAccess::unit(*core, id)->isConnected());
        }
    }

    void serialClaim_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("moves");
        // "moves" tells whether the newcomer takes over. It depends on one thing, whether the
        // first host still answers when the core asks it again.
        QTest::newRow("first answers") << "answers" << false;
        QTest::newRow("first answers the mapped handshake") << "mapped" << false;
        QTest::newRow("first silent") << "silent" << true;
        QTest::newRow("first gone") << "gone" << true;
    }

    // Two hosts name one model and serial.
    void serialClaim()
    {
        QFETCH(QString, first);
        QFETCH(bool, moves);
        static int row = 0;
        const QString oldIp = addr(80 + row, 1);
        // The count goes up here, after both addresses have used it, so a row has hosts 1 and 2 of
        // one block.
        const QString newIp = addr(80 + row++, 2);
        AnyFake a = makeFake("Trennic", oldIp, "Trennic", 0, "1.4.10r", "");
        AnyFake b = makeFake("Trennic", newIp, "Trennic", 0, "1.4.10r", "");
        for (AnyFake* host : {&a, &b})
            host->onFamily<FakeTrennic>(
                [](FakeTrennic& t) { t.setDocument("fixedConfig", familyFixedConfig("CAT7281", "T-77")); });
        // Set before the start, so the first registration also goes through the mapped form. An
        // old host that needs this form must still count as answering when it is asked again.
        if (first == QLatin1String("mapped"))
            a.on([](FakeInstrument& i) { i.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped); });
        QVERIFY(a.start());
        QVERIFY(b.start());
        const DeviceId oldId = scanOne(oldIp);
        QCOMPARE(oldId.deviceSerial, QStringLiteral("T-77"));
        QPointer<JsonUnit> oldUnit = KelmCoreTestAccess::unit(*core, oldId);

        const bool silent = first == QLatin1String("silent");
        if (silent)
            a.on([](FakeInstrument& i) {
                i.setFault(FakeInstrument::Fault::NoReply);
                // Clearing the list in the same call removes the handshake of the first scan, so
                // one found below can only be the core's new question.
                i.clearRequests();
            });
        // Gone, its address stays this process's with nothing listening: a
        // fake of a suite beside this one must not answer there.
        const bool gone = first == QLatin1String("gone");
        if (gone) {
            LoopbackClaim::forListening(oldIp);
            a.parts.reset();
        }
        // Runs on every way out, including a failed check, so the address does not stay reserved
        // for the rows that follow.
        const auto held = qScopeGuard([&] {
            if (gone)
                LoopbackClaim::release(oldIp);
        });
        LogCapture log;
        QVERIFY(scan({newIp}).isOk());
        if (silent) {
            // The old address is asked without holding the core's thread:
            // the test's loop runs on while the question waits for its
            // answer, and finds the claim still open.
            QVERIFY(a.parts->waitFor(
                [](FakeParts& p) {
                    for (const QJsonObject& r : p.fake->requests())
                        if (r.value("command").toString() == QLatin1String("handshake"))
                            return true;
                    return false;
                },
                10000));
            QVERIFY(core->findDevIdByIp(newIp).isBlank());
            QCOMPARE(core->findDevIdByIp(oldIp), oldId);
            // The scan must stay open while the question is, or the program would report the end
            // before knowing which host keeps the serial.
            QVERIFY(core->currentStatus().scanProgress != 0.0);
        }
        QVERIFY(scanEnded(10000));

        const DeviceId newId = core->findDevIdByIp(newIp);
        if (moves) {
            QCOMPARE(newId.deviceSerial, QStringLiteral("T-77"));
            QVERIFY(core->findDevIdByIp(oldIp).isBlank());
            // The saved entry moves with the instrument: one entry with the new address, not an
            // old and a new one.
            QCOMPARE(KelmCoreTestAccess::savedUnits(*core), QVector<DeviceId>{newId});
            QVERIFY(core->currentStatus().serialClaims.isEmpty());
            QVERIFY(log.contains(QStringLiteral("no longer answers at %1 and moves to %2").arg(oldIp, newIp)));
            return;
        }
        const QString claim =
            QStringLiteral("Two instruments claim serial T-77: %1 and %2; the second is ignored").arg(oldIp, newIp);
        QVERIFY(newId.isBlank());
        QCOMPARE(core->findDevIdByIp(oldIp), oldId);
        QVERIFY(!oldUnit.isNull());
        // The old host answered, so its unit must be the same object as before; asking it again
        // must not replace the working connection.
        QCOMPARE(KelmCoreTestAccess::unit(*core, oldId), oldUnit.data());
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core), QVector<DeviceId>{oldId});
        QCOMPARE(core->currentStatus().serialClaims, QStringList{claim});
        QVERIFY(log.contains(claim));
        QVERIFY(!log.contains("Forgeting"));

        // The same claim again adds no second notice.
        QVERIFY(scan({newIp}).isOk());
        QVERIFY(scanEnded(10000));
        QVERIFY(core->findDevIdByIp(newIp).isBlank());
        QCOMPARE(core->currentStatus().serialClaims, QStringList{claim});
    }

    void unknownSerialIsNoIdentity()
    {
        // Old Quibex software names no serial: each host is its own instrument.
        const QString one = addr(90, 1);
        const QString two = addr(90, 2);
        AnyFake a = makeFake("Quibex", one, "Quibex", 0, "0.9.0r", "");
        AnyFake b = makeFake("Quibex", two, "Quibex", 0, "0.9.0r", "");
        QVERIFY(a.start());
        QVERIFY(b.start());
        QVERIFY(!scanOne(one).isBlank());
        // Both hosts report model Quibex and serial "Unknown". Taken as an identity, this would
        // look like a claim to one instrument and the second host would be refused.
        QVERIFY(scan({two}).isOk());
        QVERIFY(scanEnded());
        for (const QString& ip : {one, two}) {
            const DeviceId id = core->findDevIdByIp(ip);
            QCOMPARE(id.deviceSerial, QStringLiteral("Unknown"));
            QVERIFY(KelmCoreTestAccess::unit(*core, id)->isConnected());
        }
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 2);
        QVERIFY(core->currentStatus().serialClaims.isEmpty());
    }

    void registryLookups()
    {
        const QString fennickIp = addr(50, 1);
        const QString ombrelIp = addr(50, 2);
        AnyFake fennick = makeFake("Fennick", fennickIp, "Fennick", 0, "2.1.0r", "");
        AnyFake ombrel = makeFake("Ombrel3", ombrelIp, "OMBREL3", 0, "1.2.0r", "");
        QVERIFY(fennick.start());
        QVERIFY(ombrel.start());
        QVERIFY(scan({fennickIp, ombrelIp}).isOk());
        QVERIFY(scanEnded());
        const DeviceId f = core->findDevIdByIp(fennickIp);
        QCOMPARE(int(f.deviceType), int(OrvaneDevice::FENNICK));
        QCOMPARE(int(core->findDevIdByIp(ombrelIp).deviceType), int(OrvaneDevice::OMBREL3));
        // The address is right but the type is not, and no unit may be found: a unit is looked up
        // by type together with address.
        DeviceId asVorel = f;
        asVorel.deviceType = OrvaneDevice::VOREL;
        QVERIFY(!KelmCoreTestAccess::unit(*core, asVorel));
        // The serial plays no part in finding a unit, so an id with a wrong serial still leads to
        // the instrument at that address.
        DeviceId otherSerial = f;
        otherSerial.deviceSerial = "else";
        QVERIFY(KelmCoreTestAccess::unit(*core, otherSerial));
        // Searching by model and serial stays within one type: 0 is Vorel and finds nothing, while
        // 1 is Fennick and finds the instrument.
        QVERIFY(core->findDevIdByModelSerial(0, f.deviceModel, f.deviceSerial).deviceIp.isEmpty());
        QCOMPARE(core->findDevIdByModelSerial(1, f.deviceModel, f.deviceSerial), f);
        QCOMPARE(KelmCoreTestAccess::savedUnits(*core).size(), 2);
    }
};

// The classes with Q_OBJECT are declared in this source and not in a header, so the moc output has
// to be included after them; without it their signals and meta-objects would be missing at link
// time.
KELM_TEST_GUILESS_MAIN(TestCoreScan)
#include "tst_core_scan.moc"
