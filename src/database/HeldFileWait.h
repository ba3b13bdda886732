#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

#include <functional>

class DatabaseHandle;

// A job on a worker's thread beside another program that holds its
// database file: it waits until the file can begin a write again (tried on
// a handle of the job's, which writes nothing), says when the wait begins
// and ends, and stops at a cancel or after a bound.
class HeldFileWait
{
public:
    enum class End { Free, Cancelled, TimedOut, Failed };

    // The answer (of a statement or of a job) is another's hold of the file.
    static bool isHeld(const ErrorCodeString& answer);
    // What a page shows while it waits.
    static QString waitText();
    // What a job that gave up without writing says.
    static QString nothingWrittenText();

    // Tries to begin a write on `db` until it can (Free at once when the
    // file is not held). `cancelled` is asked between tries (null: never);
    // `waits` (may be null) hears true as a wait begins and false as it
    // ends; `boundMs` of 0 waits for as long as it takes. Failed: the file
    // answered something else than a hold, which goes to `failure`.
    static End untilWritable(DatabaseHandle& db, const std::function<bool()>& cancelled,
                             const std::function<void(bool)>& waits, qint64 boundMs,
                             ErrorCodeString* failure = nullptr);
};
