#pragma once

#include "records/I_TestResult.h"

#include <QMetaType>

// The result of one test that a Dallix tester ran on one port of an EVSE
// charger. Which fields its forms carry depends on the test type.
class EvseTestResult : public I_TestResult
{
public:
    EvseTestResult() = default;
    explicit EvseTestResult(const QJsonValue& value);
    explicit EvseTestResult(const KeyValues& row);
    // Copies the simulation part of the set-up, whatever the test type.
    explicit EvseTestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvseTestResult"); }

    // Results of EvsePub14 or of a type that is not an EVSE type are never equal.
    bool operator==(const EvseTestResult& other) const;
    bool operator!=(const EvseTestResult& other) const { return !(*this == other); }

    // Recomputes computedSalesAmount, salesAmountErr, energyErr and passed of
    // a simulation or man-in-the-middle result; other types are left alone.
    void calculateAndAssessLoadResult();

    // A short text for the test: the load name of a simulation, "MITM",
    // "PUB14", "GFCI", "DIODE" or "UNKNOWN".
    static QString testKindName(const EvseTestResult& result);

    static QStringList columns(TestSetup::TestType type);

    qint64 evseSequenceResultKey = 0;
    // "NL", "SL", "LL", "FL" or "ADV".
    QString simTestName;
    double simTargetCurrent = 0.0;
    double simTargetVoltage = 0.0;
    double simTargetSeconds = 0.0;
    double simTargetEnergy = 0.0;
    bool simIs800Vdc = false;
    double seconds = 0.0;
    double measuredEnergy = 0.0;
    double evseEnergyReading = 0.0;
    double pricePerKWh = 0.0;
    double computedSalesAmount = 0.0;
    double evseSalesAmount = 0.0;
    double avgVoltage = 0.0;
    double avgCurrent = 0.0;
    double avgPower = 0.0;
    double maxRatedVoltage = 0.0;
    double maxRatedCurrent = 0.0;
    // Series of a man-in-the-middle test, each one text as reported.
    QString voltageMeasurements;
    QString currentMeasurements;
    QString powerMeasurements;
    QString timeStamps;
    QString vehicleVin;
    int vehicleYear = 0;
    QString vehicleMake;
    QString vehicleModel;
    QString vehicleModelTrim;
    // Largest acceptable energy error in percent; below 0 means not set.
    double tolerance = -1.0;
    double energyErr = 0.0;
    double salesAmountErr = 0.0;
    // As the instrument reports them; JSON only.
    double evseMaxCurrent = 0.0;
    double evseMaxVoltage = 0.0;
    double liveMaxCurrent = 0.0;
    double liveMaxVoltage = 0.0;
    double powerFactor = 0.0;
    QString protocolUsed;
    QString testStatus;
};

Q_DECLARE_METATYPE(EvseTestResult)
