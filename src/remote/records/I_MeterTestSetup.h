#pragma once

#include "remote/records/I_TestSetup.h"
#include "remote/records/WaveformSetup.h"

namespace kelmremote {

// Base of the meter test setups: the waveform setup (by key, and by value in
// JSON only), tag, weight, tolerance and type code.
class I_MeterTestSetup : public I_TestSetup
{
public:
    ~I_MeterTestSetup() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;

    static const RecordFields<I_MeterTestSetup>& fields();

    qint64 waveformSetupKey = 0;
    QString TAG;
    double weight = 1.0;
    double tolerance = 0.5;
    int mType = 0;
    WaveformSetup waveformSetup;

protected:
    I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                     const QString& primaryKeyName);
    I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                     const QString& primaryKeyName, const QJsonObject& json);
    I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                     const QString& primaryKeyName, const KeyValues& row);
    I_MeterTestSetup(const I_MeterTestSetup&) = default;
    I_MeterTestSetup& operator=(const I_MeterTestSetup&) = default;
};

} // namespace kelmremote
