#pragma once

// Small valid records and file helpers for the database sync tests. Every
// database is made by our own database layer.

#include "database/DatabaseHandle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace syncrecords {

inline QDateTime day(int d)
{
    return QDateTime(QDate(2021, 3, d), QTime(8, 0), Qt::UTC);
}

template <typename Record>
Record stamped(Record r, qint64 key, int d)
{
    r.recordKey = key;
    r.insertedBy = QStringLiteral("tech");
    r.insertedDateTime = day(d);
    return r;
}

inline Tag tag(qint64 key, const QString& name, int d)
{
    Tag t = stamped(Tag(), key, d);
    t.tagName = name;
    return t;
}

inline LocationCodeLibrary locationCode(qint64 key, const QString& code, int d)
{
    LocationCodeLibrary l = stamped(LocationCodeLibrary(), key, d);
    l.locationCode = code;
    return l;
}

inline Meter meter(qint64 key, const QString& serial, int d)
{
    Meter m = stamped(Meter(), key, d);
    m.meterSerial = serial;
    return m;
}

inline Ct ct(qint64 key, const QString& serial, int d, double primary = 100.0)
{
    Ct c = stamped(Ct(), key, d);
    c.ctSerial = serial;
    c.ctRatios.first().ctKey = key;
    c.ctRatios.first().priNoml = primary;
    return c;
}

inline Vt vt(qint64 key, const QString& serial, int d, double primary = 7200.0)
{
    Vt v = stamped(Vt(), key, d);
    v.vtSerial = serial;
    v.vtRatios.first().vtKey = key;
    v.vtRatios.first().priNoml = primary;
    return v;
}

inline CtSequenceResult ctRun(qint64 key, const QString& id, int d)
{
    CtSequenceResult r = stamped(CtSequenceResult(), key, d);
    r.sequenceResultId = id;
    r.ctKey = 3;
    r.ctSerial = QStringLiteral("CT-9");
    r.sequenceName = QStringLiteral("Ratio");
    r.deviceSerial = QStringLiteral("O3-1");
    r.deviceModel = QStringLiteral("Ombrel3");
    r.userName = QStringLiteral("tech");
    return r;
}

inline VtSequenceResult vtRun(qint64 key, const QString& id, int d)
{
    VtSequenceResult r = stamped(VtSequenceResult(), key, d);
    r.sequenceResultId = id;
    r.vtKey = 4;
    r.vtSerial = QStringLiteral("VT-9");
    r.sequenceName = QStringLiteral("Ratio");
    r.deviceSerial = QStringLiteral("O3-1");
    r.deviceModel = QStringLiteral("Ombrel3");
    r.userName = QStringLiteral("tech");
    return r;
}

// A new database at the program's schema.
inline bool makeDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    DatabaseHandle db(path);
    return db.initDatabase().errorCode == 0;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// A database file's bytes with the header's counters that SQLite's backup
// sets in a copy (change counter, schema cookie, version-valid-for, the
// writer's version) zeroed: a copy's pages compare equal to its source's.
inline QByteArray pageBytes(const QString& path)
{
    QByteArray bytes = fileBytes(path);
    if (bytes.size() < 100)
        return bytes;
    for (int offset : {24, 40, 92, 96})
        bytes.replace(offset, 4, QByteArray(4, '\0'));
    return bytes;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace syncrecords
