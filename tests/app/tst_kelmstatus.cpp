/*
 * Checks KelmStatus as a snapshot that one side changes while others read copies. Most tests start
 * from filledStatus(), which holds one device per family, and address the devices through idOf().
 * Reading goes through getDeviceInfo(), which answers with a blank entry for an unknown device,
 * and writing through findDeviceInfo(), which answers with null. Copies taken beforehand and
 * compared with allMapsSharedWith() show which maps a step has detached. The race test must stay
 * the first slot, because the blanks are built on first use.
 */
#include "app/KelmStatus.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <type_traits>

// The status snapshot: device look-up, sharing on copy, equality and the
// sync check.
class TestKelmStatus : public QObject
{
    Q_OBJECT

private slots:
    // First, so that the blanks are built by this race.
    void unknownDeviceFromTwoThreads();
    void lookUp_data();
    void lookUp();
    void writerLookUp();
    void copiesShareAndStayIndependent();
    void fieldChangesBreakEquality_data();
    void fieldChangesBreakEquality();
    void anySyncRunning_data();
    void anySyncRunning();
    void closeQuestion_data();
    void closeQuestion();
    void travelsAsMetaType();
};

namespace {

// The loops cast 0 to 5 straight to the device type, so the families that have a map must keep
// exactly these numbers. A further family needs a line in filledStatus(), familyOf() and
// allMapsSharedWith() as well.
const int kFamilies = 6;

// The model is fixed and the serial has a default, so a test names only what it varies, usually
// family and address.
DeviceId idOf(int family, const QString& ip, const QString& serial = QStringLiteral("S1"))
{
    return DeviceId(OrvaneDevice::ORVANE_DEVICE_TYPE(family), QStringLiteral("M"), serial, ip);
}

// One held instrument per family, 10.0.0.<family + 1>.
KelmStatus filledStatus()
{
    KelmStatus s;
    // Each map holds a different information class. The lambda takes the class from the map's
    // mapped_type; the reference has to be stripped first, because decltype(map) is a reference
    // type and has no members to name.
    const auto put = [](auto& map, int family) {
        typename std::remove_reference_t<decltype(map)>::mapped_type info;
        info.id = idOf(family, QStringLiteral("10.0.0.%1").arg(family + 1));
        // Both flags are the opposite of what verifyBlank() expects, so a held device can't be
        // mistaken for a blank one.
        info.isConnected = true;
        info.updateRequired = false;
        map.insert(info.id, info);
    };
    put(s.vorelDevices, OrvaneDevice::VOREL);
    put(s.fennickDevices, OrvaneDevice::FENNICK);
    put(s.trennicDevices, OrvaneDevice::TRENNIC);
    put(s.dallixDevices, OrvaneDevice::DALLIX);
    put(s.quibexDevices, OrvaneDevice::QUIBEX);
    put(s.ombrel3Devices, OrvaneDevice::OMBREL3);
    return s;
}

// The family class of a device information, as its family number.
int familyOf(const I_DeviceInfo& info)
{
    // Goes by the dynamic type and not by the id, so it also identifies a blank, whose id says
    // nothing about its family. A plain I_DeviceInfo gives -1.
    if (dynamic_cast<const VorelDeviceInfo*>(&info)) return OrvaneDevice::VOREL;
    if (dynamic_cast<const FennickDeviceInfo*>(&info)) return OrvaneDevice::FENNICK;
    if (dynamic_cast<const TrennicDeviceInfo*>(&info)) return OrvaneDevice::TRENNIC;
    if (dynamic_cast<const DallixDeviceInfo*>(&info)) return OrvaneDevice::DALLIX;
    if (dynamic_cast<const QuibexDeviceInfo*>(&info)) return OrvaneDevice::QUIBEX;
    if (dynamic_cast<const Ombrel3DeviceInfo*>(&info)) return OrvaneDevice::OMBREL3;
    return -1;
}

// A failing check returns only from this helper. The test is marked as failed, but its caller
// carries on with the next statement.
void verifyBlank(const I_DeviceInfo& info)
{
    QVERIFY(info.id.isBlank());
    QVERIFY(!info.isConnected);
    QVERIFY(info.updateRequired);
    QCOMPARE(info.syncProgress, 0.0);
}

// True only while none of the six maps has been detached. It compares the shared storage, not the
// contents.
bool allMapsSharedWith(const KelmStatus& a, const KelmStatus& b)
{
    return a.vorelDevices.isSharedWith(b.vorelDevices)
        && a.fennickDevices.isSharedWith(b.fennickDevices)
        && a.trennicDevices.isSharedWith(b.trennicDevices)
        && a.dallixDevices.isSharedWith(b.dallixDevices)
        && a.quibexDevices.isSharedWith(b.quibexDevices)
        && a.ombrel3Devices.isSharedWith(b.ombrel3Devices);
}

} // namespace

