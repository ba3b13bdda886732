#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <cstdint>
#include <limits>

namespace tarnwick {

// The plug-in's flat record of one EVSE test. The numbers the worksheet
// needs hold `missing` when the test has no value for them.
struct EvseTestResult
{
    static constexpr double missing = std::numeric_limits<double>::lowest();

    EvseTestResult() = default;
    explicit EvseTestResult(const QMap<QString, QString>& row);
    explicit EvseTestResult(const QJsonObject& object);

    QJsonObject toJson() const;

    bool passed = false;
    int64_t evseSequenceResultKey = 0;
    QString simTestName;
    double simTargetCurrent = 0.0;
    double simTargetVoltage = 0.0;
    double simTargetSeconds = 0.0;
    double simTargetEnergy = 0.0;
    bool simIs800Vdc = false;
    double seconds = missing;
    double measuredEnergy = missing;
    double evseEnergyReading = missing;
    double pricePerKWh = 0.0;
    double measuredTestEnergy = 0.0;
    double measuredPreTestEnergy = 0.0;
    double computedSalesAmount = missing;
    double evseSalesAmount = missing;
    double avgVoltage = 0.0;
    double avgCurrent = 0.0;
    double avgPower = 0.0;
    double maxRatedVoltage = 0.0;
    double maxRatedCurrent = 0.0;
    QString voltageMeasurements;
    QString currentMeasurements;
    QString powerMeasurements;
    QString timeStamps;
    QString vehicleVin;
    int32_t vehicleYear = 0;
    QString vehicleMake;
    QString vehicleModel;
    QString vehicleModelTrim;
    double tolerance = 0.0;
    double energyErr = missing;
    double salesAmountErr = 0.0;
    double evseMaxCurrent = 0.0;
    double evseMaxVoltage = 0.0;
    double liveMaxCurrent = 0.0;
    double liveMaxVoltage = 0.0;
    double powerFactor = 0.0;
    QString protocolUsed;
    QString testStatus;
};

} // namespace tarnwick
