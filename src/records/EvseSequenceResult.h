#pragma once

#include "instruments/types/Version.h"
#include "records/EvseTestResult.h"
#include "records/I_DbRecord.h"

#include <QMetaType>
#include <QVector>

// One run of a test sequence by a Dallix tester on one port of one EVSE
// charger revision, with its test results.
class EvseSequenceResult : public I_DbRecord
{
public:
    EvseSequenceResult() = default;
    // Results are sorted by testIndex, then testIteration.
    explicit EvseSequenceResult(const QJsonValue& value);
    // Results stay empty: they are rows of their own table.
    explicit EvseSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvseSequenceResult"); }

    // deviceCalDate is not compared.
    bool operator==(const EvseSequenceResult& other) const;
    bool operator!=(const EvseSequenceResult& other) const { return !(*this == other); }

    static QStringList columns();

    // A copy of the first result with that index and iteration, or a default one.
    EvseTestResult getTestResult(int testIndex, int testIteration) const;
    bool hasTestResult(int testIndex, int testIteration) const;
    // Position of the first such result, or -1.
    int indexOfTestResult(int testIndex, int testIteration) const;
    // Replaces the result with the same index and iteration in place, or
    // appends it. Keys are not touched.
    void addTestResult(const EvseTestResult& result);

    QString sequenceResultId;
    qint64 evseChargerKey = 0;
    QString evseChargerSerial;
    int evseChargerModificationNum = 0;
    QString evsePortName;
    QString sequenceName;
    QString deviceSerial;
    QString deviceModel;
    Version deviceSoftwareRev;
    QDateTime deviceCalDate;
    QString userName;
    QDateTime startTime;
    QDateTime endTime;
    QString sequenceReason;
    QString testReason;
    QString preTestNotes;
    QString postTestNotes;
    QString testLocation;
    double gpsLatitude = 0.0;
    double gpsLongitude = 0.0;
    QVector<EvseTestResult> results;
};

Q_DECLARE_METATYPE(EvseSequenceResult)