void TestKelmStatus::unknownDeviceFromTwoThreads()
{
    const KelmStatus status;
    std::atomic<int> ready{0};
    // Each thread writes only its own row, so the array needs no lock. The null start values
    // reveal a look-up that never took place.
    const I_DeviceInfo* seen[2][kFamilies] = {};
    const auto lookUpAll = [&](int side) {
        ++ready;
        QElapsedTimer wait;
        wait.start();
        // Both sides wait here until the other has arrived, so their first look-ups fall close
        // together. The limit of five seconds keeps the test from hanging if one side never
        // starts.
        while (ready.load() < 2 && wait.elapsed() < 5000)
            QThread::yieldCurrentThread();
        // The status is empty, so each look-up ends at the blank of its family and the first ones
        // have to build it.
        for (int family = 0; family < kFamilies; ++family)
            seen[side][family] = &status.getDeviceInfo(idOf(family, QStringLiteral("10.9.9.9")));
    };
    // The main thread's side runs in the event loop that waits for the worker.
    QTimer::singleShot(0, this, [&]() { lookUpAll(0); });
    QVERIFY(ThreadRunner::run([&]() { lookUpAll(1); }));
    QCOMPARE(ready.load(), 2);

    for (int family = 0; family < kFamilies; ++family) {
        QVERIFY(seen[0][family]);
        // The addresses are compared: both threads must get the same object, so there is one blank
        // per family and not one per thread.
        QCOMPARE(seen[0][family], seen[1][family]);
        QCOMPARE(familyOf(*seen[0][family]), family);
        verifyBlank(*seen[0][family]);
    }
}

void TestKelmStatus::lookUp_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("resultFamily");

    // Without a usable family there is still a reference to return, and the Vorel blank serves for
    // that.
    QTest::newRow("blank id") << int(OrvaneDevice::UNKNOWN_DEVICE) << QString() << QString()
                              << false << int(OrvaneDevice::VOREL);
    // The address belongs to the held Vorel device. The answer must be blank all the same, because
    // the fallback to Vorel applies to the blank and not to the search.
    QTest::newRow("family without driver") << int(OrvaneDevice::QRWN) << "10.0.0.1" << "S1"
                                           << false << int(OrvaneDevice::VOREL);
    for (int family = 0; family < kFamilies; ++family) {
        const QString ip = QStringLiteral("10.0.0.%1").arg(family + 1);
        QTest::addRow("held %d", family) << family << ip << "S1" << true << family;
        // The serial takes no part in the search: S9 is asked for and the entry stored with S1 is
        // found.
        QTest::addRow("same address, other serial %d", family) << family << ip << "S9" << true
                                                                << family;
        QTest::addRow("absent %d", family) << family << "10.0.1.1" << "S1" << false << family;
    }
    // The Vorel board's address, asked as a Fennick.
    QTest::newRow("address held by another family")
        << int(OrvaneDevice::FENNICK) << "10.0.0.1" << "S1" << false << int(OrvaneDevice::FENNICK);
}

void TestKelmStatus::lookUp()
{
    QFETCH(int, family);
    QFETCH(QString, ip);
    QFETCH(QString, serial);
    QFETCH(bool, held);
    QFETCH(int, resultFamily);

    const KelmStatus status = filledStatus();
    // Taken before the look-up, since only a second owner of the maps makes a detach visible.
    const KelmStatus copy = status;
    const I_DeviceInfo& info = status.getDeviceInfo(idOf(family, ip, serial));
    QCOMPARE(familyOf(info), resultFamily);
    if (held) {
        QCOMPARE(info.id, idOf(family, ip));
        QVERIFY(info.isConnected);
    } else {
        verifyBlank(info);
    }
    // Reading never detaches the snapshot's maps.
    QVERIFY(allMapsSharedWith(status, copy));
}

