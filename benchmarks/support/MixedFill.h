#pragma once

#include "records/Meter.h"
#include "records/MeterSequenceResult.h"

#include <QDateTime>

#include <QString>
#include <QStringList>

class DatabaseHandle;

// The serials of a fill that are not all alike: beside the bulk "M-nnnnnnn"
// meters, a share ("SAVE-S-nnnnnn") saved through the program's own saves,
// as a user's file gets them.
class MixedFill
{
public:
    // 1 % of `rows`, at least one.
    static int shareOf(int rows);
    // "SAVE-S-nnnnnn".
    static QString serialOf(int i);
    // Each keystroke of `serial`; with `mixed` then "S", "SA", "SAVE", a
    // whole serialOf(0), which every fill holds, "M_00012" (a wildcard) and
    // "M-0%Z" (a wildcard whose piece nearly every serial holds, matching none).
    static QStringList keystrokes(const QString& serial, bool mixed);
    // A meter as a user saves one, with a key of its own.
    static Meter meter(const QString& serial);
    // Saves the meters serialOf(0 .. count - 1) into `db`: the first
    // `singles` one at a time through saveMeter, the rest through
    // saveMeters in batches of 100, as an import saves them. Prints the time.
    static bool saveMeters(DatabaseHandle& db, int count, int singles = 100);
    // A result of `meter` as a Vorel leaves one, started at `start`.
    static MeterSequenceResult result(const Meter& meter, const QString& id, const QDateTime& start);
    // Saves `count` meters serialOf(i), each with one result (through
    // saveMeterSequenceResult), alike. Prints the time.
    static bool saveMeterResults(DatabaseHandle& db, int count, int singles = 20);
};
