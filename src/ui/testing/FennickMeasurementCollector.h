#pragma once

#include "instruments/fennick/FennickOmbrel.h"
#include "instruments/fennick/FennickStatus.h"
#include "records/CtSequenceResult.h"
#include "records/VtSequenceResult.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class DatabaseHandle;

// Which summary measurements of the comparators become rows of the open
// session. A comparator numbers its measurements itself, so two comparators
// reuse the same numbers: the numbers seen are kept per comparator serial,
// and a stored row counts as this measurement only when its session was
// taken on the same comparator. A number stored for another comparator is
// collected under a key of our own.
class FennickMeasurementCollector
{
public:
    enum class Outcome {
        Ignored,              // no number, or a value that is not finite
        Seen,                 // handled before for this comparator
        AlreadyStored,        // a session of this comparator holds it
        Collected,            // a new row keyed by the comparator's number
        CollectedUnderOwnKey, // the number is taken in the database (or its
                              // owner unknown): a new key
    };

    // `seen`: the ids handled so far, per comparator serial; kept by the
    // caller for as long as it collects.
    FennickMeasurementCollector(DatabaseHandle& db, QHash<QString, QSet<qint64>>& seen);

    // Handles the summary of comparator `serial` (its fnkTestSystemSerial),
    // on the CT side for ombType 0 and the VT side otherwise; a collected
    // row is appended to that side's open session.
    Outcome collect(const QString& serial, int ombType, const FennickOmbrel& summary, FNK_OPERATING_MODE mode,
                    const QString& user, const QDateTime& at, CtSequenceResult& ctSession,
                    VtSequenceResult& vtSession);

    bool hasSeen(const QString& serial, qint64 measurementId) const;

    // collect() in two halves, for a caller that looks the id up elsewhere
    // (off the window's thread): admit() answers Ignored or Seen, else
    // Collected with the id now seen; place() then appends the row for
    // where storedFor() found the id (`error`: its lookup's text).
    Outcome admit(const QString& serial, const FennickOmbrel& summary);

    enum class Stored {
        No,           // no row has the key
        Here,         // a session of this comparator holds the row
        Elsewhere,    // the row belongs to another comparator's session
        LookupFailed, // a row has the key; its session could not be read
    };
    // Where the row of `recordKey` on that side is stored, seen from
    // comparator `serial`. `error` gets the text of a failed lookup.
    Stored storedFor(const QString& serial, int ombType, qint64 recordKey, QString* error = nullptr);
    static Outcome place(Stored stored, const QString& error, const QString& serial, int ombType,
                         const FennickOmbrel& summary, FNK_OPERATING_MODE mode, const QString& user,
                         const QDateTime& at, CtSequenceResult& ctSession, VtSequenceResult& vtSession);

    // Only ids above 0 with finite figures are measurements.
    static bool isUsable(const FennickOmbrel& summary);

private:
    DatabaseHandle& db;
    QHash<QString, QSet<qint64>>& seen;
};