void TestKelmStatus::writerLookUp()
{
    KelmStatus status = filledStatus();
    const KelmStatus snapshot = status;

    // Unlike getDeviceInfo(), the writer's look-up returns null for a blank id, a family without a
    // map or an absent address, so a writer can never change a shared blank.
    QVERIFY(!status.findDeviceInfo(DeviceId()));
    QVERIFY(!status.findDeviceInfo(idOf(OrvaneDevice::QRWN, QStringLiteral("10.0.0.1"))));
    for (int family = 0; family < kFamilies; ++family)
        QVERIFY(!status.findDeviceInfo(idOf(family, QStringLiteral("10.0.1.1"))));
    // Look-ups that find nothing must not detach either, otherwise each failed attempt would copy
    // a map.
    QVERIFY(allMapsSharedWith(status, snapshot));

    I_DeviceInfo* trennic = status.findDeviceInfo(idOf(OrvaneDevice::TRENNIC, QStringLiteral("10.0.0.3"), QStringLiteral("other")));
    QVERIFY(trennic);
    QVERIFY(dynamic_cast<TrennicDeviceInfo*>(trennic));
    trennic->syncMsg = QStringLiteral("syncing");
    QCOMPARE(status.getDeviceInfo(idOf(OrvaneDevice::TRENNIC, QStringLiteral("10.0.0.3"))).syncMsg,
             QStringLiteral("syncing"));
    // The snapshot taken earlier keeps its old text. Only the Trennic map was copied, and the
    // Vorel map is still shared.
    QVERIFY(snapshot.getDeviceInfo(idOf(OrvaneDevice::TRENNIC, QStringLiteral("10.0.0.3"))).syncMsg.isEmpty());
    QVERIFY(!status.trennicDevices.isSharedWith(snapshot.trennicDevices));
    QVERIFY(status.vorelDevices.isSharedWith(snapshot.vorelDevices));

    // The blanks stay blank whatever the writers did.
    verifyBlank(status.getDeviceInfo(idOf(OrvaneDevice::TRENNIC, QStringLiteral("10.0.1.1"))));
}

void TestKelmStatus::copiesShareAndStayIndependent()
{
    KelmStatus core = filledStatus();
    core.promptKind = 4;
    core.promptText = QStringLiteral("Error 501: no connection");
    core.networkSyncMsg = QStringLiteral("Syncing");

    const KelmStatus before = core;
    QVERIFY(allMapsSharedWith(core, before));
    QVERIFY(before.promptText.isSharedWith(core.promptText));
    // Equality holds here because the maps are still shared. Equal contents alone would not be
    // enough, as the two separately filled snapshots at the end show.
    QVERIFY(before == core);
    KelmStatus assigned;
    assigned = core;
    QVERIFY(assigned == core);
    QVERIFY(allMapsSharedWith(assigned, core));

    VorelDeviceInfo added;
    added.id = idOf(OrvaneDevice::VOREL, QStringLiteral("10.0.0.200"));
    added.status.userInputStateMsg = QStringLiteral("Insert meter");
    added.sequenceResults.resize(3);
    // Inserting detaches core's Vorel map, so before keeps the old one without the new device.
    core.vorelDevices.insert(added.id, added);
    QVERIFY(before != core);
    QVERIFY(!before.vorelDevices.contains(added.id));

    const KelmStatus after = core;
    QVERIFY(after == core);
    // The cast relies on the id: a Vorel id is answered with a VorelDeviceInfo. Going through the
    // base class and back shows that the family's own fields are kept.
    const auto& held = static_cast<const VorelDeviceInfo&>(after.getDeviceInfo(added.id));
    QCOMPARE(held.id, added.id);
    QCOMPARE(held.status.userInputStateMsg, QStringLiteral("Insert meter"));
    QCOMPARE(held.sequenceResults.size(), 3);

    // Maps filled apart have no equality to fall back on.
    QVERIFY(filledStatus() != filledStatus());
    QVERIFY(KelmStatus() == KelmStatus());
}

