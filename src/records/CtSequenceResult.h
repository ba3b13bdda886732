#pragma once

#include "instruments/types/Version.h"
#include "records/Ct.h"
#include "records/CtTestResult.h"
#include "records/I_DbRecord.h"

#include <QMetaType>
#include <QVector>

// One run of a test sequence on one Ct, with its test results.
class CtSequenceResult : public I_DbRecord
{
public:
    CtSequenceResult() = default;
    // Results are sorted by testIndex, then testIteration.
    explicit CtSequenceResult(const QJsonValue& value);
    // Table rows hold no results; a "results" value, when the row carries
    // one, is read as the JSON text of an array of test results (not sorted).
    explicit CtSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtSequenceResult"); }

    // testedCt is not compared.
    bool operator==(const CtSequenceResult& other) const;
    bool operator!=(const CtSequenceResult& other) const { return !(*this == other); }

    static QStringList columns();

    // Replaces the result with the same index and iteration in place, or
    // appends it. Keys are not touched.
    void addTestResult(const CtTestResult& result);
    // A copy of the first result with that index and iteration, or a default one.
    CtTestResult getTestResult(int testIndex, int testIteration) const;
    bool hasTestResult(int testIndex, int testIteration) const;
    // The last error-free result of that type, or a default one.
    CtTestResult getLastTestResultByType(TestSetup::TestType type) const;

    QString sequenceResultId;
    qint64 ctKey = 0;
    QString ctSerial;
    int ctModificationNum = 0;
    double ctPriNoml = 200.0;
    double ctSecNoml = 5.0;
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
    QString fnkTestSystemModel;
    QString fnkTestSystemSerial;
    QString fnkRefXfrmModel;
    QString fnkRefXfrmSerial;
    QVector<CtTestResult> results;
    // Carried along with the result; in neither form.
    Ct testedCt;
};

Q_DECLARE_METATYPE(CtSequenceResult)
