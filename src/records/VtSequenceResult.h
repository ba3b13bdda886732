#pragma once

#include "instruments/types/Version.h"
#include "records/Vt.h"
#include "records/VtTestResult.h"
#include "records/I_DbRecord.h"

#include <QMetaType>
#include <QVector>

// One run of a test sequence on one Vt, with its test results.
class VtSequenceResult : public I_DbRecord
{
public:
    VtSequenceResult() = default;
    // Results are sorted by testIndex, then testIteration.
    explicit VtSequenceResult(const QJsonValue& value);
    // Results stay empty: they are rows of their own table.
    explicit VtSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtSequenceResult"); }

    // testedVt is compared too.
    bool operator==(const VtSequenceResult& other) const;
    bool operator!=(const VtSequenceResult& other) const { return !(*this == other); }

    static QStringList columns();

    // Replaces the result with the same index and iteration in place, or
    // appends it. Keys are not touched.
    void addTestResult(const VtTestResult& result);
    // A copy of the first result with that index and iteration, or a default one.
    VtTestResult getTestResult(int testIndex, int testIteration) const;
    bool hasTestResult(int testIndex, int testIteration) const;
    // The last error-free result of that type, or a default one.
    VtTestResult getLastTestResultByType(TestSetup::TestType type) const;

    QString sequenceResultId;
    qint64 vtKey = 0;
    QString vtSerial;
    int vtModificationNum = 0;
    double vtPriNoml = 200.0;
    double vtSecNoml = 5.0;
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
    QString fnkRefXfrmSerial;
    QString fnkRefXfrmModel;
    QVector<VtTestResult> results;
    // Carried along with the result; in neither form.
    Vt testedVt;
};

Q_DECLARE_METATYPE(VtSequenceResult)
