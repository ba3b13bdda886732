#pragma once

#include "instruments/ombrel3/Ombrel3Status.h"
#include "instruments/types/Complex.h"
#include "records/Ct.h"
#include "records/CtTestResult.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class Ombrel3ValueFormat;

// The rows of the Ombrel3 page's results table, read from a status: one row
// per sequence test, active TUT and iteration, with the row's status and
// cell texts.
class Ombrel3ResultRows
{
public:
    enum Code {
        Passed = 0,
        Failed = 1,
        Ongoing = 2,
        Pending = 3,
        Skipped = 4,
        Error = 5,
        // The running test is not in the table.
        NotInTable = 6,
        // Done, but the test set reported no result for the row.
        NotReported = 7,
    };

    // (TUT index 0-4, result)
    using Row = QPair<int32_t, CtTestResult>;

    // "tut-testIndex-iteration", all counted from 0.
    static QString rowKey(int tut, int testIndex, int iteration);
    // First ratio with a primary other than 0.
    static bool isActiveTut(const Ct& ct);
    static bool isRunning(const Ombrel3Status& status);

    // The TUT's result of that test and iteration in the status's results;
    // an empty result (test type -1) when there is none.
    static CtTestResult resultInStatus(const Ombrel3Status& status, int32_t tut, int32_t testIndex,
                                       int32_t iteration);
    // The rows in table order; rowMap is refilled with their keys.
    static QVector<Row> build(const Ombrel3Status& status, QMap<QString, int>& rowMap);
    // The status code of row `row` (of rowCount rows) holding `result` of `tut`.
    static int rowStatus(const Ombrel3Status& status, const QMap<QString, int>& rowMap, int rowCount, int row,
                         int32_t tut, const CtTestResult& result);
    static QString statusText(int code);

    static QString testCurrentText(const CtTestResult& result);
    static QString testBurdenText(const CtTestResult& result, const Ct& ct, const Complex& testRatio);

    // The column headers, in column order.
    static QStringList headers();
    // The texts of one row's cells, in column order.
    static QStringList cellTexts(const Ombrel3Status& status, const Row& row, int code,
                                 const Ombrel3ValueFormat& format);
};
