#pragma once

#include "records/LocationCodeLibrary.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Instrument databases and records for the sync tests, all made through
// the project's database layer.
class SyncFixtures
{
public:
    enum class Kind {
        Empty,       // a file of 0 bytes
        Unversioned, // a database without a version table
        Current,     // the program's schema
        Newer,       // a schema after the program's
        Older,       // schema 4.1.11r, which the layer upgrades
    };

    // Writes the database at `path` (replacing a file there); false on failure.
    static bool make(Kind kind, const QString& path);
    static QByteArray bytesOf(const QString& path);

    static QDateTime at(int minutes);
    static Meter meter(const QString& serial, int minutes, bool dirty = false);
    // A valid result of `meter` with `tests` meter test results.
    static MeterSequenceResult result(const Meter& meter, int minutes, int tests = 1);
    static LocationCodeLibrary locationCode(qint64 key, const QString& code, int minutes, bool dirty = false);
};
