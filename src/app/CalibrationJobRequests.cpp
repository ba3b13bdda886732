/*
 * Turns a job's state flags and its control handle into texts, progress and error codes, keeping
 * no state of its own.
 */
#include "app/CalibrationJobRequests.h"

#include <QCoreApplication>

QString CalibrationJobRequests::text(const char* source)
{
    return QCoreApplication::translate("KelmCore", source);
}

double CalibrationJobRequests::percent(double index, double count)
{
    // Index 5 of 10 gives 50, and 10 of 10 gives 99.
    return count > 0 ? index / count * 98.0 + 1.0 : 1.0;
}

ErrorCodeString CalibrationJobRequests::stop(bool running, BlockingJobWorker::Handle& control,
                                             const QString& notRunning)
{
    // The handle is not asked to stop unless a job runs.
    if (!running || !control.stop())
        return ErrorCodeString(4, notRunning);
    return ErrorCodeString();
}

ErrorCodeString CalibrationJobRequests::answer(bool running, bool asking, BlockingJobWorker::Handle& control,
                                               bool retry, const QString& notRunning)
{
    if (!running)
        return ErrorCodeString(4, notRunning);
    // An answer nobody asked for is dropped and still reported as success.
    if (asking)
        control.answer(retry);
    return ErrorCodeString();
}
