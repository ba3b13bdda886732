#pragma once

#include "remote/documents/GenTestResult.h"
#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

#include <QDateTime>
#include <QVector>

namespace kelmremote {

// The meter part of one sequence run: its results (JSON only), the
// average error over the counted tests and the verdict.
class MeterTestSequenceResult : public I_DbRecord
{
public:
    MeterTestSequenceResult();
    explicit MeterTestSequenceResult(const QJsonObject& json);
    explicit MeterTestSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<MeterTestSequenceResult>& fields();

    // Recomputes averageError, averageRegistration and passed from the results.
    void calculateAverages();

    qint64 siteTestSequenceResultKey = 0;
    qint64 meterKey = 0;
    QString service;
    QString sequenceName;
    QString socketSerialNum;
    QString userName;
    QDateTime startTime = QDateTime::currentDateTime();
    QDateTime endTime = QDateTime::currentDateTime();
    double tolerance = 0.5;
    double averageError = 0.0;
    double averageRegistration = 100.0;
    bool passed = true;
    QVector<GenTestResult> results;
};

} // namespace kelmremote