void TestKelmStatus::fieldChangesBreakEquality_data()
{
    QTest::addColumn<int>("change");
    // These names are tied to the changes array in fieldChangesBreakEquality() by position alone.
    // Both have to keep the same order and length, because a name without its function would index
    // past the end of that array.
    const char* names[] = {"promptKind",      "promptNoText",     "scanProgress",
                           "standardValidationTryAgainPrompt",   "vrToRdCalLog",
                           "trFlukeCalYesText", "trFlukeCalStep", "evseRolvCalStep", "evseRolvValResults[4]",
                           "evseRolvValNewResult", "evseSarnCalProgressValue", "evseSarnCalYesText",
                           "yesNoAnswer"};
    for (int i = 0; i < int(sizeof names / sizeof *names); ++i)
        QTest::newRow(names[i]) << i;
}

void TestKelmStatus::fieldChangesBreakEquality()
{
    QFETCH(int, change);
    const std::function<void(KelmStatus&)> changes[] = {
        [](KelmStatus& s) { s.promptKind = 5; },
        [](KelmStatus& s) { s.promptNoText = QStringLiteral("No"); },
        [](KelmStatus& s) { s.scanProgress = 0.25; },
        [](KelmStatus& s) { s.standardValidationTryAgainPrompt = true; },
        [](KelmStatus& s) { s.vrToRdCalLog = QStringLiteral("point 2"); },
        [](KelmStatus& s) { s.trFlukeCalYesText = QStringLiteral("Yes"); },
        [](KelmStatus& s) { s.trFlukeCalStep = 2; },
        [](KelmStatus& s) { s.evseRolvCalStep = 3; },
        [](KelmStatus& s) { s.evseRolvValResults[4] = 0.5; },
        [](KelmStatus& s) { s.evseRolvValNewResult = true; },
        [](KelmStatus& s) { s.evseSarnCalProgressValue = 7; },
        [](KelmStatus& s) { s.evseSarnCalYesText = QStringLiteral("OK"); },
        [](KelmStatus& s) { s.yesNoAnswer = true; },
    };
    const KelmStatus base = filledStatus();
    KelmStatus changed = base;
    changes[change](changed);
    QVERIFY(changed != base);
    // The maps are still shared, so the inequality can only come from the one changed field.
    QVERIFY(allMapsSharedWith(changed, base));
}

void TestKelmStatus::anySyncRunning_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<double>("deviceProgress");
    QTest::addColumn<double>("networkProgress");
    QTest::addColumn<bool>("running");

    QTest::newRow("nothing") << -1 << 0.0 << 0.0 << false;
    // Writing a progress of 0 detaches the map but must not count as a running sync.
    QTest::newRow("devices idle") << int(OrvaneDevice::DALLIX) << 0.0 << 0.0 << false;
    QTest::newRow("network only") << -1 << 0.0 << 12.5 << true;
    // 0.001 shows that anything above zero counts, without rounding to whole percent. One row per
    // family makes sure no map is left out of the check.
    for (int family = 0; family < kFamilies; ++family)
        QTest::addRow("device sync %d", family) << family << 0.001 << 0.0 << true;
}

void TestKelmStatus::anySyncRunning()
{
    QFETCH(int, family);
    QFETCH(double, deviceProgress);
    QFETCH(double, networkProgress);
    QFETCH(bool, running);

    QVERIFY(!KelmStatus().isAnySyncRunning());
    KelmStatus status = filledStatus();
    // The pointer is used without a check because filledStatus() holds a device for each family. A
    // family of -1 leaves the devices alone.
    if (family >= 0)
        status.findDeviceInfo(idOf(family, QStringLiteral("10.0.0.%1").arg(family + 1)))->syncProgress = deviceProgress;
    status.networkSyncProgress = networkProgress;
    QCOMPARE(status.isAnySyncRunning(), running);
}

