/*
 * Checks that QuibexDeviceInfo behaves as a plain value: default, copied, moved, assigned and
 * reached through I_DeviceInfo. scanned() builds a filled instrument from the golden files, and
 * sameDocuments() compares the four documents it carries. Equality of some documents leaves fields
 * out, so those fields are compared one by one in a test of their own.
 */
#include "instruments/quibex/QuibexDeviceInfo.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonDocument>

#include <typeinfo>
#include <utility>

namespace {

// A file that cannot be opened gives an empty object, from which the documents are then built
// without an error.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An instrument as the scan leaves it.
QuibexDeviceInfo scanned()
{
    QuibexDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::QUIBEX, QStringLiteral("Q9"), QStringLiteral("90001-23-0077"),
                       QStringLiteral("10.0.0.17"));
    info.softwareName = QStringLiteral("Quibex");
    info.softwareRev = Version(1, 0, 7, 'r');
    info.isConnected = true;
    info.status = Q9Status(golden("systemStatus.json"));
    info.config = Q9Config(golden("configuration.json"));
    info.fixedConfig = Q9FixedConfig(golden("fixedConfig.json"));
    info.preferences = Q9Preferences(golden("userPreferences.json"));
    return info;
}

// Covers the four documents only. The id, the software revision and the connection state need
// their own checks, as in copyMoveAssign().
bool sameDocuments(const QuibexDeviceInfo& a, const QuibexDeviceInfo& b)
{
    return a.status == b.status && a.config == b.config && a.fixedConfig == b.fixedConfig
           && a.preferences == b.preferences;
}

} // namespace

class TestQuibexDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copyMoveAssign();
    void assignmentCopiesUncomparedMembers();
    void copiesShareNothing();
    void throughTheBase();
};

void TestQuibexDeviceInfo::defaults()
{
    const QuibexDeviceInfo info;
    QVERIFY(info.id.isBlank());
    QCOMPARE(info.id.deviceType, OrvaneDevice::UNKNOWN_DEVICE);
    QCOMPARE(info.softwareRev, Version());
    QVERIFY(!info.isConnected);
    QCOMPARE(info.syncProgress, 0.0);
    QCOMPARE(info.updateProgress, 0.0);
    QCOMPARE(info.config, Q9Config());
    QCOMPARE(info.fixedConfig, Q9FixedConfig());
    QCOMPARE(info.preferences, Q9Preferences());
    QCOMPARE(info.status.operatingMode, Q9Status::idle);
    QCOMPARE(info.status.toJson().size(), 32);

    // A default copied, moved and assigned keeps default documents.
    QuibexDeviceInfo copy(info);
    QVERIFY(sameDocuments(copy, info));
    QuibexDeviceInfo moved(std::move(copy));
    QVERIFY(sameDocuments(moved, info));
    QuibexDeviceInfo assigned = scanned();
    // The target is filled beforehand, so a member that assignment skipped would keep its scanned
    // value and show up.
    assigned = info;
    QVERIFY(sameDocuments(assigned, info));
    QVERIFY(assigned.id.isBlank());
}

void TestQuibexDeviceInfo::copyMoveAssign()
{
    const QuibexDeviceInfo original = scanned();
    QuibexDeviceInfo copy(original);
    QVERIFY(sameDocuments(copy, original));
    QCOMPARE(copy.id, original.id);
    QCOMPARE(copy.softwareRev, Version(1, 0, 7, 'r'));

    // From here on copy is moved from and is not read again; the comparisons use the untouched
    // original.
    QuibexDeviceInfo moved(std::move(copy));
    QVERIFY(sameDocuments(moved, original));
    QCOMPARE(moved.id, original.id);
    QVERIFY(moved.isConnected);

    QuibexDeviceInfo target;
    target = std::move(moved);
    QVERIFY(sameDocuments(target, original));
    // Checks that the list inside the status came through construction, copy, move and move
    // assignment with its one entry.
    QCOMPARE(target.status.avgChanResults.size(), 1);
}

void TestQuibexDeviceInfo::assignmentCopiesUncomparedMembers()
{
    QuibexDeviceInfo source = scanned();
    source.preferences.insertedDateTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    source.preferences.insertedBy = QStringLiteral("sync");
    source.config.insertedBy = QStringLiteral("factory 2");
    source.preferences.locationCode = QStringLiteral("elsewhere");
    QuibexDeviceInfo target = scanned();
    // Holds although the four fields set above differ, or are free to differ, between the two.
    // Equality therefore cannot prove that assignment copies them, and each is checked by itself
    // below.
    QVERIFY(target.preferences == source.preferences);
    target = source;
    QCOMPARE(target.preferences.insertedDateTime, source.preferences.insertedDateTime);
    QCOMPARE(target.preferences.insertedBy, QStringLiteral("sync"));
    QCOMPARE(target.config.insertedBy, QStringLiteral("factory 2"));
    QCOMPARE(target.preferences.locationCode, QStringLiteral("elsewhere"));
}

void TestQuibexDeviceInfo::copiesShareNothing()
{
    const QuibexDeviceInfo original = scanned();
    QuibexDeviceInfo copy = original;
    // Writes to a nested list entry as well as to plain strings: a list shared between the copies
    // would change the original's 240.2 too.
    copy.status.avgChanResults[0].acRms = 1.0;
    copy.status.SSID = QStringLiteral("changed");
    copy.preferences.nomSite = QStringLiteral("changed");
    QCOMPARE(original.status.avgChanResults[0].acRms, 240.2);
    QCOMPARE(original.status.SSID, QStringLiteral("Q9-0077"));
    QCOMPARE(original.preferences.nomSite, QStringLiteral("Lieu"));
}

void TestQuibexDeviceInfo::throughTheBase()
{
    QuibexDeviceInfo info = scanned();
    I_DeviceInfo& base = info;
    // The cast succeeds only if the object behind the base reference really is a QuibexDeviceInfo;
    // otherwise it gives null.
    auto* back = dynamic_cast<QuibexDeviceInfo*>(&base);
    QVERIFY(back == &info);
    QCOMPARE(back->id.deviceType, OrvaneDevice::QUIBEX);

    // Assignment into an entry keeps the entry's type.
    QuibexDeviceInfo entry;
    I_DeviceInfo& entryBase = entry;
    // The cast selects the assignment of the derived type. Through I_DeviceInfo& on both sides,
    // the members of the derived type would not be named by the assignment's static type.
    static_cast<QuibexDeviceInfo&>(entryBase) = *back;
    QVERIFY(typeid(entryBase) == typeid(QuibexDeviceInfo));
    QVERIFY(sameDocuments(entry, info));
}

KELM_TEST_GUILESS_MAIN(TestQuibexDeviceInfo)
#include "tst_quibexdeviceinfo.moc"
