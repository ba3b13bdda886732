#pragma once

#include "records/CtBurdenAndRatioMeasurement.h"
#include "records/I_TestResult.h"

#include <QMetaType>
#include <QVector>

// The result of one test of a CT sequence. Which fields its forms carry
// depends on the test type; the probe fields only when probeSerial is set.
class CtTestResult : public I_TestResult
{
public:
    CtTestResult() = default;
    explicit CtTestResult(const QJsonValue& value);
    explicit CtTestResult(const KeyValues& row);
    explicit CtTestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtTestResult"); }

    // Compares the fields of the test type; results of a type that is not a
    // CT type are never equal.
    bool operator==(const CtTestResult& other) const;
    bool operator!=(const CtTestResult& other) const { return !(*this == other); }

    // CtRatio, CtBurden, CtRatioAndBurden and Ombrel3RatioAndBurden.
    bool hasBurdenAndRatioMeasurements() const;

    // Own columns of a row with a probe (or without) of the given test type.
    static QStringList columns(TestSetup::TestType type, bool withProbe);

    qint64 ctSequenceResultKey = 0;
    QString probeSerial;
    QString probeModel;
    QString probeSoftwareRev;
    QDateTime probeCalDate;
    int probeWindings = 1;
    double accClassMultiplier = 1.0;
    double millisiemens = 0.0;
    int nameplateRatioPrimary = 0;
    int nameplateRatioSecondary = 5;
    QString testBurden;
    double testSecondary = 0.0;
    // 0 A, 1 B, 2 C; JSON only.
    quint8 phase = 0;
    QVector<double> measuredCurrent;
    QVector<CtBurdenAndRatioMeasurement> burdenAndRatioMeasurements;
};

Q_DECLARE_METATYPE(CtTestResult)
