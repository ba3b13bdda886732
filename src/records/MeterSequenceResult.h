#pragma once

#include "instruments/types/Version.h"
#include "records/I_DbRecord.h"
#include "records/MeterTestResult.h"

#include <QMetaType>
#include <QVector>

// One run of a test sequence on one meter, with its test results, weighted
// average error and verdict.
class MeterSequenceResult : public I_DbRecord
{
public:
    MeterSequenceResult() = default;
    // Results are sorted by testIndex, then testIteration; averageError and
    // passed are taken as given.
    explicit MeterSequenceResult(const QJsonValue& value);
    // Results stay empty: they are rows of their own table.
    explicit MeterSequenceResult(const KeyValues& row);
    explicit MeterSequenceResult(const DbRow& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    void writeValues(DbRowValues& row) const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MeterSequenceResult"); }

    bool operator==(const MeterSequenceResult& other) const;
    bool operator!=(const MeterSequenceResult& other) const { return !(*this == other); }

    static QStringList columns();

    // A copy of the first result with that index and iteration, or a default one.
    MeterTestResult getTestResult(int testIndex, int testIteration) const;
    // Position of the first such result, or -1.
    int indexOfTestResult(int testIndex, int testIteration) const;
    bool hasTestResult(int testIndex, int testIteration) const;
    bool hasMeterReadingsTest() const;

    // The percent error of the first (last) error-free accuracy or time-run
    // result at that load point, as text with 6 significant digits; empty
    // when there is none.
    QString firstPercentError(const QString& loadPointCode) const;
    QString lastPercentError(const QString& loadPointCode) const;
    QString firstFlPercentError() const { return firstPercentError(QStringLiteral("FL")); }
    QString firstLlPercentError() const { return firstPercentError(QStringLiteral("LL")); }
    QString firstPfPercentError() const { return firstPercentError(QStringLiteral("PF")); }
    QString lastFlPercentError() const { return lastPercentError(QStringLiteral("FL")); }
    QString lastLlPercentError() const { return lastPercentError(QStringLiteral("LL")); }
    QString lastPfPercentError() const { return lastPercentError(QStringLiteral("PF")); }

    // Replaces the result with the same index and iteration in place, or
    // appends it; then recomputes the average error. Keys are not touched.
    void addTestResult(const MeterTestResult& result);
    // Recomputes averageError and passed; an empty run is left as it is.
    void updateAverageError();
    // Weighted average of the groups of results (see the .cpp) and the verdict.
    void calculateAverageError();

    QString sequenceResultId;
    qint64 meterKey = 0;
    QString meterSerial;
    int meterModificationNum = 0;
    QString service;
    QString sequenceName;
    QString socketSerial;
    QString deviceSerial;
    QString deviceModel;
    Version deviceSoftwareRev;
    QDateTime deviceCalDate;
    QString userName;
    QDateTime startTime;
    QDateTime endTime;
    double tolerance = 0.5;
    double averageError = 0.0;
    bool passed = false;
    QString sequenceReason;
    QString testReason;
    QString preTestNotes;
    QString postTestNotes;
    QString testLocation;
    QVector<MeterTestResult> results;
};

Q_DECLARE_METATYPE(MeterSequenceResult)
