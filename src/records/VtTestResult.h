#pragma once

#include "records/I_TestResult.h"
#include "records/VtBurdenAndRatioMeasurement.h"

#include <QMetaType>
#include <QVector>

// The result of one test of a VT sequence. Ratio-and-burden results carry
// their points, verification results the nameplate ratio.
class VtTestResult : public I_TestResult
{
public:
    VtTestResult() = default;
    explicit VtTestResult(const QJsonValue& value);
    explicit VtTestResult(const KeyValues& row);
    // Takes the set-up's index, iterations, type and phase only.
    explicit VtTestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtTestResult"); }

    // Every field but phase, whatever the test type.
    bool operator==(const VtTestResult& other) const;
    bool operator!=(const VtTestResult& other) const { return !(*this == other); }

    static QStringList columns(TestSetup::TestType type);

    qint64 vtSequenceResultKey = 0;
    QString probeSerial;
    QString probeModel;
    QString probeSoftwareRev;
    QDateTime probeCalDate;
    double accClassMultiplier = 1.0;
    int nameplateRatioPrimary = 0;
    int nameplateRatioSecondary = 120;
    // 0 A, 1 B, 2 C; JSON only.
    quint8 phase = 0;
    QVector<VtBurdenAndRatioMeasurement> burdenAndRatioMeasurements;
};

Q_DECLARE_METATYPE(VtTestResult)
