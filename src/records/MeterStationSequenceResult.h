#pragma once

#include "core/JArray.h"
#include "instruments/types/Version.h"
#include "records/CtSequenceResult.h"
#include "records/I_DbRecord.h"
#include "records/MeterSequenceResult.h"
#include "records/SiteScanTestResult.h"
#include "records/VtSequenceResult.h"

#include <QMetaType>
#include <QVector>

class GenTestResult;

// One visit to a meter site: the meter's sequence result, one CT and one VT
// sequence result per phase (A, B, C) and the site-scan results.
class MeterStationSequenceResult : public I_DbRecord
{
public:
    static constexpr int PhaseCount = 3;

    MeterStationSequenceResult() = default;
    // Site-scan results are sorted by testIndex, then testIteration.
    explicit MeterStationSequenceResult(const QJsonValue& value);
    // The children get only their recordKey and sequenceResultId from the
    // link columns; site-scan results stay empty.
    explicit MeterStationSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    // The link columns of a child are written only when its recordKey is set.
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MeterStationSequenceResult"); }

    bool operator==(const MeterStationSequenceResult& other) const;
    bool operator!=(const MeterStationSequenceResult& other) const { return !(*this == other); }

    // Every column of the table, link columns included, in table order.
    static QStringList columns();

    // Files the held result under the child of its kind (CT and VT results
    // under their phase modulo 3); EVSE results change nothing.
    void addTestResult(const GenTestResult& result);
    // The phase is taken modulo 3.
    bool hasTestResult(int testIndex, int testIteration, quint8 phase) const;
    // A copy of the CT sequence result of phase 0, 1 or 2; an empty one for
    // any other phase.
    CtSequenceResult getCtSequenceResult(int phase) const;

    QString sequenceResultId;
    qint64 meterStationKey = 0;
    QString meterStationId;
    int meterStationModificationNum = 0;
    MeterSequenceResult meterSequenceResult;
    JArray<CtSequenceResult, PhaseCount> ctSequenceResult;
    JArray<VtSequenceResult, PhaseCount> vtSequenceResult;
    QString service;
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
    double gpsLatitude = 0.0;
    double gpsLongitude = 0.0;
    QVector<SiteScanTestResult> ssResults;
};

Q_DECLARE_METATYPE(MeterStationSequenceResult)