void TestKelmStatus::closeQuestion_data()
{
    // A row describes up to two devices, each with update and sync progress, then the network sync
    // and a calibration job. -1 stands for no device. The last column is a word the question must
    // contain, or empty if closing needs no question.
    QTest::addColumn<int>("firstFamily");
    QTest::addColumn<double>("firstUpdate");
    QTest::addColumn<double>("firstSync");
    QTest::addColumn<int>("secondFamily");
    QTest::addColumn<double>("secondUpdate");
    QTest::addColumn<double>("secondSync");
    QTest::addColumn<double>("network");
    QTest::addColumn<double>("job");
    QTest::addColumn<QString>("question");

    QTest::newRow("idle") << -1 << 0.0 << 0.0 << -1 << 0.0 << 0.0 << 0.0 << 0.0 << QString();
    for (int family = 0; family < kFamilies; ++family) {
        QTest::addRow("update %d", family) << family << 35.0 << 0.0 << -1 << 0.0 << 0.0 << 0.0 << 0.0
                                           << QStringLiteral("update");
        QTest::addRow("sync %d", family) << family << 0.0 << 12.0 << -1 << 0.0 << 0.0 << 0.0 << 0.0
                                         << QStringLiteral("sync");
    }
    // The first busy device in map order decides, whatever the other does.
    QTest::newRow("vorel sync before trennic update")
        << int(OrvaneDevice::VOREL) << 0.0 << 12.0 << int(OrvaneDevice::TRENNIC) << 50.0 << 0.0 << 0.0 << 0.0
        << QStringLiteral("sync");
    QTest::newRow("network sync") << -1 << 0.0 << 0.0 << -1 << 0.0 << 0.0 << 0.001 << 0.0 << QStringLiteral("sync");
    QTest::newRow("job") << -1 << 0.0 << 0.0 << -1 << 0.0 << 0.0 << 0.0 << 40.0 << QStringLiteral("calibration");
}

void TestKelmStatus::closeQuestion()
{
    QFETCH(int, firstFamily);
    QFETCH(double, firstUpdate);
    QFETCH(double, firstSync);
    QFETCH(int, secondFamily);
    QFETCH(double, secondUpdate);
    QFETCH(double, secondSync);
    QFETCH(double, network);
    QFETCH(double, job);
    QFETCH(QString, question);

    KelmStatus status = filledStatus();
    const auto busy = [&status](int family, double update, double sync) {
        if (family < 0)
            return;
        I_DeviceInfo* info = status.findDeviceInfo(idOf(family, QStringLiteral("10.0.0.%1").arg(family + 1)));
        // A failing check leaves only the lambda, which still keeps the null pointer from being
        // used below.
        QVERIFY(info);
        info->updateProgress = update;
        info->syncProgress = sync;
    };
    busy(firstFamily, firstUpdate, firstSync);
    busy(secondFamily, secondUpdate, secondSync);
    status.networkSyncProgress = network;
    status.evseSarnCalPercent = job;

    const QString asked = status.closeQuestion();
    // The empty case needs its own branch, because contains() with an empty text is true for any
    // question. The other branch looks for one word, so the wording around it may change.
    if (question.isEmpty())
        QVERIFY(asked.isEmpty());
    else
        QVERIFY2(asked.contains(question), qPrintable(asked));
}

void TestKelmStatus::travelsAsMetaType()
{
    KelmStatus::registerMetaTypes();
    QVERIFY(QMetaType::type("KelmStatus") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("I_DeviceInfo") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("DeviceId") != QMetaType::UnknownType);

    KelmStatus status = filledStatus();
    status.networkSyncProgress = 40;
    const QVariant v = QVariant::fromValue(status);
    const KelmStatus back = v.value<KelmStatus>();
    // Equality depends on shared maps, so this also shows that the trip through QVariant copies
    // the snapshot without detaching them.
    QVERIFY(back == status);
    QVERIFY(back.isAnySyncRunning());

    // The base class travels by value, so a family's own fields would be cut off on the way. Only
    // the common ones, such as syncMsg, can be expected at the other end.
    I_DeviceInfo info;
    info.syncMsg = QStringLiteral("half");
    QCOMPARE(QVariant::fromValue(info).value<I_DeviceInfo>().syncMsg, QStringLiteral("half"));
}

KELM_TEST_GUILESS_MAIN(TestKelmStatus)
#include "tst_kelmstatus.moc"
