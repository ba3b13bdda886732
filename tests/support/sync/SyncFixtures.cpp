#include "support/sync/SyncFixtures.h"

#include "database/DatabaseHandle.h"

#include <QDir>
#include <QFile>

namespace {

const QDateTime kStart(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC);

bool writeEmpty(const QString& path)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

QString schemaScript(const QString& version)
{
    QFile f(QDir(QStringLiteral(KELM_SCHEMA_FIXTURES)).filePath(QStringLiteral("Schema_%1.sql").arg(version)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

bool SyncFixtures::make(Kind kind, const QString& path)
{
    if (!writeEmpty(path))
        return false;
    if (kind == Kind::Empty)
        return true;
    DatabaseHandle db(path);
    switch (kind) {
    case Kind::Unversioned:
        return db.querySqlite3(QStringLiteral("CREATE TABLE Meter(recordKey INTEGER PRIMARY KEY, meterSerial TEXT);"),
                               nullptr)
                   .errorCode
               == 0;
    case Kind::Older: {
        const QString script = schemaScript(QStringLiteral("4.1.11r"));
        return !script.isEmpty() && db.querySqlite3(script, nullptr).errorCode == 0;
    }
    case Kind::Current:
    case Kind::Newer:
        if (db.initDatabase().errorCode != 0)
            return false;
        if (kind == Kind::Newer)
            return db.querySqlite3(QStringLiteral("UPDATE Version SET schemaVersion = '4.2.0r';"), nullptr).errorCode
                   == 0;
        return true;
    case Kind::Empty:
        break;
    }
    return true;
}

QByteArray SyncFixtures::bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDateTime SyncFixtures::at(int minutes)
{
    return kStart.addSecs(60 * minutes);
}

Meter SyncFixtures::meter(const QString& serial, int minutes, bool dirty)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.meterForm = 9;
    m.insertedBy = QStringLiteral("fixture");
    m.insertedDateTime = at(minutes);
    m.dirty = dirty;
    return m;
}

MeterSequenceResult SyncFixtures::result(const Meter& meter, int minutes, int tests)
{
    const QDateTime when = at(minutes);
    MeterSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.insertedBy = QStringLiteral("fixture");
    r.insertedDateTime = when;
    r.sequenceResultId = QStringLiteral("{fixture-%1}").arg(r.recordKey);
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.sequenceName = QStringLiteral("Accuracy");
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.deviceSerial = QStringLiteral("V-77");
    r.deviceModel = QStringLiteral("Vorel");
    r.userName = QStringLiteral("fixture");
    r.startTime = when;
    r.endTime = when.addSecs(45);
    r.tolerance = 0.5;
    for (int t = 0; t < tests; ++t) {
        MeterTestResult test;
        test.recordKey = DatabaseHandle::generateRecordKey();
        test.insertedBy = r.insertedBy;
        test.insertedDateTime = when;
        test.meterSequenceResultKey = r.recordKey;
        test.testType = TestSetup::MeterAccuracy;
        test.testIndex = t;
        test.tag = QStringLiteral("FL %1").arg(t);
        test.wfgTargetName = QStringLiteral("FL");
        test.targetPulses = 10;
        test.pulses = 10;
        test.tolerance = 0.5;
        test.percentError = 0.01 * t;
        test.wfgTarget.recordKey = DatabaseHandle::generateRecordKey();
        test.wfgTarget.insertedBy = r.insertedBy;
        test.wfgTarget.insertedDateTime = when;
        test.metrologyResult.recordKey = DatabaseHandle::generateRecordKey();
        test.metrologyResult.insertedBy = r.insertedBy;
        test.metrologyResult.insertedDateTime = when;
        r.results.append(test);
    }
    return r;
}

LocationCodeLibrary SyncFixtures::locationCode(qint64 key, const QString& code, int minutes, bool dirty)
{
    LocationCodeLibrary l;
    l.recordKey = key;
    l.locationCode = code;
    l.insertedBy = QStringLiteral("fixture");
    l.insertedDateTime = at(minutes);
    l.dirty = dirty;
    return l;
}
