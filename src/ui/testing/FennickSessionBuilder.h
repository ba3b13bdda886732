#pragma once

#include "instruments/fennick/FennickFixedConfig.h"
#include "instruments/fennick/FennickOmbrel.h"
#include "instruments/fennick/FennickStatus.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"

#include <QDateTime>
#include <QString>

// The records of a comparator test session: the test result opened with the
// first measurement, one row per summary measurement, and the stamps a
// session gets when it is saved.
class FennickSessionBuilder
{
public:
    // What a saved session is stamped with besides its transformer.
    struct Stamp
    {
        qint64 recordKey = 0;
        QString userName;
        QString refModel;
        QString refSerial;
        double priNoml = 0.0;
        double secNoml = 0.0;
        FennickFixedConfig fixedConfig;
    };

    static CtTestResult newCtTestResult(qint64 recordKey);
    static VtTestResult newVtTestResult(qint64 recordKey);

    // A row from a summary measurement taken in `mode`: the measured figures
    // in demag (CT) or ratioMisMatch (VT), the computed ones otherwise.
    static CtBurdenAndRatioMeasurement ctMeasurement(const FennickOmbrel& summary, FNK_OPERATING_MODE mode,
                                                     qint64 recordKey, const QString& user, const QDateTime& at);
    static VtBurdenAndRatioMeasurement vtMeasurement(const FennickOmbrel& summary, FNK_OPERATING_MODE mode,
                                                     qint64 recordKey, const QString& user, const QDateTime& at);

    // Appends the row to the last test result, opening one when there is none.
    static void appendCt(CtSequenceResult& session, const CtBurdenAndRatioMeasurement& row, qint64 newTestKey);
    static void appendVt(VtSequenceResult& session, const VtBurdenAndRatioMeasurement& row, qint64 newTestKey);

    // Measurements in the last test result (the rows of the results table).
    static int ctRowCount(const CtSequenceResult& session);
    static int vtRowCount(const VtSequenceResult& session);

    // Sets the session's own fields, the keys of its tests and rows and the
    // rows' nominal values, ready for the database.
    static void stampCt(CtSequenceResult& session, const Ct& tut, const Stamp& stamp);
    static void stampVt(VtSequenceResult& session, const Vt& tut, const Stamp& stamp);
};
