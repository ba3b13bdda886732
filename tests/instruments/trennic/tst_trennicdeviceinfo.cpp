/*
 * Checks that a device record, holding identity, software revision, connection state and four
 * JSON-backed documents, survives copying, moving and assignment, also when reached through its
 * base class. Most tests start from scanned(), which fills a record from golden files, and compare
 * results with sameDocuments(). That comparison uses the documents' own equality, which overlooks
 * some members, so a separate test checks those directly.
 */
#include "instruments/trennic/TrennicDeviceInfo.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonDocument>

#include <typeinfo>
#include <utility>

namespace {

// Failure gives an empty object and no error here. Checks against literal values, such as two
// channel results or an acRms of 120.1, depend on the files having been read.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An instrument as the scan leaves it.
TrennicDeviceInfo scanned()
{
    // Built afresh on each call, so a test can change one record without touching another.
    TrennicDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::TRENNIC, QStringLiteral("CAT7281"), QStringLiteral("72810-22-0042"),
                       QStringLiteral("192.168.10.42"));
    info.softwareName = QStringLiteral("Trennic");
    info.softwareRev = Version(1, 4, 10, 'r');
    info.isConnected = true;
    info.status = TrennicStatus(golden("systemStatus.json"));
    info.config = TrennicConfig(golden("configuration.json"));
    info.fixedConfig = TrennicFixedConfig(golden("fixedConfig.json"));
    info.preferences = TrennicPreferences(golden("userPreferences.json"));
    return info;
}

// Covers the four documents only; id, softwareRev and isConnected need checks of their own.
bool sameDocuments(const TrennicDeviceInfo& a, const TrennicDeviceInfo& b)
{
    return a.status == b.status && a.config == b.config && a.fixedConfig == b.fixedConfig
           && a.preferences == b.preferences;
}

} // namespace

class TestTrennicDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copyMoveAssign();
    void assignmentCopiesUncomparedMembers();
    void copiesShareNothing();
    void throughTheBase();
};

void TestTrennicDeviceInfo::defaults()
{
    const TrennicDeviceInfo info;
    QVERIFY(info.id.isBlank());
    QCOMPARE(info.id.deviceType, OrvaneDevice::UNKNOWN_DEVICE);
    QCOMPARE(info.softwareRev, Version());
    QVERIFY(!info.isConnected);
    // Fuzzy comparison is relative, so against 0.0 only an exact zero passes.
    QCOMPARE(info.syncProgress, 0.0);
    QCOMPARE(info.updateProgress, 0.0);
    QCOMPARE(info.config, TrennicConfig());
    QCOMPARE(info.fixedConfig, TrennicFixedConfig());
    QCOMPARE(info.preferences, TrennicPreferences());
    QCOMPARE(info.status.operatingMode, TrennicStatus::idle);
    QCOMPARE(info.status.toJson().size(), 24);

    // A default copied, moved and assigned keeps default documents.
    TrennicDeviceInfo copy(info);
    QVERIFY(sameDocuments(copy, info));
    TrennicDeviceInfo moved(std::move(copy));
    QVERIFY(sameDocuments(moved, info));
    // Starts from a filled record so that the assignment has to replace existing documents and
    // clear the id, not merely leave defaults alone.
    TrennicDeviceInfo assigned = scanned();
    assigned = info;
    QVERIFY(sameDocuments(assigned, info));
    QVERIFY(assigned.id.isBlank());
}

void TestTrennicDeviceInfo::copyMoveAssign()
{
    const TrennicDeviceInfo original = scanned();
    TrennicDeviceInfo copy(original);
    QVERIFY(sameDocuments(copy, original));
    QCOMPARE(copy.id, original.id);
    QCOMPARE(copy.softwareRev, Version(1, 4, 10, 'r'));

    // From here on copy is not read again; the result is compared with original, which the move
    // could not touch.
    TrennicDeviceInfo moved(std::move(copy));
    QVERIFY(sameDocuments(moved, original));
    QCOMPARE(moved.id, original.id);
    QVERIFY(moved.isConnected);

    TrennicDeviceInfo target;
    target = std::move(moved);
    QVERIFY(sameDocuments(target, original));
    QCOMPARE(target.status.avgChanResults.size(), 2);
}

void TestTrennicDeviceInfo::assignmentCopiesUncomparedMembers()
{
    // Source and target differ only in members that document equality ignores.
    TrennicDeviceInfo source = scanned();
    source.preferences.insertedDateTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    source.preferences.insertedBy = QStringLiteral("sync");
    source.config.insertedBy = QStringLiteral("factory 2");
    TrennicDeviceInfo target = scanned();
    // Shows that the two already compare equal, so an assignment that dropped these members would
    // go unnoticed by sameDocuments().
    QVERIFY(target.preferences == source.preferences);
    target = source;
    QCOMPARE(target.preferences.insertedDateTime, source.preferences.insertedDateTime);
    QCOMPARE(target.preferences.insertedBy, QStringLiteral("sync"));
    QCOMPARE(target.config.insertedBy, QStringLiteral("factory 2"));
}

void TestTrennicDeviceInfo::copiesShareNothing()
{
    const TrennicDeviceInfo original = scanned();
    TrennicDeviceInfo copy = original;
    // Changes a list element, a nested result and a string in the copy; the original must keep its
    // values for all three.
    copy.status.avgChanResults[0].acRms = 1.0;
    copy.status.activeTestResult = GenTestResult();
    copy.preferences.nomSite = QStringLiteral("changed");
    QCOMPARE(original.status.avgChanResults[0].acRms, 120.1);
    QVERIFY(original.status.activeTestResult.isCtTest());
    QCOMPARE(original.preferences.nomSite, QStringLiteral("Premise"));
}

void TestTrennicDeviceInfo::throughTheBase()
{
    TrennicDeviceInfo info = scanned();
    I_DeviceInfo& base = info;
    // Yields null unless the object behind the base reference really is a TrennicDeviceInfo.
    auto* back = dynamic_cast<TrennicDeviceInfo*>(&base);
    QVERIFY(back == &info);
    QCOMPARE(back->id.deviceType, OrvaneDevice::TRENNIC);

    // Assignment into an entry keeps the entry's type.
    TrennicDeviceInfo entry;
    I_DeviceInfo& entryBase = entry;
    // The cast selects TrennicDeviceInfo's own assignment, so the documents are copied along with
    // the base part. It is valid only because entry is known to have that type.
    static_cast<TrennicDeviceInfo&>(entryBase) = *back;
    QVERIFY(typeid(entryBase) == typeid(TrennicDeviceInfo));
    QVERIFY(sameDocuments(entry, info));
}

KELM_TEST_GUILESS_MAIN(TestTrennicDeviceInfo)
#include "tst_trennicdeviceinfo.moc"
